#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need (idempotent).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libxlsxwriter-dev libquazip1-qt6-dev libfreexl-dev libsodium-dev libicu-dev zlib1g-dev python3-xlwt python3-openpyxl
  postgresql postgresql-client libpq-dev sqlite3 lld
  fonts-noto-cjk xvfb xauth poppler-utils xdotool imagemagick x11-utils
  lintian librsvg2-bin desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"

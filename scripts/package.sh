#!/usr/bin/env bash
# Builds the Debian package of the program with CPack into <build>/package and prints its
# path on the last line. The build folder is ./build (or $JUNCHENG_BUILD_DIR); the
# package installs into /usr.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${JUNCHENG_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUNCHENG_SANITIZE=OFF >/dev/null
ninja -C "$build" juncheng juncheng-admin blankdb userguide packagefiles >&2
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >&2)
ls "$build"/package/juncheng_*.deb

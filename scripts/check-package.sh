#!/usr/bin/env bash
# Builds the Debian package and checks it as a new machine would meet it: lintian (no
# errors), the desktop entry and the AppStream metainfo validated, the dependencies
# resolvable by apt, the debug-symbol package beside it holding the symbols of the installed
# programs, then the package unpacked into a throw-away root and its installed programs run:
# `juncheng --help` and `--version` (finding its data in the installed place),
# `juncheng-admin --help`, `create` and `check`.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
deb="$("$top/scripts/package.sh" | tail -n 1)"
echo "Package: $deb"
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "== contents"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
grep -q 'libqt6widgets6' <(dpkg-deb -f "$deb" Depends) || fail "Depends lacks the Qt libraries (dpkg-shlibdeps)"
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/juncheng ./usr/bin/juncheng-admin ./usr/share/juncheng/Data.BAK \
         ./usr/share/juncheng/Help/使用说明.html ./usr/share/applications/juncheng.desktop \
         ./usr/share/metainfo/cn.juncheng.Juncheng.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/juncheng.svg \
         ./usr/share/icons/hicolor/48x48/apps/juncheng.png ./usr/share/icons/hicolor/256x256/apps/juncheng.png \
         ./usr/share/man/man1/juncheng.1.gz ./usr/share/man/man1/juncheng-admin.1.gz \
         ./usr/share/doc/juncheng/copyright ./usr/share/doc/juncheng/third-party-notices.txt \
         ./usr/lib/systemd/system/juncheng-backup.service ./usr/lib/systemd/system/juncheng-backup.timer; do
  grep -qxF "$f" <<<"$contents" || fail "missing in the package: $f"
done

echo "== debug symbols"
dbgsym="$(ls "$(dirname "$deb")"/juncheng-dbgsym_*.ddeb)" || fail "no debug-symbol package beside $deb"
echo "$dbgsym"
lintian --fail-on error "$dbgsym" || fail "lintian reports errors in the debug-symbol package"
grep -qx 'juncheng (= .*)' <(dpkg-deb -f "$dbgsym" Depends) || fail "the debug-symbol package does not depend on its package"
symbols="$(dpkg-deb -c "$dbgsym" | awk '{print $6}')"

echo "== apt can install it"
apt-get install -s -q "$deb" >/dev/null || fail "apt cannot resolve the dependencies"

root="$(mktemp -d /tmp/juncheng-pkg.XXXXXX)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

echo "== desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/juncheng.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/cn.juncheng.Juncheng.metainfo.xml" || fail "metainfo"
grep -qx 'Name=骏程汽车维修管理系统' "$root/usr/share/applications/juncheng.desktop" || fail "desktop entry name"
grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/juncheng.desktop" || fail "desktop entry categories"
if command -v systemd-analyze >/dev/null; then
  # Only the program's own absence from this machine may be reported.
  if systemd-analyze verify --man=no "$root/usr/lib/systemd/system/juncheng-backup.service" \
       "$root/usr/lib/systemd/system/juncheng-backup.timer" 2>&1 | grep -v '/usr/bin/juncheng-admin is not executable'; then
    fail "systemd units"
  fi
fi

echo "== the installed programs"
for program in bin/juncheng bin/juncheng-admin libexec/juncheng/juncheng-xls; do
  ! readelf -S "$root/usr/$program" | grep -q '\.debug_info' || fail "$program is not stripped"
  id="$(readelf -n "$root/usr/$program" | awk '/Build ID:/ {print $3}')"
  [ -n "$id" ] || fail "$program has no build id"
  grep -qxF "./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$symbols" || fail "no debug symbols of $program"
done
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
mkdir -p "$HOME"
version="$("$root/usr/bin/juncheng" --version)"
echo "$version"
grep -qxF "骏程汽车维修管理系统 6.01版" <<<"$version" || fail "juncheng --version: no version line"
grep -qxF "程序数据: $root/usr/share/juncheng" <<<"$version" || fail "the installed program does not find its data"
"$root/usr/bin/juncheng" --help | grep -q -- '--version' || fail "juncheng --help"
"$root/usr/bin/juncheng-admin" --help | grep -q '^用法: juncheng-admin' || fail "juncheng-admin --help"
"$root/usr/bin/juncheng-admin" --version
db="$root/home/shop.sqlite"
"$root/usr/bin/juncheng-admin" create --sqlite "$db"
"$root/usr/bin/juncheng-admin" check --sqlite "$db"
"$root/usr/bin/juncheng-admin" check --sqlite "$root/usr/share/juncheng/Data.BAK"
"$root/usr/bin/juncheng-admin" backup --sqlite "$db" --folder "$root/home/备份" --rotate
ls "$root/home/备份"
echo "Package check passed: $deb"

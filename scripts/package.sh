#!/usr/bin/env bash
# Builds the Debian package of the program with CPack into <build>/package, with its
# debug symbols beside it (juncheng-dbgsym_*.ddeb), and prints the package's path on the
# last line. The build folder is ./build (or $JUNCHENG_BUILD_DIR); the
# package installs into /usr.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${JUNCHENG_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUNCHENG_SANITIZE=OFF >/dev/null
ninja -C "$build" juncheng juncheng-admin blankdb userguide packagefiles >&2
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >&2)
deb="$(ls "$build"/package/juncheng_*.deb)"

# The debug symbols beside it, laid out as dh_strip does: one file per program named by its
# build id, which the package's stripped programs keep (objcopy --only-keep-debug of the
# same builds), so gdb and systemd-coredump find them once juncheng-dbgsym is installed.
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
dbg="$build/package/dbgsym"
rm -rf "$dbg"
mkdir -p "$dbg/DEBIAN"
ids=()
for program in "$build/bin/juncheng" "$build/bin/juncheng-admin" "$build/libexec/juncheng/juncheng-xls"; do
  id="$(readelf -n "$program" | awk '/Build ID:/ {print $3}')"
  [ -n "$id" ] || { echo "$program has no build id" >&2; exit 1; }
  mkdir -p "$dbg/usr/lib/debug/.build-id/${id:0:2}"
  objcopy --only-keep-debug --compress-debug-sections "$program" "$dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  ids+=("$id")
done
# Its copyright and changelog are the package's (a link, as dh_strip makes it).
mkdir -p "$dbg/usr/share/doc"
ln -s juncheng "$dbg/usr/share/doc/juncheng-dbgsym"
find "$dbg/usr" -type d -exec chmod 0755 {} +
find "$dbg/usr" -type f -exec chmod 0644 {} +
(cd "$dbg" && find usr -type f -exec md5sum {} + | sort -k 2 >DEBIAN/md5sums)
cat >"$dbg/DEBIAN/control" <<EOF
Package: juncheng-dbgsym
Source: juncheng
Version: $version
Auto-Built-Package: debug-symbols
Architecture: $arch
Maintainer: $(dpkg-deb -f "$deb" Maintainer)
Installed-Size: $(du -sk --exclude=DEBIAN "$dbg" | cut -f1)
Depends: juncheng (= $version)
Section: debug
Priority: optional
Description: debug symbols for juncheng
Build-Ids: ${ids[*]}
EOF
dpkg-deb --root-owner-group -Zxz --build "$dbg" "$build/package/juncheng-dbgsym_${version}_${arch}.ddeb" >&2
rm -rf "$dbg"
echo "$deb"

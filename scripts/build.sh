#!/usr/bin/env bash
# Configures and builds the project into ./build (or $JUNCHENG_BUILD_DIR). Extra arguments
# name the targets to build (all when none).
# JUNCHENG_SANITIZE=1 builds the sanitizer configuration instead (AddressSanitizer and
# UndefinedBehaviorSanitizer), into ./build-asan unless $JUNCHENG_BUILD_DIR says otherwise.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${JUNCHENG_SANITIZE:-0}" = 1 ]; then
  build="${JUNCHENG_BUILD_DIR:-$top/build-asan}"
  sanitize=ON
else
  build="${JUNCHENG_BUILD_DIR:-$top/build}"
  sanitize=OFF
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUNCHENG_SANITIZE=$sanitize >/dev/null
ninja -C "$build" "$@"

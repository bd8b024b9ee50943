#!/usr/bin/env bash
# Installs what is missing, builds everything, starts a private PostgreSQL server and runs
# every test (the database suites on SQLite and on PostgreSQL) twice: in the normal build,
# then in the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan), where any report fails the test that caused it. The server is stopped
# again, also when tests fail. Extra arguments go to both ctest runs.
# JUNCHENG_SKIP_SANITIZERS=1 leaves out the sanitizer run (for a quick local check; CI
# always runs it).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${JUNCHENG_BUILD_DIR:-$top/build}"
asan_build="${JUNCHENG_ASAN_BUILD_DIR:-$top/build-asan}"
"$top/scripts/install-deps.sh"
start=$SECONDS
"$top/scripts/build.sh"
echo "Normal build: $((SECONDS - start)) s"
# The tests' server and temporary files live in memory where there is room: on a disk, the
# hundreds of files each test database makes and removes, and SQLite's syncs, were most of
# the tests' time. Without room there they stay in the build folder and /tmp as before.
scratch=""
if [ -d /dev/shm ] && [ -w /dev/shm ] \
   && [ "$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')" -gt $((4 * 1024 * 1024)) ]; then
  scratch="$(mktemp -d /dev/shm/juncheng-test.XXXXXX)"
  chmod 755 "$scratch"   # the server's own user must reach its folder
  mkdir -m 1777 "$scratch/tmp"
  export TMPDIR="$scratch/tmp"
  echo "Test databases and temporary files in memory: $scratch"
fi
pgdir="${scratch:-$build}/pg"
trap '"$top/scripts/pg-server.sh" stop "$pgdir"; [ -z "$scratch" ] || rm -rf "$scratch"' EXIT
export JUNCHENG_TEST_PG="$("$top/scripts/pg-server.sh" start "$pgdir")"
echo "PostgreSQL for tests: $JUNCHENG_TEST_PG"
export PATH="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1):$PATH"

status=0
start=$SECONDS
(cd "$build" && ctest --output-on-failure -j2 "$@") || status=1
echo "Tests of the normal build: $((SECONDS - start)) s"

if [ "${JUNCHENG_SKIP_SANITIZERS:-0}" = 1 ]; then
  echo "Sanitizer run skipped (JUNCHENG_SKIP_SANITIZERS=1)."
else
  start=$SECONDS
  JUNCHENG_SANITIZE=1 JUNCHENG_BUILD_DIR="$asan_build" "$top/scripts/build.sh"
  echo "Sanitizer build: $((SECONDS - start)) s"
  start=$SECONDS
  (cd "$asan_build" && ctest --output-on-failure -j2 "$@") || status=1
  echo "Tests of the sanitizer build: $((SECONDS - start)) s"
fi
exit $status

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
pgdir="$build/pg"
trap '"$top/scripts/pg-server.sh" stop "$pgdir"' EXIT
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

#!/usr/bin/env bash
# Installs what is missing, builds everything, starts a private PostgreSQL server and runs
# every test (the database suites on SQLite and on PostgreSQL) twice: in the normal build,
# then in the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan), where any report fails the test that caused it. The sanitizer build is
# compiled, at a lower priority, while the normal build's tests run: those mostly wait
# (on the server, on timers, on starting programs), so the compiler takes the idle cores.
# The server is stopped again, also when tests fail. Extra arguments go to both ctest runs.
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
asan_pid=""
asan_log="$asan_build/build-output.log"
if [ "${JUNCHENG_SKIP_SANITIZERS:-0}" != 1 ]; then
  mkdir -p "$asan_build"
  asan_start=$SECONDS
  # A session of its own, so that stopping the script stops the compilers too.
  JUNCHENG_SANITIZE=1 JUNCHENG_BUILD_DIR="$asan_build" setsid nice -n 10 "$top/scripts/build.sh" >"$asan_log" 2>&1 &
  asan_pid=$!
  trap '[ -n "$asan_pid" ] && kill -- -"$asan_pid" 2>/dev/null; "$top/scripts/pg-server.sh" stop "$pgdir"' EXIT
fi
start=$SECONDS
(cd "$build" && ctest --output-on-failure -j2 "$@") || status=1
echo "Tests of the normal build: $((SECONDS - start)) s"

if [ -z "$asan_pid" ]; then
  echo "Sanitizer run skipped (JUNCHENG_SKIP_SANITIZERS=1)."
else
  asan_status=0
  wait "$asan_pid" || asan_status=$?
  asan_pid=""
  echo "Sanitizer build (beside the tests above): $((SECONDS - asan_start)) s"
  if [ "$asan_status" -ne 0 ]; then
    tail -n 60 "$asan_log"
    echo "The sanitizer build failed (whole output: $asan_log)."
    exit 1
  fi
  start=$SECONDS
  (cd "$asan_build" && ctest --output-on-failure -j2 "$@") || status=1
  echo "Tests of the sanitizer build: $((SECONDS - start)) s"
fi
exit $status

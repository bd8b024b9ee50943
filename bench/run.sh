#!/usr/bin/env bash
# Builds the benchmark (build-bench, -DJUNCHENG_BENCH=ON) and runs it: loads the generated
# data set of a five-branch shop when it is not loaded yet, then times the program's
# services against their hand-written floors and prints the table for each backend.
#
#   bench/run.sh [--scale 1|10|1,10] [--backend sqlite|pg|both] [--keep-pg] [--pg-fsync on|off] [--no-build] [juncheng-bench options]
#
#   bench/run.sh --backend pg --keep-pg --stations 1,10,30,60 [--seconds 60] [--pace 10]
#
# --scale 1,10 loads both data sets and times them interleaved, which is the way to
# compare ten years with one on a shared machine.
# --stations: instead of the cases, that many workstations at once on the PostgreSQL data
# set (one run per count), each a busy counter at --pace times its real pace.
# PostgreSQL: the server named by JUNCHENG_BENCH_PG or JUNCHENG_TEST_PG (libpq keywords),
# else a private one in build-bench/pg (scripts/pg-server.sh), stopped at the end unless
# --keep-pg; a kept or stopped server is used again by the next run, with its data sets still loaded.
# The private server runs with fsync on, as a real server does (--pg-fsync off: the tests'
# setting, for comparing with earlier figures); a kept server keeps the setting it started with.
# Figures go to build-bench/results/bench-y<scale>.json (stations: stations-y<scale>.json);
# a ten-year-only run is also set beside the latest one-year figures.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${JUNCHENG_BENCH_BUILD_DIR:-$top/build-bench}"
scale=1
backend=both
keep=""
fsync=on
build_it=1
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale="$2"; shift 2 ;;
    --backend) backend="$2"; shift 2 ;;
    --keep-pg) keep=1; shift ;;
    --pg-fsync) fsync="$2"; shift 2 ;;
    --no-build) build_it=""; shift ;;   # time the binary as last built

    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) extra+=("$1"); shift ;;
  esac
done
case "$backend" in sqlite|pg|both) ;; *) echo "--backend must be sqlite, pg or both" >&2; exit 2 ;; esac
case "$fsync" in on|off) ;; *) echo "--pg-fsync must be on or off" >&2; exit 2 ;; esac

if [ -n "$build_it" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUNCHENG_BENCH=ON >/dev/null
  ninja -C "$build" juncheng-bench
fi

pgargs=()
if [ "$backend" != sqlite ]; then
  conninfo="${JUNCHENG_BENCH_PG:-${JUNCHENG_TEST_PG:-}}"
  if [ -z "$conninfo" ]; then
    pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
    socket="$(readlink -f "$build/pg/server" 2>/dev/null || true)/socket"
    if [ -S "$socket/.s.PGSQL.55432" ] && "$pgbin/pg_isready" -q -h "$socket" -p 55432; then
      conninfo="host=$socket port=55432 user=postgres dbname=postgres"   # kept by an earlier run
    else
      fsyncarg=()
      [ "$fsync" = on ] && fsyncarg=(--fsync)
      # A server stopped by an earlier run (or by the machine) comes back with its data sets.
      conninfo="$("$top/scripts/pg-server.sh" resume "$build/pg" "${fsyncarg[@]}")"
    fi
    [ -n "$keep" ] || trap '"$top/scripts/pg-server.sh" stop "$build/pg"' EXIT
  fi
  pgargs=(--pg "$conninfo")
fi

mkdir -p "$build/results" "$build/data"
json="$build/results/bench-y${scale//,/+}.json"
case " ${extra[*]-} " in *" --stations "*) json="$build/results/stations-y${scale//,/+}.json" ;; esac
compare=()
if [ "$scale" = 10 ] && [ -f "$build/results/bench-y1.json" ]; then
  compare=(--compare "$build/results/bench-y1.json")
fi
"$build/bin/juncheng-bench" --scale "$scale" --backend "$backend" --data "$build/data" --json "$json" \
  "${pgargs[@]}" "${compare[@]}" "${extra[@]}"

#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server for the tests.
#   pg-server.sh start DIR [--fsync]   -> prints the connection string (libpq keywords) on stdout
#   pg-server.sh resume DIR [--fsync]  -> the server kept in DIR started again with its data
#                                          (the bench's loaded data sets); a new one when DIR has none
#   pg-server.sh stop DIR
# The tests' server runs with fsync=off (nothing of it needs to survive a crash); --fsync
# runs it as a real server does, for timing saves.
# The server listens only on a Unix socket in DIR/socket; its data lives in DIR/data.
# As root it runs as the 'postgres' user, since the server refuses to run as root.
set -euo pipefail
cmd="$1"; dir="$2"
fsync=off
[ "${3:-}" = --fsync ] && fsync=on
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bindir/pg_ctl" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
port=55432
case "$cmd" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    # The server user must reach the folder, and a socket path must stay short.
    if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$dir" 2>/dev/null || [ ${#dir} -gt 80 ]; then
      alt="$(mktemp -d /tmp/juncheng-pg.XXXXXX)"
      ln -sfn "$alt" "$dir/server"
      dir="$alt"
    else
      mkdir -p "$dir/server"; dir="$dir/server"
    fi
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    chmod 700 "$dir"
    # A server still running on this folder is stopped first: removed under it, it would
    # shut down later and take the new server's socket file with it.
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir/data" "$dir/socket"
    as_owner mkdir -p "$dir/socket"
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir/socket -p $port -c fsync=$fsync -c max_connections=200" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    chmod 755 "$dir" "$dir/socket" 2>/dev/null || true
    echo "host=$dir/socket port=$port user=postgres dbname=postgres"
    ;;
  resume)
    [ -L "$dir/server" ] && kept="$(readlink "$dir/server")" || kept="$dir/server"
    if [ -f "$kept/data/PG_VERSION" ]; then
      if ! as_owner "$bindir/pg_ctl" -D "$kept/data" status >/dev/null 2>&1; then
        as_owner mkdir -p "$kept/socket"
        # A server that was killed replays its log first: give it time.
        as_owner "$bindir/pg_ctl" -D "$kept/data" -l "$kept/server.log" -w -t 600 \
          -o "-c listen_addresses='' -k $kept/socket -p $port -c fsync=$fsync -c max_connections=200" start >/dev/null \
          || { tail -n 20 "$kept/server.log" >&2; exit 1; }
      fi
      echo "host=$kept/socket port=$port user=postgres dbname=postgres"
      exit 0
    fi
    exec "$0" start "$dir" ${3:+"$3"}
    ;;
  stop)
    [ -L "$dir/server" ] && dir="$(readlink "$dir/server")" || dir="$dir/server"
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    ;;
  *) echo "usage: $0 start|resume|stop DIR" >&2; exit 2 ;;
esac

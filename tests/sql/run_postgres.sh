#!/usr/bin/env bash
# Runs the PostgreSQL extension's SQL tests (tests/sql/postgres: sql/NAME.sql with
# expected/NAME.out, compared by pg_regress) against a throw-away server:
#
#   run_postgres.sh PG_CONFIG STAGE TESTS_DIR NAME...
#
# STAGE is the extension installed with DESTDIR (the build does that). The server runs from a
# private copy of the installation in a temporary folder: the server's binaries, symbolic links
# to its own files, and the extension's files from STAGE, so nothing is installed into the
# system and a cluster the system runs is neither used nor touched. initdb, the server and the
# tests run as an unprivileged user (nobody when started as root), with the server on a Unix
# socket in the temporary folder and no TCP port. The server is stopped and the folder removed
# when the script ends, whether the tests pass or not. With MASKFMT_PG_RESULTS set to a folder,
# the actual outputs are copied there (to review them as new expected files).
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 PG_CONFIG STAGE TESTS_DIR NAME..." >&2
  exit 2
fi
pg_config=$1
stage=$2
tests=$3
shift 3

# Nothing from the caller's environment may point the tests at another server.
while IFS= read -r var; do unset "$var"; done < <(env | sed -n 's/^\(PG[A-Z_]*\)=.*/\1/p')
export LC_ALL=C

bindir=$("$pg_config" --bindir)
sharedir=$("$pg_config" --sharedir)
pkglibdir=$("$pg_config" --pkglibdir)
pg_regress=$(dirname "$("$pg_config" --pgxs)")/../test/regress/pg_regress
for tool in "$bindir/postgres" "$bindir/initdb" "$bindir/pg_ctl" "$bindir/psql" "$pg_regress"; do
  if [ ! -x "$tool" ]; then
    echo "missing $tool (Debian packages postgresql-15 and postgresql-server-dev-15)" >&2
    exit 1
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/maskfmt-pg.XXXXXX")
data=$tmp/data
inst=$tmp/inst
run=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
as_user() { "${run[@]}" env HOME="$tmp" "$@"; }

started=0
cleanup() {
  local status=$?
  if [ "$started" -eq 1 ]; then
    as_user "$inst$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [ "$status" -ne 0 ]; then
    [ -f "$tmp/out/regression.diffs" ] && cat "$tmp/out/regression.diffs"
    [ -f "$tmp/server.log" ] && { echo "== server log (last lines)"; tail -n 40 "$tmp/server.log"; }
  fi
  if [ -n "${MASKFMT_PG_RESULTS:-}" ] && [ -d "$tmp/out/results" ]; then
    mkdir -p "$MASKFMT_PG_RESULTS" && cp "$tmp/out/results/"*.out "$MASKFMT_PG_RESULTS/" || true
  fi
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The private installation: the same paths as the system's under $inst, so that the server
# finds its share and library folders next to its binary. Every entry is a link to the system's
# file, except the extension's own files (maskfmt*), which come from the stage only.
mirror() {
  local from=$1 to=$2 entry name
  mkdir -p "$to"
  for entry in "$from"/*; do
    name=$(basename "$entry")
    case "$name" in maskfmt*) continue ;; esac
    if [ "$name" = extension ]; then
      mirror "$entry" "$to/$name"
    else
      ln -s "$entry" "$to/$name"
    fi
  done
}
mkdir -p "$inst$bindir"
cp "$bindir/postgres" "$bindir/initdb" "$bindir/pg_ctl" "$inst$bindir/"
mirror "$sharedir" "$inst$sharedir"
mirror "$pkglibdir" "$inst$pkglibdir"
cp -R "$stage$sharedir/." "$inst$sharedir/"
cp -R "$stage$pkglibdir/." "$inst$pkglibdir/"
mkdir -p "$tmp/tests" "$tmp/out" "$tmp/sock"
cp -R "$tests/." "$tmp/tests/"
chmod 700 "$tmp/sock"
# Only the folders the user writes change hands (inst holds links to the system's files, which
# a recursive chown could reach).
if [ ${#run[@]} -gt 0 ]; then
  chown nobody:nogroup "$tmp" "$tmp/sock" "$tmp/out"
  chown -R nobody:nogroup "$tmp/tests"
fi

as_user "$inst$bindir/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale=C --no-sync \
  >"$tmp/initdb.log" 2>&1 || { cat "$tmp/initdb.log"; exit 1; }
cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$tmp/sock'
unix_socket_permissions = 0700
port = 54329
fsync = off
max_worker_processes = 8
max_parallel_workers = 8
lc_messages = 'C'
CONF
started=1
as_user "$inst$bindir/pg_ctl" -D "$data" -l "$tmp/server.log" -w -t 60 start >/dev/null

as_user "$pg_regress" --bindir="$bindir" --host="$tmp/sock" --port=54329 --user=postgres \
  --inputdir="$tmp/tests" --outputdir="$tmp/out" --dbname=maskfmt_regress --no-locale "$@"

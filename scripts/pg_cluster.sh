# A throw-away PostgreSQL server with the maskfmt extension, for the SQL tests and the
# benchmark. Sourced by bash scripts:
#
#   . scripts/pg_cluster.sh
#   pg_cluster_start PG_CONFIG STAGE      # starts it; stops it and removes it when bash exits
#   pg_psql -c 'SELECT 1'                 # psql connected to database postgres as postgres
#
# STAGE is the extension installed with DESTDIR (the build does that). The server runs from a
# private copy of the installation in a temporary folder: the server's binaries, symbolic links
# to its own files, and the extension's files from STAGE, so nothing is installed into the
# system and a cluster the system runs is neither used nor touched. initdb, the server and the
# clients run as an unprivileged user (nobody when started as root), with the server on a Unix
# socket in the temporary folder and no TCP port. When the script exits, whether it succeeded
# or not, the server is stopped and the folder removed; on failure the server log's last lines
# and $PG_TMP/out/regression.diffs (where pg_regress writes) are printed first.
#
# Variables set: PG_TMP (the folder), PG_SOCK and PG_PORT (where the server listens),
# PG_BINDIR (the system's client programs), PG_AS_USER (the command prefix of the user).

PG_PORT=54329
PG_AS_USER=()

# Runs a command as the server's user, with HOME in the temporary folder.
pg_as_user() { "${PG_AS_USER[@]}" env HOME="$PG_TMP" "$@"; }

pg_psql() {
  pg_as_user "$PG_BINDIR/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCK" -p "$PG_PORT" -U postgres \
    -d postgres "$@"
}

_pg_started=0
_pg_cleanup() {
  local status=$?
  if [ "$_pg_started" -eq 1 ]; then
    pg_as_user "$PG_INST$PG_BINDIR/pg_ctl" -D "$PG_TMP/data" -m immediate -w stop >/dev/null 2>&1 ||
      true
  fi
  if [ "$status" -ne 0 ]; then
    [ -f "$PG_TMP/out/regression.diffs" ] && cat "$PG_TMP/out/regression.diffs"
    [ -f "$PG_TMP/server.log" ] && { echo "== server log (last lines)"; tail -n 40 "$PG_TMP/server.log"; }
  fi
  if [ -n "${MASKFMT_PG_RESULTS:-}" ] && [ -d "$PG_TMP/out/results" ]; then
    mkdir -p "$MASKFMT_PG_RESULTS" && cp "$PG_TMP/out/results/"*.out "$MASKFMT_PG_RESULTS/" || true
  fi
  rm -rf "$PG_TMP"
  exit "$status"
}

# The private installation: the same paths as the system's under $PG_INST, so that the server
# finds its share and library folders next to its binary. Every entry is a link to the system's
# file, except the extension's own files (maskfmt*), which come from the stage only.
_pg_mirror() {
  local from=$1 to=$2 entry name
  mkdir -p "$to"
  for entry in "$from"/*; do
    name=$(basename "$entry")
    case "$name" in maskfmt*) continue ;; esac
    if [ "$name" = extension ]; then
      _pg_mirror "$entry" "$to/$name"
    else
      ln -s "$entry" "$to/$name"
    fi
  done
}

pg_cluster_start() {
  local pg_config=$1 stage=$2 sharedir pkglibdir tool
  # Nothing from the caller's environment may point the clients at another server.
  while IFS= read -r var; do unset "$var"; done < <(env | sed -n 's/^\(PG[A-Z_]*\)=.*/\1/p')
  export LC_ALL=C
  PG_BINDIR=$("$pg_config" --bindir)
  sharedir=$("$pg_config" --sharedir)
  pkglibdir=$("$pg_config" --pkglibdir)
  for tool in postgres initdb pg_ctl psql; do
    if [ ! -x "$PG_BINDIR/$tool" ]; then
      echo "missing $PG_BINDIR/$tool (Debian package postgresql-15)" >&2
      exit 1
    fi
  done
  if [ ! -f "$stage$pkglibdir/maskfmt.so" ]; then
    echo "the extension is not built: no $stage$pkglibdir/maskfmt.so" >&2
    exit 1
  fi
  PG_TMP=$(mktemp -d "${TMPDIR:-/tmp}/maskfmt-pg.XXXXXX")
  PG_INST=$PG_TMP/inst
  PG_SOCK=$PG_TMP/sock
  trap _pg_cleanup EXIT
  trap 'exit 130' INT TERM
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    PG_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  mkdir -p "$PG_INST$PG_BINDIR" "$PG_TMP/out" "$PG_SOCK"
  cp "$PG_BINDIR/postgres" "$PG_BINDIR/initdb" "$PG_BINDIR/pg_ctl" "$PG_INST$PG_BINDIR/"
  _pg_mirror "$sharedir" "$PG_INST$sharedir"
  _pg_mirror "$pkglibdir" "$PG_INST$pkglibdir"
  cp -R "$stage$sharedir/." "$PG_INST$sharedir/"
  cp -R "$stage$pkglibdir/." "$PG_INST$pkglibdir/"
  chmod 700 "$PG_SOCK"
  # Only the folders the user writes change hands ($PG_INST holds links to the system's
  # files, which a recursive chown could reach).
  if [ ${#PG_AS_USER[@]} -gt 0 ]; then chown nobody:nogroup "$PG_TMP" "$PG_SOCK" "$PG_TMP/out"; fi

  pg_as_user "$PG_INST$PG_BINDIR/initdb" -D "$PG_TMP/data" -U postgres -A trust -E UTF8 \
    --locale=C --no-sync >"$PG_TMP/initdb.log" 2>&1 || { cat "$PG_TMP/initdb.log"; exit 1; }
  cat >>"$PG_TMP/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$PG_SOCK'
unix_socket_permissions = 0700
port = $PG_PORT
fsync = off
max_worker_processes = 8
max_parallel_workers = 8
lc_messages = 'C'
CONF
  _pg_started=1
  pg_as_user "$PG_INST$PG_BINDIR/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/server.log" -w -t 60 \
    start >/dev/null
}

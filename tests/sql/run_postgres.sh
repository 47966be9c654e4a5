#!/usr/bin/env bash
# Runs the PostgreSQL extension's SQL tests (tests/sql/postgres: sql/NAME.sql with
# expected/NAME.out, compared by pg_regress) against a throw-away server (scripts/pg_cluster.sh),
# which is stopped and removed afterwards, whether the tests pass or not:
#
#   run_postgres.sh PG_CONFIG STAGE TESTS_DIR NAME...
#
# With MASKFMT_PG_RESULTS set to a folder, the actual outputs are copied there (to review them
# as new expected files).
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 PG_CONFIG STAGE TESTS_DIR NAME..." >&2
  exit 2
fi
pg_config=$1
stage=$2
tests=$3
shift 3
. "$(dirname "$0")/../../scripts/pg_cluster.sh"

pg_regress=$(dirname "$("$pg_config" --pgxs)")/../test/regress/pg_regress
if [ ! -x "$pg_regress" ]; then
  echo "missing $pg_regress (Debian package postgresql-server-dev-15)" >&2
  exit 1
fi
pg_cluster_start "$pg_config" "$stage"
# The user may not be able to read the source tree: the tests run from a copy.
cp -R "$tests" "$PG_TMP/tests"
if [ ${#PG_AS_USER[@]} -gt 0 ]; then chown -R nobody:nogroup "$PG_TMP/tests"; fi
pg_as_user "$pg_regress" --bindir="$PG_BINDIR" --host="$PG_SOCK" --port="$PG_PORT" --user=postgres \
  --inputdir="$PG_TMP/tests" --outputdir="$PG_TMP/out" --dbname=maskfmt_regress --no-locale "$@"

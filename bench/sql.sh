#!/usr/bin/env bash
# The PostgreSQL extension against PostgreSQL's own to_char in the same throw-away server:
#
#   SELECT maskfmt.format(x, '# ##0.00', 'de') FROM t                  (10^6 rows)
#   SELECT to_char(x, 'FM999G999G990D00') FROM t  with lc_numeric = 'de_DE.UTF-8'
#
# over a numeric and a float8 column (each query sums the lengths of the texts, so that every
# row is formatted and nothing is sent to the client), then the maskfmt query with 2 parallel
# workers. Prints the best of ROUNDS runs (default 5) of each and the ratios (maskfmt / to_char:
# the target is 1.0 or less). Builds the extension in Release first; generates the de_DE.UTF-8
# system locale that to_char needs (root or sudo).
#
#   bench/sql.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
maskfmt_install g++ cmake make pkg-config python3 unicode-cldr-core postgresql-15 \
  postgresql-server-dev-15 locales
rounds=${1:-5}

# to_char takes the decimal and group separators from the system locale of lc_numeric.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

build=build/bench-sql
cmake --preset release -B "$build" -DMASKFMT_BUILD_TESTS=OFF -DMASKFMT_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target maskfmt_postgres -j "$(nproc)"
pg_config=$(grep '^MASKFMT_PG_CONFIG:' "$build/CMakeCache.txt" | cut -d= -f2)

. scripts/pg_cluster.sh
pg_cluster_start "$pg_config" "$build/sql/postgres/stage"

pg_psql <<'SQL'
CREATE EXTENSION maskfmt;
SELECT setseed(0.26);
CREATE TABLE t AS
SELECT x, x::float8 AS f FROM (SELECT round((random() * 1e8)::numeric, 2) AS x
                               FROM generate_series(1, 1000000)) AS s;
VACUUM ANALYZE t;
SQL

# The two functions write the same texts (to_char rounds float8 half away from zero, maskfmt
# half to even: float8 rows can differ at exact ties, none of which the table holds).
pg_psql -A -t <<'SQL'
SET lc_numeric = 'de_DE.UTF-8';
SELECT 'sample: ' || maskfmt.format(x, '# ##0.00', 'de') || ' = ' || to_char(x, 'FM999G999G990D00')
FROM t LIMIT 1;
SELECT 'rows that differ (numeric): ' ||
       count(*) FILTER (WHERE maskfmt.format(x, '# ##0.00', 'de') <> to_char(x, 'FM999G999G990D00')),
       'rows that differ (float8): ' ||
       count(*) FILTER (WHERE maskfmt.format(f, '# ##0.00', 'de') <> to_char(f, 'FM999G999G990D00'))
FROM t;
SQL

# Best time in ms of a query over ROUNDS runs, in a session with the given settings; the runs of
# the queries being compared alternate.
declare -A best
run_round() {
  local settings=$1 name query ms
  shift
  while [ $# -gt 0 ]; do
    name=$1 query=$2
    shift 2
    ms=$(pg_psql -c "$settings" -c '\timing on' -c "$query" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | tail -n 1)
    if [ -z "${best[$name]:-}" ] || awk "BEGIN{exit !($ms < ${best[$name]})}"; then best[$name]=$ms; fi
  done
}
serial="SET lc_numeric = 'de_DE.UTF-8'; SET max_parallel_workers_per_gather = 0; SET jit = off;"
parallel="SET max_parallel_workers_per_gather = 2; SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0; SET parallel_leader_participation = off; SET jit = off; SET lc_numeric = 'de_DE.UTF-8';"
for ((r = 0; r < rounds; ++r)); do
  run_round "$serial" \
    maskfmt_numeric "SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) FROM t" \
    to_char_numeric "SELECT sum(length(to_char(x, 'FM999G999G990D00'))) FROM t" \
    maskfmt_float8 "SELECT sum(length(maskfmt.format(f, '# ##0.00', 'de'))) FROM t" \
    to_char_float8 "SELECT sum(length(to_char(f, 'FM999G999G990D00'))) FROM t" \
    empty_scan "SELECT sum(length(x::text)) FROM t"
  run_round "$parallel" \
    maskfmt_numeric_2 "SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) FROM t" \
    to_char_numeric_2 "SELECT sum(length(to_char(x, 'FM999G999G990D00'))) FROM t"
done

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo
echo "10^6 rows, best of $rounds runs, ms (ratio maskfmt / to_char: target 1.0 or less)"
printf '| %-8s | %14s | %14s | %7s |\n' column maskfmt.format to_char ratio
printf '| %-8s | %14s | %14s | %7s |\n' numeric "${best[maskfmt_numeric]}" "${best[to_char_numeric]}" \
  "$(ratio "${best[maskfmt_numeric]}" "${best[to_char_numeric]}")"
printf '| %-8s | %14s | %14s | %7s |\n' float8 "${best[maskfmt_float8]}" "${best[to_char_float8]}" \
  "$(ratio "${best[maskfmt_float8]}" "${best[to_char_float8]}")"
echo "numeric to text alone (x::text): ${best[empty_scan]} ms"
echo "2 parallel workers, numeric: maskfmt ${best[maskfmt_numeric_2]} ms (speedup $(ratio "${best[maskfmt_numeric]}" "${best[maskfmt_numeric_2]}")x)," \
  "to_char ${best[to_char_numeric_2]} ms (speedup $(ratio "${best[to_char_numeric]}" "${best[to_char_numeric_2]}")x)"

#!/usr/bin/env bash
# The command line over many lines: `maskfmt format '# ##0.00'` beside coreutils' numfmt
# (--format="%'.2f") on the same 10^7 seeded lines of plain decimals in [-10^7, 10^7].
#
#   bench/cli_lines.sh MASKFMT [LINES]
#
# Each program runs three times, interleaved; the lowest CPU time (user + system) of each is
# compared, and the input rate is given per second of CPU time and of elapsed time. numfmt runs
# in the C.UTF-8 locale, so the result does not depend on the host's locales.
set -euo pipefail
maskfmt="$1"
lines="${2:-10000000}"
input="$(dirname "$maskfmt")/cli_lines_${lines}.txt"
if [ ! -s "$input" ]; then
  python3 -c '
import random, sys
rng = random.Random(20261213)
out = sys.stdout
for _ in range(int(sys.argv[1])):
    out.write("%.2f\n" % rng.uniform(-1e7, 1e7))
' "$lines" > "$input"
fi
bytes=$(stat -c %s "$input")

TIMEFORMAT='%U %S %R'
best() {  # the lowest "cpu elapsed" of the runs in $1
  awk '{ cpu = $1 + $2; if (best == "" || cpu < best) { best = cpu; real = $3 } }
       END { printf "%.3f %.3f\n", best, real }' "$1"
}
ours=$(mktemp) peer=$(mktemp)
trap 'rm -f "$ours" "$peer"' EXIT
for _ in 1 2 3; do
  { time "$maskfmt" format '# ##0.00' < "$input" > /dev/null; } 2>> "$ours"
  { time LC_ALL=C.UTF-8 numfmt --format="%'.2f" < "$input" > /dev/null; } 2>> "$peer"
done
read -r ours_cpu ours_real < <(best "$ours")
read -r peer_cpu peer_real < <(best "$peer")
awk -v oc="$ours_cpu" -v orl="$ours_real" -v pc="$peer_cpu" -v b="$bytes" -v n="$lines" 'BEGIN {
  printf "%d lines, %.1f MB\n", n, b / 1e6
  printf "maskfmt format: %.2f s CPU, %.2f s elapsed: %.0f MB/s of CPU, %.0f MB/s elapsed\n", oc, orl, b / 1e6 / oc, b / 1e6 / orl
  printf "numfmt:         %.2f s CPU\n", pc
  ratio = oc / pc
  printf "CPU time ratio  %.3f (target <= 0.15); input rate %.0f MB/s (target >= 250)\n", ratio, b / 1e6 / oc
  exit (ratio <= 0.15 && b / 1e6 / oc >= 250) ? 0 : 1
}'

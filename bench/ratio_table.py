"""The ratio table that bench/peers.py and bench/fast_paths.py print: each maskfmt row's time
divided by its peer's from the same Google Benchmark run (--benchmark_format=json), against a
target ratio. A row's time is the lowest CPU time over its repetitions, which is the least
disturbed by other work on the machine."""
import json
import sys


def row_times(report):
    """The lowest CPU time of every benchmark, in nanoseconds per value."""
    times = {}
    for b in report["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        per_value = b["cpu_time"] * scale / 100_000  # one iteration formats 100 000 values
        times[name] = min(times.get(name, per_value), per_value)
    return times


def main(comparisons, usage, ours_width=26, peer_width=26):
    """Prints the table of (maskfmt row, peer row, target ratio or None) for the JSON file named
    on the command line; the exit status is 0 when every target holds, 1 when one misses."""
    if len(sys.argv) != 2:
        print(usage.strip(), file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        times = row_times(json.load(f))

    print(f"{'maskfmt row':{ours_width}} {'ns/value':>9}  {'peer row':{peer_width}} "
          f"{'ns/value':>9}  {'ratio':>6}  {'target':>6}")
    missed = 0
    for ours, peer, target in comparisons:
        if ours not in times or peer not in times:
            continue
        ratio = times[ours] / times[peer]
        if target is None:
            verdict = "     -"
        else:
            ok = ratio <= target
            missed += not ok
            verdict = f"{'≤' if ok else '>'}{target:5.2f}" + ("" if ok else "  MISSED")
        print(f"{ours:{ours_width}} {times[ours]:9.1f}  {peer:{peer_width}} {times[peer]:9.1f}  "
              f"{ratio:6.2f}  {verdict}")
    print(f"\n{missed} target(s) missed" if missed else "\nevery target holds")
    return 1 if missed else 0

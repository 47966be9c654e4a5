#!/usr/bin/env python3
"""Prints the ratio table of a bench_fast_paths run from its JSON output (--benchmark_format=json).

Each row divides the time of a maskfmt row by the time of its peer from the same run and
compares the ratio with the target: "# ##0.00" against std::to_chars fixed 2 on the same values
(common amounts and each band of magnitude), masks of other shapes against the bare
"# ##0.00", and a round robin over locale names against the same Locale objects. A row's time is
the lowest CPU time over its repetitions, which is the least disturbed by other work.

usage: fast_paths.py RESULT.json      exit status 0 when every target holds, 1 when one misses
"""
import json
import sys

BANDS = ["1e-5..1e7", "1e7..1e13", "1e13..1e31", "1e31..1e100", "1e100..1e300"]

# (maskfmt row, peer row, target ratio or None for information only)
COMPARISONS = (
    [("common/mask_locale", "common/to_chars", 0.5)]
    + [(f"band/{b}/mask_locale", f"band/{b}/to_chars", 1.5) for b in BANDS]
    + [
        ("shape/quoted_literal", "shape/bare", 1.5),
        ("shape/currency_run", "shape/bare", 1.5),
        ("shape/optional_fraction", "shape/bare", 1.5),
        ("shape/sign_place", "shape/bare", None),
        ("shape/percent", "shape/bare", None),
        ("names/by_name/1", "names/by_object/1", None),
        ("names/by_name/2", "names/by_object/2", None),
        ("names/by_name/100", "names/by_object/100", 1.2),
    ]
)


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


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        times = row_times(json.load(f))

    print(f"{'maskfmt row':28} {'ns/value':>9}  {'peer row':22} {'ns/value':>9}  "
          f"{'ratio':>6}  {'target':>6}")
    missed = 0
    for ours, peer, target in COMPARISONS:
        if ours not in times or peer not in times:
            continue
        ratio = times[ours] / times[peer]
        if target is None:
            verdict = "     -"
        else:
            ok = ratio <= target
            missed += not ok
            verdict = f"{'≤' if ok else '>'}{target:5.2f}" + ("" if ok else "  MISSED")
        print(f"{ours:28} {times[ours]:9.1f}  {peer:22} {times[peer]:9.1f}  "
              f"{ratio:6.2f}  {verdict}")
    print(f"\n{missed} target(s) missed" if missed else "\nevery target holds")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

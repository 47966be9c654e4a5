#!/usr/bin/env python3
"""Prints the ratio table of a bench_peers run from its JSON output (--benchmark_format=json).

Each row divides the time of a maskfmt row by the time of its peer from the same run and
compares the ratio with the target. A row's time is the lowest CPU time over its repetitions,
which is the least disturbed by other work on the machine.

usage: peers.py RESULT.json      exit status 0 when every target holds, 1 when one misses
"""
import json
import sys

# (maskfmt row, peer row, target ratio or None for information only)
COMPARISONS = [
    # With a Locale object resolved once.
    ("fixed2/mask_locale/en", "fixed2/icu/en", 0.2),
    ("fixed2/mask_locale/de", "fixed2/icu/de", 0.2),
    ("fixed2/mask_locale/en", "fixed2/fmt_format/en", 0.5),
    ("fixed2/mask_locale/de", "fixed2/fmt_format/de", 0.5),
    ("fixed2/mask_locale/en", "fixed2/to_chars", 1.3),
    # A locale of the CLDR locale pack, once loaded, against a built-in one.
    ("fixed2_pack/mask_locale/de-CH", "fixed2/mask_locale/de", 1.2),
    ("fixed2_pack/mask/de-CH", "fixed2/mask/de", 1.2),
    ("fixed2_pack/mask_locale/de-CH", "fixed2_pack/icu/de-CH", None),
    ("int64_dec/mask_locale/en", "int64_dec/fmt_format/en", 0.7),
    ("int64_dec/mask_locale/en", "int64_dec/icu/en", None),
    ("int64_dec/mask_locale/en", "int64_dec/fmt_format_to/en", None),
    ("int64_dec/locale_format/en", "int64_dec/fmt_format/en", None),
    ("money_std/mask_locale/en", "money_std/icu/en", None),
    ("sci/mask_locale/en", "sci/icu/en", None),
    # With the locale named by its key on every call.
    ("fixed2/mask/en", "fixed2/icu/en", 0.33),
    ("fixed2/mask/de", "fixed2/icu/de", 0.33),
    ("money_std/mask/en", "money_std/icu/en", 0.33),
    ("money_std/mask/de", "money_std/icu/de", 0.33),
    ("money_name/mask/ru", "money_name/icu/ru", 0.33),
    ("sci/mask/en", "sci/icu/en", 0.33),
    ("int_dec/mask/en", "int_dec/icu/en", 0.33),
    ("fixed2/mask/en", "fixed2/fmt_format/en", 1.0),
    ("fixed2/mask/de", "fixed2/fmt_format/de", 1.0),
    ("fixed2/mask/en", "fixed2/fmt_format_to/en", None),
    ("fixed2/mask/en", "fixed2/to_chars", 2.5),
    ("fixed2/format/en", "fixed2/icu/en", 0.5),
    ("fixed2/format/de", "fixed2/icu/de", 0.5),
    ("money_std/format/en", "money_std/icu/en", None),
    ("money_name/format/ru", "money_name/icu/ru", None),
    ("sci/format/en", "sci/icu/en", None),
    ("int_dec/format/en", "int_dec/icu/en", None),
    ("int_dec/format_named/en", "int_dec/icu/en", None),
    ("int_dec/mask/en", "int_dec/fmt_format/en", None),
    ("int_dec/mask/en", "int_dec/fmt_format_to/en", None),
    ("parse_fixed2/mask/en", "parse_fixed2/icu/en", 0.5),
    ("parse_fixed2/mask/de", "parse_fixed2/icu/de", 0.5),
    ("parse_money_std/mask/en", "parse_money_std/icu/en", 0.5),
    ("parse_money_std/mask/de", "parse_money_std/icu/de", 0.5),
    ("parse_fixed2/mask/en", "parse_fixed2/icu_unum/en", 0.5),
    ("parse_fixed2/mask/de", "parse_fixed2/icu_unum/de", 0.5),
]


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

    print(f"{'maskfmt row':26} {'ns/value':>9}  {'peer row':26} {'ns/value':>9}  "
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
        print(f"{ours:26} {times[ours]:9.1f}  {peer:26} {times[peer]:9.1f}  "
              f"{ratio:6.2f}  {verdict}")
    print(f"\n{missed} target(s) missed" if missed else "\nevery target holds")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Prints the ratio table of a bench_fast_paths run from its JSON output (--benchmark_format=json).

Each row divides the time of a maskfmt row by the time of its peer from the same run and
compares the ratio with the target: "# ##0.00" against std::to_chars fixed 2 on the same values
(common amounts and each band of magnitude), masks of other shapes against the bare
"# ##0.00", and a round robin over locale names against the same Locale objects. A row's time is
the lowest CPU time over its repetitions, which is the least disturbed by other work.

usage: fast_paths.py RESULT.json      exit status 0 when every target holds, 1 when one misses
"""
import sys

import ratio_table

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


if __name__ == "__main__":
    sys.exit(ratio_table.main(COMPARISONS, __doc__, 28, 22))

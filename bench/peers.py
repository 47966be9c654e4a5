#!/usr/bin/env python3
"""Prints the ratio table of a bench_peers run from its JSON output (--benchmark_format=json).

Each row divides the time of a maskfmt row by the time of its peer from the same run and
compares the ratio with the target. A row's time is the lowest CPU time over its repetitions,
which is the least disturbed by other work on the machine.

usage: peers.py RESULT.json      exit status 0 when every target holds, 1 when one misses
"""
import sys

import ratio_table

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


if __name__ == "__main__":
    sys.exit(ratio_table.main(COMPARISONS, __doc__, 26, 26))

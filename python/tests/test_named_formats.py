"""Named formats of CLDR locales resolved for each value, as the C++ library's free functions do:
a negative mask for values that show a minus, the digits and pattern of an amount's currency.
Expected texts are ICU 72's for the same locale, currency and value (the same bytes with the
pack's CLDR 41 data)."""

from decimal import Decimal

import numpy as np
import pandas as pd
import pytest

import maskfmt
from maskfmt import Error, Locale, Money

NBSP = "\u00a0"

CASES = [
    # de-CH "¤ #,##0.00;¤-#,##0.00": the negative pattern has no space.
    (-5, "std", "de-CH", "CHF-5.00"),
    (5, "std", "de-CH", f"CHF{NBSP}5.00"),
    (Decimal("-1234.5"), "std", "de-CH", "CHF-1’234.50"),
    (Money("-1234.5", "EUR"), "std", "de-CH", "EUR-1’234.50"),
    # ja: the digits of the currency formatted, not of JPY.
    (Money("1234.5", "EUR"), "std", "ja", "€1,234.50"),
    (Money("1234.5", "JPY"), "std", "ja", "￥1,234"),
    # pt-CV: CVE's own decimal sign "$", for every currency and in accounting too.
    (Money("12345.5", "CVE"), "std", "pt-CV", f"12{NBSP}345$50{NBSP}\u200b"),
    (Money("-1234567.89", "CVE"), "acct", "pt-CV", f"-1{NBSP}234{NBSP}567$89{NBSP}\u200b"),
    (Money("12345.5", "EUR"), "std", "pt-CV", f"12{NBSP}345$50{NBSP}€"),
    # en-150: EUR has a pattern of its own, "¤#,##0.00".
    (Money("12345.5", "EUR"), "std", "en-150", "€12,345.50"),
]


@pytest.mark.parametrize("value, name, locale, expected", CASES)
def test_named_format_resolves_per_value(value, name, locale, expected):
    assert maskfmt.format(value, name, locale) == expected
    assert Locale(locale).format(value, name) == expected
    # A column gives each value the same text as the scalar call.
    assert maskfmt.format([value], name, locale) == [expected]
    back = maskfmt.parse(expected, name, locale, strict=True)
    assert maskfmt.format(back, name, locale) == expected
    assert maskfmt.parse([expected], name, locale, strict=True) == [back]


def test_a_negative_value_rounded_to_zero_keeps_its_minus():
    # As ICU writes CLDR's formats: -0.001 and -0.0 show "CHF-0.00" through the negative mask.
    for value in (-0.001, -0.0, Money("-0.001", "CHF"), Decimal("-0.00")):
        assert maskfmt.format(value, "std", "de-CH") == "CHF-0.00"
        assert maskfmt.format([value], "std", "de-CH") == ["CHF-0.00"]
    assert list(maskfmt.format(np.array([-0.0, 0.0]), "std", "de-CH")) == ["CHF-0.00", f"CHF{NBSP}0.00"]
    assert maskfmt.format(-0.0001, "dec", "de-CH") == "-0"
    # The built-in locales write such a zero without a sign.
    assert maskfmt.format(-0.001, "std", "de") == "0,00\u00a0€"
    # Read back strictly it is an amount of zero (a Money of zero has no sign).
    assert maskfmt.parse("CHF-0.00", "std", "de-CH", strict=True) == Money("0", "CHF")
    assert maskfmt.parse("-0", "dec", "de-CH", strict=True) == 0


def test_columns_mix_signs_and_currencies():
    texts = [f"CHF{NBSP}5.00", "CHF-5.00", "CHF-0.00", None]
    assert maskfmt.format([5, -5, -0.001, None], "std", "de-CH") == texts
    assert list(maskfmt.format(np.array([5.0, -5.0, -0.001]), "std", "de-CH")) == texts[:3]
    assert list(maskfmt.format(np.array([5, -5], dtype=np.int64), "std", "de-CH")) == texts[:2]
    series = maskfmt.format(pd.Series([5.0, -5.0, None], index=[3, 1, 2]), "std", "de-CH")
    assert list(series) == [texts[0], texts[1], None]
    assert list(series.index) == [3, 1, 2]
    amounts = [Money("1234.5", "EUR"), Money("1234.5", "JPY"), Money("-1234.5", "CHF")]
    assert maskfmt.format(amounts, "std", "ja")[:2] == ["€1,234.50", "￥1,234"]  # ties to even
    assert maskfmt.format(amounts, "std", "de-CH")[2] == "CHF-1’234.50"
    # Reading back: each text through the mask its value is written with, strictly too.
    back = maskfmt.parse(texts, "std", "de-CH", strict=True)
    assert back == [Money("5", "CHF"), Money("-5", "CHF"), Money("0", "CHF"), None]


def test_a_format_without_per_value_masks_stays_one_mask():
    # A built-in locale's formats and a pack locale's percent are the same for every value.
    assert maskfmt.format([1234.5, -1234.5], "std", "de") == ["1.234,50\u00a0€", "-1.234,50\u00a0€"]
    assert maskfmt.format([0.256, -0.256], "pct", "de-CH") == ["26%", "-26%"]


def test_unknown_names_raise_before_any_row():
    for call in (
        lambda: maskfmt.format(1, "nope", "de-CH"),
        lambda: maskfmt.format([1, 2], "nope", "de-CH"),
        lambda: maskfmt.parse(["1"], "nope", "de-CH"),
    ):
        with pytest.raises(Error, match="Unknown format name: nope"):
            call()

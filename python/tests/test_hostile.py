"""Hostile input at every entry point: wrong types, None, huge decimals and ints, strs that
UTF-8 cannot hold, huge masks and empty strings each give a result or a Python exception
(TypeError, ValueError, maskfmt.Error, UnicodeEncodeError), never a crash of the interpreter."""

from decimal import Decimal

import numpy as np
import pytest

import maskfmt
from maskfmt import Error, Locale, Mask, Money

HUGE_DECIMAL = Decimal("1" * 10**6)  # 10^6 digits: beyond the 100 000 a decimal may hold
SURROGATE = "\ud800"  # what os.fsdecode makes of a byte that is not UTF-8


class Exploding:
    """A value whose conversions raise."""

    def __float__(self):
        raise RuntimeError("boom")

    def __index__(self):
        raise RuntimeError("boom")


def recursive_list():
    items = []
    items.append(items)
    return items


@pytest.mark.parametrize(
    "call, raises",
    [
        # Wrong types in every position.
        (lambda: maskfmt.format(object(), "0"), TypeError),
        (lambda: maskfmt.format({1: 2}, "0"), TypeError),
        (lambda: maskfmt.format((x for x in [1]), "0"), TypeError),
        (lambda: maskfmt.format([[1]], "0"), TypeError),
        (lambda: maskfmt.format(recursive_list(), "0"), TypeError),
        (lambda: maskfmt.format(1, b"0"), TypeError),
        (lambda: maskfmt.format(1, "0", b"en"), TypeError),
        (lambda: maskfmt.format(np.array(["1"]), "0"), TypeError),
        (lambda: maskfmt.format(np.array([1j]), "0"), TypeError),
        (lambda: maskfmt.format(np.array(["2020-01-01"], dtype="datetime64[D]"), "0"), TypeError),
        (lambda: maskfmt.format(np.array([1, "x"], dtype=object), "0"), TypeError),
        (lambda: maskfmt.format(Exploding(), "0"), RuntimeError),
        (lambda: maskfmt.format([1, Exploding()], "0"), RuntimeError),
        (lambda: maskfmt.parse(b"1", "0"), TypeError),
        (lambda: maskfmt.parse("1", "0", strict="yes"), TypeError),
        (lambda: maskfmt.format(1, "0", report=5), TypeError),
        (lambda: maskfmt.format(1, "0", errors=None), ValueError),
        (lambda: maskfmt.explain(5), TypeError),
        (lambda: Locale("de").named_format(5), TypeError),
        (lambda: Money("1", 5), TypeError),
        # None where a mask or a locale object is needed.
        (lambda: maskfmt.format(1, None), TypeError),
        (lambda: Mask(None), TypeError),
        (lambda: Locale(None), TypeError),
        (lambda: maskfmt.explain(None), TypeError),
        # Huge decimals and ints: past the engine's limits an Error, never a hang.
        (lambda: maskfmt.format(HUGE_DECIMAL, "0.00"), Error),
        (lambda: maskfmt.format(HUGE_DECIMAL, "0.0E0"), Error),
        (lambda: maskfmt.format([HUGE_DECIMAL], "0.00"), Error),
        (lambda: maskfmt.format(Decimal("1e999999999"), "0.00"), Error),
        (lambda: maskfmt.format(Decimal("-1e-999999999"), "0.0E0"), Error),
        (lambda: maskfmt.format(10**200000, "0."), Error),
        (lambda: Money(HUGE_DECIMAL, "EUR"), Error),
        (lambda: Money(float("inf")), Error),
        (lambda: maskfmt.parse("1" * (2 << 20), "0"), Error),
        # Strs that UTF-8 cannot hold, in every position.
        (lambda: maskfmt.format(1, "0" + SURROGATE), UnicodeEncodeError),
        (lambda: maskfmt.format(1, "0", SURROGATE), UnicodeEncodeError),
        (lambda: maskfmt.format([1, 2], "0" + SURROGATE), UnicodeEncodeError),
        (lambda: Mask("0" + SURROGATE), UnicodeEncodeError),
        (lambda: Locale(SURROGATE), UnicodeEncodeError),
        (lambda: maskfmt.parse("1" + SURROGATE, "0"), UnicodeEncodeError),
        (lambda: maskfmt.parse("1" + SURROGATE, "dec"), UnicodeEncodeError),
        (lambda: maskfmt.parse(["1", "1" + SURROGATE], "0"), UnicodeEncodeError),
        (lambda: maskfmt.parse(np.array(["1" + SURROGATE], dtype=object), "0"), UnicodeEncodeError),
        (lambda: maskfmt.explain(SURROGATE), UnicodeEncodeError),
        (lambda: Money("1", "EU" + SURROGATE), UnicodeEncodeError),
        (lambda: Locale("de").named_format(SURROGATE), UnicodeEncodeError),
        # Empty strings.
        (lambda: maskfmt.format(1, ""), Error),
        (lambda: Mask(""), Error),
        (lambda: maskfmt.format(1, "0", ""), Error),
        (lambda: Locale(""), Error),
        (lambda: maskfmt.parse("", "0"), Error),
        (lambda: maskfmt.parse([""], "0"), Error),
        (lambda: Money("", "EUR"), Error),
        # NUL bytes and other control characters.
        (lambda: maskfmt.format(1, "0", "en\x00"), Error),
        (lambda: maskfmt.format(1, "\x00\x01"), Error),
        # Huge masks.
        (lambda: maskfmt.format(1, "0" + "x" * 10**6), Error),
        (lambda: Mask("0." + "0" * 10**6 + "." + "0"), Error),
    ],
)
def test_hostile_input_raises_a_python_exception(call, raises):
    with pytest.raises(raises):
        call()


@pytest.mark.parametrize(
    "call, expected",
    [
        (lambda: maskfmt.format(None, "0"), None),
        (lambda: maskfmt.parse(None, "0"), None),
        (lambda: maskfmt.format([None, 1], "0"), [None, "1"]),
        (lambda: maskfmt.parse([None, "1"], "0."), [None, 1]),
        (lambda: maskfmt.format([1, HUGE_DECIMAL], "0.00", errors="null"), ["1.00", None]),
        # An int of more digits than Python writes as text (4300), below the decimal limit.
        (lambda: len(maskfmt.format(10**10000, "0.")), 10001),
        (lambda: maskfmt.format(-(10**5000), "0.0E0"), "-1.0E5000"),
        # A longdouble beyond a double's range keeps its value, as a scalar and in an array.
        (lambda: maskfmt.format(np.longdouble("1e4000"), "0.0E0"), "1.0E4000"),
        (lambda: maskfmt.format(np.array([np.longdouble("-1e-4000")]), "0.0E0").tolist(),
         ["-1.0E-4000"]),
        # A 0-d array is its one value.
        (lambda: maskfmt.format(np.array(1.5), "0.0"), "1.5"),
        (lambda: maskfmt.format(np.array(-1.5), "acct", "en"), "($1.50)"),
        (lambda: maskfmt.format(np.array(Decimal("2.25"), dtype=object), "0.0"), "2.2"),
        # NUL bytes in a mask are literal text.
        (lambda: maskfmt.format(1, "0\x00"), "1\x00"),
        # Huge masks: as many digits as the mask asks for, or none.
        (lambda: len(maskfmt.format(1, "0" * 10**6)), 10**6 + 1),
        (lambda: maskfmt.format(1, "#" * 10**6 + "0."), "1"),
        (lambda: maskfmt.format(Money("1", "EUR"), "0 " + "$" * 10**6), "1 euro"),
        (lambda: maskfmt.explain("# " * 10**4 + "0").startswith("mask"), True),
    ],
)
def test_hostile_input_gives_a_result(call, expected):
    assert call() == expected

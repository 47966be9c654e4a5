"""Scalars of every type, exact decimals, money, parsing back, pickling and bad input."""

import math
import pickle
from decimal import Decimal

import numpy as np
import pytest

import maskfmt
from maskfmt import Error, Locale, Mask, Money


@pytest.mark.parametrize(
    "value, mask, locale, expected",
    [
        (1234.5, "# ##0.00", "de", "1.234,50"),
        (-0.125, "0.00", "en", "-0.12"),  # ties to even
        (7, "000.", None, "007"),
        (-(2**63), "# ##0.", "en", "-9,223,372,036,854,775,808"),
        (2**64 - 1, "0.", "en", "18446744073709551615"),
        (2**70, "# ##0.", "en", "1,180,591,620,717,411,303,424"),  # beyond 64 bits
        (np.float32(0.5), "0.00", "en", "0.50"),
        (np.int16(-5), "0.", "en", "-5"),
        (np.uint64(2**64 - 1), "0.", "en", "18446744073709551615"),
        (Money("1234.5", "EUR"), "$$# ##0.00", "de", "€1.234,50"),
        (Money("-3", "usd"), "# ##0.00 $$$", "en", "-3.00 USD"),
        (float("nan"), "# ##0.00", "de", "NaN"),
        (float("-inf"), "0.0", "en", "-∞"),
        (1234.5, "std", "de", "1.234,50\u00a0€"),  # the locale's own named format
        (0.25, "pct", "fr", "25\u00a0%"),
    ],
)
def test_formats_every_scalar_type(value, mask, locale, expected):
    assert maskfmt.format(value, mask, locale) == expected
    assert Mask(mask).format(value, locale) == expected if not mask.isalpha() else True


@pytest.mark.parametrize(
    "value, mask, expected",
    [
        # 30 digits and more, every one kept; a float would keep 17.
        ("123456789012345678901234567890.125", "# ##0.00", "123,456,789,012,345,678,901,234,567,890.12"),
        ("0.375", "0.00", "0.38"),
        ("1.005", "0.00", "1.00"),  # an exact tie, to even (the float 1.005 lies below it)
        ("1.00500000000000000000000000001", "0.00", "1.01"),
        ("-1E+40", "0.00E0", "-1.00E40"),
        ("1e-40", "0.0E0", "1.0E-40"),
        ("-0", "0.00", "0.00"),
        ("NaN", "0.00", "NaN"),
        ("sNaN", "0.00", "NaN"),
        ("-NaN123", "0.00", "NaN"),  # a sign and a payload: still not a number
        ("-Infinity", "0.0", "-∞"),
    ],
)
def test_decimals_are_exact(value, mask, expected):
    assert maskfmt.format(Decimal(value), mask, "en") == expected


def test_money_holds_exact_amounts():
    m = Money("1234.5", "eur")
    assert (m.amount, m.currency) == (Decimal("1234.5"), "EUR")
    assert m == Money(Decimal("1234.50"), "EUR") and hash(m) == hash(Money("1234.50", "EUR"))
    assert Money(0.1).amount == Decimal("0.1")
    with pytest.raises(Error) as e:
        Money("0.123456")
    assert e.value.code == "bad_number_text"
    with pytest.raises(Error) as e:
        Money("1", "XYZ")
    assert e.value.code == "bad_number_text"
    with pytest.raises(TypeError):
        Money(True)
    with pytest.raises(AttributeError):
        m.amount = 1


@pytest.mark.parametrize(
    "text, mask, locale, expected",
    [
        ("1.234,50", "# ##0.00", "de", Decimal("1234.5")),
        ("12", "0.", "en", 12),
        ("($1,234.50)", "acct", "en", Money("-1234.5", "USD")),
        ("1,5E-3", "0.0E0", "de", 0.0015),
        ("12.5%", "0.0%", "en", Decimal("0.125")),
    ],
)
def test_parses_to_python_values(text, mask, locale, expected):
    got = maskfmt.parse(text, mask, locale)
    assert got == expected and type(got) is type(expected)


def test_parse_round_trip_of_formatted_values():
    mask, de = Mask("$$$ # ##0.00"), Locale("de")
    for amount in ["0", "-0.01", "1234.5", "123456789012.34"]:
        m = Money(amount, "CHF")
        assert de.parse(de.format(m, mask), mask) == m


def test_errors_carry_code_and_offset():
    with pytest.raises(Error) as e:
        maskfmt.parse("1.2x", "0.00", "en")
    assert (e.value.code, e.value.offset) == ("bad_number_text", 3)
    assert str(e.value) == "parse error at 3: expected a digit or the end of the text"
    assert isinstance(e.value, ValueError)
    with pytest.raises(Error) as e:
        maskfmt.format(1, "0.0.0")
    assert e.value.code == "bad_mask" and e.value.offset is None
    with pytest.raises(Error) as e:
        maskfmt.format(1, "0", "xx")
    assert e.value.code == "unknown_locale"
    with pytest.raises(Error) as e:
        maskfmt.format(1, "nosuchname", "en")
    assert (e.value.code, str(e.value)) == ("unknown_format", "Unknown format name: nosuchname")
    with pytest.raises(Error) as e:
        maskfmt.format(1e308, "0%")
    assert e.value.code == "overflow"


@pytest.mark.parametrize(
    "call",
    [
        lambda: maskfmt.format(True, "0"),
        lambda: maskfmt.format("12", "0"),
        lambda: maskfmt.format(b"12", "0"),
        lambda: maskfmt.format(1, 0),
        lambda: maskfmt.format(1, "0", 5),
        lambda: maskfmt.format(1j, "0"),
        lambda: maskfmt.format(np.array([True]), "0"),
        lambda: maskfmt.parse(12, "0"),
        lambda: maskfmt.parse(["1", 2], "0"),
        lambda: Mask(None),
        lambda: Locale(1),
    ],
)
def test_wrong_types_are_type_errors(call):
    with pytest.raises(TypeError):
        call()


def test_bad_arguments_are_value_errors():
    with pytest.raises(ValueError):
        maskfmt.format(1, "0", errors="ignore")
    with pytest.raises(ValueError):
        maskfmt.format(1, "\x00" * 3)  # a mask without figures
    with pytest.raises(ValueError):
        maskfmt.parse("1" * (2 << 20), "0")  # texts over 1 MiB are refused


def test_masks_locales_money_and_errors_pickle():
    mask, loc = Mask("# ##0.00"), Locale("de_CH")
    m2, l2 = pickle.loads(pickle.dumps((mask, loc)))
    assert m2 == mask and l2 == loc and l2.key == "de-CH"
    assert m2.format(1234.5, l2) == mask.format(1234.5, loc)
    money = Money("-12.5", "JPY")
    assert pickle.loads(pickle.dumps(money)) == money
    err = pickle.loads(pickle.dumps(Error("m", "bad_mask", 3, 7)))
    assert (err.code, err.offset, err.row, str(err)) == ("bad_mask", 3, 7, "m")


def test_locale_and_catalog():
    de = Locale("de")
    assert (de.key, de.language_name, de.currency, de.digits) == ("de", "Deutsch", "EUR", "0123456789")
    assert de.named_format("dec") is not None and de.named_format("nope") is None
    assert "std" in de.named_formats()
    assert maskfmt.locales() == ["ar", "de", "en", "es", "fr", "ru", "zh", "quv"]
    assert "de-CH" in maskfmt.locales(all=True)
    assert maskfmt.explain("0.00").startswith('mask "0.00"\n')
    assert "error" in maskfmt.explain("0.0.0").lower()
    table = maskfmt.preview("0.00", [1.5, 1e308 * 10], ["de", "en"])
    assert table == {"de": ["1,50", "+∞"], "en": ["1.50", "+∞"]}
    assert maskfmt.preview("0%", [1e308], ["en"])["en"][0].startswith("error: ")

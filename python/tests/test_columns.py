"""Columns: lists, NumPy arrays and pandas Series, with nulls and errors under both policies."""

from decimal import Decimal

import numpy as np
import pandas as pd
import pytest

import maskfmt
from maskfmt import Error, Money


def test_list_keeps_order_and_nulls_and_mixes_types():
    values = [1234.5, None, 7, Decimal("0.125"), Money("2.5", "EUR"), 2**70, np.int8(3)]
    assert maskfmt.format(values, "# ##0.00", "de") == [
        "1.234,50", None, "7,00", "0,12", "2,50", "1.180.591.620.717.411.303.424,00", "3,00",
    ]
    assert maskfmt.format((1.5,), "0.0") == ["1.5"]
    assert maskfmt.format([], "0.0") == []


def test_numpy_arrays_of_every_dtype_keep_their_shape():
    a = np.array([[1.5, -2.25], [np.nan, np.inf]])
    out = maskfmt.format(a, "0.0", "en")
    assert out.dtype == object and out.shape == (2, 2)
    assert out.tolist() == [["1.5", "-2.2"], ["NaN", "+∞"]]
    assert maskfmt.format(np.arange(3, dtype=np.int32), "00.").tolist() == ["00", "01", "02"]
    big = np.array([2**64 - 1, 1], dtype=np.uint64)
    assert maskfmt.format(big, "0.").tolist() == ["18446744073709551615", "1"]
    assert maskfmt.format(np.array([Decimal("1.005"), None], dtype=object), "0.00").tolist() == ["1.00", None]
    assert maskfmt.format(np.array([], dtype=float), "0.0").tolist() == []
    # Non-contiguous views and other float widths.
    assert maskfmt.format(np.arange(6.0)[::2], "0").tolist() == ["0", "2", "4"]
    assert maskfmt.format(np.array([0.5], dtype=np.float32), "0.00").tolist() == ["0.50"]


def test_pandas_series_keep_index_and_name_and_missing_values():
    s = pd.Series([1234.5, np.nan, -1.0], index=["a", "b", "c"], name="price")
    out = maskfmt.format(s, "# ##0.00", "fr")
    assert list(out.index) == ["a", "b", "c"] and out.name == "price" and out.dtype == object
    assert out.tolist() == ["1\u202f234,50", None, "-1,00"]
    nullable = pd.Series([1, None, 3], dtype="Int64", index=[10, 20, 30])
    assert maskfmt.format(nullable, "0.").tolist() == ["1", None, "3"]
    dec = pd.Series([Decimal("12345678901234567890.5"), None])
    assert maskfmt.format(dec, "0.0").tolist() == ["12345678901234567890.5", None]
    ints = pd.Series(np.array([5, 6], dtype=np.int64), index=pd.date_range("2026-01-01", periods=2))
    assert maskfmt.format(ints, "0.").index.equals(ints.index)
    with pytest.raises(TypeError):
        maskfmt.format(pd.DataFrame({"a": [1]}), "0")


def test_errors_raise_with_the_row_or_become_null_and_are_reported():
    values = [1.0, 1e308, "x", None, 2.0]
    with pytest.raises(Error) as e:
        maskfmt.format(values[:3], "0%")
    assert (e.value.row, e.value.code) == (1, "overflow")
    assert str(e.value).startswith("row 1: ")
    report = []
    out = maskfmt.format(values, "0%", errors="null", report=report)
    assert out == ["100%", None, None, None, "200%"]
    assert [(r.row, r.code) for r in report] == [(1, "overflow"), (2, "bad_argument")]
    # The same policy for arrays, Series and texts being parsed.
    arr = np.array([1.0, 1e308])
    assert maskfmt.format(arr, "0%", errors="null").tolist() == ["100%", None]
    with pytest.raises(Error) as e:
        maskfmt.format(pd.Series([1e308], index=[42]), "0%")
    assert e.value.row == 0
    report = []
    got = maskfmt.parse(["1,5", "1,x", None], "0.0", "de", errors="null", report=report)
    assert got == [Decimal("1.5"), None, None]
    assert [(r.row, r.offset) for r in report] == [(1, 2)]
    with pytest.raises(Error) as e:
        maskfmt.parse(["1,5", "1,x"], "0.0", "de")
    assert (e.value.row, e.value.offset, e.value.code) == (1, 2, "bad_number_text")
    with pytest.raises(TypeError):
        maskfmt.format([True], "0")  # a wrong type under raise: a TypeError naming the row
    # Past the first block of rows: rows numbered in the whole column, in order.
    long = [1.0] * 9000
    long[4100], long[4500], long[8999] = 1e308, "x", 1e308
    with pytest.raises(Error) as e:
        maskfmt.format(long, "0%")
    assert e.value.row == 4100
    report = []
    out = maskfmt.format(long, "0%", errors="null", report=report)
    assert [r.row for r in report] == [4100, 4500, 8999] and out.count(None) == 3
    with pytest.raises(Error) as e:
        maskfmt.format(np.array(long[:4200], dtype=object), "0%")
    assert e.value.row == 4100


def test_parse_round_trip_of_columns():
    rng = np.random.default_rng(7)
    values = np.round(rng.uniform(-1e9, 1e9, 2000), 2)
    for locale in ["de", "fr", "ar", "zh"]:
        texts = maskfmt.format(values, "# ##0.00", locale)
        back = maskfmt.parse(texts, "# ##0.00", locale)
        assert back.shape == values.shape
        assert [float(b) for b in back] == values.tolist()
    s = pd.Series(["1.234,50", None], index=[5, 6])
    parsed = maskfmt.parse(s, "# ##0.00", "de")
    assert list(parsed.index) == [5, 6] and parsed.tolist() == [Decimal("1234.5"), None]


def test_columns_match_scalars():
    values = [0.0, -0.005, 0.015, 123456.789, 1e21, -7.0]
    for mask in ["# ##0.00", "0.0E0", "$$# ##0.00", "0.0%", "(# ##0.00)"]:
        expected = [maskfmt.format(v, mask, "es") for v in values]
        assert maskfmt.format(np.array(values), mask, "es").tolist() == expected
        assert maskfmt.format(values, maskfmt.Mask(mask), maskfmt.Locale("es")) == expected


def test_columns_of_every_str_kind_match_scalars():
    # Rows needing each of Python's str kinds, mixed within one block and across blocks of the
    # column: ASCII ("5,00"), Latin-1 (a quoted "°"), UCS-2 (the narrow no-break space of fr,
    # Arabic digits) and UCS-4 (a quoted emoji); then a long column whose first rows are all ASCII
    # and whose last rows are not. Python compares strs kind first, so a str made in a wider kind
    # than its characters need would not equal the scalar result.
    values = [5.0, 1234.5, None, -0.25, 987654.321]
    for mask, locale in [("# ##0.00", "fr"), ("# ##0.00'°'", "fr"), ("0.0' 🙂'", "de"),
                         ("# ##0.00", "ar"), ("$$# ##0.00", "ru")]:
        expected = [None if v is None else maskfmt.format(v, mask, locale) for v in values]
        assert maskfmt.format(values, mask, locale) == expected
        array = np.array([np.nan if v is None else v for v in values])
        got = maskfmt.format(pd.Series(array), mask, locale).tolist()
        assert got == expected
        assert {len(t) for t in got if t} == {len(t) for t in expected if t}
    long = np.concatenate([np.arange(6000.0) % 999, 1000.0 + np.arange(6000.0)])
    out = maskfmt.format(long, "# ##0.00", "fr")
    assert out[0] == "0,00" and out[-1] == "6\u202f999,00"
    assert out.tolist() == [maskfmt.format(float(v), "# ##0.00", "fr") for v in long]
    assert {t.isascii() for t in out[:6000]} == {True}


def test_a_list_emptied_while_it_is_formatted_is_an_error_not_a_crash():
    values = [None, 1, 2, 3]

    class Empties:
        def __index__(self):
            values.clear()
            return 0

    values[0] = Empties()
    with pytest.raises(ValueError, match="changed size"):
        maskfmt.format(values, "0")

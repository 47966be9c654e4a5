"""The SQLite extension through Python's sqlite3 module: values of each storage class, exact
decimal text, parse results by kind, NULLs, errors as exceptions, and a table of many rows."""
import decimal
import os
import sqlite3

import pytest

EXTENSION = os.environ["MASKFMT_SQLITE_EXTENSION"]


@pytest.fixture()
def db():
    con = sqlite3.connect(":memory:")
    con.enable_load_extension(True)
    con.load_extension(EXTENSION)
    con.enable_load_extension(False)
    yield con
    con.close()


def one(db, sql, *args):
    return db.execute(sql, args).fetchone()[0]


@pytest.mark.parametrize(
    "value, mask, locale, expected",
    [
        (1234.5, "# ##0.00", "de", "1.234,50"),
        (-1234567, "# ##0.", "en", "-1,234,567"),
        (2**63 - 1, "# ##0.", "en", "9,223,372,036,854,775,807"),
        ("-0.125", "0.00", "en", "-0.12"),
        ("1e-3", "0.000", "fr", "0,001"),
        (str(decimal.Decimal("1234.5")), "std", "de", "1.234,50\u00a0€"),
        (2.5, "0.", "en", "2"),
        (1234.5, "0.0E0", "de", "1,2E3"),
    ],
)
def test_format_each_storage_class(db, value, mask, locale, expected):
    assert one(db, "SELECT maskfmt_format(?, ?, ?)", value, mask, locale) == expected


def test_locale_defaults_to_english(db):
    assert one(db, "SELECT maskfmt_format(1234.5, '# ##0.00')") == "1,234.50"
    assert one(db, "SELECT maskfmt_format_money(1234.5, 'EUR', '# ##0.00 $$')") == "1,234.50 €"


def test_text_numbers_keep_every_digit(db):
    # A real holds 17 digits; the same number as text is formatted from its decimal digits.
    text = "1234567890.123456785"
    assert one(db, "SELECT maskfmt_format(?, '0.00000000', 'en')", text) == "1234567890.12345678"
    assert one(db, "SELECT maskfmt_format(?, '0.000000000', 'en')", text) == "1234567890.123456785"


@pytest.mark.parametrize(
    "text, mask, locale, strict, expected, kind",
    [
        ("1.234", "# ##0.", "de", 0, 1234, "integer"),
        ("1.234,50", "# ##0.00", "de", 1, "1234.5", "text"),
        ("(1,234.50)", "(# ##0.00)", "en", 0, "-1234.5", "text"),
        ("1,5E-3", "0.0E0", "de", 0, 0.0015, "real"),
        ("  1234,5 ", "# ##0.00", "de", 0, "1234.5", "text"),
    ],
)
def test_parse_kinds(db, text, mask, locale, strict, expected, kind):
    row = db.execute(
        "SELECT v, typeof(v) FROM (SELECT maskfmt_parse(?, ?, ?, ?) AS v)",
        (text, mask, locale, strict),
    ).fetchone()
    assert row == (expected, kind)


def test_nulls_give_null(db):
    calls = [
        "maskfmt_format(NULL, '0')",
        "maskfmt_format(1, NULL)",
        "maskfmt_format(1, '0', NULL)",
        "maskfmt_format_money(1, NULL, '0')",
        "maskfmt_parse(NULL, '0')",
        "maskfmt_parse('1', '0', 'en', NULL)",
    ]
    assert db.execute("SELECT " + ", ".join(calls)).fetchone() == (None,) * len(calls)


@pytest.mark.parametrize(
    "sql, message",
    [
        ("SELECT maskfmt_format(1, '0.00', 'xx')", "Locale xx is not supported"),
        ("SELECT maskfmt_format(1, '', 'en')", ""),
        ("SELECT maskfmt_format(1, 'nosuchformat', 'en')", "nosuchformat"),
        ("SELECT maskfmt_format('1,5', '0.0')", "invalid decimal at 1: unexpected ','"),
        ("SELECT maskfmt_format(X'31', '0.0')", "the value is a blob"),
        ("SELECT maskfmt_format_money(1, 'XYZ', '0 $$')", 'unknown currency code "XYZ"'),
        ("SELECT maskfmt_format_money('inf', 'EUR', '0 $$')", "finite"),
        ("SELECT maskfmt_parse('1234,5', '# ##0.00', 'de', 1)", "parse error at"),
        ("SELECT maskfmt_format(1, CAST(X'30C3' AS TEXT))", "the mask is not valid UTF-8"),
        ("SELECT maskfmt_parse(CAST(X'31FF' AS TEXT), '0')", "the text is not valid UTF-8"),
        ("SELECT maskfmt_format(1)", "wrong number of arguments"),
    ],
)
def test_errors_are_sql_errors(db, sql, message):
    with pytest.raises(sqlite3.OperationalError, match=None) as info:
        db.execute(sql).fetchone()
    assert message in str(info.value)


def test_many_rows_match_one_by_one(db):
    db.execute("CREATE TABLE t(x)")
    db.executemany("INSERT INTO t VALUES (?)", [(i * 12.345,) for i in range(-5000, 5000)])
    rows = db.execute("SELECT x, maskfmt_format(x, '# ##0.00', 'fr') FROM t").fetchall()
    assert len(rows) == 10000
    for x, text in rows[:: 997]:
        assert one(db, "SELECT maskfmt_format(?, '# ##0.00', 'fr')", x) == text
    # Round trip: the text parse reads formats back to the same text.
    bad = one(
        db,
        "SELECT count(*) FROM (SELECT maskfmt_format(x, '# ##0.00', 'fr') AS s FROM t)"
        " WHERE maskfmt_format(maskfmt_parse(s, '# ##0.00', 'fr', 1), '# ##0.00', 'fr') <> s",
    )
    assert bad == 0


HUGE_DECIMAL = "1" * 10**6  # 10^6 digits: beyond the 100 000 a decimal may hold


@pytest.mark.parametrize(
    "sql, args, message",
    [
        # Huge decimals, amounts and texts.
        ("SELECT maskfmt_format(?, '0.00')", (HUGE_DECIMAL,), "more than 100000 significant digits"),
        ("SELECT maskfmt_format(?, '0.0E0')", ("1e999999999",), "exponent out of range"),
        ("SELECT maskfmt_format_money(?, 'EUR', '0')", (HUGE_DECIMAL,), "more than 100000"),
        ("SELECT maskfmt_format_money(1e300, 'EUR', '0')", (), "more than 17 digits"),
        ("SELECT maskfmt_format_money(9e999, 'EUR', '0')", (), "finite"),
        ("SELECT maskfmt_parse(?, '0.')", ("9" * (2 << 20),), "texts are read up to"),
        # Huge masks and locale names.
        ("SELECT maskfmt_format(1, ?)", ("0" + "x" * 10**6,), "Extra exponent"),
        ("SELECT maskfmt_format(1, '0', ?)", ("x" * 10**6,), "is not supported"),
        # Blobs where text is expected: their bytes, checked as UTF-8.
        ("SELECT maskfmt_format(1, X'FF')", (), "the mask is not valid UTF-8"),
        ("SELECT maskfmt_format(1, '0', X'FF')", (), "the locale is not valid UTF-8"),
        ("SELECT maskfmt_format_money(1, X'FFFF', '0')", (), "the currency is not valid UTF-8"),
        ("SELECT maskfmt_parse(X'FF', '0')", (), "the text is not valid UTF-8"),
        ("SELECT maskfmt_format(zeroblob(10), '0')", (), "the value is a blob"),
        ("SELECT maskfmt_format_money(zeroblob(1), 'EUR', '0')", (), "the amount is a blob"),
        # NUL bytes inside texts: the message shows them rather than ending at them.
        ("SELECT maskfmt_format(1, zeroblob(3))", (), 'Mask "\\x00\\x00\\x00" has no place'),
        ("SELECT maskfmt_format_money(1, CAST(X'45555200' AS TEXT), '0 $$$')", (),
         'unknown currency code "EUR\\x00"'),
        ("SELECT maskfmt_format(CAST(X'3100' AS TEXT), '0')", (), "control character 0x00"),
        # Empty strings in every position.
        ("SELECT maskfmt_format('', '0')", (), "empty text"),
        ("SELECT maskfmt_format(1, '')", (), 'Mask "" has no place for digits'),
        ("SELECT maskfmt_format(1, '0', '')", (), "Locale name is empty"),
        ("SELECT maskfmt_format_money('', 'EUR', '0')", (), "empty text"),
        ("SELECT maskfmt_format_money(1, '', '0')", (), 'unknown currency code ""'),
        ("SELECT maskfmt_parse('', '0')", (), "parse error at 0"),
        ("SELECT maskfmt_parse('1', '')", (), 'Mask "" has no place for digits'),
        ("SELECT maskfmt_parse('1', '0', '')", (), "Locale name is empty"),
    ],
)
def test_hostile_input_is_an_sql_error(db, sql, args, message):
    with pytest.raises(sqlite3.OperationalError) as info:
        db.execute(sql, args).fetchone()
    assert message in str(info.value)
    # The connection goes on working.
    assert one(db, "SELECT maskfmt_format(1.5, '0.0')") == "1.5"


@pytest.mark.parametrize(
    "sql, args, expected",
    [
        # Infinite reals, the extreme integers, huge masks, NUL bytes in a mask.
        ("SELECT maskfmt_format(9e999, '0.00')", (), "+∞"),
        ("SELECT maskfmt_format(-9223372036854775808, '# ##0.')", (), "-9,223,372,036,854,775,808"),
        ("SELECT length(maskfmt_format(1, ?))", ("0" * 10**6,), 10**6 + 1),
        ("SELECT maskfmt_format(1, CAST(X'3000' AS TEXT))", (), "1\x00"),
        # A number where text is expected is its text; SQLite turns any value into an integer.
        ("SELECT maskfmt_format(1.5, 12)", (), "1.2"),
        ("SELECT maskfmt_parse('1', '0', 'en', 'yes')", (), 1.0),
        # SQLite has no not-a-number: a NaN result is NULL.
        ("SELECT maskfmt_parse('NaN', '0.0')", (), None),
    ],
)
def test_hostile_input_gives_a_value(db, sql, args, expected):
    assert one(db, sql, *args) == expected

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

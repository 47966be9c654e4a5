"""maskfmt: numbers and money through format masks, in every CLDR locale.

A mask shows how a number looks: "# ##0.00" groups the whole digits and keeps two decimals,
"0.0E0" writes an exponent, "$$# ##0.00" puts the currency symbol in front. The locale gives
the digits, separators and currency texts.

>>> import maskfmt
>>> maskfmt.format(1234.5, "# ##0.00", "de")
'1.234,50'
>>> maskfmt.format([1234.5, None, -0.125], "# ##0.00", "fr")
['1\\u202f234,50', None, '-0,12']
>>> from decimal import Decimal
>>> maskfmt.format(Decimal("123456789012345678901234567890.125"), "# ##0.00", "en")
'123,456,789,012,345,678,901,234,567,890.12'
>>> maskfmt.parse("1.234,50", "# ##0.00", "de")
Decimal('1234.5')

The same call takes a list (gives a list), a NumPy array (an object array of the same shape),
a pandas Series (a Series with the same index) and a Dask Series (a Dask Series, formatted
partition by partition). Columns are formatted by the C++ core without holding the GIL.
"""

import os as _os
from decimal import Decimal as _Decimal
from functools import lru_cache as _lru_cache

from ._types import Error, Money

# The package carries its own locale pack when pip installed it; an explicit choice wins.
_pack = _os.path.join(_os.path.dirname(__file__), "locales.pack")
if not _os.environ.get("MASKFMT_LOCALE_PACK") and _os.path.exists(_pack):
    _os.environ["MASKFMT_LOCALE_PACK"] = _pack

from . import _maskfmt as _core  # noqa: E402

__all__ = [
    "Error",
    "Locale",
    "Mask",
    "Money",
    "explain",
    "format",
    "locales",
    "parse",
    "preview",
]
__version__ = "0.1.0"

_ERRORS = ("raise", "null")


class Mask:
    """A mask analysed once, for formatting and parsing many values.

    Masks pickle by their text, so they travel to Dask and Spark workers.

    >>> m = maskfmt.Mask("# ##0.00")
    >>> m.format(1234.5, "de")
    '1.234,50'
    >>> m.parse("1.234,50", "de")
    Decimal('1234.5')
    >>> maskfmt.Mask("0.0.0")
    Traceback (most recent call last):
    ...
    maskfmt._types.Error: Extra decimal separator detected in "0.0.0"
    """

    __slots__ = ("_mask",)

    def __init__(self, text):
        if isinstance(text, Mask):
            text = text.text
        if not isinstance(text, str):
            raise TypeError(f"a mask is a str, not {type(text).__name__}")
        self._mask = _core.Mask(text)

    @property
    def text(self):
        """The mask's text."""
        return self._mask.text

    def format(self, value, locale=None, *, errors="raise", report=None):
        """Formats a value or a column in a locale; see maskfmt.format."""
        return format(value, self, locale, errors=errors, report=report)

    def parse(self, text, locale=None, *, strict=False, errors="raise", report=None):
        """Reads a text or a column of texts that this mask writes; see maskfmt.parse."""
        return parse(text, self, locale, strict=strict, errors=errors, report=report)

    def __reduce__(self):
        return (Mask, (self.text,))

    def __repr__(self):
        return f"Mask({self.text!r})"

    def __eq__(self, other):
        return isinstance(other, Mask) and other.text == self.text

    def __hash__(self):
        return hash(("maskfmt.Mask", self.text))


class Locale:
    """A locale resolved once: a built-in key ("de"), a CLDR tag ("de-CH", "sr-Latn") or a
    POSIX name ("de_DE.UTF-8"), in any letter case.

    Locales pickle by the name they were made from.

    >>> de = maskfmt.Locale("de_CH")
    >>> de.key, de.currency
    ('de-CH', 'CHF')
    >>> de.format(1234.5, "std")
    'CHF\xa01’234.50'
    >>> maskfmt.Locale("xx")
    Traceback (most recent call last):
    ...
    maskfmt._types.Error: Locale xx is not supported (available: ar de en es fr ru zh quv)
    """

    __slots__ = ("_locale", "_name")

    def __init__(self, name="en"):
        if isinstance(name, Locale):
            name = name._name
        if not isinstance(name, str):
            raise TypeError(f"a locale name is a str, not {type(name).__name__}")
        self._locale = _core.Locale(name)
        self._name = name

    @property
    def key(self):
        """The key of the locale found: "de", "de-CH"."""
        return self._locale.key

    @property
    def language_name(self):
        """The language's own name: "Deutsch"."""
        return self._locale.language_name

    @property
    def currency(self):
        """The default currency code: "EUR"."""
        return self._locale.currency

    @property
    def digits(self):
        """The locale's ten digits: "0123456789", "٠١٢٣٤٥٦٧٨٩"."""
        return self._locale.digits

    def named_format(self, name):
        """The mask of a named format ("dec", "std", ...) of this locale, or None."""
        return self._locale.named_format(name)

    def named_formats(self):
        """The names of this locale's named formats."""
        return self._locale.named_formats()

    def format(self, value, mask, *, errors="raise", report=None):
        """Formats a value or a column through a mask or this locale's named format."""
        return format(value, mask, self, errors=errors, report=report)

    def parse(self, text, mask, *, strict=False, errors="raise", report=None):
        """Reads a text or a column of texts written through mask in this locale."""
        return parse(text, mask, self, strict=strict, errors=errors, report=report)

    def __reduce__(self):
        return (Locale, (self._name,))

    def __repr__(self):
        return f"Locale({self._name!r})"

    def __eq__(self, other):
        return isinstance(other, Locale) and self._locale == other._locale

    def __hash__(self):
        return hash(("maskfmt.Locale", self.key))


@_lru_cache(maxsize=64)
def _locale_named(name):
    return _core.Locale(name)


@_lru_cache(maxsize=256)
def _mask_text(text):
    return _core.Mask(text)


def _resolve(mask, locale):
    """The compiled mask and the locale of a call. A format name stays a name (str): the core
    resolves it for each value as the library's free functions do (a negative mask for values
    that show a minus, the digits and pattern of an amount's currency)."""
    if locale is None:
        core_locale = _locale_named("en")
    elif isinstance(locale, Locale):
        core_locale = locale._locale
    elif isinstance(locale, str):
        core_locale = _locale_named(locale)
    else:
        raise TypeError(f"a locale is a str or maskfmt.Locale, not {type(locale).__name__}")
    if isinstance(mask, Mask):
        return mask._mask, core_locale
    if not isinstance(mask, str):
        raise TypeError(f"a mask is a str or maskfmt.Mask, not {type(mask).__name__}")
    if _core.is_format_name(mask):
        if core_locale.named_format(mask) is None:
            raise Error(f"Unknown format name: {mask}", "unknown_format")
        return mask, core_locale
    return _mask_text(mask), core_locale


def _format_one(cm, value, cl):
    return _core.format_named(value, cm, cl) if isinstance(cm, str) else cm.format(value, cl)


def _parse_one(cm, text, cl, strict):
    return _core.parse_named(text, cm, cl, strict) if isinstance(cm, str) else cm.parse(text, cl, strict)


def _check_errors(errors, report):
    if errors not in _ERRORS:
        raise ValueError(f"errors must be 'raise' or 'null', not {errors!r}")
    if report is not None and not isinstance(report, list):
        raise TypeError("report must be a list (failing rows are appended to it)")
    return errors == "null"


def _kind(obj):
    """'pandas', 'dask', 'numpy' or None, without importing any of them."""
    module = type(obj).__module__.split(".")[0]
    return module if module in ("pandas", "dask", "numpy") else None


def _done(result, found, report):
    if report is not None:
        report.extend(found)
    return result


def _scalar(fn, value, null, report):
    try:
        return fn(value)
    except Error as e:
        if not null:
            raise
        if report is not None:
            report.append(e)
        return None


def _format_array(array, cm, cl, null, valid=None):
    """An object array of texts for a NumPy array of any shape."""
    import numpy as np

    kind = array.dtype.kind
    flat = array.reshape(-1)
    if kind == "f" and array.dtype.itemsize > 8:
        # longdouble: each value as a NumPy scalar, so that none beyond a double's range
        # becomes infinity or zero.
        values = list(flat)
        if valid is not None:
            values = [v if ok else None for v, ok in zip(values, valid)]
        out, found = _core.format_objects(values, cm, cl, null, False)
    elif kind == "f":
        out, found = _core.format_doubles(flat.astype(np.float64, copy=False), cm, cl, valid, null)
    elif kind == "i" or (kind == "u" and (flat.size == 0 or flat.max() <= 2**63 - 1)):
        out, found = _core.format_int64s(flat.astype(np.int64, copy=False), cm, cl, valid, null)
    elif kind in "uO":
        values = flat.tolist()
        if valid is not None:
            values = [v if ok else None for v, ok in zip(values, valid)]
        out, found = _core.format_objects(values, cm, cl, null, False)
    else:
        raise TypeError(f"cannot format an array of {array.dtype} (give numbers)")
    return out.reshape(array.shape), found


def format(value, mask, locale=None, *, errors="raise", report=None):
    """Formats a value, or each value of a column, through a mask in a locale.

    value: an int (any size), float, decimal.Decimal or maskfmt.Money; or a list or tuple of
    them (None for null: gives None), a NumPy array (an object array of the same shape comes
    back; NaN shows the locale's not-a-number text), a pandas Series (a Series of str with the
    same index and name; missing values give None) or a Dask Series (formatted partition by
    partition, lazily).
    mask: a mask text, a maskfmt.Mask, or a named format of the locale ("dec", "sci", "eng",
    "pct", "std", "acct").
    locale: a locale name, a maskfmt.Locale, or None for English ("en").
    errors: "raise" raises maskfmt.Error for the first value that cannot be shown (with .row
    for columns); "null" gives None for it instead and appends its Error to `report` when a
    list is given. Bad masks and unknown locales always raise.

    >>> maskfmt.format(1234.5, "# ##0.00", "de")
    '1.234,50'
    >>> maskfmt.format(-1234.5, "acct", "en")
    '($1,234.50)'
    >>> maskfmt.format(2**70, "# ##0.", "en")
    '1,180,591,620,717,411,303,424'
    >>> import numpy as np
    >>> maskfmt.format(np.array([0.5, 1e6]), "0.0E0")
    array(['5.0E-1', '1.0E6'], dtype=object)
    >>> maskfmt.format([1, "x"], "0", errors="null")
    ['1', None]
    """
    null = _check_errors(errors, report)
    kind = _kind(value)
    if kind == "dask":
        return value.map_partitions(
            format, mask, locale, errors=errors, meta=(getattr(value, "name", None), "object")
        )
    cm, cl = _resolve(mask, locale)
    if kind == "pandas" and hasattr(value, "index") and hasattr(value, "isna"):
        import pandas as pd

        if not isinstance(value, pd.Series):
            raise TypeError("give a pandas Series (format a DataFrame column by column)")
        array = value.to_numpy()
        valid = value.notna().to_numpy().view("uint8")  # bool as bytes, no copy
        if array.dtype.kind == "b":
            raise TypeError("cannot format a Series of bool (give numbers)")
        out, found = _format_array(array, cm, cl, null, valid)
        return _done(pd.Series(out, index=value.index, name=value.name, dtype=object), found, report)
    if kind == "numpy" and hasattr(value, "dtype") and hasattr(value, "shape"):
        if value.shape == ():  # a NumPy scalar or a 0-d array: its one value
            return _scalar(lambda v: _format_one(cm, v, cl), value[()], null, report)
        out, found = _format_array(value, cm, cl, null)
        return _done(out, found, report)
    if isinstance(value, (list, tuple)):
        out, found = _core.format_objects(value, cm, cl, null, True)
        return _done(out, found, report)
    if value is None:
        return None
    return _scalar(lambda v: _format_one(cm, v, cl), value, null, report)


def parse(text, mask, locale=None, *, strict=False, errors="raise", report=None):
    """Reads a text, or each text of a column, written through a mask in a locale.

    The result is an int for masks without a fraction, a Decimal for fixed-point masks (exact),
    a maskfmt.Money for masks with a currency, a float for exponent masks and special values.
    Lists give lists, NumPy arrays object arrays, pandas Series Series with the same index;
    None and missing values give None. strict=True accepts only the exact text format writes.
    errors and report work as for format; a parse error's .offset is the byte offset in the text.

    >>> maskfmt.parse("1.234,50", "# ##0.00", "de")
    Decimal('1234.5')
    >>> maskfmt.parse("($1,234.50)", "acct", "en")
    Money('-1234.5', 'USD')
    >>> maskfmt.parse(["1,5E-3", "x"], "0.0E0", "de", errors="null")
    [0.0015, None]
    """
    null = _check_errors(errors, report)
    kind = _kind(text)
    if kind == "dask":
        return text.map_partitions(
            parse, mask, locale, strict=strict, errors=errors,
            meta=(getattr(text, "name", None), "object"),
        )
    cm, cl = _resolve(mask, locale)
    if isinstance(text, str):
        return _scalar(lambda t: _parse_one(cm, t, cl, strict), text, null, report)
    if kind == "pandas" and hasattr(text, "index"):
        import pandas as pd

        values = [None if missing else t for t, missing in zip(text.tolist(), text.isna().tolist())]
        out, found = _core.parse_texts(values, cm, cl, strict, null)
        return _done(pd.Series(out, index=text.index, name=text.name, dtype=object), found, report)
    if kind == "numpy" and hasattr(text, "shape"):
        out, found = _core.parse_texts(text.reshape(-1).tolist(), cm, cl, strict, null)
        return _done(out.reshape(text.shape), found, report)
    if isinstance(text, (list, tuple)):
        out, found = _core.parse_texts(list(text), cm, cl, strict, null)
        return _done(out.tolist(), found, report)
    if text is None:
        return None
    raise TypeError(f"cannot parse a {type(text).__name__} (give a str or a column of str)")


def explain(mask):
    """A mask (or a named format of English) explained part by part, as lines of text.

    >>> print(maskfmt.explain("0.00").splitlines()[0])
    mask "0.00"
    """
    if isinstance(mask, Mask):
        mask = mask.text
    if not isinstance(mask, str):
        raise TypeError(f"a mask is a str or maskfmt.Mask, not {type(mask).__name__}")
    return _core.explain(mask)


def locales(all=False):
    """The keys of the built-in locales; with all=True also every tag of the CLDR locale pack.

    >>> maskfmt.locales()
    ['ar', 'de', 'en', 'es', 'fr', 'ru', 'zh', 'quv']
    """
    keys = _core.builtin_locales()
    if all:
        keys += [t for t in _core.locale_tags() if t not in keys]
    return keys


_PREVIEW_VALUES = (1234567.891, -0.5, 0, 0.005, None, float("inf"))


def preview(mask, values=None, locales=None):
    """One mask and a few values in many locales at once: {locale: [text, ...]}.

    A named format takes each locale's own mask. A value that fails shows "error: MESSAGE".
    Without values: 1234567.891, -0.5, 0, 0.005, EUR 1234.5 and infinity; without locales the
    built-in ones.

    >>> maskfmt.preview("# ##0.00", [1234.5], ["de", "fr"])
    {'de': ['1.234,50'], 'fr': ['1\\u202f234,50']}
    """
    if values is None:
        values = [Money("1234.5", "EUR") if v is None else v for v in _PREVIEW_VALUES]
    if locales is None:
        locales = _core.builtin_locales()
    table = {}
    for name in locales:
        loc = Locale(name) if not isinstance(name, Locale) else name
        row = []
        for v in values:
            try:
                row.append(format(v, mask, loc))
            except Error as e:
                row.append(f"error: {e}")
        table[name if isinstance(name, str) else name.key] = row
    return table

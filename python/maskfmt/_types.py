"""The plain Python types of maskfmt: its error and its money amount."""

from decimal import Decimal, InvalidOperation

__all__ = ["Error", "Money"]


class Error(ValueError):
    """A value, mask, locale or text that maskfmt refuses.

    ``code`` names what went wrong as a program tests it ("bad_mask", "unknown_locale",
    "unknown_format", "unknown_currency", "bad_number_text", "overflow", "bad_argument", ...).
    ``offset`` is the byte offset in the text for texts that do not read (parse errors and
    decimal text), else None. ``row`` is the row of a column that failed, else None.

    >>> import maskfmt
    >>> try:
    ...     maskfmt.parse("1.2x", "0.00", "en")
    ... except maskfmt.Error as e:
    ...     print(e.code, e.offset)
    bad_number_text 3
    """

    def __init__(self, message, code="other", offset=None, row=None):
        super().__init__(message)
        self.message = message
        self.code = code
        self.offset = offset
        self.row = row

    def __reduce__(self):
        return (type(self), (self.message, self.code, self.offset, self.row))


class Money:
    """An exact amount of money with an optional currency, as maskfmt formats and parses it.

    Money holds at most 17 digits before the point and 5 after it; the currency is an ISO code
    of maskfmt's currency list (any letter case) or "" for none.

    >>> import maskfmt
    >>> maskfmt.Money("1234.5", "EUR")
    Money('1234.5', 'EUR')
    >>> maskfmt.format(maskfmt.Money("1234.5", "EUR"), "$$# ##0.00", "de")
    '€1.234,50'
    """

    __slots__ = ("amount", "currency", "_text")

    def __init__(self, amount, currency=""):
        if isinstance(amount, bool) or not isinstance(amount, (int, float, str, Decimal)):
            raise TypeError(
                f"Money amount must be an int, float, str or Decimal, not {type(amount).__name__}"
            )
        if not isinstance(currency, str):
            raise TypeError(f"currency must be a str, not {type(currency).__name__}")
        try:
            # A float stands for its shortest decimal form (0.1 is 0.1).
            value = Decimal(repr(amount)) if isinstance(amount, float) else Decimal(amount)
        except InvalidOperation:
            raise Error(f"invalid money amount: {amount!r}", "bad_number_text") from None
        if not value.is_finite():
            raise Error(f"invalid money amount: {amount!r}", "bad_number_text")
        from . import _maskfmt

        sign = "-" if value < 0 else ""
        text = _maskfmt.money_text(f"{sign}{currency.upper()}${abs(value):f}")
        object.__setattr__(self, "_text", text)
        object.__setattr__(self, "amount", value)
        object.__setattr__(self, "currency", text[len(sign):text.index("$")])

    def __setattr__(self, name, value):
        raise AttributeError("Money is immutable")

    def __reduce__(self):
        return (type(self), (str(self.amount), self.currency))

    def __repr__(self):
        return f"Money({str(self.amount)!r}, {self.currency!r})"

    def __str__(self):
        return self._text

    def __eq__(self, other):
        if not isinstance(other, Money):
            return NotImplemented
        return self.amount == other.amount and self.currency == other.currency

    def __hash__(self):
        return hash((self.amount, self.currency))

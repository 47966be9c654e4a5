// Numbers as the databases hand them over and take them back: decimal text ("-1234.50",
// "1e-3", "NaN", "Infinity") read into a Number with every digit kept, and a Number written back
// as decimal text without exponent.
#pragma once

#include <string>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt::sql {

// The number a decimal text holds, every digit kept: an optional sign, digits with an optional
// point, an optional exponent (Decimal::parse), or "NaN", "Infinity", "-Infinity", "inf" (any
// letter case, as floats). Throws ErrorCode::bad_number_text for anything else (DecimalError
// names the offending character).
//
// Without currency the value is a decimal, or, when money_exact says that the mask formats money
// exactly as the decimal it holds, money where it holds the value in 64 bits of units (faster).
// With a currency code the value is that currency's money, which holds five fraction digits:
// further digits are folded into the fifth by rounding to odd when fold_to_odd is set (then a
// mask that rounds to at most four fraction digits rounds the amount exactly as its whole
// decimal), else rounded half to even; money of 10^17 or more is ErrorCode::overflow.
// number_of_decimal("-1234.50", "", true) → money -1234.5; number_of_decimal("9.99", "EUR")
// → EUR 9.99.
Number number_of_decimal(std::string_view text, std::string_view currency, bool money_exact,
                         bool fold_to_odd = false);

// The exact decimal text of a number, without exponent: "-1234.5", "0.00015", "12"; floats as
// float_decimal_text writes them.
std::string decimal_text_of(const Number& n);

// The shortest text that reads back as the float, without exponent, or "NaN", "Infinity",
// "-Infinity": float_decimal_text(1e-7) → "0.0000001".
std::string float_decimal_text(double d);

}  // namespace maskfmt::sql

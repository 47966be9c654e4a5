// Exact decimals of any length: what SQL `numeric` and Python's `Decimal` hold, read from their
// text and formatted through masks digit for digit, never through a double.
//
//   auto n = maskfmt::Number::from_decimal("123456789012345678901234567890.125");
//   maskfmt::format(n, "# ##0.00", "de")  → "123.456.789.012.345.678.901.234.567.890,12"
//   n.decimal().digits                    → "123456789012345678901234567890125"
//   n.decimal().point                     → 30   (0.123… × 10^30)
//   maskfmt::Decimal::parse("1.5x")       throws DecimalError at offset 3:
//                                         "invalid decimal at 3: unexpected 'x' (write digits
//                                         with an optional sign, one '.' and an exponent such as
//                                         -1234.5e-3)"
//
// Masks round decimals as they round money: to the mask's period in exact decimal arithmetic,
// ties to the even multiple ("0.00" shows 0.125 as "0.12" and 0.375 as "0.38"). A decimal holds
// up to max_decimal_digits significant digits with a decimal exponent within ±max_decimal_point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt {

// The most significant digits a decimal holds (trailing zeros of the text do not count).
inline constexpr std::size_t max_decimal_digits = 100000;
// The largest |point| of a decimal: values from 10^-100001 up to below 10^100000.
inline constexpr std::int64_t max_decimal_point = 100000;

// An exact decimal 0.d1d2…dn × 10^point with its sign. `digits` has no leading and no trailing
// zero; zero is the empty digit string with point 0 and is never negative.
//   "-12.50"  → negative, digits "125", point 2
//   "0.0012"  → digits "12", point -2
//   "1e3"     → digits "1", point 4
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t point = 0;

  bool is_zero() const { return digits.empty(); }

  // Reads decimal text strictly: an optional "+" or "-", digits with at most one "." (at least
  // one digit on either side of it in total), then optionally "e" or "E", an optional sign and
  // the exponent's digits. No blanks, group separators or other characters; "NaN" and
  // "Infinity" are not decimals (Number::from_decimal reads them). Throws DecimalError.
  static Decimal parse(std::string_view text);

  // The canonical text, positional when the exponent is small and in scientific form beyond:
  // "-12.5", "0.0012", "1000", "0", "1.25e+40", "1e-30". parse(text()) gives the decimal back.
  std::string text() const;
  // The float nearest to the value (correctly rounded; ±infinity or ±0 beyond the float range).
  double to_double() const;

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The error of decimal text that does not read: where reading stopped (a byte offset into the
// text) and what was wrong there. ErrorCode::bad_number_text, "Syntax Error".
class DecimalError : public Error {
 public:
  DecimalError(std::size_t offset, std::string reason)
      : Error(ErrorCode::bad_number_text, Category::syntax,
              "invalid decimal at " + std::to_string(offset) + ": " + reason, "decimal"),
        offset_(offset) {}
  std::size_t offset() const noexcept { return offset_; }

 private:
  std::size_t offset_;
};

// Decimal::parse into an existing decimal, reusing its digit string's capacity (for loops over
// many texts). On failure out holds no meaningful value.
void read_decimal(std::string_view text, Decimal& out);

// The exact value of a decimal times factor: multiply_decimal(12.5, -3) → -37.5.
Decimal multiply_decimal(const Decimal& d, std::int32_t factor);

// The exact decimal of any number: an integer's digits, money's amount ("-EUR$12.50000" →
// -12.5), a float's shortest round-trip digits (0.1 → 0.1), a percent's fraction (12% →
// 0.12). Throws ErrorCode::bad_argument for not-a-number and the infinities.
Decimal decimal_of(const Number& n);

}  // namespace maskfmt

// Digit generation and splitting: the decimal digits of a float or a money amount, cut at a
// chosen power of ten into the five strings that the formatting engine merges into a mask.
//
// A split record for 12300.0 at exponent base 4 reads "+", "1", "23", "+", "4": 1.23 × 10^4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt {

// The five strings of a split number. `whole` is never empty and has no leading zero unless it
// is "0"; `frac` is never empty; `exp` is the absolute exponent base without leading zeros.
struct SplitRecord {
  std::string sign;      // "-" for a negative number, else "+"
  std::string whole;     // digits before the point of the scaled number
  std::string frac;      // digits after the point of the scaled number
  std::string exp_sign;  // "-" for a negative exponent base, else "+"
  std::string exp;       // |exponent base| in decimal
};

// Position codes of generate_digits for a zero (either sign) and for an infinity or NaN.
inline constexpr int zero_position = 9998;
inline constexpr int special_position = 9999;

// The exponent base of split_float_into is clamped to ±split_exp_limit; split_money refuses a
// base beyond it.
inline constexpr int split_exp_limit = 5000;

// The decimal digits of a float: value = 0.d1d2…dn × 10^point, no leading or trailing zero.
struct GeneratedDigits {
  char digits[24];
  int length = 0;
  int point = 0;          // zero_position or special_position for the special cases
  bool negative = false;  // the sign bit of the float
  std::string_view text() const { return {digits, static_cast<std::size_t>(length)}; }
};

// The digits of d with at most `limit` significant figures (0 or less: no limit).
// No limit gives the shortest round-trip digits; a limit of 1 to 15 rounds the exact binary
// value correctly, ties to the even digit; 16 or more gives the shortest digits when they fit
// in the limit, else the correctly rounded ones.
// generate_digits(0.125, 2) → "12", point 0; generate_digits(9.5, 1) → "1", point 2.
GeneratedDigits generate_digits(double d, int limit);

// Splits number around 10^exp with at most `figures` significant digits (negative: no limit),
// refilling the caller's five strings in place (no allocation when they have the capacity).
// exp is clamped to ±5000. Throws the script Error "invalid argument: 1.#INF" for an infinity
// or NaN, leaving result untouched. split_float_into(123.456, 2, 0, r) → "+" "1" "23456" "+" "2".
SplitRecord& split_float_into(double number, int exp, int figures, SplitRecord& result);

// split_float_into for a caller that expects the shortest digits to be longer than figures
// (1 to 15): the same result, without trying them first.
SplitRecord& split_float_rounded_into(double number, int exp, int figures, SplitRecord& result);

// Splits the decimal n × 10^-k (n < 10^17, any k) around 10^exp as split_float_into splits a
// float whose digits are those of n: the caller has proved that they are (see the driver's
// rounding to a power of ten). A zero gives "+" "0" "0".
// split_decimal_into(12345, 2, true, 0, r) → "-" "123" "45" "+" "0".
SplitRecord& split_decimal_into(std::uint64_t n, int k, bool negative, int exp,
                                SplitRecord& result);

// Splits the decimal 0.d1…dn × 10^point, given by its digit characters (leading and trailing
// zeros allowed, any count), around 10^exp as split_float_into splits a float with those
// digits; a zero (no digit 1 to 9) gives "+" "0" "0". exp is clamped to ±5000.
// split_digits_into("0012300", 5, false, 2, r) → "+" "1" "23" "+" "2".
SplitRecord& split_digits_into(std::string_view digits, int point, bool negative, int exp,
                               SplitRecord& result);

// The decimal digits of n written least significant first (n = 1234 writes "4321"), two at a
// time; returns their count (at least 1).
int write_digits_reversed(std::uint64_t n, char* out);

// The multiple n of 10^-k nearest to the decimal that the shortest digits of a ≥ 0 read, that
// decimal first scaled by 10^shift (0 to 3: percent and permille), ties to the even multiple:
// the rounding a reader of the float's text does, where rounding the binary value may fall on
// the other side of a tie. 39023.895 is stored just below it: k = 2 gives 3902390, where the
// float's own value rounds to 3902389. k ≤ 22. False, with n unchanged, when the multiple is
// `limit` or more (at most 10^18), and for infinity and NaN.
bool shortest_multiple(double a, int k, int shift, std::uint64_t limit, std::uint64_t& n);

// split_float_into with a fresh record.
SplitRecord split_float(double number, int exp, int figures);

// Splits a money amount around 10^base without rounding: every stored digit is kept, trailing
// fraction zeros included; a zero amount is never shifted. Refills the caller's record.
// Throws the script Error "invalid argument: <base>" when |base| exceeds 5000.
// split_money(-$123.4567, -2, r) → "-" "12345" "670" "-" "2".
SplitRecord& split_money(const Money& x, int base, SplitRecord& result);

// floor(log10(|x|)), empty for a zero, an infinity or NaN. exponent_of(0.05) → -2.
std::optional<int> exponent_of(double x);

// The digits of a money amount: the integer digits without leading zeros ("0" when there are
// none) directly followed by the five fraction digits. -$123.4567 → whole "123", frac "45670".
struct MoneyDigits {
  char text[24];
  int whole_length = 0;
  std::string_view whole() const { return {text, static_cast<std::size_t>(whole_length)}; }
  std::string_view frac() const {
    return {text + whole_length, static_cast<std::size_t>(Money::frac_digits)};
  }
  std::string_view all() const {
    return {text, static_cast<std::size_t>(whole_length + Money::frac_digits)};
  }
};
MoneyDigits money_digits(const Money& m);

}  // namespace maskfmt

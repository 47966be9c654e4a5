// Money amounts: canonical text, construction from units, comparisons and exact rounding to a
// period. An amount is a count of 0.00001 units below 10^22 with a sign and a currency; a zero
// amount counts as unsigned whatever its sign flag says, and results never carry a negative zero.
#include <cstdint>
#include <string>

#include "maskfmt/number.h"
#include "values/digits.h"

namespace maskfmt {

namespace {

// Decimal digits of a unit count written without leading zeros, at least 1.
int digit_count(uint128 v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

bool compatible(const Money& a, const Money& b) {
  return a.currency == 0 || b.currency == 0 || a.currency == b.currency;
}

bool is_negative(const Money& m) {
  return m.negative && !m.is_zero();
}

// Signed comparison of the amounts alone: <0, 0, >0.
int compare_amounts(const Money& a, const Money& b) {
  const bool na = is_negative(a);
  const bool nb = is_negative(b);
  if (na != nb) return na ? -1 : 1;
  if (a.units == b.units) return 0;
  const int magnitude = a.units < b.units ? -1 : 1;
  return na ? -magnitude : magnitude;
}

}  // namespace

std::string Money::text() const {
  const MoneyDigits md = money_digits(*this);
  std::string s;
  s.reserve(32);
  if (is_negative(*this)) s += '-';
  s += code();
  s += '$';
  s += md.whole();
  s += '.';
  s += md.frac();
  return s;
}

Money Money::from_units(std::int64_t units, std::string_view code) {
  Money m;
  if (!code.empty()) {
    m.currency = currency_index(code);
    if (m.currency == 0) {
      raise(Category::script, "invalid argument: " + std::string(code), "invalid-arg");
    }
  }
  // Every 64-bit count is below 10^22 units, so it always fits.
  const auto magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  m.units = magnitude;
  m.negative = units < 0;
  return m;
}

bool money_equal(const Money& a, const Money& b) {
  return compatible(a, b) && compare_amounts(a, b) == 0;
}

int compare(const Money& a, const Money& b) {
  if (!compatible(a, b)) {
    raise(Category::script, a.text() + " not same denomination as " + b.text(),
          "not-same-denomination");
  }
  return compare_amounts(a, b);
}

Money round_even_to(const Money& x, const Money& period) {
  if (x.is_zero() || period.is_zero()) return x;
  const uint128 v = x.units;
  const uint128 s = period.units;
  // The quotient must fit in 17 digits.
  if (digit_count(v) - digit_count(s) > 16) {
    raise(Category::script, "money! overflow/underflow", "money-overflow");
  }
  const uint128 r = v % s;
  const uint128 down = v - r;
  const uint128 q = down / s;
  uint128 result = down;
  if (r > s - r || (r == s - r && q % 2 != 0)) result = down + s;
  // Rounding up can carry past the largest amount (99999999999999999.99999 to the period 1).
  if (result > Money::max_units) {
    raise(Category::script, "money! overflow/underflow", "money-overflow");
  }
  Money m = x;
  m.units = result;
  if (result == 0) m.negative = false;
  return m;
}

}  // namespace maskfmt

// Money amounts: canonical text, construction from units, comparisons and exact rounding to a
// period. An amount is a count of 0.00001 units below 10^22 with a sign and a currency; a zero
// amount counts as unsigned whatever its sign flag says, and results never carry a negative zero.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "maskfmt/number.h"
#include "values/digits.h"
#include "values/money_units.h"
#include "values/powers.h"

namespace maskfmt {

namespace {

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
  const uint128 ua = units_of(a), ub = units_of(b);
  if (ua == ub) return 0;
  const int magnitude = ua < ub ? -1 : 1;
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

Money::Money(std::int64_t units, std::string_view code) {
  if (!code.empty()) {
    currency = currency_index(code);
    if (currency == 0) {
      raise(ErrorCode::unknown_currency, Category::script, "invalid argument: " + std::string(code),
            "invalid-arg");
    }
  }
  // Every 64-bit count is below 10^22 units, so it always fits.
  this->units.low =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  negative = units < 0;
}

Money Money::from_units(std::int64_t units, std::string_view code) {
  return Money(units, code);
}

Money Money::from_double(double amount, std::string_view code) {
  Money m(0, code);
  if (std::isnan(amount)) {
    raise(ErrorCode::bad_argument, Category::script,
          "cannot MAKE money! from: " + float_text(amount), "bad-make-arg");
  }
  const auto overflow = [] {
    raise(ErrorCode::overflow, Category::script, "money! overflow/underflow", "money-overflow");
  };
  if (!(std::fabs(amount) < 1e17)) overflow();
  // The fixed form with five decimals is the exact binary value correctly rounded, ties to
  // even: at most 17 + 1 + 5 characters once the sign is left out.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(amount), std::chars_format::fixed,
                               Money::frac_digits);
  uint128 units = 0;
  for (const char* p = buf; p != r.ptr; ++p) {
    if (*p != '.') units = units * 10 + static_cast<unsigned>(*p - '0');
  }
  if (units > max_money_units) overflow();  // rounded up to 10^17
  set_units(m, units);
  m.negative = std::signbit(amount) && units != 0;
  return m;
}

bool money_equal(const Money& a, const Money& b) {
  return compatible(a, b) && compare_amounts(a, b) == 0;
}

int compare(const Money& a, const Money& b) {
  if (!compatible(a, b)) {
    raise(ErrorCode::different_currencies, Category::script,
          a.text() + " not same denomination as " + b.text(), "not-same-denomination");
  }
  return compare_amounts(a, b);
}

Money round_even_to(const Money& x, const Money& period) {
  if (x.is_zero() || period.is_zero()) return x;
  const uint128 v = units_of(x);
  const uint128 s = units_of(period);
  // The quotient must fit in 17 digits.
  if (digit_count(v) - digit_count(s) > 16) {
    raise(ErrorCode::overflow, Category::script, "money! overflow/underflow", "money-overflow");
  }
  const uint128 r = v % s;
  const uint128 down = v - r;
  const uint128 q = down / s;
  uint128 result = down;
  if (r > s - r || (r == s - r && q % 2 != 0)) result = down + s;
  // Rounding up can carry past the largest amount (99999999999999999.99999 to the period 1).
  if (result > max_money_units) {
    raise(ErrorCode::overflow, Category::script, "money! overflow/underflow", "money-overflow");
  }
  Money m = x;
  set_units(m, result);
  if (result == 0) m.negative = false;
  return m;
}

}  // namespace maskfmt

// Number values: kind names, conversions between the kinds, multiplication by an integer,
// rounding a float to a period, and the text forms used in messages and source text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "maskfmt/number.h"
#include "values/digits.h"
#include "values/money_units.h"

namespace maskfmt {

namespace {

constexpr uint128 unit_scale = 100000;  // units per whole money amount

[[noreturn]] void money_overflow() {
  raise(ErrorCode::overflow, Category::script, "money! overflow/underflow", "money-overflow");
}

[[noreturn]] void math_overflow() {
  raise(ErrorCode::overflow, Category::math, "math or number overflow", "overflow");
}

// Appends 0.D × 10^point in plain positional notation. An integral value gets ".0" when
// dot_zero is set, so that it reads back as a float rather than an integer.
void append_fixed(std::string& s, std::string_view digits, int point, bool dot_zero) {
  const int n = static_cast<int>(digits.size());
  if (point <= 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-point), '0');
    s += digits;
  } else if (point >= n) {
    s += digits;
    s.append(static_cast<std::size_t>(point - n), '0');
    if (dot_zero) s += ".0";
  } else {
    s += digits.substr(0, static_cast<std::size_t>(point));
    s += '.';
    s += digits.substr(static_cast<std::size_t>(point));
  }
}

// A percent as the number of hundredths, written without exponent so that it reads back as the
// same percent (percent text stands for the float nearest to its number / 100): the shortest
// digits of the fraction, moved two places. 0.12 → "12%", -0.035 → "-3.5%", infinity →
// "1.#INF%".
std::string percent_text(double fraction) {
  if (!std::isfinite(fraction)) return float_text(fraction) + "%";
  std::string s;
  if (std::signbit(fraction)) s += '-';
  if (fraction == 0.0) return s + "0%";
  GeneratedDigits digits = generate_digits(std::fabs(fraction), 0);
  digits.point += 2;
  append_fixed(s, digits.text(), digits.point, false);
  s += '%';
  return s;
}

double money_to_float(const Money& m) {
  double v;
  if (m.units.high == 0 && m.units.low <= (std::uint64_t{1} << 53)) {
    // Both operands are exact, so the one division rounds correctly.
    v = static_cast<double>(m.units.low) / 100000.0;
  } else {
    const MoneyDigits md = money_digits(m);
    char buf[32];
    char* p = buf;
    for (char c : md.whole()) *p++ = c;
    *p++ = '.';
    for (char c : md.frac()) *p++ = c;
    std::from_chars(buf, p, v);
  }
  return m.negative ? -v : v;
}

// q rounded to an integer, exact halves to the even one; q is finite and not negative.
double round_half_even(double q) {
  // Below 2^52 the conversion to an integer truncates exactly, which is floor for q ≥ 0.
  const double down =
      q < 0x1p52 ? static_cast<double>(static_cast<std::int64_t>(q)) : std::floor(q);
  const double rest = q - down;  // exact
  if (rest < 0.5) return down;
  if (rest > 0.5) return down + 1.0;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace

std::string_view kind_name(NumberKind kind) {
  switch (kind) {
    case NumberKind::integer:
      return "integer!";
    case NumberKind::float_:
      return "float!";
    case NumberKind::percent:
      return "percent!";
    case NumberKind::money:
      return "money!";
  }
  return "integer!";
}

void Number::wrong_kind(const char* accessor) const {
  const std::string_view name(accessor);
  const std::string_view expected = name == "real"    ? "float! or percent!"
                                    : name == "money" ? "money!"
                                                      : "integer!";
  raise(ErrorCode::bad_argument, Category::script,
        "Number::" + std::string(name) + ": the value is " + std::string(kind_name(kind_)) +
            ", not " + std::string(expected),
        "invalid-arg");
}

bool operator==(const Number& a, const Number& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case NumberKind::integer:
      return a.negative_ == b.negative_ && a.magnitude_ == b.magnitude_;
    case NumberKind::float_:
    case NumberKind::percent:
      return a.d_ == b.d_;
    case NumberKind::money:
      return a.m_.currency == b.m_.currency && a.m_.units == b.m_.units &&
             (a.m_.negative == b.m_.negative || a.m_.is_zero());
  }
  return false;
}

double to_float(const Number& n) {
  switch (n.kind()) {
    case NumberKind::integer: {
      // One correctly rounded conversion of the magnitude.
      const auto magnitude = static_cast<double>(n.integer_magnitude());
      return n.integer_negative() ? -magnitude : magnitude;
    }
    case NumberKind::float_:
    case NumberKind::percent:
      return n.real();
    case NumberKind::money:
      return money_to_float(n.money());
  }
  return 0.0;
}

Money to_money(double d) {
  const double a = std::fabs(d);
  const auto fail = [d] {
    raise(ErrorCode::not_money, Category::script, "cannot MAKE money! from: " + float_text(d),
          "bad-make-arg");
  };
  if (!std::isfinite(d) || a >= 1e17 || (a != 0.0 && a < 1e-5)) fail();
  Money m;
  if (a == 0.0) return m;
  // The amount is the shortest round-trip decimal of d, exactly.
  const GeneratedDigits g = generate_digits(a, 0);
  const int frac_count = g.length - g.point;  // digits after the decimal point
  if (frac_count > Money::frac_digits) fail();
  uint128 units = 0;
  for (int i = 0; i < g.length; ++i) units = units * 10 + static_cast<unsigned>(g.digits[i] - '0');
  for (int i = frac_count; i < Money::frac_digits; ++i) units *= 10;
  if (units > max_money_units) fail();
  set_units(m, units);
  m.negative = d < 0.0;
  return m;
}

Money to_money(std::int32_t i) {
  Money m;
  const auto magnitude = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(i)));
  set_units(m, static_cast<uint128>(magnitude) * unit_scale);
  m.negative = i < 0;
  return m;
}

Number multiply(const Number& n, std::int32_t factor) {
  switch (n.kind()) {
    case NumberKind::integer: {
      if (n.fits_int32()) {
        // The script's integers: the product stays within 32 bits.
        const std::int64_t p = n.integer() * factor;
        if (p < std::numeric_limits<std::int32_t>::min() ||
            p > std::numeric_limits<std::int32_t>::max()) {
          math_overflow();
        }
        return Number(static_cast<std::int32_t>(p));
      }
      const auto f = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(factor)));
      const uint128 p = static_cast<uint128>(n.integer_magnitude()) * f;
      const bool negative = p != 0 && (n.integer_negative() != (factor < 0));
      constexpr auto max_u64 = std::numeric_limits<std::uint64_t>::max();
      if (negative ? p > (uint128{1} << 63) : p > max_u64) math_overflow();
      if (!negative) return Number(static_cast<std::uint64_t>(p));
      return Number(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(p)));
    }
    case NumberKind::float_:
      return Number(n.real() * factor);
    case NumberKind::percent:
      return Number(percent(n.real() * factor));
    case NumberKind::money: {
      Money m = n.money();
      const auto magnitude =
          static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(factor)));
      // At most 10^22 × 2^31: far inside 128 bits.
      const uint128 p = units_of(m) * magnitude;
      if (p > max_money_units) money_overflow();
      m.negative = p != 0 && (m.negative != (factor < 0));
      set_units(m, p);
      return Number(m);
    }
  }
  return n;
}

double round_even_to(double x, double period) {
  double multiple;
  return round_even_to(x, period, multiple);
}

double round_even_to(double x, double period, double& multiple) {
  multiple = -1;
  if (!std::isfinite(x)) return x;  // infinities unchanged, NaN stays NaN
  const double s = std::fabs(period);
  const double a = std::fabs(x);
  // A zero period keeps every digit (there is no multiple to round to); a NaN period gives NaN.
  if (s == 0.0) return x;
  if (std::isnan(s)) return s;
  // x has no digits at that period.
  if (a * 0x1p-53 > s) return x;  // (the product by a power of two rounds as ldexp does)
  // The only finite multiple of an infinite period is zero.
  if (std::isinf(s)) return std::copysign(0.0, x);

  double q;
  double r = 0.0;
  bool by_reciprocal = false;
  if (s >= 1.0) {
    q = a / s;
  } else {
    // Dividing by the rounded reciprocal gives the float nearest to the decimal result for
    // periods such as 0.01. For a subnormal period the reciprocal overflows; divide directly.
    r = 1.0 / s;
    if (std::isinf(r)) {
      q = a / s;
    } else {
      q = a * r;
      by_reciprocal = true;
    }
  }
  const double n = round_half_even(q);
  const double result = by_reciprocal ? n / r : n * s;
  if (std::isinf(result)) math_overflow();
  multiple = n;
  return std::copysign(result, x);
}

std::string float_text(double d) {
  if (std::isnan(d)) return "1.#NaN";
  if (std::isinf(d)) return d < 0 ? "-1.#INF" : "1.#INF";
  std::string s;
  if (std::signbit(d)) s += '-';
  const double a = std::fabs(d);
  if (a == 0.0) return s + "0.0";
  const GeneratedDigits g = generate_digits(a, 0);
  const int e = g.point - 1;  // exponent of the first digit
  if (e < -4 || e >= 16) {
    // "1e-06", "1.5e+300": the exponent form reads back as a float without a point.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    s.append(buf, r.ptr);
  } else {
    append_fixed(s, g.text(), g.point, true);
  }
  return s;
}

std::string number_text(const Number& n) {
  switch (n.kind()) {
    case NumberKind::integer: {
      char buf[24];
      char* p = buf;
      if (n.integer_negative()) *p++ = '-';
      p = std::to_chars(p, buf + sizeof buf, n.integer_magnitude()).ptr;
      return std::string(buf, p);
    }
    case NumberKind::float_:
      return float_text(n.real());
    case NumberKind::percent:
      return percent_text(n.real());
    case NumberKind::money:
      return n.money().text();
  }
  return {};
}

}  // namespace maskfmt

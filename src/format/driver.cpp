// The formatting driver: special values, exponent base, rounding period, rounding (money or
// float), splitting, and the preparation of the digit strings before they are merged.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "format/engine.h"
#include "maskfmt/decimal.h"
#include "values/money_units.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

// Scratch strings of the calls running on this thread; they keep their capacity, so a warm
// call allocates nothing. A nested call (none exists today) would get fresh ones.
struct Scratch {
  SplitRecord split;
  std::string work;
  std::string text;  // storage of the result under construction
  bool busy = false;
};
thread_local Scratch scratch;

// 10^k, from the table of correctly rounded powers where it can.
double pow10(int k) {
  if (k >= -pow10_exact_limit && k <= pow10_exact_limit) return pow10_of(k);
  return std::pow(10.0, k);
}

long double pow10_wide(int k) {
  return std::pow(10.0L, static_cast<long double>(k));
}

// The rounding period of the mantissa, manti × 10^base (see run). The extended-precision form
// is only needed near the ends of the float range.
struct Period {
  const MaskAnalysis& m;
  int exp;
  int base;

  double value() const {
    double manti;
    if (m.fractional()) {
      const double rf = m.rounding[idx(Scope::frac)];
      const double rw = m.rounding[idx(Scope::whole)];
      const double pw = pow10(m.max[idx(Scope::frac)]);
      manti = rw + rf == 0 ? 1 / pw : rf / pw + rw;
    } else {
      const double rw = std::max(1.0, m.rounding[idx(Scope::whole)]);
      manti = rw * pow10(exp - base - m.min[idx(Scope::whole)] + 1);
      // With a base near the splitters' bound the two powers leave the float range although
      // their product does not.
      const double p = manti * pow10(base);
      return std::isfinite(p) && p != 0 ? p : rw * pow10(exp - m.min[idx(Scope::whole)] + 1);
    }
    return manti * pow10(base);
  }

  long double wide() const {
    long double manti;
    if (m.fractional()) {
      const long double rf = m.rounding[idx(Scope::frac)];
      const long double rw = m.rounding[idx(Scope::whole)];
      const long double pw = pow10_wide(m.max[idx(Scope::frac)]);
      manti = rw + rf == 0 ? 1 / pw : rf / pw + rw;
    } else {
      const long double rw = std::max(1.0, m.rounding[idx(Scope::whole)]);
      manti = rw * pow10_wide(exp - base - m.min[idx(Scope::whole)] + 1);
      const long double p = manti * pow10_wide(base);
      return std::isfinite(p) && p != 0 ? p : rw * pow10_wide(exp - m.min[idx(Scope::whole)] + 1);
    }
    return manti * pow10_wide(base);
  }
};

// exp rounded down (towards minus infinity) to a multiple of the rounding digits, kept within
// the exponent bases the splitters accept.
int base_of(int exp, double rounding_exp) {
  constexpr double limit = split_exp_limit;
  double b = exp;
  if (std::isinf(rounding_exp)) {
    b = exp >= 0 ? 0 : -limit;  // the multiples of an unbounded step: 0 and beyond any bound
  } else if (rounding_exp != 0) {
    b = std::floor(exp / rounding_exp) * rounding_exp;
  }
  return static_cast<int>(std::clamp(b, -limit, limit));
}

// Keeps the first `keep` characters, and beyond them everything up to the last digit 1 to 9.
void cut_trailing_zeros(std::string& frac, int keep) {
  const std::size_t k = std::min(static_cast<std::size_t>(keep), frac.size());
  const std::size_t last = frac.find_last_of("123456789");
  frac.resize(last == std::string::npos || last < k ? k : last + 1);
}

void pad(std::string& s, int length, char c) {
  if (static_cast<int>(s.size()) < length) s.append(static_cast<std::size_t>(length) - s.size(), c);
}

// The rounding of a float to the period, with the period also given in extended precision.
// Beyond the float range every finite value is either nearer to zero than to the first
// multiple of the period (result zero) or beyond the float range once rounded. A subnormal
// period holds only a few digits of precision, so multiples of it would come out visibly off
// (1e-310 to a tenth of 1e-310 as 9.99999999999995e-311): it is rounded in extended precision.
double round_float(double x, double prec, const Period& period, double& multiple) {
  multiple = -1;
  if (std::isinf(prec) || std::isnan(prec)) {
    const long double wide = period.wide();
    if (std::isfinite(wide) && std::fabs(static_cast<long double>(x)) > wide / 2) {
      raise(ErrorCode::overflow, Category::math, "math or number overflow", "overflow");
    }
    return std::copysign(0.0, x);
  }
  if (prec > 0 && prec < DBL_MIN && std::isfinite(x)) {
    const long double wide = period.wide();
    const long double a = std::fabs(static_cast<long double>(x));
    if (!(wide > 0) || std::ldexp(a, -53) > wide) return x;
    const long double n = std::nearbyint(a / wide);  // ties to even
    return std::copysign(static_cast<double>(n * wide), x);
  }
  return round_even_to(x, prec, multiple);
}

// True when v is the float nearest to the decimal n × 10^j, for a whole n below 10^15 and
// |j| ≤ 22: 10^|j| is exact, so one correctly rounded product or quotient gives that float.
// Then the 15 significant digits of v are the digits of n (see generate_digits: the digits of
// a decimal within v's rounding interval, when no more than 15, are its 15-figure digits; n ×
// 10^j is at least 10^-22, so v is normal).
bool is_nearest_to_decimal(double v, double n, int j) {
  if (!(n >= 1 && n < 1e15) || j < -22 || j > 22) return false;
  const double d = j >= 0 ? n * pow10(j) : n / pow10(-j);
  return d == std::fabs(v);
}

// A float shows at most 15 significant digits. A subnormal float holds fewer than 15 digits
// of precision, so 15 digits of its exact binary value would show noise (1e-310 as
// 9.99999999999997e-311): it shows its shortest round-trip digits when they are fewer. For
// every normal float the two agree.
int split_figures(double x) {
  if (x != 0 && std::fabs(x) < DBL_MIN && generate_digits(x, 0).length <= 15) return 0;
  return 15;
}

// The exponent of the digits a float shows: floor(log10(|x|)), except for a subnormal float,
// whose shown digits (split_figures) may lie in the decade above its exact binary value: 1e-320
// is 9.99988671826831e-321 in binary and shows "1", at 10^-320.
int shown_exponent(double x) {
  if (x != 0 && std::fabs(x) < DBL_MIN) return generate_digits(x, split_figures(x)).point - 1;
  return exponent_of(x).value_or(0);
}

// k when the mask's rounding period is exactly 1 / 10^k computed in floats (fractional mode,
// no rounding digits, no exponent, k ≤ 22 fraction figures so that 10^k is exact); else -1.
int decimal_period_places(const MaskAnalysis& m) {
  if (!m.fractional() || m.got_exp != 0) return -1;
  if (m.rounding[idx(Scope::whole)] + m.rounding[idx(Scope::frac)] != 0) return -1;
  const int k = m.max[idx(Scope::frac)];
  return k <= 22 ? k : -1;
}

// round_even_to on money, in 64-bit arithmetic when both counts of units fit in 64 bits (the
// usual amounts); the other cases, and every one that fails, are left to round_even_to.
Money round_money(const Money& x, const Money& period) {
  if (x.is_zero() || period.is_zero() || x.units.high != 0 || period.units.high != 0) {
    return round_even_to(x, period);
  }
  const std::uint64_t v = x.units.low;
  const std::uint64_t s = period.units.low;
  if (digit_count(v) - digit_count(s) > 16) return round_even_to(x, period);  // fails
  const std::uint64_t r = v % s;
  const std::uint64_t down = v - r;
  const std::uint64_t q = down / s;
  uint128 result = down;
  if (r > s - r || (r == s - r && q % 2 != 0)) result += s;
  if (result > max_money_units) return round_even_to(x, period);  // fails
  Money m = x;
  set_units(m, result);
  if (result == 0) m.negative = false;
  return m;
}

}  // namespace

std::uint64_t shortest_tie(std::uint64_t n, double unscaled, int k, int shift) {
  std::uint64_t shortest = n;
  return shortest_multiple(std::fabs(unscaled), k, shift, 1000000000000000, shortest) ? shortest
                                                                                      : n;
}

namespace {

// Whether a value carries a minus of its own, which a zero it rounds to keeps where the maps
// want it (CharMaps::signed_zero): a negative integer, amount or decimal, or a float or percent
// whose sign bit is set (-0.0 too); never not-a-number.
bool has_minus(const Number& value, const Decimal* dec) {
  if (dec != nullptr) return dec->negative;
  switch (value.kind()) {
    case NumberKind::integer:
      return value.integer_negative();
    case NumberKind::money:
      return value.money().negative;
    case NumberKind::decimal:
      return value.decimal().negative;
    default:
      return std::signbit(value.real()) && !std::isnan(value.real());
  }
}

void set_char(std::string& s, char c) {
  if (s.size() == 1) {
    s[0] = c;
  } else {
    s.assign(1, c);
  }
}

// The split and prepared digit strings of the decimal n × 10^-k (any 64-bit n, 0 ≤ k ≤ 32)
// through a fractional mask: the same whole and fraction strings as split_decimal_into(n, k,
// negative, 0) followed by the driver's trimming, padding, reversal and regrouping of the
// whole part (with an exponent, prepare_exponent writes its strings). With the digits of n padded
// with leading zeros to at least k + 1 of them, the whole part is all but the last k digits (so "0"
// below 1) and the fraction is the last k digits without trailing zeros, which the trimming keeps
// as they are; a fraction without digits becomes min/frac zeros either way.
void prepare_decimal(std::uint64_t n, int k, bool negative, const MaskAnalysis& m,
                     SplitRecord& split) {
  bool grouped = false;
  const int min_whole = m.min[idx(Scope::whole)], max_whole = m.max[idx(Scope::whole)];
  const int min_frac = m.min[idx(Scope::frac)];
  char buf[56];  // least significant digit first: buf[0, k) the fraction, the whole after it
  int size = write_digits_reversed(n, buf);
  while (size < k + 1) buf[size++] = '0';
  int frac_first = 0;  // the fraction without trailing zeros is buf[frac_first, k), reversed
  while (frac_first < k && buf[frac_first] == '0') ++frac_first;
  const int frac_digits = k - frac_first;

  // The fraction in reading order, padded to min/frac, then reversed: the padding zeros come
  // first, then the digits from the last to the first.
  std::string& frac = split.frac;
  frac.clear();
  if (frac_digits < min_frac) frac.append(static_cast<std::size_t>(min_frac - frac_digits), '0');
  frac.append(buf + frac_first, static_cast<std::size_t>(frac_digits));

  // The whole part, already reversed: "0" gives way to the padding when a fraction shows.
  std::string& whole = split.whole;
  const int whole_digits = size - k;
  if (whole_digits == 1 && buf[k] == '0' && !frac.empty()) {
    whole.clear();
  } else if (whole_digits > max_whole) {
    // Digits beyond the mask's figures: no padding, and regroup's separators among them.
    regroup_into(whole, buf + k, static_cast<std::size_t>(whole_digits), m.groups_whole, max_whole);
    grouped = true;
  } else {
    whole.assign(buf + k, static_cast<std::size_t>(whole_digits));
  }
  if (!grouped) {
    pad(whole, min_whole, '0');
    pad(whole, max_whole, '#');
  }

  set_char(split.sign, negative ? '-' : '+');
  set_char(split.exp_sign, '+');
  set_char(split.exp, '0');
}

// The exponent strings as the driver prepares them: the digits of |base| reversed, padded
// with "0" to min/exp and with "#" to max/exp figures.
void prepare_exponent(int base, const MaskAnalysis& m, SplitRecord& split) {
  char buf[12];
  const int size = write_digits_reversed(static_cast<std::uint64_t>(base < 0 ? -base : base), buf);
  split.exp.assign(buf, static_cast<std::size_t>(size));
  pad(split.exp, m.min[idx(Scope::exp)], '0');
  pad(split.exp, m.max[idx(Scope::exp)], '#');
  set_char(split.exp_sign, base < 0 ? '-' : '+');
}

// Integers from this magnitude on have more digits than a float shows (15): they are rounded
// and split exactly instead (only the C++ API makes them; the script's integers have 32 bits).
constexpr std::uint64_t wide_integer = 1000000000000000;  // 10^15

// The value a wide integer gives the plural rules, which read it as a float: 10^15 plus its
// last 15 digits, exact in a float, keeps every remainder of a division by a power of ten up
// to 10^15 and exceeds every bound a rule compares with.
double plural_stand_in(const Number& value) {
  const double v = 1e15 + static_cast<double>(value.integer_magnitude() % wide_integer);
  return value.integer_negative() ? -v : v;
}

// x rounded to a multiple of d (d > 0), ties to the even multiple; the multiple.
uint128 round_to_multiple(uint128 x, uint128 d) {
  uint128 q = x / d;
  const uint128 r = x % d;
  if (r > d - r || (r == d - r && q % 2 != 0)) ++q;
  return q;
}

// The rounding of round_and_split for an integer of wide_integer or more: the same period, but
// computed and applied in exact decimal arithmetic, and every digit of the result kept. Returns
// false (nothing done) for a period that exact arithmetic cannot hold: rounding digits beyond
// 2^53 or a fraction of more than 20 figures with them, which the float path then serves.
bool split_wide_exact(FormatState& st, const Number& value) {
  const MaskAnalysis& m = st.mask;
  uint128 u = value.integer_magnitude();
  if (m.multiplier != 0) u *= static_cast<unsigned>(m.multiplier);
  const double rounding_exp = m.rounding[idx(Scope::exp)];
  const int exp = digit_count(u) - 1;
  int base = m.got_exp != 0 ? base_of(exp, rounding_exp) : 0;

  // The period P × 10^j, as in Period::value.
  constexpr double exact_limit = 0x1p53;
  const double rw = m.rounding[idx(Scope::whole)], rf = m.rounding[idx(Scope::frac)];
  uint128 period = 1;
  int j;
  if (m.fractional()) {
    const int figures = m.max[idx(Scope::frac)];
    if (rw + rf != 0) {
      if (!(rw < exact_limit && rf < exact_limit) || figures > 20) return false;
      period = static_cast<uint128>(rw) * pow10_u128(figures) + static_cast<uint128>(rf);
    }
    j = base - figures;
  } else {
    const double r = std::max(1.0, rw);
    if (!(r < exact_limit)) return false;
    period = static_cast<uint128>(r);
    j = exp - m.min[idx(Scope::whole)] + 1;
  }

  // The rounded value M × 10^t.
  uint128 rounded = 0;
  int t = 0;
  constexpr uint128 max = ~uint128{0};
  if (j >= 0) {
    // u < 10^26, so a period beyond the 128-bit range is more than twice u: the result is 0.
    if (j <= 38 && period <= max / pow10_u128(j)) {
      const uint128 d = period * pow10_u128(j);
      rounded = round_to_multiple(u, d) * d;  // d when u rounds up to it, so at most 2u
    }
  } else if (period == 1) {
    rounded = u;  // every integer is a multiple of 10^j
  } else {
    const int k = -j;
    if (k > 38 || u > max / pow10_u128(k)) return false;
    const uint128 x = u * pow10_u128(k);
    if (x > max - period) return false;
    rounded = round_to_multiple(x, period) * period;
    t = j;
  }

  // The exponent is taken again after rounding, as for the other values.
  if (m.got_exp != 0 && rounded != 0) base = base_of(digit_count(rounded) - 1 + t, rounding_exp);
  st.base = base;

  char digits[40];
  int n = 0;
  for (uint128 v = rounded; v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  std::reverse(digits, digits + n);
  split_digits_into(std::string_view(digits, static_cast<std::size_t>(n)), n + t,
                    value.integer_negative(), base, st.split);
  return true;
}

// Rounds the value to the mask's period (as money when it can, else as a float) and splits it
// into st.split; sets st.base. Returns true when the strings are prepared already (trimmed,
// padded, reversed and grouped), false when they are the splitter's five strings.
bool round_and_split(FormatState& st, const Number& value, double num) {
  const MaskAnalysis& m = st.mask;
  SplitRecord& split = st.split;
  // Percent and permille scale the value (the plural operand keeps the unscaled one).
  Number scaled_value;
  const Number* scaled_ptr = &value;
  if (m.multiplier != 0) {
    num *= m.multiplier;
    // A finite value that leaves the float range once scaled cannot be shown.
    if (std::isinf(num))
      raise(ErrorCode::overflow, Category::math, "math or number overflow", "overflow");
    if (value.is_money()) {
      scaled_value = multiply(value, m.multiplier);
      scaled_ptr = &scaled_value;
    }
  }

  // Exponent base.
  const double rounding_exp = m.rounding[idx(Scope::exp)];
  // (Only the exponent marker and significant mode read it; fractional masks skip the log.)
  const int exp = m.got_exp != 0 || !m.fractional() ? exponent_of(num).value_or(0) : 0;
  int base = m.got_exp != 0 ? base_of(exp, rounding_exp) : 0;

  // Rounding period: manti × 10^base. In fractional mode manti is one unit of the last
  // fraction figure, or rf / 10^(fraction figures) + rw with the rounding digits of the fraction
  // and of the whole figures; in significant mode it rounds to the required whole digits, in
  // steps of the whole figures' rounding digits.
  const Period period{m, exp, base};
  const int period_base = base;
  const double prec = m.got_exp == 0 && m.fractional() ? m.fixed_period : period.value();

  // Rounding: exact money when the period is a money amount, else (or when money rounding
  // fails) the float.
  const Number& scaled = *scaled_ptr;
  bool is_money = scaled.is_money();
  Money money_rounded;
  double float_rounded = 0;
  if (is_money) {
    Money money_period;  // zero: money holds five fraction digits, nothing to round
    if (prec > 0.00001) {
      // The conversion of the period this thread made last: a mask gives the same period
      // for every amount (in fractional mode without exponent).
      struct LastPeriod {
        double prec = 0;  // 0: none yet
        bool ok = false;
        Money money;
      };
      thread_local LastPeriod last;
      if (last.prec != prec) {
        last.prec = 0;
        try {
          last.money = to_money(prec);
          last.ok = true;
        } catch (const Error&) {
          last.ok = false;
        }
        last.prec = prec;
      }
      if (last.ok) {
        money_period = last.money;
      } else {
        is_money = false;
      }
    }
    if (is_money) {
      try {
        money_rounded = round_money(scaled.money(), money_period);
      } catch (const Error&) {
        is_money = false;
        num = to_float(scaled);
      }
    }
  }
  // A mask whose period is one unit of its last fraction figure, 10^-k, takes its digits from
  // the whole multiple n that the rounding computed (see below); -1 when that does not apply.
  double decimal_multiple = -1;
  const int decimal_places = m.decimal_places;  // decimal_period_places(m)
  if (!is_money) {
    if (decimal_places >= 0) {
      // The period is fl(1 / 10^k), normal and finite: round_float would pass it on unchanged.
      float_rounded = round_even_to(num, prec, decimal_multiple);
      if (st.maps.round_shortest && decimal_multiple >= 0 &&
          (value.kind() == NumberKind::float_ || value.kind() == NumberKind::percent)) {
        // The same quotient as the rounding's, and the multiple of the decimal the text reads.
        const double r = prec >= 1.0 ? 1.0 : 1.0 / prec;
        const double q = std::fabs(num) * r;
        const auto n = static_cast<std::uint64_t>(decimal_multiple);
        const std::uint64_t shortest =
            near_tie(q, n) ? shortest_tie(n, value.real(), decimal_places, multiplier_shift(m)) : n;
        if (shortest != n) {
          decimal_multiple = static_cast<double>(shortest);
          float_rounded = std::copysign(decimal_multiple / r, num);
        }
      }
    } else {
      float_rounded = round_float(num, prec, period, decimal_multiple);
    }
  }

  // The exponent is taken again after rounding (96 through "0E0" becomes 1E2).
  const bool rounded_zero = is_money ? money_rounded.is_zero() : float_rounded == 0;
  if (m.got_exp != 0 && !rounded_zero) {
    const double f = is_money ? to_float(Number(money_rounded)) : float_rounded;
    base = base_of(shown_exponent(f), rounding_exp);
  }
  // The power of ten of one unit of the last fraction figure, for the exactness test below.
  const int unit_exp = period_base - m.max[idx(Scope::frac)];
  st.base = base;

  bool prepared = false;  // the digit strings are split and prepared already
  if (is_money && m.fractional() && m.got_exp == 0 && money_rounded.units.high == 0) {
    // split_money at base 0 gives the integer digits and all five fraction digits; trimming
    // the fraction keeps what prepare_decimal keeps for the same units with k = 5.
    prepared = true;
    st.prepared_n = money_rounded.units.low;
    st.prepared_k = Money::frac_digits;
    prepare_decimal(money_rounded.units.low, Money::frac_digits,
                    money_rounded.negative && !money_rounded.is_zero(), m, split);
  } else if (is_money) {
    split_money(money_rounded, base, split);
  } else if (st.maps.round_shortest && decimal_places >= 0 &&
             (value.kind() == NumberKind::float_ || value.kind() == NumberKind::percent) &&
             !(decimal_multiple >= 0 && decimal_multiple < 1e15)) {
    // Maps that round as a float's text reads: its shortest digits where the float path keeps
    // 15 (write_shortest_digits writes the same).
    const double a = std::fabs(value.real());
    const GeneratedDigits g = generate_digits(a, 0);
    const int point = g.point + multiplier_shift(m);
    std::uint64_t n = 0;
    if (point + decimal_places >= g.length) {
      split_digits_into(g.text(), point, num < 0, base, split);
    } else if (shortest_multiple(a, decimal_places, multiplier_shift(m), 1000000000000000000, n)) {
      prepared = true;
      st.prepared_n = n;
      st.prepared_k = decimal_places;
      prepare_decimal(n, decimal_places, num < 0, m, split);
    } else {
      split_float_into(float_rounded, base, split_figures(float_rounded), split);
    }
  } else if (decimal_places >= 0 && decimal_multiple >= 0 && decimal_multiple < 1e15) {
    prepared = true;
    // The rounding gave v = fl(n / r) with n a whole number below 10^15, r = fl(1 / s) and
    // s = fl(10^-k), k ≤ 22 (or v = n for k = 0). Each step rounds by at most 2^-53, so v lies
    // within a relative 3.4e-16 of the decimal D = n × 10^-k. D has at most 15 significant
    // digits; the decimals of 15 digits around D lie at least D × 10^-15 apart (10 times closer
    // only below a power of ten 10^e ≤ D, and those are more than 10^e × 10^-15 / 2 away from
    // v), so D is the unique 15-digit decimal nearest to v: generate_digits(v, 15) yields the
    // digits of n, trailing zeros dropped, and split_figures(v) is 15 since v is 0 or normal.
    // prepare_decimal writes what split_decimal_into followed by the preparation below gives.
    st.prepared_n = static_cast<std::uint64_t>(decimal_multiple);
    st.prepared_k = decimal_places;
    prepare_decimal(st.prepared_n, decimal_places, float_rounded < 0.0, m, split);
  } else if (m.fractional() && is_nearest_to_decimal(float_rounded, decimal_multiple, unit_exp)) {
    const auto n = static_cast<std::uint64_t>(decimal_multiple);
    // Around 10^base, n × 10^-k splits as n × 10^-(k + base) around 10^0 (base is within the
    // splitters' bound, so nothing is clamped).
    const int places = base - unit_exp;
    if (places >= 0 && places <= 32) {
      prepared = true;
      st.prepared_n = n;
      st.prepared_k = places;
      prepare_decimal(n, places, float_rounded < 0.0, m, split);
      if (m.got_exp != 0) prepare_exponent(base, m, split);
    } else {
      split_decimal_into(n, -unit_exp, float_rounded < 0.0, base, split);
    }
  } else if (m.fractional() && decimal_multiple >= 1 && decimal_multiple < 1e15) {
    // Not the float nearest to its decimal n × 10^j: that decimal is outside the float's
    // rounding interval, so its shortest digits are almost surely longer than 15.
    split_float_rounded_into(float_rounded, base, split_figures(float_rounded), split);
  } else {
    split_float_into(float_rounded, base, split_figures(float_rounded), split);
  }

  return prepared;
}

// Formats value, or the decimal dec when it is given (value is then unused).
void run(FormatState& st, const Number& value, const Decimal* dec) {
  const MaskAnalysis& m = st.mask;
  double num = 0;
  if (dec == nullptr) {
    num = to_float(value);
  } else if (m.full_name) {
    // Only the plural rules read the float of a decimal; beyond the float range the largest
    // float stands in, which every rule treats as the many it is.
    num = std::clamp(dec->to_double(), -DBL_MAX, DBL_MAX);
  }
  st.number = num;
  st.curr_name = value.is_money() && value.money().currency != 0 ? value.money().code()
                                                                 : st.maps.default_currency;
  SplitRecord& split = st.split;

  // Not-a-number and infinity: the text outside the digit ranges around the locale's text.
  if (dec == nullptr && (std::isnan(num) || std::isinf(num))) {
    st.special = true;
    // Not-a-number has no sign: sign places stay empty for it (decided here; only infinities
    // have a sign to show).
    st.sign_override = std::isnan(num) ? 0 : (num < 0 ? '-' : '+');
    split.frac.clear();
    st.scope = Scope::whole;
    st.context = Context::none;
    const auto& r = m.range;
    if (st.negative != nullptr && st.sign_override == '-') {
      st.wants_negative = true;
      return;
    }
    merge_part(st, 0, r[idx(Scope::whole)].head_token);
    if (std::isinf(num) && !m.sign_whole) st.out += st.sign_override;
    st.out += std::isnan(num) ? st.maps.nan : st.maps.inf;
    const int last = r[idx(Scope::exp)].set()    ? r[idx(Scope::exp)].tail_token
                     : r[idx(Scope::frac)].set() ? r[idx(Scope::frac)].tail_token
                                                 : r[idx(Scope::whole)].tail_token;
    merge_part(st, last, static_cast<int>(m.tokens.size()));
    return;
  }
  if (m.order_error) raise_mask_error(*m.order_error);

  bool prepared;
  const bool wide = value.is_integer() && value.integer_magnitude() >= wide_integer;
  if (wide) st.number = plural_stand_in(value);
  if (dec != nullptr) {
    // Every digit of the decimal, rounded exactly; a period that exact arithmetic cannot hold
    // (rounding digits beyond 2^53) takes the float path.
    prepared = false;
    if (!split_decimal_exact(st, *dec)) {
      const double f = dec->to_double();
      if (!std::isfinite(f))
        raise(ErrorCode::overflow, Category::math, "math or number overflow", "overflow");
      prepared = round_and_split(st, Number(f), f);
    }
  } else if (value.is_integer() && m.decimal_places >= 0 && m.multiplier == 0) {
    // An integer through a fractional mask whose period is one unit of its last fraction
    // figure, 10^-k, is a multiple of that period: its own digits, with k zeros of fraction that
    // the trimming drops. (For a 32-bit integer a this is also what rounding the float a to the
    // period fl(10^-k) and splitting it to 15 figures gives: the result lies within a relative
    // 2^-52 of a, far closer than the 15th figure of a number of at most 10 digits.)
    st.base = 0;
    st.prepared_n = value.integer_magnitude();
    st.prepared_k = 0;
    prepare_decimal(value.integer_magnitude(), 0, value.integer_negative(), m, split);
    prepared = true;
  } else if (wide && split_wide_exact(st, value)) {
    // Beyond the 15 digits a float shows: the integer's own digits, rounded exactly.
    prepared = false;
  } else {
    prepared = round_and_split(st, value, num);
  }

  // Preparing the digit strings.
  const int min_whole = m.min[idx(Scope::whole)], max_whole = m.max[idx(Scope::whole)];
  const int min_frac = m.min[idx(Scope::frac)];
  std::string& whole = split.whole;
  std::string& frac = split.frac;
  std::string& ex = split.exp;
  if (!prepared) {
    cut_trailing_zeros(frac, min_frac);
    if (m.fractional() && whole == "0" && !frac.empty()) whole.clear();
    std::reverse(whole.begin(), whole.end());
    std::reverse(ex.begin(), ex.end());
    if (m.fractional()) {
      pad(whole, min_whole, '0');
      pad(frac, min_frac, '0');
      pad(whole, max_whole, '#');
    } else {
      int total = static_cast<int>(whole.size() + frac.size());
      if (whole == "0") {
        const std::size_t first = frac.find_first_of("123456789");
        total = first == std::string::npos ? 0 : static_cast<int>(frac.size() - first);
      }
      pad(frac, static_cast<int>(frac.size()) + std::max(0, min_whole - total), '0');
      // The fraction is grouped outwards from the decimal point with the whole part's sizes.
      regroup(frac, m.groups_whole);
    }
    std::reverse(frac.begin(), frac.end());
    if (m.got_exp != 0) {
      pad(ex, m.min[idx(Scope::exp)], '0');
      pad(ex, m.max[idx(Scope::exp)], '#');
    }
  }
  if (!prepared) regroup(whole, m.groups_whole, m.fractional() ? max_whole : 0);
  regroup(ex, m.groups_exp, m.max[idx(Scope::exp)]);
  // The sign shown is known once rounded: a value that rounds to zero shows none, unless the
  // maps keep its minus.
  if (st.maps.signed_zero && split.sign[0] != '-' && has_minus(value, dec))
    set_char(split.sign, '-');
  if (st.negative != nullptr && split.sign[0] == '-') {
    st.wants_negative = true;
    return;
  }

  if (st.maps.ungrouped != nullptr && m.groups_whole.size() >= 2) {
    // Minimum grouping: too few whole digits for the first separator to show.
    int digits = 0;
    for (const char c : whole) digits += c >= '0' && c <= '9';
    if (digits < m.groups_whole[0] + st.maps.min_grouping) {
      st.wants_ungrouped = true;
      return;
    }
  }
  if (m.full_name) {
    st.visible_fraction = visible_fraction_digits(st);
    set_shown_number(st);
  }

  // Merging, segment by segment in mask order.
  st.scope = Scope::whole;
  st.context = m.currency ? Context::finance : Context::none;
  if (m.bare_fixed) {
    merge_bare_fixed(st);
    return;
  }
  const auto& r = m.range;
  merge_part(st, 0, r[idx(Scope::whole)].head_token);
  int pos = merge_mask(st, Scope::whole);
  if (m.fractional() && r[idx(Scope::frac)].set()) {
    merge_part(st, pos, r[idx(Scope::frac)].head_token);
    pos = merge_mask(st, Scope::frac);
  }
  if (m.got_exp != 0) {
    merge_part(st, pos, r[idx(Scope::exp)].head_token);
    pos = merge_mask(st, Scope::exp);
  }
  merge_part(st, pos, static_cast<int>(m.tokens.size()));
}

}  // namespace

namespace {

// The walk of regroup over in[0, n), writing the grouped characters to out, which has room for
// grouped_size_limit(n, sizes) of them; returns their count.
std::size_t group_into(const char* in, std::size_t n, const std::vector<int>& sizes, int after,
                       char* out) {
  const std::size_t g2 = static_cast<std::size_t>(sizes[sizes.size() - 2]);
  // Walks the string as it grows: pos counts characters of the grouped string, and the end
  // test reads its current length, separators already inserted included.
  char* w = out;
  std::size_t inserted = 0, copied = 0, next = 1;
  std::size_t pos = static_cast<std::size_t>(sizes[0]);
  while (pos < n + inserted) {
    if (pos >= static_cast<std::size_t>(after)) {
      const std::size_t at = pos - inserted;  // index in the original string
      std::memcpy(w, in + copied, at - copied);
      w += at - copied;
      *w++ = ' ';
      copied = at;
      ++inserted;
      ++pos;
    }
    pos += next < sizes.size() ? static_cast<std::size_t>(sizes[next++]) : g2;
  }
  std::memcpy(w, in + copied, n - copied);
  return static_cast<std::size_t>(w - out) + (n - copied);
}

}  // namespace

std::size_t grouped_size_limit(std::size_t n, const std::vector<int>& sizes) {
  // Every size beyond the list is g2 ≥ 1 (the walk would not end otherwise); sizes of 0 in
  // the list put separators side by side, at most one more each.
  return 2 * n + sizes.size() + 1;
}

void regroup_walk(std::string& s, const std::vector<int>& sizes, int after) {
  // Built in one pass rather than by inserting, so long strings stay linear; a short one is
  // built on the stack.
  char stack[96];
  thread_local std::string long_result;
  const std::size_t most = grouped_size_limit(s.size(), sizes);
  char* const out = most <= sizeof stack ? stack : (long_result.resize(most), long_result.data());
  const std::size_t size = group_into(s.data(), s.size(), sizes, after, out);
  if (size != s.size()) s.assign(out, size);
}

void regroup_into(std::string& s, const char* in, std::size_t n, const std::vector<int>& sizes,
                  int after) {
  char stack[96];
  if (sizes.size() >= 2 && n > static_cast<std::size_t>(after) &&
      grouped_size_limit(n, sizes) <= sizeof stack) {
    s.assign(stack, group_into(in, n, sizes, after, stack));
  } else {
    s.assign(in, n);
    regroup(s, sizes, after);
  }
}

void set_fixed_period(MaskAnalysis& m) {
  m.decimal_places = decimal_period_places(m);
  // In fractional mode without exponent the base is 0 and the period's exponent is unused.
  if (m.fractional() && m.got_exp == 0) m.fixed_period = Period{m, 0, 0}.value();
}

namespace {

// Amounts of a currency with separators of its own go through that currency's maps: the
// value's currency, else the locale's own, which a mask's currency text then shows (pt-CV
// writes CVE, and a plain number through a money mask, as 12 345$50).
const CharMaps& currency_maps(const CharMaps& maps, const Number& value, const MaskAnalysis& mask) {
  if (maps.by_currency.empty() || !mask.currency) return maps;
  return maps.for_currency(value.is_money() && value.money().currency != 0 ? value.money().code()
                                                                           : maps.default_currency);
}

void format_with_scratch(const Number& value, const Decimal* dec, const MaskAnalysis& mask,
                         const CharMaps& maps, std::string& out, std::optional<Plural>* category,
                         const MaskAnalysis* negative);

// The body of format_with_scratch, written into format_number_with_mask too: the call of every
// value that the direct writer does not take saves a frame.
[[gnu::always_inline]] inline void format_in_scratch(const Number& value, const Decimal* dec,
                                                     const MaskAnalysis& mask, const CharMaps& maps,
                                                     std::string& out,
                                                     std::optional<Plural>* category,
                                                     const MaskAnalysis* negative) {
  std::unique_ptr<Scratch> local;  // only for a nested call
  if (scratch.busy) local = std::make_unique<Scratch>();
  Scratch& s = local ? *local : scratch;
  s.busy = true;
  OutBuf buf(s.text);
  FormatState st(mask, maps, buf, s.split, s.work);
  st.category_out = category;
  st.negative = negative;
  try {
    run(st, value, dec);
    if (st.wants_negative) {
      s.busy = false;
      format_with_scratch(value, dec, *negative, maps, out, category, nullptr);
      return;
    }
    if (st.wants_ungrouped) {
      s.busy = false;
      if (dec != nullptr) {
        format_decimal_with_mask(*dec, mask, *maps.ungrouped, out, category);
      } else {
        format_number_with_mask(value, mask, *maps.ungrouped, out, category);
      }
      return;
    }
    if (st.spacing_count > 0) insert_currency_spacing(st);
  } catch (...) {
    s.busy = false;  // the caller's string has not been touched
    throw;
  }
  s.busy = false;
  out.append(buf.view());
}

[[gnu::noinline]] void format_with_scratch(const Number& value, const Decimal* dec,
                                           const MaskAnalysis& mask, const CharMaps& maps,
                                           std::string& out, std::optional<Plural>* category,
                                           const MaskAnalysis* negative) {
  format_in_scratch(value, dec, mask, maps, out, category, negative);
}

}  // namespace

void format_number_with_mask(const Number& value, const MaskAnalysis& mask,
                             const CharMaps& locale_maps, std::string& out,
                             std::optional<Plural>* category, const MaskAnalysis* negative) {
  // An integer through a plain fixed mask, the commonest call, goes straight to the writer.
  if (value.is_integer() && mask.direct_fixed && mask.multiplier == 0 && !mask.currency &&
      negative == nullptr) {
    if (category != nullptr) category->reset();
    if (write_direct_integer(value.integer_magnitude(), value.integer_negative(), mask, locale_maps,
                             out)) {
      return;
    }
  }
  if (value.is_decimal()) {
    format_decimal_with_mask(value.decimal(), mask, locale_maps, out, category, negative);
    return;
  }
  if (category != nullptr) category->reset();
  const CharMaps& maps = currency_maps(locale_maps, value, mask);
  if (mask.direct_fixed && negative == nullptr && write_direct_fixed(value, mask, maps, out))
    return;
  format_in_scratch(value, nullptr, mask, maps, out, category, negative);
}

void format_decimal_with_mask(const Decimal& value, const MaskAnalysis& mask,
                              const CharMaps& locale_maps, std::string& out,
                              std::optional<Plural>* category, const MaskAnalysis* negative) {
  if (category != nullptr) category->reset();
  const CharMaps& maps = currency_maps(locale_maps, Number(), mask);
  if (mask.direct_fixed && negative == nullptr &&
      write_direct_fixed_decimal(value, mask, maps, out))
    return;
  format_with_scratch(Number(), &value, mask, maps, out, category, negative);
}

void OutBuf::grow(std::size_t n) {
  const std::size_t used = static_cast<std::size_t>(p_ - begin_);
  storage_.resize(std::max(storage_.size() * 2, used + n));
  begin_ = storage_.data();
  p_ = begin_ + used;
  end_ = begin_ + storage_.size();
}

}  // namespace maskfmt::engine

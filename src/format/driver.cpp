// The formatting driver: special values, exponent base, rounding period, rounding (money or
// float), splitting, and the preparation of the digit strings before they are merged.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "format/engine.h"

namespace maskfmt::engine {

namespace {

// Scratch strings of the calls running on this thread; they keep their capacity, so a warm
// call allocates nothing. A nested call (none exists today) would get fresh ones.
struct Scratch {
  SplitRecord split;
  std::string work;
  bool busy = false;
};
thread_local Scratch scratch;

double pow10(double k) {
  return std::pow(10.0, k);
}

// exp rounded down (towards minus infinity) to a multiple of the rounding digits, kept within
// the exponent bases the splitters accept.
int base_of(int exp, double rounding_exp) {
  double b = exp;
  if (rounding_exp != 0) b = std::floor(exp / rounding_exp) * rounding_exp;
  return static_cast<int>(std::clamp(b, -double(split_exp_limit), double(split_exp_limit)));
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
double round_float(double x, double prec, long double prec_wide) {
  if (std::isinf(prec) || std::isnan(prec)) {
    if (std::isfinite(prec_wide) && std::fabs(static_cast<long double>(x)) > prec_wide / 2) {
      raise(Category::math, "math or number overflow", "overflow");
    }
    return std::copysign(0.0, x);
  }
  if (prec > 0 && prec < DBL_MIN && std::isfinite(x) && prec_wide > 0) {
    const long double a = std::fabs(static_cast<long double>(x));
    if (std::ldexp(a, -53) > prec_wide) return x;
    const long double n = std::nearbyint(a / prec_wide);  // ties to even
    return std::copysign(static_cast<double>(n * prec_wide), x);
  }
  return round_even_to(x, prec);
}

// A float shows at most 15 significant digits. A subnormal float holds fewer than 15 digits
// of precision, so 15 digits of its exact binary value would show noise (1e-310 as
// 9.99999999999997e-311): it shows its shortest round-trip digits when they are fewer. For
// every normal float the two agree.
int split_figures(double x) {
  if (x != 0 && std::fabs(x) < DBL_MIN && generate_digits(x, 0).length <= 15) return 0;
  return 15;
}

void run(FormatState& st, const Number& value) {
  const MaskAnalysis& m = st.mask;
  double num = to_float(value);
  st.number = num;
  st.curr_name = value.is_money() && value.money().currency != 0 ? value.money().code()
                                                                 : st.maps.default_currency;
  SplitRecord& split = st.split;

  // Not-a-number and infinity: the text outside the digit ranges around the locale's text.
  if (std::isnan(num) || std::isinf(num)) {
    st.special = true;
    // Not-a-number has no sign: sign places stay empty for it (decided here; only infinities
    // have a sign to show).
    st.sign_override = std::isnan(num) ? 0 : (num < 0 ? '-' : '+');
    split.frac.clear();
    st.scope = Scope::whole;
    st.context = Context::none;
    const auto& r = m.range;
    merge_part(st, 0, r[idx(Scope::whole)].head);
    if (std::isinf(num) && !m.sign_whole) st.out += st.sign_override;
    st.out += std::isnan(num) ? st.maps.nan : st.maps.inf;
    const int last = r[idx(Scope::exp)].set()    ? r[idx(Scope::exp)].tail
                     : r[idx(Scope::frac)].set() ? r[idx(Scope::frac)].tail
                                                 : r[idx(Scope::whole)].tail;
    merge_part(st, last, static_cast<int>(m.mask.size()));
    return;
  }
  if (m.order_error) raise(Category::user, *m.order_error);

  // Percent and permille scale the value (the plural operand keeps the unscaled one).
  Number scaled = value;
  if (m.multiplier != 0) {
    num *= m.multiplier;
    // A finite value that leaves the float range once scaled cannot be shown.
    if (std::isinf(num)) raise(Category::math, "math or number overflow", "overflow");
    if (value.is_money()) scaled = multiply(value, m.multiplier);
  }

  // Exponent base.
  const double rounding_exp = m.rounding[idx(Scope::exp)];
  const int exp = exponent_of(num).value_or(0);
  int base = m.got_exp != 0 ? base_of(exp, rounding_exp) : 0;

  // Rounding period: manti × 10^base.
  double manti;
  long double manti_wide;
  if (m.fractional()) {
    const double rf = m.rounding[idx(Scope::frac)];
    const double rw = m.rounding[idx(Scope::whole)];
    const double pw = pow10(m.max[idx(Scope::frac)]);
    manti = rw + rf == 0 ? 1 / pw : rf / pw + rw;
    const long double pw_wide = std::pow(10.0L, static_cast<long double>(m.max[idx(Scope::frac)]));
    manti_wide = rw + rf == 0
                     ? 1 / pw_wide
                     : static_cast<long double>(rf) / pw_wide + static_cast<long double>(rw);
  } else {
    const double rw = std::max(1.0, m.rounding[idx(Scope::whole)]);
    const int k = exp - base - m.min[idx(Scope::whole)] + 1;
    manti = rw * pow10(k);
    manti_wide = static_cast<long double>(rw) * std::pow(10.0L, static_cast<long double>(k));
  }
  const double prec = manti * pow10(base);
  const long double prec_wide = manti_wide * std::pow(10.0L, static_cast<long double>(base));

  // Rounding: exact money when the period is a money amount, else (or when money rounding
  // fails) the float.
  bool is_money = scaled.is_money();
  Money money_rounded;
  double float_rounded = 0;
  if (is_money) {
    Money period;  // zero: money holds five fraction digits, nothing to round
    if (prec > 0.00001) {
      try {
        period = to_money(prec);
      } catch (const Error&) {
        is_money = false;
      }
    }
    if (is_money) {
      try {
        money_rounded = round_even_to(scaled.money(), period);
      } catch (const Error&) {
        is_money = false;
        num = to_float(scaled);
      }
    }
  }
  if (!is_money) float_rounded = round_float(num, prec, prec_wide);

  // The exponent is taken again after rounding (96 through "0E0" becomes 1E2).
  const bool rounded_zero = is_money ? money_rounded.is_zero() : float_rounded == 0;
  if (m.got_exp != 0 && !rounded_zero) {
    const double f = is_money ? to_float(Number(money_rounded)) : float_rounded;
    base = base_of(exponent_of(f).value_or(0), rounding_exp);
  }
  st.base = base;

  if (is_money) {
    split_money(money_rounded, base, split);
  } else {
    split_float_into(float_rounded, base, split_figures(float_rounded), split);
  }

  // Preparing the digit strings.
  const int min_whole = m.min[idx(Scope::whole)], max_whole = m.max[idx(Scope::whole)];
  const int min_frac = m.min[idx(Scope::frac)];
  std::string& whole = split.whole;
  std::string& frac = split.frac;
  std::string& ex = split.exp;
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
  regroup(whole, m.groups_whole, m.fractional() ? max_whole : 0);
  regroup(ex, m.groups_exp, m.max[idx(Scope::exp)]);

  if (m.full_name) st.visible_fraction = visible_fraction_digits(st);

  // Merging, segment by segment in mask order.
  st.scope = Scope::whole;
  st.context = m.currency ? Context::finance : Context::none;
  const auto& r = m.range;
  merge_part(st, 0, r[idx(Scope::whole)].head);
  int pos = merge_mask(st, Scope::whole);
  if (m.fractional() && r[idx(Scope::frac)].set()) {
    merge_part(st, pos, r[idx(Scope::frac)].head);
    pos = merge_mask(st, Scope::frac);
  }
  if (m.got_exp != 0) {
    merge_part(st, pos, r[idx(Scope::exp)].head);
    pos = merge_mask(st, Scope::exp);
  }
  merge_part(st, pos, static_cast<int>(m.mask.size()));
}

}  // namespace

char FormatState::get_sign() const {
  if (special) return sign_override;
  return scope == Scope::exp ? split.exp_sign[0] : split.sign[0];
}

char FormatState::mantissa_sign() const {
  return special ? sign_override : split.sign[0];
}

void regroup(std::string& s, const std::vector<int>& sizes, int after) {
  if (sizes.size() < 2) return;
  const int g2 = sizes[sizes.size() - 2];
  std::size_t next = 1;
  std::size_t pos = static_cast<std::size_t>(sizes[0]);
  // The end test reads the current length, separators already inserted included.
  while (pos < s.size()) {
    if (pos >= static_cast<std::size_t>(after)) {
      s.insert(pos, 1, ' ');
      ++pos;
    }
    pos += static_cast<std::size_t>(next < sizes.size() ? sizes[next++] : g2);
  }
}

void format_number_with_mask(const Number& value, const MaskAnalysis& mask, const CharMaps& maps,
                             std::string& out) {
  const std::size_t mark = out.size();
  Scratch local;
  Scratch& s = scratch.busy ? local : scratch;
  s.busy = true;
  FormatState st{mask,   maps, out, 0,     {}, Context::none, Scope::whole, s.split,
                 s.work, 0,    0,   false, 0};
  try {
    run(st, value);
  } catch (...) {
    s.busy = false;
    out.resize(mark);  // a failing call leaves no partial result
    throw;
  }
  s.busy = false;
}

}  // namespace maskfmt::engine

// Exact decimals in the driver: the mask's rounding period as a whole number P times a power of
// ten, the decimal rounded to a multiple of it digit by digit (ties to the even multiple), and
// the result split around the exponent base like any other value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "format/engine.h"
#include "maskfmt/decimal.h"
#include "values/money_units.h"

namespace maskfmt::engine {

namespace {

// The digit strings of the call running on this thread; they keep their capacity.
struct DecimalScratch {
  std::string digits;  // the value (scaled), then the rounded result
  std::string work;
};
thread_local DecimalScratch decimal_scratch;

[[noreturn]] void overflow() {
  raise(ErrorCode::overflow, Category::math, "math or number overflow", "overflow");
}

// exp rounded down to a multiple of the exponent's rounding digits, as for floats; an exponent
// base beyond the splitters' bound cannot be shown.
int base_for(std::int64_t exp, double rounding_exp) {
  constexpr double limit = split_exp_limit;
  double b = static_cast<double>(exp);
  if (std::isinf(rounding_exp)) {
    b = exp >= 0 ? 0 : -limit;  // the multiples of an unbounded step: 0 and beyond any bound
  } else if (rounding_exp != 0) {
    b = std::floor(b / rounding_exp) * rounding_exp;
  }
  if (b > limit || b < -limit) overflow();
  return static_cast<int>(b);
}

// Adds one to a string of digits: "129" → "130", "99" → "100".
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// digits × p (p ≥ 1) into out, without leading zeros.
void multiply_into(const std::string& digits, std::uint64_t p, std::string& out) {
  out.clear();
  uint128 carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const uint128 v = static_cast<uint128>(*it - '0') * p + carry;
    out.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    carry = v / 10;
  }
  for (; carry != 0; carry /= 10)
    out.push_back(static_cast<char>('0' + static_cast<int>(carry % 10)));
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
}

bool is_odd(const std::string& digits) {
  return !digits.empty() && (digits.back() - '0') % 2 != 0;
}

// How the fraction F = 0.digits[from…] of X compares with one half: -1, 0 or 1. The digits have
// no trailing zero; from < 0 stands for -from zeros before them (F below 0.1).
int compare_half(const std::string& digits, std::int64_t from) {
  if (from < 0) return -1;
  const char first = digits[static_cast<std::size_t>(from)];
  if (first != '5') return first > '5' ? 1 : -1;
  return static_cast<std::size_t>(from) + 1 < digits.size() ? 1 : 0;
}

}  // namespace

bool split_decimal_exact(FormatState& st, const Decimal& value) {
  const MaskAnalysis& m = st.mask;
  DecimalScratch& s = decimal_scratch;
  std::string& d = s.digits;
  d.assign(value.digits);
  std::int64_t point = value.point;
  bool negative = value.negative;
  // Percent and permille move the point.
  if (m.multiplier != 0 && !d.empty()) {
    if (m.multiplier == 100 || m.multiplier == 1000) {
      point += m.multiplier == 100 ? 2 : 3;
    } else {
      const Decimal scaled = multiply_decimal(value, m.multiplier);
      d.assign(scaled.digits);
      point = scaled.point;
    }
  }

  const double rounding_exp = m.rounding[idx(Scope::exp)];
  const std::int64_t exp = d.empty() ? 0 : point - 1;
  int base = m.got_exp != 0 ? base_for(exp, rounding_exp) : 0;

  // The period P × 10^j, as the float path computes it.
  constexpr double exact_limit = 0x1p53;
  const double rw = m.rounding[idx(Scope::whole)], rf = m.rounding[idx(Scope::frac)];
  std::uint64_t period = 1;
  std::int64_t j;
  if (m.fractional()) {
    const int figures = m.max[idx(Scope::frac)];
    if (rw + rf != 0) {
      if (!(rw < exact_limit && rf < exact_limit)) return false;
      uint128 p = static_cast<uint128>(rw);
      for (int i = 0; i < figures && p != 0; ++i) {
        p *= 10;
        if (p >> 64 != 0) return false;
      }
      p += static_cast<uint128>(rf);
      if (p >> 64 != 0) return false;
      period = static_cast<std::uint64_t>(p);
    }
    j = base - figures;
  } else {
    const double r = std::max(1.0, rw);
    if (!(r < exact_limit)) return false;
    period = static_cast<std::uint64_t>(r);
    j = exp - m.min[idx(Scope::whole)] + 1;
  }

  // X = value / 10^j has ip = point - j digits before its point; it is rounded to a whole
  // multiple q of P, and the result is q × P × 10^j. A whole X needs no rounding when P is 1.
  const std::int64_t ip = point - j;
  const auto size = static_cast<std::int64_t>(d.size());
  if (!d.empty() && !(period == 1 && ip >= size)) {
    const bool fraction = ip < size;  // X has a nonzero fraction F
    std::string& q = s.work;
    q.clear();
    bool up;
    if (period == 1) {
      if (ip > 0) q.assign(d, 0, static_cast<std::size_t>(ip));
      const int half = compare_half(d, ip);
      up = half > 0 || (half == 0 && is_odd(q));
    } else {
      // Long division of the whole part of X by P; the remainder r and F decide, comparing
      // r + F with P / 2, that is 2r + 2F with P (0 ≤ F < 1).
      uint128 r = 0;
      for (std::int64_t i = 0; i < ip; ++i) {
        const int digit = i < size ? d[static_cast<std::size_t>(i)] - '0' : 0;
        const uint128 cur = r * 10 + static_cast<uint128>(digit);
        const auto qd = static_cast<int>(cur / period);
        r = cur % period;
        if (!q.empty() || qd != 0) q.push_back(static_cast<char>('0' + qd));
      }
      const uint128 twice = 2 * r;
      if (!fraction) {
        up = twice > period || (twice == period && is_odd(q));
      } else if (twice + 2 <= period) {
        up = false;
      } else if (twice >= period) {
        up = true;
      } else {  // P = 2r + 1: F against one half
        const int half = compare_half(d, ip);
        up = half > 0 || (half == 0 && is_odd(q));
      }
    }
    if (up) increment(q);
    if (!q.empty() && period != 1) {
      multiply_into(q, period, d);
    } else {
      d.swap(q);
    }
    // The result is d × 10^j; trailing zeros go.
    point = static_cast<std::int64_t>(d.size()) + j;
    const std::size_t last = d.find_last_not_of('0');
    d.resize(last == std::string::npos ? 0 : last + 1);
  }
  if (d.empty()) {
    negative = false;  // a result of zero has no sign, as for money
    point = 0;
  }

  // The exponent is taken again after rounding (96 through "0E0" becomes 1E2).
  if (m.got_exp != 0 && !d.empty()) base = base_for(point - 1, rounding_exp);
  st.base = base;
  if (point > max_decimal_point + 8 || point < -max_decimal_point - 8) overflow();
  split_digits_into(d, static_cast<int>(point), negative, base, st.split);
  return true;
}

}  // namespace maskfmt::engine

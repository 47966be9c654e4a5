// The direct writer for floats whose rounded multiple of 10^-k has more than 15 digits: the
// driver splits them to 15 significant digits, rounded from the float's exact binary value
// with ties to the even digit (generate_digits). For 1 ≤ v < 2^128 those digits are computed
// here exactly in integer arithmetic (v = m · 2^e, m < 2^53), and a whole part of at most 19
// digits goes to the right-to-left writer; other floats take generate_digits itself, whose
// digits are written through a plan.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "format/engine.h"
#include "format/short_copy.h"
#include "values/digits.h"
#include "values/money_units.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

// 10^j as the nearest float, for estimates of v / 10^j that are then corrected exactly.
constexpr double pow10_estimate[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                     1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                                     1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24};

constexpr std::uint64_t ten_15 = 1000000000000000;

template <std::uint64_t P>
inline std::uint64_t divide(std::uint64_t v, std::uint64_t& rest) {
  rest = v % P;
  return v / P;
}

}  // namespace

std::uint64_t divide_pow10(std::uint64_t v, int j, std::uint64_t& rest) {
  switch (j) {
    case 0:
      rest = 0;
      return v;
    case 1:
      return divide<10ULL>(v, rest);
    case 2:
      return divide<100ULL>(v, rest);
    case 3:
      return divide<1000ULL>(v, rest);
    case 4:
      return divide<10000ULL>(v, rest);
    case 5:
      return divide<100000ULL>(v, rest);
    case 6:
      return divide<1000000ULL>(v, rest);
    case 7:
      return divide<10000000ULL>(v, rest);
    case 8:
      return divide<100000000ULL>(v, rest);
    case 9:
      return divide<1000000000ULL>(v, rest);
    case 10:
      return divide<10000000000ULL>(v, rest);
    case 11:
      return divide<100000000000ULL>(v, rest);
    case 12:
      return divide<1000000000000ULL>(v, rest);
    case 13:
      return divide<10000000000000ULL>(v, rest);
    case 14:
      return divide<100000000000000ULL>(v, rest);
    case 15:
      return divide<1000000000000000ULL>(v, rest);
    case 16:
      return divide<10000000000000000ULL>(v, rest);
    case 17:
      return divide<100000000000000000ULL>(v, rest);
    case 18:
      return divide<1000000000000000000ULL>(v, rest);
    case 19:
      return divide<10000000000000000000ULL>(v, rest);
    default:  // 10^j > v
      rest = v;
      return 0;
  }
}

namespace {

// The decimal digits of v ≥ 1.
inline int digits_of(std::uint64_t v) {
  const int d = ((63 - std::countl_zero(v)) * 1233) >> 12;  // floor(log10(2^bits)) ≤ log10(v)
  return d + 1 + (d < 19 && v >= pow10_u64[d + 1]);
}
inline int digits_of(uint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const int bits = high != 0 ? 127 - std::countl_zero(high)
                             : 63 - std::countl_zero(static_cast<std::uint64_t>(v));
  const int d = (bits * 1233) >> 12;
  return d + 1 + (d < 38 && v >= pow10_u128(d + 1));
}

// q rounded up when the dropped rest (against its half) says so, ties to even.
template <class T>
inline std::uint64_t round_rest(std::uint64_t q, T rest, T half) {
  return q + (rest > half || (rest == half && (q & 1) != 0));
}

// The 15 significant digits of 1 ≤ v < 2^128 rounded half to even: r with 10^14 ≤ r < 10^15,
// and the whole digits of the value they stand for, r × 10^(digits − 15).
struct Figures {
  std::uint64_t r;
  int digits;
};
Figures figures_15(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // v = m · 2^e
  Figures f;
  if (e >= 0) {
    // An integer of at least 16 digits: its first 15, the quotient by 10^j estimated in floats
    // and corrected exactly.
    const uint128 big = static_cast<uint128>(m) << e;
    f.digits = digits_of(big);
    const int j = f.digits - 15;
    const uint128 p = pow10_u128(j);
    auto q = static_cast<std::uint64_t>(v / pow10_estimate[j]);
    uint128 base = static_cast<uint128>(q) * p;
    while (base > big) {
      --q;
      base -= p;
    }
    uint128 rest = big - base;
    while (rest >= p) {
      ++q;
      rest -= p;
    }
    f.r = round_rest<uint128>(q, 2 * rest, p);
  } else {
    const int s = -e;  // 1 to 52 for 1 ≤ v < 2^53
    const std::uint64_t whole = m >> s, low = m & ((std::uint64_t{1} << s) - 1);
    f.digits = digits_of(whole);
    if (f.digits == 16) {
      // v < 2^53, so s ≤ 3: the rest of the division by 10 stays far inside 64 bits.
      f.r = round_rest<std::uint64_t>(whole / 10, ((whole % 10) << s) | low, std::uint64_t{5} << s);
    } else if (f.digits == 15) {
      f.r = round_rest<std::uint64_t>(whole, low, std::uint64_t{1} << (s - 1));
    } else {
      const uint128 scaled = static_cast<uint128>(m) * pow10_u64[15 - f.digits];
      f.r = round_rest<std::uint64_t>(
          static_cast<std::uint64_t>(scaled >> s),
          static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << s) - 1),
          std::uint64_t{1} << (s - 1));
    }
  }
  if (f.r == ten_15) {  // 999…95 rounded up to the next power of ten
    f.r = ten_15 / 10;
    ++f.digits;
  }
  return f;
}

// The value 0.d1…dn × 10^point (no leading zero, n ≤ 24) through the mask as a plan.
bool write_digit_string(const char* d, int length, int point, bool negative, const MaskAnalysis& m,
                        const CharMaps& maps, std::string_view currency, std::string& out) {
  while (length > 0 && d[length - 1] == '0') --length;
  const int frac_digits = length > point ? length - point : 0;  // leading zeros included
  if (frac_digits > m.decimal_places) return false;  // more than the rounding left (none do)
  const int whole_digits = point > 0 ? point : 0;
  const int min_whole = m.min[idx(Scope::whole)];
  const int count = whole_digits > min_whole ? whole_digits : min_whole;
  if (count > max_direct_whole_digits) return false;

  // The whole digits: padding zeros, the digits before the point, zeros up to it.
  char w[max_direct_whole_digits + 16];
  char* q = w;
  fill_short(q, '0', static_cast<std::size_t>(count - whole_digits));
  q += count - whole_digits;
  if (whole_digits > 0) {
    const int own = point < length ? point : length;
    copy_short(q, d, static_cast<std::size_t>(own));
    fill_short(q + own, '0', static_cast<std::size_t>(whole_digits - own));
  }
  // The fraction: zeros down to the first digit, the digits after the point, the required zeros.
  char f[24 + 16];
  int shown = 0;
  if (frac_digits > 0) {
    const int lead = point < 0 ? -point : 0;
    const int first = point > 0 ? point : 0;
    fill_short(f, '0', static_cast<std::size_t>(lead));
    copy_short(f + lead, d + first, static_cast<std::size_t>(length - first));
    shown = frac_digits;
  }
  while (shown < m.min[idx(Scope::frac)]) f[shown++] = '0';
  write_fixed_plan({w, count, f, shown, negative}, m, maps, currency, out);
  return true;
}

}  // namespace

bool write_float_digits(double v, bool negative, const MaskAnalysis& m, const CharMaps& maps,
                        std::string_view currency, std::string& out) {
  const int k = m.decimal_places;
  if (v >= 1 && v < 0x1p128) {
    const Figures f = figures_15(v);
    if (f.digits >= 15 && f.digits <= 19) {
      write_fixed_parts(f.r * pow10_u64[f.digits - 15], 0, k, negative, m, maps, currency, out);
      return true;
    }
    if (f.digits < 15 && 15 - f.digits <= k && k <= 19) {
      const int j = 15 - f.digits;
      std::uint64_t rest;
      const std::uint64_t whole = divide_pow10(f.r, j, rest);
      write_fixed_parts(whole, rest * pow10_u64[k - j], k, negative, m, maps, currency, out);
      return true;
    }
    if (f.digits > 19) {
      char d[16];
      std::uint64_t r = f.r;
      for (int i = 14; i >= 0; --i) {
        d[i] = static_cast<char>('0' + r % 10);
        r /= 10;
      }
      return write_digit_string(d, 15, f.digits, negative, m, maps, currency, out);
    }
  }
  const GeneratedDigits g = generate_digits(v, 15);
  return write_digit_string(g.digits, g.length, g.point, negative, m, maps, currency, out);
}

bool write_shortest_digits(double unscaled, int shift, bool negative, const MaskAnalysis& m,
                           const CharMaps& maps, std::string_view currency, std::string& out) {
  const double a = std::fabs(unscaled);
  const GeneratedDigits g = generate_digits(a, 0);
  if (g.point == special_position || g.point == zero_position) return false;
  const int k = m.decimal_places;
  const int point = g.point + shift;
  // Every digit within the mask's fraction figures: the digits as they are.
  if (point + k >= g.length)
    return write_digit_string(g.digits, g.length, point, negative, m, maps, currency, out);
  std::uint64_t n = 0;
  if (!shortest_multiple(a, k, shift, 1000000000000000000, n)) return false;
  std::uint64_t frac;
  const std::uint64_t whole = divide_pow10(n, k, frac);
  write_fixed_parts(whole, frac, k, negative && (n != 0 || maps.signed_zero), m, maps, currency,
                    out);
  return true;
}

}  // namespace maskfmt::engine

// The direct writer of bare fixed masks ("# ##0.00", "0.###"): the result is planned first (the
// rounded digits, how many of them show, where the group separators go) and then written in one
// pass through the locale's glyphs, instead of through the split strings and the mask walk.
//
// Why the text is the driver's: for such a mask the driver's whole string is the value's whole
// digits, padded with "0" to the required count and with "#" to the mask's figures. Walking the
// mask from the left, the "#" padding takes the leftmost figures and shows nothing, and a space
// shows a separator only after a figure that showed a digit; the digits fill the rightmost
// figures, among which the mask's spaces stand every `size` figures from the point (the runs are
// all of that size but the leftmost, which is never longer). Digits beyond the mask's figures
// come first, grouped by regroup from the mask's last figure on with the same size: the first
// separator among them is the first multiple of the size from the point that lies beyond the
// mask's figures. Either way, separators stand every `size` digits from the point. The fraction
// shows its digits up to the last nonzero one, at least the required count, and the decimal
// separator shows exactly when some fraction digit does.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "format/engine.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

// The most digits (with padding) a whole part may have here; longer ones take the driver.
constexpr int max_whole_digits = max_direct_whole_digits;

// Copies all 16 bytes of a glyph and keeps its size of them (the buffer has the room).
inline char* put(char* p, const CharMaps::Glyph& g) {
  std::memcpy(p, &g, sizeof g);
  return p + g.size;
}

}  // namespace

void set_direct_fixed(MaskAnalysis& a) {
  a.direct_fixed = false;
  a.direct_group = 0;
  if (!a.bare_fixed || a.decimal_places < 0 || a.order_error) return;
  const std::string_view mask = a.mask;
  const ScopeRange w = a.range[idx(Scope::whole)], f = a.range[idx(Scope::frac)];
  for (int i = f.head; i < f.tail; ++i) {
    if (mask[static_cast<std::size_t>(i)] == ' ') return;
  }
  if (mask[static_cast<std::size_t>(w.head)] == ' ' ||
      mask[static_cast<std::size_t>(w.tail - 1)] == ' ') {
    return;
  }
  for (int i = w.head + 1; i < w.tail; ++i) {
    if (mask[static_cast<std::size_t>(i)] == ' ' && mask[static_cast<std::size_t>(i - 1)] == ' ') {
      return;
    }
  }
  int size = 0;
  if (a.groups_whole.size() >= 2) {
    size = a.groups_whole[0];
    for (const int s : a.groups_whole) {
      if (s != size) return;
    }
    if (size <= 0) return;
  }
  a.direct_group = size;
  a.direct_fixed = true;
  a.fixed_reciprocal = a.decimal_places == 0 ? 1.0 : 1.0 / a.fixed_period;
}

bool write_direct_fixed(const Number& value, const MaskAnalysis& m, const CharMaps& maps,
                        std::string& out) {
  if (!maps.all_short[0]) return false;
  // The value as whole digits, k fraction digits and a sign, as the driver rounds it.
  std::uint64_t whole = 0, frac = 0;
  int k = 0;
  bool negative;
  switch (value.kind()) {
    case NumberKind::float_:
    case NumberKind::percent: {
      // round_even_to(x, fl(10^-k)) for a period below 1: the multiple n = x · fl(1 / s)
      // rounded half to even, the result n / fl(1 / s) with the sign of x. Only n and whether
      // the result is negative (n > 0 and x < 0) are needed here. A value with no digits at the
      // period (round_even_to returns it unchanged), not-a-number, infinity and a multiple of
      // 10^15 or more take the driver.
      const double x = value.real();
      const double a = std::fabs(x);
      if (!(a * 0x1p-53 <= m.fixed_period)) return false;
      const double q = a * m.fixed_reciprocal;
      if (!(q < 1e15)) return false;
      const auto down = static_cast<std::uint64_t>(q);
      const double rest = q - static_cast<double>(down);  // exact
      const std::uint64_t n = down + (rest > 0.5 || (rest == 0.5 && (down & 1) != 0));
      if (n >= 1000000000000000) return false;
      k = m.decimal_places;
      if (k == 2) {
        // The common case, by a constant divisor.
        whole = n / 100;
        frac = n % 100;
      } else if (k < 20) {
        whole = n / pow10_u64[k];
        frac = n % pow10_u64[k];
      } else {
        frac = n;  // below 10^15: no whole digits
      }
      negative = x < 0 && n != 0;
      break;
    }
    case NumberKind::integer:
      whole = value.integer_magnitude();
      negative = value.integer_negative();
      break;
    case NumberKind::money: {
      // The count of 0.00001 units rounded half to even to k fraction digits, exactly as the
      // driver rounds money. As for floats, a multiple of 10^15 or more takes the driver.
      const Money& money = value.money();
      k = m.decimal_places;
      if (money.units.high != 0 || k > 19) return false;
      std::uint64_t n = money.units.low;
      if (k < Money::frac_digits) {
        const std::uint64_t period = pow10_u64[Money::frac_digits - k];
        const std::uint64_t down = n / period, rest = n % period;
        n = down + (rest > period - rest || (rest == period - rest && (down & 1) != 0));
      } else {
        if (n >= 1000000000000000 / pow10_u64[k - Money::frac_digits]) return false;
        n *= pow10_u64[k - Money::frac_digits];
      }
      if (n >= 1000000000000000) return false;
      whole = n / pow10_u64[k];
      frac = n % pow10_u64[k];
      negative = money.negative && n != 0;
      break;
    }
    default:
      return false;
  }

  // The fraction: k digits, shown up to the last nonzero one and at least the required ones.
  char f[24 + 16];
  for (int i = k - 1; i >= 0; --i) {
    f[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  int shown = k;
  while (shown > 0 && f[shown - 1] == '0') --shown;
  const int min_frac = m.min[idx(Scope::frac)];
  while (shown < min_frac) f[shown++] = '0';

  // The whole part: no digit for a zero before a shown fraction, then the required zeros.
  const int min_whole = m.min[idx(Scope::whole)];
  char w[max_whole_digits + 24 + 16];
  int count = 0;
  if (whole != 0 || shown == 0) {
    char digits[24];
    const int n = static_cast<int>(std::to_chars(digits, digits + 24, whole).ptr - digits);
    if (n < min_whole) {
      if (min_whole > max_whole_digits) return false;
      std::memset(w, '0', static_cast<std::size_t>(min_whole - n));
      count = min_whole - n;
    }
    std::memcpy(w + count, digits, sizeof digits);
    count += n;
  } else if (min_whole > 0) {
    if (min_whole > max_whole_digits) return false;
    std::memset(w, '0', static_cast<std::size_t>(min_whole));
    count = min_whole;
  }

  write_fixed_plan(w, count, f, shown, negative, m, maps, out);
  return true;
}

void write_fixed_plan(const char* w, int count, const char* f, int shown, bool negative,
                      const MaskAnalysis& m, const CharMaps& maps, std::string& out) {
  // Every item is written as a 16-byte copy: sign, digit runs, separators, point, fraction.
  char buf[sizeof(CharMaps::Glyph) * (2 * max_whole_digits + 2 + 24)];
  char* p = buf;
  const auto& keys = maps.key_glyphs[0];
  if (negative) p = put(p, keys[static_cast<int>(MapKey::minus)]);
  const int size = m.direct_group;
  const CharMaps::Glyph& group = keys[static_cast<int>(MapKey::group)];
  if (maps.latin_digits && size <= 16) {
    // The digits are themselves: runs of them between separators, 16 bytes copied at a time.
    // The first run: groups of three by a constant divisor, other sizes by the mask's.
    const int run = count == 0  ? 0
                    : size == 3 ? (count - 1) % 3 + 1
                    : size > 0  ? (count - 1) % size + 1
                                : count;
    std::memcpy(p, w, 16);
    if (run > 16) std::memcpy(p + 16, w + 16, static_cast<std::size_t>(run - 16));
    p += run;
    for (int i = run; i < count; i += size) {
      p = put(p, group);
      std::memcpy(p, w + i, 16);
      p += size;
    }
    if (shown > 0) {
      p = put(p, keys[static_cast<int>(MapKey::decimal)]);
      std::memcpy(p, f, 24);
      p += shown;
    }
  } else {
    const auto& glyphs = maps.glyphs[0];
    int until_group = size > 0 ? (count - 1) % size + 1 : count;
    for (int i = 0; i < count; ++i) {
      p = put(p, glyphs[static_cast<unsigned char>(w[i])]);
      if (--until_group == 0 && i + 1 < count) {
        p = put(p, group);
        until_group = size;
      }
    }
    if (shown > 0) {
      p = put(p, keys[static_cast<int>(MapKey::decimal)]);
      for (int i = 0; i < shown; ++i) p = put(p, glyphs[static_cast<unsigned char>(f[i])]);
    }
  }
  out.append(buf, static_cast<std::size_t>(p - buf));
}

}  // namespace maskfmt::engine

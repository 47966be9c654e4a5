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
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "format/engine.h"

namespace maskfmt::engine {

namespace {

constexpr std::uint64_t pow10_u64[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL,
                                       1000000000000000000ULL,
                                       10000000000000000000ULL};

// The most digits (with padding) a whole part may have here; longer ones take the driver.
constexpr int max_whole_digits = 40;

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
      double multiple;
      const double rounded = round_even_to(value.real(), m.fixed_period, multiple);
      // Not-a-number, infinity and the values without digits at the period take the driver.
      if (!(multiple >= 0 && multiple < 1e15)) return false;
      const auto n = static_cast<std::uint64_t>(multiple);
      k = m.decimal_places;
      if (k < 20) {
        whole = n / pow10_u64[k];
        frac = n % pow10_u64[k];
      } else {
        frac = n;  // below 10^15: no whole digits
      }
      negative = rounded < 0.0;
      break;
    }
    case NumberKind::integer:
      whole = value.integer_magnitude();
      negative = value.integer_negative();
      break;
    default:
      return false;
  }

  // The fraction: k digits, shown up to the last nonzero one and at least the required ones.
  char f[24];
  for (int i = k - 1; i >= 0; --i) {
    f[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  int shown = k;
  while (shown > 0 && f[shown - 1] == '0') --shown;
  const int min_frac = m.min[idx(Scope::frac)];
  while (shown < min_frac) f[shown++] = '0';

  // The whole part: no digit for a zero before a shown fraction, then the required zeros.
  char w[24];
  int digits = 0;
  if (whole != 0 || shown == 0) digits = static_cast<int>(std::to_chars(w, w + 24, whole).ptr - w);
  const int min_whole = m.min[idx(Scope::whole)];
  const int padding = min_whole > digits ? min_whole - digits : 0;
  const int count = digits + padding;
  if (count > max_whole_digits) return false;

  // Every item is written as a 16-byte glyph: sign, digits, separators, point, fraction.
  char buf[sizeof(CharMaps::Glyph) * (2 * max_whole_digits + 2 + 24)];
  char* p = buf;
  const auto& keys = maps.key_glyphs[0];
  const auto& glyphs = maps.glyphs[0];
  if (negative) p = put(p, keys[static_cast<int>(MapKey::minus)]);
  const int size = m.direct_group;
  const CharMaps::Glyph& group = keys[static_cast<int>(MapKey::group)];
  // Digits left before the next separator: count mod size, a whole group when that is 0.
  int until_group = size > 0 ? (count - 1) % size + 1 : count;
  if (maps.single_byte_digits[0]) {
    const auto& bytes = maps.digit_bytes[0];
    for (int i = 0; i < count; ++i) {
      const char b = bytes[static_cast<unsigned char>(i < padding ? '0' : w[i - padding])];
      *p = b;
      p += b != 0;
      if (--until_group == 0 && i + 1 < count) {
        p = put(p, group);
        until_group = size;
      }
    }
    if (shown > 0) {
      p = put(p, keys[static_cast<int>(MapKey::decimal)]);
      for (int i = 0; i < shown; ++i) {
        const char b = bytes[static_cast<unsigned char>(f[i])];
        *p = b;
        p += b != 0;
      }
    }
  } else {
    for (int i = 0; i < count; ++i) {
      p = put(p, glyphs[static_cast<unsigned char>(i < padding ? '0' : w[i - padding])]);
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
  return true;
}

}  // namespace maskfmt::engine

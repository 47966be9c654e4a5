// The direct writer of fixed masks for exact decimals: the decimal's digits at the mask's
// fraction figures, rounded half to even on the digits themselves, then written as
// write_direct_fixed writes a float's (see direct_fixed.cpp for why that is the driver's text).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/engine.h"
#include "format/short_copy.h"
#include "maskfmt/decimal.h"

namespace maskfmt::engine {

bool write_direct_fixed_decimal(const Decimal& value, const MaskAnalysis& m, const CharMaps& maps,
                                std::string& out) {
  constexpr int max_whole = max_direct_whole_digits;
  // The driver scales decimals by "%" exactly; the writer leaves them to it.
  if (!direct_maps_fit(m, maps) || m.multiplier != 0) return false;
  const int k = m.decimal_places;  // 0 to 22 for a direct_fixed mask
  const std::int64_t point = value.point;
  if (point > max_whole) return false;
  const std::string& d = value.digits;
  const auto size = static_cast<std::int64_t>(d.size());

  // v[0, total): the whole digits (placed 10^(whole - 1) down to 10^0), then k fraction digits;
  // the digit at v[i] is d[point - whole + i], zero outside d. One more place in front for a
  // carry.
  int whole = point > 0 ? static_cast<int>(point) : 0;
  int total = whole + k;
  char buf[1 + max_whole + 24];
  char* v = buf + 1;
  const std::int64_t shift = point - whole;
  {
    // v[lo, hi) comes from d, the places before and after it are zeros.
    const std::int64_t lo = std::clamp<std::int64_t>(-shift, 0, total);
    const std::int64_t hi = std::clamp<std::int64_t>(size - shift, lo, total);
    fill_short(v, '0', static_cast<std::size_t>(lo));
    copy_short(v + lo, d.data() + (shift + lo), static_cast<std::size_t>(hi - lo));
    fill_short(v + hi, '0', static_cast<std::size_t>(total - hi));
  }
  // Rounding at the last fraction figure: the digits from d[point + k] on decide.
  const std::int64_t first_dropped = point + k;
  if (first_dropped < size && !d.empty()) {
    bool up;
    if (first_dropped < 0) {
      up = false;  // below a tenth of the last figure's unit
    } else {
      const char c = d[static_cast<std::size_t>(first_dropped)];
      const bool more = first_dropped + 1 < size;  // d has no trailing zeros
      const bool odd = total > 0 && (v[total - 1] - '0') % 2 != 0;
      up = c > '5' || (c == '5' && (more || odd));
    }
    if (up) {
      int i = total - 1;
      while (i >= 0 && v[i] == '9') v[i--] = '0';
      if (i >= 0) {
        ++v[i];
      } else {
        *--v = '1';  // 99.99 → 100.00: one more whole digit
        ++whole;
        ++total;
        if (whole > max_whole) return false;
      }
    }
  }
  bool zero = true;
  for (int i = 0; i < total && zero; ++i) zero = v[i] == '0';
  const bool negative = value.negative && (!zero || maps.signed_zero);

  // The fraction: shown up to its last nonzero digit and at least the required ones.
  char f[24 + 16];
  copy_short(f, v + whole, static_cast<std::size_t>(k));
  int shown = k;
  while (shown > 0 && f[shown - 1] == '0') --shown;
  const int min_frac = m.min[idx(Scope::frac)];
  while (shown < min_frac) f[shown++] = '0';

  // The whole part without leading zeros ("0" when it has none and no fraction shows), padded
  // with zeros to the required digits.
  int first = 0;
  while (first < whole && v[first] == '0') ++first;
  const int digits = whole - first;
  const int min_whole = m.min[idx(Scope::whole)];
  char w[max_whole + 24 + 16];
  int count = 0;
  if (digits > 0 || shown == 0) {
    const int n = digits > 0 ? digits : 1;
    const int pad = n < min_whole ? min_whole - n : 0;
    count = pad + n;
    if (count > max_whole) return false;
    fill_short(w, '0', static_cast<std::size_t>(pad));
    if (digits > 0) {
      copy_short(w + pad, v + first, static_cast<std::size_t>(digits));
    } else {
      w[pad] = '0';
    }
  } else if (min_whole > 0) {
    if (min_whole > max_whole) return false;
    fill_short(w, '0', static_cast<std::size_t>(min_whole));
    count = min_whole;
  }
  write_fixed_plan({w, count, f, shown, negative}, m, maps, maps.default_currency, out);
  return true;
}

}  // namespace maskfmt::engine

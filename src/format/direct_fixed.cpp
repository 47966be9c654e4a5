// The direct writer of fixed masks ("# ##0.00", "0.###", "'Total: '$$# ##0.00", "+# ##0.00%"):
// the value is rounded as the driver rounds it, and the result is written in one pass through
// the locale's glyphs (see direct_write.cpp) instead of through the split strings and the mask
// walk.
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
// separator shows exactly when some fraction digit does. The text before the whole range and
// after the fraction is merged token by token, the same for every value but for the sign places
// and the currency: direct_prefix and direct_suffix hold it in that form.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/engine.h"
#include "values/digits.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

void add_text(std::vector<DirectItem>& items, std::string& texts, std::string_view text) {
  if (text.empty()) return;
  const auto at = static_cast<std::uint32_t>(texts.size());
  texts.append(text);
  if (!items.empty() && items.back().kind == DirectItem::Kind::text &&
      items.back().at + items.back().size == at) {
    items.back().size += static_cast<std::uint32_t>(text.size());
    return;
  }
  DirectItem item;
  item.at = at;
  item.size = static_cast<std::uint32_t>(text.size());
  items.push_back(item);
}

void add_key(std::vector<DirectItem>& items, DirectItem::Kind kind, MapKey key) {
  DirectItem item;
  item.kind = kind;
  item.key = static_cast<unsigned char>(key);
  items.push_back(item);
}

// The tokens [from, to) as merge_text writes them; false for a token the direct writer leaves to
// the driver (an exponent marker, a decimal separator, a full currency name).
bool frame_items(const MaskAnalysis& a, int from, int to, std::vector<DirectItem>& items,
                 std::string& texts) {
  const std::string_view mask = a.mask;
  for (int k = from; k < to; ++k) {
    const MaskToken& t = a.tokens[static_cast<std::size_t>(k)];
    const char c = mask[t.begin];
    switch (t.kind) {
      case TokenKind::quoted:
      case TokenKind::apostrophe:
        add_text(items, texts, quoted_text(t, mask));
        break;
      case TokenKind::exponent:
        return false;
      case TokenKind::separator:
        if (c == '.') return false;
        [[fallthrough]];  // a "$" run that opens no fraction writes a currency
      case TokenKind::currency: {
        if (t.size() >= 4) return false;
        DirectItem item;
        item.kind = DirectItem::Kind::currency;
        item.run = static_cast<unsigned char>(t.size());
        items.push_back(item);
        break;
      }
      case TokenKind::sign:
        if (c == '+') {
          add_key(items, DirectItem::Kind::plus_minus, MapKey::plus);
        } else {
          add_key(items, DirectItem::Kind::if_negative, MapKey::minus);
        }
        break;
      case TokenKind::accounting:
        add_key(items, DirectItem::Kind::if_negative, c == '(' ? MapKey::open : MapKey::close);
        break;
      case TokenKind::multiplier:
        add_key(items, DirectItem::Kind::key, t.size() == 1 ? MapKey::percent : MapKey::per_mille);
        break;
      default:  // figures and spaces outside the digit ranges, literal text
        add_text(items, texts, t.text(mask));
        break;
    }
  }
  return true;
}

// n rounded half to even to a whole number, for 0 ≤ q < 2^63 (as the driver's rounding does).
inline std::uint64_t round_even(double q) {
  const auto down = static_cast<std::uint64_t>(q);
  const double rest = q - static_cast<double>(down);  // exact
  return down + (rest > 0.5 || (rest == 0.5 && (down & 1) != 0));
}

// A float x through the mask (scaled by the multiplier already; unscaled is the value itself,
// whose text maps that round as it reads look at): the multiple of 10^-k when it is below 10^15,
// else the 15 significant digits of the rounded float (all of its shortest digits for those
// maps), as the driver takes them.
[[gnu::always_inline]] inline bool write_float(double x, double unscaled, const MaskAnalysis& m,
                                               const CharMaps& maps, std::string_view currency,
                                               std::string& out) {
  if (!std::isfinite(x)) return false;
  const double a = std::fabs(x);
  double v = a;  // the rounded float when it has more than 15 digits
  // round_even_to(x, s) with s = fl(10^-k): a value with no digits at the period is returned
  // unchanged; else the multiple n = a · fl(1 / s) rounded half to even, the result n / fl(1 / s)
  // with the sign of x.
  if (a * 0x1p-53 <= m.fixed_period) {
    const double q = a * m.fixed_reciprocal;
    // (A multiple just below 10^15 could round up to it: those take the figures path, which
    // gives the digits of n for every n below 10^15 too.)
    if (q < 999999999999999.0) {
      // Below 2^52, adding 2^52 rounds q to a whole number, ties to even (the default rounding
      // mode), and leaves that number in the low bits of the sum: no branch on the rest.
      std::uint64_t n =
          std::bit_cast<std::uint64_t>(q + 0x1p52) - std::bit_cast<std::uint64_t>(0x1p52);
      const int k = m.decimal_places;
      if (maps.round_shortest && near_tie(q, n)) [[unlikely]]
        n = shortest_tie(n, unscaled, k, multiplier_shift(m));
      std::uint64_t whole, frac;
      if (k == 2) {
        // The common case, by a constant divisor.
        whole = n / 100;
        frac = n % 100;
      } else {
        whole = divide_pow10(n, k, frac);
      }
      // A rounded zero shows no sign unless the maps keep it (-0.0 included).
      write_fixed_parts(whole, frac, k, std::signbit(x) && (n != 0 || maps.signed_zero), m, maps,
                        currency, out);
      return true;
    }
    v = static_cast<double>(round_even(q)) / m.fixed_reciprocal;
  }
  if (maps.round_shortest)
    return write_shortest_digits(unscaled, multiplier_shift(m), std::signbit(x), m, maps, currency,
                                 out);
  return write_float_digits(v, x < 0, m, maps, currency, out);
}

}  // namespace

void set_direct_fixed(MaskAnalysis& a) {
  a.direct_fixed = false;
  a.direct_group = 0;
  a.direct_prefix.clear();
  a.direct_suffix.clear();
  a.direct_text.clear();
  a.direct_frame_in_place = false;
  if (a.got_frac != '.' || a.got_exp != 0 || a.full_name || a.decimal_places < 0 || a.order_error ||
      !a.plain[idx(Scope::whole)] || !a.plain[idx(Scope::frac)]) {
    return;
  }
  const std::string_view mask = a.mask;
  const ScopeRange w = a.range[idx(Scope::whole)], f = a.range[idx(Scope::frac)];
  if (!w.has_figures() || !f.has_figures() || f.head_token != w.tail_token + 1) return;
  // The writer's buffers hold the required digits and 20 more.
  if (a.min[idx(Scope::whole)] > max_direct_whole_digits - 20) return;
  const MaskToken& point = a.tokens[static_cast<std::size_t>(w.tail_token)];
  if (point.kind != TokenKind::separator || mask[point.begin] != '.') return;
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
  std::string texts(16, '\0');
  if (!frame_items(a, 0, w.head_token, a.direct_prefix, texts) ||
      !frame_items(a, f.tail_token, static_cast<int>(a.tokens.size()), a.direct_suffix, texts)) {
    a.direct_prefix.clear();
    a.direct_suffix.clear();
    return;
  }
  texts.append(16, '\0');
  a.direct_text = std::move(texts);
  int frame_bytes = 0;
  a.direct_has_currency = false;
  for (const auto* items : {&a.direct_prefix, &a.direct_suffix}) {
    for (const DirectItem& item : *items) {
      frame_bytes += item.kind == DirectItem::Kind::text       ? static_cast<int>(item.size)
                     : item.kind == DirectItem::Kind::currency ? direct_currency_limit
                                                               : 16;
      a.direct_has_currency = a.direct_has_currency || item.kind == DirectItem::Kind::currency;
    }
  }
  a.direct_frame_in_place = frame_bytes <= direct_frame_limit;
  a.direct_group = size;
  a.direct_fixed = true;
  a.fixed_reciprocal = a.decimal_places == 0 ? 1.0 : 1.0 / a.fixed_period;
}

bool write_direct_fixed(const Number& value, const MaskAnalysis& m, const CharMaps& maps,
                        std::string& out) {
  if (!direct_maps_fit(m, maps)) return false;
  switch (value.kind()) {
    case NumberKind::float_:
    case NumberKind::percent: {
      const double x = value.real();
      return write_float(m.multiplier != 0 ? x * m.multiplier : x, x, m, maps,
                         maps.default_currency, out);
    }
    case NumberKind::integer:
      if (m.multiplier != 0) {
        // Scaled as a float, as the driver scales every integer of fewer than 16 digits; the
        // wider ones it scales exactly.
        if (value.integer_magnitude() >= 1000000000000000) return false;
        return write_float(to_float(value) * m.multiplier, to_float(value), m, maps,
                           maps.default_currency, out);
      }
      write_fixed_parts(value.integer_magnitude(), 0, 0, value.integer_negative(), m, maps,
                        maps.default_currency, out);
      return true;
    case NumberKind::money: {
      // The count of 0.00001 units rounded half to even to k fraction digits, exactly as the
      // driver rounds money. Amounts of more than 64 bits of units, more than 19 fraction
      // figures and amounts scaled by "%" take the driver.
      const Money& money = value.money();
      const int k = m.decimal_places;
      if (money.units.high != 0 || k > 19 || m.multiplier != 0) return false;
      std::uint64_t n = money.units.low;
      if (k < Money::frac_digits) {
        const std::uint64_t period = pow10_u64[Money::frac_digits - k];
        std::uint64_t rest;
        const std::uint64_t down = divide_pow10(n, Money::frac_digits - k, rest);
        n = down + (rest > period - rest || (rest == period - rest && (down & 1) != 0));
      } else {
        if (n >= 1000000000000000 / pow10_u64[k - Money::frac_digits]) return false;
        n *= pow10_u64[k - Money::frac_digits];
      }
      // Wider results the driver may round as floats (see round_money).
      if (n >= 1000000000000000) return false;
      const std::string_view code = money.currency != 0 ? money.code() : maps.default_currency;
      std::uint64_t frac;
      const std::uint64_t whole = divide_pow10(n, k, frac);
      write_fixed_parts(whole, frac, k, money.negative && (n != 0 || maps.signed_zero), m, maps,
                        code, out);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace maskfmt::engine

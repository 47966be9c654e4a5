// The writing half of the direct writer (see direct_fixed.cpp for why its text is the
// driver's): the number of a rounded value, written once through the locale's glyphs, and the
// mask's text around it.
//
// The common case, a value of at most 20 whole digits and ASCII digits in the mask's context,
// is written from right to left: the fraction digits two at a time from a table, the decimal
// separator, then the whole part in groups, three digits at a time from a table for groups of
// three, each glyph copied as 16 bytes that end where it does. Every division there is by a
// constant. Other values (digits of other scripts, the 15 significant digits of a float of
// more than 15 digits, exact decimals) are planned as digit strings and written from left to
// right.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "format/engine.h"
#include "format/short_copy.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

// "00" to "99".
constexpr std::array<char, 200> two_digits = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// "000" to "999" in the last three of four bytes, so that one 4-byte copy ending at p writes them.
constexpr std::array<char, 4000> three_digits = [] {
  std::array<char, 4000> t{};
  for (std::size_t i = 0; i < 1000; ++i) {
    t[4 * i] = '0';
    t[4 * i + 1] = static_cast<char>('0' + i / 100);
    t[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    t[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The most required whole digits the right-to-left writer takes (the rest go through a plan).
constexpr int max_fast_padding = 24;

inline int context_of(const MaskAnalysis& m) {
  return m.currency ? static_cast<int>(Context::finance) : static_cast<int>(Context::none);
}

// A key's glyph written so that it ends at p; returns where it starts.
inline char* put_right(char* p, const CharMaps& maps, int context, MapKey key) {
  const int k = static_cast<int>(key);
  std::memcpy(p - 16, maps.key_glyphs_right[context][k].data(), 16);
  return p - maps.key_glyphs[context][k].size;
}

// Copies all 16 bytes of a glyph (the buffer has the room) and keeps its size of them.
inline char* put(char* p, const CharMaps::Glyph& g) {
  std::memcpy(p, &g, sizeof g);
  return p + g.size;
}

// The `count` last decimal digits of v, leading zeros included, written so that they end at p.
inline char* put_digits_right(char* p, std::uint64_t v, int count) {
  for (; count >= 2; count -= 2) {
    p -= 2;
    std::memcpy(p, &two_digits[static_cast<std::size_t>(2 * (v % 100))], 2);
    v /= 100;
  }
  if (count > 0) *--p = static_cast<char>('0' + v % 10);
  return p;
}

// The group size a number of `digits` whole digits is written with, and the maps that write
// it: with a minimum grouping, a number of too few digits takes the maps' ungrouped copy, as
// the driver formats it.
struct Grouping {
  int size;
  const CharMaps* maps;
};
inline Grouping grouping_for(int digits, const MaskAnalysis& m, const CharMaps& maps) {
  if (maps.ungrouped != nullptr && m.groups_whole.size() >= 2 &&
      digits < m.groups_whole[0] + maps.min_grouping) {
    return {0, maps.ungrouped.get()};
  }
  return {m.direct_group, &maps};
}

// The currency text of a run, remembering the last one this thread wrote: the currency seldom
// changes from one value to the next. Registered maps are never freed or changed, so the
// remembered text stays right for its maps; the parser's marked maps, which are freed, write
// fixed texts and are not remembered.
std::string_view currency_text(const CharMaps& maps, int run, std::string_view code) {
  CurrencyQuery query;
  query.code = code;
  if (maps.fixed_currency || code.size() != 3) return get_currency(maps, run, query);
  struct Last {
    const CharMaps* maps = nullptr;
    int run = 0;
    char code[3] = {};
    std::string_view text;
  };
  thread_local Last last;
  if (last.maps == &maps && last.run == run && std::memcmp(last.code, code.data(), 3) == 0) {
    return last.text;
  }
  const std::string_view text = get_currency(maps, run, query);
  last.maps = &maps;
  last.run = run;
  std::memcpy(last.code, code.data(), 3);
  last.text = text;
  return text;
}

// The text around the number: the prefix items, the number, the suffix items, and the currency
// spacing where the driver puts it (see write_spaced_currency and insert_currency_spacing).
[[gnu::noinline]] void append_framed(std::string_view number, bool negative, const MaskAnalysis& m,
                                     const CharMaps& maps, std::string_view currency,
                                     std::string& out) {
  thread_local std::string storage;
  OutBuf buf(storage);
  const int context = context_of(m);
  const auto& keys = maps.key_glyphs[context];
  const bool spacing = !maps.currency_spacing.empty();
  std::array<std::size_t, 4> spacing_at{};
  std::size_t spacing_count = 0;
  const auto write = [&](const std::vector<DirectItem>& items) {
    for (const DirectItem& item : items) {
      switch (item.kind) {
        case DirectItem::Kind::text:
          buf.append(std::string_view(m.direct_text).substr(item.at, item.size));
          break;
        case DirectItem::Kind::key:
          buf.glyph(keys[item.key]);
          break;
        case DirectItem::Kind::plus_minus:
          buf.glyph(keys[static_cast<int>(negative ? MapKey::minus : MapKey::plus)]);
          break;
        case DirectItem::Kind::if_negative:
          if (negative) buf.glyph(keys[item.key]);
          break;
        case DirectItem::Kind::currency: {
          const std::string_view text = currency_text(maps, item.run, currency);
          if (!spacing) {
            buf.append(text);
            break;
          }
          if (digit_edge(maps, buf.view(), true) && spaced_edge(text, false)) {
            buf.append(maps.currency_spacing);
          }
          buf.append(text);
          if (spaced_edge(text, true) && spacing_count < spacing_at.size()) {
            spacing_at[spacing_count++] = buf.view().size();
          }
          break;
        }
      }
    }
  };
  write(m.direct_prefix);
  buf.append(number);
  write(m.direct_suffix);
  for (std::size_t k = spacing_count; k-- > 0;) {
    if (digit_edge(maps, buf.view().substr(spacing_at[k]), false)) {
      buf.insert(spacing_at[k], maps.currency_spacing);
    }
  }
  out.append(buf.view());
}

// The text around a number written from right to left into a buffer: the suffix items from
// `end` on, the prefix items before `start`, with room for direct_frame_limit bytes on either
// side and 16 more beyond. Returns false, with out untouched, for a currency text longer than
// direct_currency_limit.
bool append_in_place(char* start, char* end, bool negative, const MaskAnalysis& m,
                     const CharMaps& maps, std::string_view currency, std::string& out) {
  const int context = context_of(m);
  const auto& keys = maps.key_glyphs[context];
  const char* const texts = m.direct_text.data();
  char* q = end;
  for (const DirectItem& item : m.direct_suffix) {
    switch (item.kind) {
      case DirectItem::Kind::text:
        // 16 bytes at a time: the texts are padded, and the buffer has the room.
        for (std::uint32_t i = 0; i < item.size; i += 16)
          std::memcpy(q + i, texts + item.at + i, 16);
        q += item.size;
        break;
      case DirectItem::Kind::key:
        q = put(q, keys[item.key]);
        break;
      case DirectItem::Kind::plus_minus:
        q = put(q, keys[static_cast<int>(negative ? MapKey::minus : MapKey::plus)]);
        break;
      case DirectItem::Kind::if_negative:
        if (negative) q = put(q, keys[item.key]);
        break;
      case DirectItem::Kind::currency: {
        const std::string_view text = currency_text(maps, item.run, currency);
        if (text.size() > direct_currency_limit) return false;
        std::memcpy(q, text.data(), text.size());
        q += text.size();
        break;
      }
    }
  }
  char* p = start;
  for (auto it = m.direct_prefix.rbegin(); it != m.direct_prefix.rend(); ++it) {
    const DirectItem& item = *it;
    switch (item.kind) {
      case DirectItem::Kind::text: {
        // 16 bytes at a time, the last copy ending at p.
        char* const from = p - item.size;
        for (auto j = static_cast<int>(item.size); j > 0; j -= 16) {
          std::memcpy(from + j - 16, texts + item.at + j - 16, 16);
        }
        p = from;
        break;
      }
      case DirectItem::Kind::key:
        p = put_right(p, maps, context, static_cast<MapKey>(item.key));
        break;
      case DirectItem::Kind::plus_minus:
        p = put_right(p, maps, context, negative ? MapKey::minus : MapKey::plus);
        break;
      case DirectItem::Kind::if_negative:
        if (negative) p = put_right(p, maps, context, static_cast<MapKey>(item.key));
        break;
      case DirectItem::Kind::currency: {
        const std::string_view text = currency_text(maps, item.run, currency);
        if (text.size() > direct_currency_limit) return false;
        p -= text.size();
        std::memcpy(p, text.data(), text.size());
        break;
      }
    }
  }
  out.append(p, static_cast<std::size_t>(q - p));
  return true;
}

inline void finish(std::string_view number, bool negative, const MaskAnalysis& m,
                   const CharMaps& maps, std::string_view currency, std::string& out) {
  if (m.direct_prefix.empty() && m.direct_suffix.empty()) {
    out.append(number);
  } else {
    append_framed(number, negative, m, maps, currency, out);
  }
}

// write_fixed_parts for what the right-to-left writer does not take: the same digits as strings.
[[gnu::noinline]] void write_parts_planned(std::uint64_t whole, std::uint64_t frac, int shown,
                                           int pad, bool negative, const MaskAnalysis& m,
                                           const CharMaps& maps, std::string_view currency,
                                           std::string& out) {
  char f[24 + 16];
  for (int i = shown - 1; i >= 0; --i) {
    f[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  char w[max_direct_whole_digits + 24 + 16];
  int count = 0;
  if (whole != 0) {
    char digits[24] = {};  // zeroed only for the compiler, which cannot see what to_chars sets
    const int n = static_cast<int>(std::to_chars(digits, digits + 24, whole).ptr - digits);
    if (n < pad) {
      fill_short(w, '0', static_cast<std::size_t>(pad - n));
      count = pad - n;
    }
    copy_short(w + count, digits, static_cast<std::size_t>(n));
    count += n;
  } else {
    fill_short(w, '0', static_cast<std::size_t>(pad));
    count = pad;
  }
  write_fixed_plan({w, count, f, shown, negative}, m, maps, currency, out);
}

}  // namespace

namespace {

// The number from right to left, ending at p: fraction, decimal separator, whole part in groups
// of `size`, sign. It takes at most 20 whole digits, max_fast_padding zeros, a separator of at
// most 15 bytes after each, 22 fraction digits, the decimal separator and the sign
// (number_room bytes), and 16 bytes before them that a copy may touch.
constexpr int number_room = 15 + (20 + max_fast_padding) * 16 + 15 + 22;

[[gnu::always_inline]] inline char* put_number_right(char* p, std::uint64_t whole,
                                                     std::uint64_t frac, int shown, int pad,
                                                     bool negative, int size, const MaskAnalysis& m,
                                                     const CharMaps& tm, int context) {
  if (shown > 0) {
    p = put_digits_right(p, frac, shown);
    p = put_right(p, tm, context, MapKey::decimal);
  }
  if (whole != 0 || pad > 0) {
    if (size == 3) {
      for (;;) {
        if (whole < 1000 && pad <= 3) {
          // The leftmost group: the digits of whole, or the required ones if more.
          const int own = whole >= 100 ? 3 : whole >= 10 ? 2 : whole != 0 ? 1 : 0;
          std::memcpy(p - 4, &three_digits[static_cast<std::size_t>(4 * whole)], 4);
          p -= own > pad ? own : pad;
          break;
        }
        std::memcpy(p - 4, &three_digits[static_cast<std::size_t>(4 * (whole % 1000))], 4);
        p -= 3;
        whole /= 1000;
        pad -= 3;
        if (whole == 0 && pad <= 0) break;
        p = put_right(p, tm, context, MapKey::group);
      }
    } else if (size == 0) {
      const char* const digits_end = p;
      while (whole >= 100) {
        p -= 2;
        std::memcpy(p, &two_digits[static_cast<std::size_t>(2 * (whole % 100))], 2);
        whole /= 100;
      }
      if (whole >= 10) {
        p -= 2;
        std::memcpy(p, &two_digits[static_cast<std::size_t>(2 * whole)], 2);
      } else if (whole != 0) {
        *--p = static_cast<char>('0' + whole);
      }
      while (digits_end - p < pad) *--p = '0';
    } else {
      int in_group = 0;
      for (;;) {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
        --pad;
        if (whole == 0 && pad <= 0) break;
        if (++in_group == size) {
          p = put_right(p, tm, context, MapKey::group);
          in_group = 0;
        }
      }
    }
  }
  if (negative && !m.sign_whole) p = put_right(p, tm, context, MapKey::minus);
  return p;
}

// write_fixed_parts with the text around the number, or with a minimum grouping.
[[gnu::noinline]] void write_parts_framed(std::uint64_t whole, std::uint64_t frac, int shown,
                                          int pad, bool negative, const MaskAnalysis& m,
                                          const CharMaps& maps, std::string_view currency,
                                          std::string& out) {
  const int context = context_of(m);
  int size = m.direct_group;
  const CharMaps* text_maps = &maps;
  if (maps.ungrouped != nullptr) {
    const int own = whole != 0 ? digit_count(whole) : 0;
    const Grouping g = grouping_for(own > pad ? own : pad, m, maps);
    size = g.size;
    text_maps = g.maps;
  }
  const CharMaps& tm = *text_maps;
  // The text around the number may take direct_frame_limit bytes on either side, and copies 16
  // bytes beyond those.
  char buf[16 + direct_frame_limit + number_room + direct_frame_limit + 16];
  char* const end = buf + 16 + direct_frame_limit + number_room;
  char* const p = put_number_right(end, whole, frac, shown, pad, negative, size, m, tm, context);
  if (m.direct_prefix.empty() && m.direct_suffix.empty()) {
    out.append(p, static_cast<std::size_t>(end - p));
    return;
  }
  if (m.direct_frame_in_place && (!m.direct_has_currency || tm.currency_spacing.empty()) &&
      append_in_place(p, end, negative, m, tm, currency, out)) {
    return;
  }
  append_framed(std::string_view(p, static_cast<std::size_t>(end - p)), negative, m, tm, currency,
                out);
}

}  // namespace

namespace {

[[gnu::always_inline]] inline void fixed_parts(std::uint64_t whole, std::uint64_t frac, int k,
                                               bool negative, const MaskAnalysis& m,
                                               const CharMaps& maps, std::string_view currency,
                                               std::string& out) {
  // The fraction shows its digits up to the last nonzero one, at least the required ones.
  const int min_frac = m.min[idx(Scope::frac)];
  int shown = k;
  while (shown > min_frac && frac % 10 == 0) {
    frac /= 10;
    --shown;
  }
  if (shown < min_frac) shown = min_frac;  // an integer (k = 0, frac = 0): zeros
  // The whole part: no digit for a zero before a shown fraction, and at least the required
  // digits.
  int pad = m.min[idx(Scope::whole)];
  if (whole == 0 && shown == 0 && pad < 1) pad = 1;
  const int context = context_of(m);
  if (!maps.ascii_digits[context] || pad > max_fast_padding) {
    write_parts_planned(whole, frac, shown, pad, negative, m, maps, currency, out);
    return;
  }
  if (maps.ungrouped != nullptr || !m.direct_prefix.empty() || !m.direct_suffix.empty()) {
    write_parts_framed(whole, frac, shown, pad, negative, m, maps, currency, out);
    return;
  }
  // The number alone, the common case.
  char buf[16 + number_room];
  char* const end = buf + sizeof buf;
  char* const p =
      put_number_right(end, whole, frac, shown, pad, negative, m.direct_group, m, maps, context);
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace

void write_fixed_parts(std::uint64_t whole, std::uint64_t frac, int k, bool negative,
                       const MaskAnalysis& m, const CharMaps& maps, std::string_view currency,
                       std::string& out) {
  fixed_parts(whole, frac, k, negative, m, maps, currency, out);
}

bool write_direct_integer(std::uint64_t magnitude, bool negative, const MaskAnalysis& m,
                          const CharMaps& maps, std::string& out) {
  if (!direct_maps_fit(m, maps)) return false;
  fixed_parts(magnitude, 0, 0, negative, m, maps, maps.default_currency, out);
  return true;
}

void write_fixed_plan(const FixedPlan& plan, const MaskAnalysis& m, const CharMaps& maps,
                      std::string_view currency, std::string& out) {
  const int context = context_of(m);
  const Grouping grouping = grouping_for(plan.count, m, maps);
  const int size = grouping.size;
  const CharMaps& tm = *grouping.maps;
  const int count = plan.count, shown = plan.shown;
  const char* const w = plan.w;
  const char* const f = plan.f;

  // Every item is written as a 16-byte copy: sign, digit runs, separators, point, fraction.
  // Numbers of up to 48 whole digits are written on the stack, longer ones in this thread's
  // buffer.
  constexpr std::size_t stack_bound = 16 * (2 * 48 + 24 + 4);
  char local[stack_bound];
  thread_local std::string storage;
  const std::size_t bound =
      16 * (2 * static_cast<std::size_t>(count) + static_cast<std::size_t>(shown) + 4);
  char* start = local;
  if (bound > stack_bound) {
    if (storage.size() < bound) storage.resize(bound);
    start = storage.data();
  }
  char* p = start;
  const auto& keys = tm.key_glyphs[context];
  if (plan.negative && !m.sign_whole) p = put(p, keys[static_cast<int>(MapKey::minus)]);
  const CharMaps::Glyph& group = keys[static_cast<int>(MapKey::group)];
  if (tm.ascii_digits[context] && size <= 16) {
    // The digits are themselves: runs of them between separators, 16 bytes copied at a time.
    // The first run: groups of three by a constant divisor, other sizes by the mask's.
    const int run = count == 0  ? 0
                    : size == 3 ? (count - 1) % 3 + 1
                    : size > 0  ? (count - 1) % size + 1
                                : count;
    std::memcpy(p, w, 16);
    if (run > 16) copy_short(p + 16, w + 16, static_cast<std::size_t>(run - 16));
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
    const auto& glyphs = tm.glyphs[context];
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
  finish(std::string_view(start, static_cast<std::size_t>(p - start)), plan.negative, m, tm,
         currency, out);
}

}  // namespace maskfmt::engine

// What the parser needs of a locale: the marked copy of its character maps, the texts accepted
// for each mapped character, and the index of its currency texts.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "format/parse.h"

namespace maskfmt::engine {

namespace {

// The code point of the UTF-8 character at s[i] and its length; an invalid byte counts as one
// character of its own value.
char32_t code_point_at(std::string_view s, std::size_t i, int& length) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  const std::size_t left = s.size() - i;
  const auto cont = [&](std::size_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF && cont(1)) {
    length = 2;
    return (static_cast<char32_t>(c & 0x1F) << 6) | (b(1) & 0x3F);
  }
  if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
    length = 3;
    return (static_cast<char32_t>(c & 0x0F) << 12) | (static_cast<char32_t>(b(1) & 0x3F) << 6) |
           (b(2) & 0x3F);
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    length = 4;
    return (static_cast<char32_t>(c & 0x07) << 18) | (static_cast<char32_t>(b(1) & 0x3F) << 12) |
           (static_cast<char32_t>(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
  length = 1;
  return c;
}

bool is_bidi_mark(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F;
}

// Characters a message shows as U+XXXX: controls, blanks other than the space, bidi marks.
bool is_invisible(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xA0 ||
         (cp >= 0x2000 && cp <= 0x200F) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         is_bidi_mark(cp) || cp >= 0xF0000;  // and the private-use planes
}

std::string without_bidi_marks(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    int len;
    const char32_t cp = code_point_at(s, i, len);
    if (!is_bidi_mark(cp)) out.append(s.substr(i, static_cast<std::size_t>(len)));
    i += static_cast<std::size_t>(len);
  }
  return out;
}

void add_accepted(std::vector<std::string>& list, std::string text) {
  if (text.empty()) return;
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// The digit of each last byte, where the own digits of context c are alike (see ParseLocale).
void fill_digit_index(ParseLocale& pl, int c) {
  std::array<std::int8_t, 256>& of_last = pl.digit_of_last[c];
  of_last.fill(-1);
  pl.digit_size[c] = 0;
  const auto& accepted = pl.accepted[c];
  if (accepted[0].empty()) return;
  const std::string& zero = accepted[0][0];
  const std::size_t size = zero.size();
  for (int d = 0; d <= 9; ++d) {
    if (accepted[d].empty()) return;
    const std::string& own = accepted[d][0];
    if (own.size() != size || own.compare(0, size - 1, zero, 0, size - 1) != 0) return;
    std::int8_t& slot = of_last[static_cast<unsigned char>(own.back())];
    if (slot >= 0) return;
    slot = static_cast<std::int8_t>(d);
  }
  pl.digit_size[c] = static_cast<int>(size);
}

void fill_accepted(ParseLocale& pl) {
  const CharMaps& maps = *pl.maps;
  for (int c = 0; c < 3; ++c) {
    for (int key = 0; key < map_key_count; ++key) {
      std::vector<std::string>& list = pl.accepted[c][key];
      const std::string_view own = maps.localize(static_cast<Context>(c), key);
      add_accepted(list, std::string(own));
      const auto k = static_cast<MapKey>(key);
      if (key <= static_cast<int>(MapKey::d9)) {
        // ASCII digits too, except in the superscript exponent.
        if (c != static_cast<int>(Context::superscript)) {
          add_accepted(list, std::string(1, static_cast<char>('0' + key)));
        }
        continue;
      }
      const auto plain = [&](std::initializer_list<std::string_view> more) {
        add_accepted(list, without_bidi_marks(own));
        for (std::string_view m : more) add_accepted(list, std::string(m));
      };
      switch (k) {
        case MapKey::minus:
          if (c != static_cast<int>(Context::superscript)) plain({"-", "\u2212"});
          break;
        case MapKey::plus:
          if (c != static_cast<int>(Context::superscript)) plain({"+"});
          break;
        case MapKey::percent:
          plain({"%"});
          break;
        case MapKey::per_mille:
          plain({"\u2030"});
          break;
        case MapKey::exponent:
          plain({"E", "e"});
          break;
        case MapKey::times:
          plain({"\u00D7"});
          break;
        default:
          break;
      }
    }
    const std::string_view group =
        maps.localize(static_cast<Context>(c), static_cast<int>(MapKey::group));
    pl.blank_group[c] = !group.empty() && blank_length(group, 0) == static_cast<int>(group.size());
    pl.ascii_digits[c] = true;
    for (int d = 0; d <= 9; ++d) {
      pl.ascii_digits[c] =
          pl.ascii_digits[c] && pl.accepted[c][d][0] == std::string(1, static_cast<char>('0' + d));
    }
    fill_digit_index(pl, c);
  }
}

// The marked copy: every key text of every table becomes the marker of its context and key,
// the currency texts become the currency markers; "#" stays empty and the texts of
// not-a-number and infinity stay as they are (escaped, as literal text is).
void fill_marked(ParseLocale& pl) {
  CharMaps& m = pl.marked;
  m = *pl.maps;
  CharTable* tables[3] = {&m.default_, &m.finance, &m.superscript};
  for (int c = 0; c < 3; ++c) {
    for (int key = 0; key < map_key_count; ++key) {
      if (key == static_cast<int>(MapKey::hash)) continue;
      // Every key has a default text (the mask character itself when the table has none).
      if (c == 0 || tables[c]->present[key]) {
        tables[c]->set(static_cast<MapKey>(key), marker_text(c * 32 + key));
      }
    }
  }
  m.fixed_currency = true;
  for (int size = 1; size <= 4; ++size) {
    m.fixed_texts[static_cast<std::size_t>(size - 1)] = marker_text(currency_marker + size - 1);
  }
  // Markers stand for any separator text; the skeleton leaves out the group separators that
  // minimum grouping leaves out, and has the currency spacing where format puts it (decided
  // on the real currency texts).
  m.by_currency.clear();
  m.text_maps = pl.maps;
  m.escape_literals = true;
  m.nan = escape_marker_bytes(m.nan);
  m.inf = escape_marker_bytes(m.inf);
  m.resolve();
  if (m.ungrouped) m.ungrouped = ungrouped_copy(m);
}

void fill_currencies(ParseLocale& pl) {
  const CharMaps& maps = *pl.maps;
  std::array<std::map<std::string, std::vector<int>>, 4> by_text;
  const auto add = [&](int size, std::string_view text, int code) {
    if (text.empty()) return;
    std::vector<int>& codes = by_text[static_cast<std::size_t>(size - 1)][std::string(text)];
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  pl.default_code = maps.default_currency;
  pl.default_currency = currency_index(maps.default_currency);
  if (maps.fixed_currency) {
    // The test locale writes the same texts for every currency: they name none.
    pl.default_currency = 0;
    for (int size = 1; size <= 4; ++size) {
      add(size, maps.fixed_texts[static_cast<std::size_t>(size - 1)], 0);
    }
  } else if (maps.currency_names != nullptr) {
    // Every currency a money value can hold, and the locale's own (which a value without
    // currency shows).
    std::vector<std::pair<std::string, int>> codes;
    for (int i = 1; i <= currency_count; ++i) codes.emplace_back(currency_code(i), i);
    if (pl.default_currency == 0 && !maps.default_currency.empty()) {
      codes.emplace_back(maps.default_currency, 0);
    }
    for (const auto& [code, index] : codes) {
      if (currency_entry(maps, code) == nullptr) continue;
      for (int size = 1; size <= 3; ++size) add(size, currency_text(pl, size, code), index);
      for (std::string_view form : currency_name_forms(pl, code)) add(4, form, index);
    }
  }
  for (std::size_t s = 0; s < 4; ++s) {
    std::vector<CurrencyText>& list = pl.currency[s];
    for (auto& [text, codes] : by_text[s]) list.push_back({text, std::move(codes)});
    // std::map orders std::string keys as unsigned bytes, so texts sharing a first byte are
    // adjacent.
    std::uint32_t i = 0;
    for (int b = 0; b <= 256; ++b) {
      while (i < list.size() && static_cast<unsigned char>(list[i].text[0]) < b) ++i;
      pl.first[s][static_cast<std::size_t>(b)] = i;
    }
  }
}

std::unique_ptr<ParseLocale> make_parse_locale(const CharMaps& maps) {
  auto pl = std::make_unique<ParseLocale>();
  pl->maps = &maps;
  fill_accepted(*pl);
  fill_marked(*pl);
  fill_currencies(*pl);
  return pl;
}

}  // namespace

std::string marker_text(int k) {
  return {static_cast<char>(marker_byte), static_cast<char>(0x80 + k)};
}

int marker_at(std::string_view s, std::size_t i) {
  if (i + 2 > s.size() || static_cast<unsigned char>(s[i]) != marker_byte) return -1;
  const int k = static_cast<unsigned char>(s[i + 1]) - 0x80;
  if (k < 0 || k >= marker_count) return -1;
  if (k < currency_marker && k % 32 >= map_key_count) return -1;
  return k;
}

int blank_length(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const char c = s[i];
  if (c == '\t' || c == '\r' || c == '\n') return 1;
  return indentation_length(s, i);
}

const ParseLocale& parse_locale_for(const CharMaps& maps) {
  thread_local const ParseLocale* last = nullptr;
  if (last != nullptr && last->maps == &maps) return *last;
  static std::mutex mutex;
  static std::map<const CharMaps*, std::unique_ptr<ParseLocale>> cache;
  std::lock_guard lock(mutex);
  // Character maps are never freed, so their address names them for the whole run.
  auto it = cache.find(&maps);
  if (it == cache.end()) it = cache.emplace(&maps, make_parse_locale(maps)).first;
  last = it->second.get();
  return *last;
}

std::string_view currency_text(const ParseLocale& pl, int size, std::string_view code) {
  const CharMaps& maps = *pl.maps;
  if (size > 4) size = 4;
  if (maps.fixed_currency) return maps.fixed_texts[static_cast<std::size_t>(size - 1)];
  const CurrencyEntry* entry = currency_entry(maps, code);
  if (entry == nullptr) return {};
  return currency_text_of(*entry, size, std::nullopt);
}

std::string_view currency_name_text(const ParseLocale& pl, std::string_view code,
                                    std::optional<Plural> category) {
  const CharMaps& maps = *pl.maps;
  if (maps.fixed_currency) return maps.fixed_texts[3];
  const CurrencyEntry* entry = currency_entry(maps, code);
  if (entry == nullptr) return {};
  return currency_text_of(*entry, 4, category);
}

std::vector<std::string_view> currency_name_forms(const ParseLocale& pl, std::string_view code) {
  std::vector<std::string_view> forms;
  const CharMaps& maps = *pl.maps;
  if (maps.fixed_currency) {
    forms.push_back(maps.fixed_texts[3]);
    return forms;
  }
  const CurrencyEntry* entry = currency_entry(maps, code);
  if (entry == nullptr) return forms;
  for (CurrencyKey k : {CurrencyKey::zero, CurrencyKey::one, CurrencyKey::two, CurrencyKey::few,
                        CurrencyKey::many, CurrencyKey::other, CurrencyKey::name}) {
    if (const auto text = entry->get(k)) {
      if (std::find(forms.begin(), forms.end(), *text) == forms.end()) forms.push_back(*text);
    }
  }
  if (forms.empty()) forms.push_back(entry->code());
  return forms;
}

std::string quote_text(std::string_view text) {
  std::string out;
  bool open = false;
  for (std::size_t i = 0; i < text.size();) {
    int len;
    const char32_t cp = code_point_at(text, i, len);
    if (is_invisible(cp)) {
      if (open) out += '\'';
      open = false;
      if (!out.empty()) out += ' ';
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      if (!open) {
        if (!out.empty()) out += ' ';
        out += '\'';
      }
      open = true;
      out.append(text.substr(i, static_cast<std::size_t>(len)));
    }
    i += static_cast<std::size_t>(len);
  }
  if (open) out += '\'';
  return out;
}

std::string describe_key(const ParseLocale& pl, int context, int key) {
  if (key <= static_cast<int>(MapKey::d9)) return "a digit";
  const std::string text = quote_text(pl.maps->localize(static_cast<Context>(context), key));
  switch (static_cast<MapKey>(key)) {
    case MapKey::decimal:
      return "the decimal separator " + text;
    case MapKey::exponent:
      return "the exponent symbol " + text;
    case MapKey::group:
      return "the group separator " + text;
    case MapKey::minus:
      return "the minus sign " + text;
    case MapKey::plus:
      return "the plus sign " + text;
    case MapKey::percent:
      return "the percent sign " + text;
    case MapKey::per_mille:
      return "the permille sign " + text;
    case MapKey::times:
      return "the multiplication sign " + text;
    default:
      return text;
  }
}

}  // namespace maskfmt::engine

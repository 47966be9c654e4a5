// Character maps: building them from the locale tables, the built-in `testing` maps, the
// process-wide cache and the currency texts.
#include "format/charmap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

#include "locale/pack.h"
#include "locale/plural_text.h"

namespace maskfmt::engine {

namespace {

constexpr std::string_view key_texts[map_key_count] = {
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    ".",
    "E",
    " ",
    "-",
    "+",
    "%",
    "\xE2\x80\xB0",  // ‰
    "x",
    "#",
    "(",
    ")",
};

// The superscript table, the same for every locale: "0⁰1¹2²3³4⁴5⁵6⁶7⁷8⁸9⁹+⁺-⁻(⁽)⁾".
void fill_superscript(CharTable& t) {
  static constexpr std::string_view digits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  for (int d = 0; d < 10; ++d) t.set(static_cast<MapKey>(d), digits[d]);
  t.set(MapKey::plus, "⁺");
  t.set(MapKey::minus, "⁻");
  t.set(MapKey::open, "⁽");
  t.set(MapKey::close, "⁾");
}

// The engine's own test locale: plain symbols with "'" as group separator, and a finance table
// that differs from `default` in digits (double-struck), decimal and group separator, so that
// the output shows which table served. Its data holds the same symbols and no named formats.
std::unique_ptr<ResolvedLocale> make_testing() {
  auto r = std::make_unique<ResolvedLocale>();
  LocaleData& data = r->data;
  data.key = "testing";
  data.numbering_system = "latn";
  data.currency = "USD";
  data.digits = data.fin_digits = builtin_numbering_systems().find("latn");
  CharMaps* m = &r->maps;
  m->name = "testing";
  CharTable& d = m->default_;
  for (int i = 0; i < 10; ++i) d.set(static_cast<MapKey>(i), key_texts[i]);
  d.set(MapKey::decimal, ".");
  d.set(MapKey::exponent, "E");
  d.set(MapKey::times, "×");
  d.set(MapKey::group, "'");
  d.set(MapKey::plus, "+");
  d.set(MapKey::minus, "-");
  d.set(MapKey::open, "(");
  d.set(MapKey::close, ")");
  d.set(MapKey::percent, "%");
  d.set(MapKey::per_mille, "‰");
  d.set(MapKey::hash, "");
  m->nan = "NaN";
  m->inf = "INF";

  static constexpr std::string_view mathdbl[10] = {"𝟘", "𝟙", "𝟚", "𝟛", "𝟜",
                                                   "𝟝", "𝟞", "𝟟", "𝟠", "𝟡"};
  for (int i = 0; i < 10; ++i) m->finance.set(static_cast<MapKey>(i), mathdbl[i]);
  m->finance.set(MapKey::decimal, ",");
  m->finance.set(MapKey::group, ".");
  fill_superscript(m->superscript);

  m->fixed_currency = true;
  m->fixed_texts = {"¥", "CN¥", "CNY", "Chinese yuan"};
  m->default_currency = "USD";
  m->resolve();

  const std::pair<SymbolKey, MapKey> symbols[] = {
      {SymbolKey::decimal, MapKey::decimal},
      {SymbolKey::group, MapKey::group},
      {SymbolKey::percent_sign, MapKey::percent},
      {SymbolKey::plus_sign, MapKey::plus},
      {SymbolKey::minus_sign, MapKey::minus},
      {SymbolKey::exponential, MapKey::exponent},
      {SymbolKey::superscripting_exponent, MapKey::times},
      {SymbolKey::per_mille, MapKey::per_mille},
  };
  for (const auto& [symbol, key] : symbols) {
    data.symbols.set(symbol, std::string(m->localize(Context::none, static_cast<int>(key))));
  }
  data.symbols.set(SymbolKey::nan, m->nan);
  data.symbols.set(SymbolKey::infinity, m->inf);
  return r;
}

// The ten digits of a numbering-system row, or nullptr when it is not a digits row.
const NumberingSystem* digits_row(const NumberingSystem* row) {
  return row != nullptr && row->kind == NumberingKind::digits ? row : nullptr;
}

// Fills the maps of a locale from its data.
void fill_maps(CharMaps& m, const LocaleData& data) {
  const NumberingSystem* dig = digits_row(data.digits);
  if (dig == nullptr) {
    // A spell-out or algorithmic system has no digits to write; no built-in locale uses one.
    raise(
        ErrorCode::unknown_locale, Category::user,
        "Numbering system " + data.numbering_system + " of locale " + data.key + " has no digits");
  }
  // The finance variant when it is a digits row; else the locale's own digits.
  const NumberingSystem* fin = digits_row(data.fin_digits);
  if (fin == nullptr) fin = dig;
  const SymbolTable& sym = data.symbols;

  m.name = data.key;
  CharTable& d = m.default_;
  for (int i = 0; i < 10; ++i) {
    d.set(static_cast<MapKey>(i), dig->digit(i));
    m.finance.set(static_cast<MapKey>(i), fin->digit(i));
  }
  d.set(MapKey::decimal, sym.get(SymbolKey::decimal));
  d.set(MapKey::exponent, sym.get(SymbolKey::exponential));
  d.set(MapKey::group, sym.get(SymbolKey::group));
  d.set(MapKey::minus, sym.get(SymbolKey::minus_sign));
  d.set(MapKey::plus, sym.get(SymbolKey::plus_sign));
  d.set(MapKey::percent, sym.get(SymbolKey::percent_sign));
  d.set(MapKey::per_mille, sym.get(SymbolKey::per_mille));
  d.set(MapKey::times, sym.get(SymbolKey::superscripting_exponent));
  d.set(MapKey::hash, "");
  m.nan = sym.get(SymbolKey::nan);
  m.inf = sym.get(SymbolKey::infinity);
  // Masks with a currency run read the finance table first: the separators of money go there.
  if (!data.currency_decimal.empty()) m.finance.set(MapKey::decimal, data.currency_decimal);
  if (!data.currency_group.empty()) m.finance.set(MapKey::group, data.currency_group);
  fill_superscript(m.superscript);

  m.currency_names = data.currency_names;
  m.plural = data.plural;
  m.plural_rules = data.plural_rules;
  m.default_currency = data.currency;
  m.currency_spacing = data.currency_spacing;
  m.resolve();
  m.min_grouping = data.min_grouping;
  m.signed_zero = data.signed_zero;
  m.unnamed_currency_code = data.unnamed_currency_code;
  if (m.min_grouping > 1) m.ungrouped = ungrouped_copy(m);
  for (const LocaleData::CurrencySeparators& seps : data.currency_separators) {
    auto variant = std::make_shared<CharMaps>(m);
    variant->by_currency.clear();
    if (!seps.decimal.empty()) variant->finance.set(MapKey::decimal, seps.decimal);
    if (!seps.group.empty()) variant->finance.set(MapKey::group, seps.group);
    variant->resolve();
    if (variant->ungrouped) variant->ungrouped = ungrouped_copy(*variant);
    m.by_currency.emplace_back(seps.code, std::move(variant));
  }
}

// The registry of resolved locales. Entries are never removed or replaced, so pointers handed
// out stay valid; a thread keeps the last maps it used to skip the lock on repeated calls for
// the same locale name.
struct Registry {
  std::shared_mutex mutex;
  std::map<std::string, std::unique_ptr<ResolvedLocale>, KeyLess> locales;

  Registry() { locales.emplace("testing", make_testing()); }
};

Registry& registry() {
  static Registry r;
  return r;
}

const ResolvedLocale* registered(std::string_view key) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  const auto it = r.locales.find(key);
  return it == r.locales.end() ? nullptr : it->second.get();
}

struct LastUsed {
  std::string name;
  const CharMaps* maps = nullptr;
};
thread_local LastUsed last_used;

const CharMaps* cached(std::string_view locale) {
  if (last_used.maps != nullptr && key_equal(last_used.name, locale)) return last_used.maps;
  const ResolvedLocale* r = registered(locale);
  if (r == nullptr) return nullptr;
  last_used.name = locale;
  last_used.maps = &r->maps;
  return last_used.maps;
}

}  // namespace

namespace {

constexpr std::array<signed char, 256> make_key_table() {
  std::array<signed char, 256> t{};
  for (auto& k : t) k = -1;
  for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<signed char>(d);
  t['.'] = static_cast<signed char>(MapKey::decimal);
  t['E'] = static_cast<signed char>(MapKey::exponent);
  t[' '] = static_cast<signed char>(MapKey::group);
  t['-'] = static_cast<signed char>(MapKey::minus);
  t['+'] = static_cast<signed char>(MapKey::plus);
  t['%'] = static_cast<signed char>(MapKey::percent);
  t['x'] = static_cast<signed char>(MapKey::times);
  t['#'] = static_cast<signed char>(MapKey::hash);
  t['('] = static_cast<signed char>(MapKey::open);
  t[')'] = static_cast<signed char>(MapKey::close);
  return t;
}
constexpr std::array<signed char, 256> key_table = make_key_table();

}  // namespace

int map_key_of(char c) {
  return key_table[static_cast<unsigned char>(c)];
}

std::string_view map_key_text(int key) {
  return key_texts[key];
}

void ensure_locale_data() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (locale_record().list() == nullptr) install_locale_data();
  });
}

const ResolvedLocale* find_resolved_locale(std::string_view key) {
  if (const ResolvedLocale* r = registered(key)) return r;
  std::optional<LocaleData> data = builtin_locale_data(key);
  if (!data) {
    // A locale of the pack, read on its first use; nobody pays for the others.
    const LocalePack* pack = LocalePack::instance();
    if (pack == nullptr || pack->find(key).empty()) return nullptr;
    data = pack->load(key);
  }
  auto made = std::make_unique<ResolvedLocale>();
  made->data = std::move(*data);
  fill_maps(made->maps, made->data);
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // Another thread may have resolved the same locale meanwhile: the first registered one wins.
  // It is registered under its own key, which every spelling of it finds.
  const auto [it, inserted] = r.locales.emplace(made->data.key, std::move(made));
  return it->second.get();
}

const ResolvedLocale* registered_locale(std::string_view key) {
  return registered(key);
}

const ResolvedLocale* define_resolved_locale(LocaleData data) {
  if (builtin_locales().find(data.key) != nullptr) {
    raise(ErrorCode::bad_argument, Category::user,
          "Locale " + data.key + " is a built-in locale and cannot be defined");
  }
  auto made = std::make_unique<ResolvedLocale>();
  made->data = std::move(data);
  fill_maps(made->maps, made->data);
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  const auto [it, inserted] = r.locales.emplace(made->data.key, std::move(made));
  if (!inserted) {
    raise(ErrorCode::bad_argument, Category::user,
          "Locale " + it->first + " is already defined or in use");
  }
  return it->second.get();
}

const CharMaps& build_charmap(std::string_view locale) {
  const ResolvedLocale* r = find_resolved_locale(locale);
  // Any other spelling of a locale ("de_CH.UTF-8", "sr_RS@latin") means the locale that
  // Locale::get finds for it.
  if (r == nullptr && !locale.empty()) {
    try {
      r = &resolved_of(Locale::get(locale));
    } catch (const Error&) {
      r = nullptr;  // the engine's own message below
    }
  }
  if (r == nullptr) {
    raise(ErrorCode::unknown_locale, Category::user, "Unsupported locale " + std::string(locale));
  }
  return r->maps;
}

const ResolvedLocale& resolved_for(std::string_view locale) {
  const ResolvedLocale* r = find_resolved_locale(locale);
  if (r == nullptr) {
    raise(ErrorCode::unknown_locale, Category::user, "Unsupported locale " + std::string(locale));
  }
  return *r;
}

const CharMaps& charmaps_for(std::string_view locale) {
  if (const CharMaps* m = cached(locale)) return *m;
  return build_charmap(locale);
}

const CharMaps& update_charmap() {
  ensure_locale_data();
  return charmaps_for(locale_record().locale());
}

std::optional<Plural> plural_category(const CharMaps& maps, const CurrencyQuery& query) {
  // Not-a-number and infinity have no plural operands: they take the general form.
  if ((maps.plural == nullptr && maps.plural_rules == nullptr) || query.special) return {};
  PluralOperands op;
  op.n = query.n;
  op.i = query.i;
  op.v = query.visible_fraction;
  op.c = op.e = query.base;
  return maps.plural != nullptr ? maps.plural(op) : maps.plural_rules->select(op);
}

std::optional<std::string_view> currency_name_form(const CurrencyEntry& entry,
                                                   std::optional<Plural> category) {
  std::optional<std::string_view> text;
  if (category) text = entry.get(plural_key(*category));
  if (!text) text = entry.get(CurrencyKey::other);
  if (!text) text = entry.get(CurrencyKey::name);
  return text;
}

const CurrencyEntry* currency_entry(const CharMaps& maps, std::string_view code) {
  const CurrencyEntry* entry =
      maps.currency_names != nullptr ? maps.currency_names->find(code) : nullptr;
  if (entry != nullptr || !maps.unnamed_currency_code) return entry;
  // Entries without names, one per code of the currency list, made once.
  static const std::array<CurrencyEntry, currency_count + 1> bare = [] {
    std::array<CurrencyEntry, currency_count + 1> entries{};
    for (int i = 1; i <= currency_count; ++i) {
      std::memcpy(entries[static_cast<std::size_t>(i)].code_, currency_code(i).data(), 3);
    }
    return entries;
  }();
  const int index = currency_index(code);
  return index == 0 ? nullptr : &bare[static_cast<std::size_t>(index)];
}

std::string_view get_currency(const CharMaps& maps, int size, const CurrencyQuery& query) {
  if (size > 4) size = 4;  // a longer run shows the full name, the longest form there is
  if (maps.fixed_currency) return maps.fixed_texts[size - 1];
  // The entry this thread found last: formatting many amounts in one currency looks it up once.
  // Tables and maps are never replaced, so the remembered entry stays right for its key.
  struct LastEntry {
    const CharMaps* maps = nullptr;
    char code[4] = {};
    const CurrencyEntry* entry = nullptr;
  };
  thread_local LastEntry last;
  const CurrencyEntry* entry;
  if (last.maps == &maps && query.code.size() == 3 && last.entry != nullptr &&
      std::memcmp(query.code.data(), last.code, 3) == 0) {
    entry = last.entry;
  } else {
    entry = currency_entry(maps, query.code);
    if (entry != nullptr && query.code.size() == 3) {
      last.maps = &maps;
      std::memcpy(last.code, query.code.data(), 3);
      last.entry = entry;
    }
  }
  if (entry == nullptr) {
    raise(ErrorCode::unknown_currency, Category::user,
          "Currency " + std::string(query.code) + " has no names in locale " + maps.name);
  }
  return currency_text_of(*entry, size,
                          size == 4 ? plural_category(maps, query) : std::optional<Plural>());
}

std::string_view currency_text_of(const CurrencyEntry& entry, int size,
                                  std::optional<Plural> category) {
  std::optional<std::string_view> text;
  switch (size) {
    case 1:
      text = entry.get(CurrencyKey::char_);
      if (!text) text = entry.get(CurrencyKey::std_);
      break;
    case 2:
      text = entry.get(CurrencyKey::std_);
      break;
    case 3:
      break;
    default:
      // An entry without any name form (ar BGL) shows the code rather than nothing.
      text = currency_name_form(entry, category);
      break;
  }
  return text ? *text : entry.code();
}

void CharMaps::resolve() {
  const CharTable* first[3] = {nullptr, &finance, &superscript};
  for (int c = 0; c < 3; ++c) {
    for (int key = 0; key < map_key_count; ++key) {
      const CharTable* t = first[c];
      if (t != nullptr && t->present[key]) {
        resolved[c][key] = t->value[key];
      } else if (default_.present[key]) {
        resolved[c][key] = default_.value[key];
      } else {
        resolved[c][key] = map_key_text(key);
      }
    }
    const auto fill = [](Glyph& g, std::string_view text) {
      if (text.size() > Glyph::max_size) {
        g.size = Glyph::too_long;
      } else {
        std::copy(text.begin(), text.end(), g.bytes);
        g.size = static_cast<unsigned char>(text.size());
      }
    };
    for (int key = 0; key < map_key_count; ++key) {
      const std::string_view text = resolved[c][key];
      fill(key_glyphs[c][key], text);
      auto& right = key_glyphs_right[c][key];
      right.fill('\0');
      if (text.size() <= Glyph::max_size)
        std::copy(text.begin(), text.end(), right.end() - text.size());
    }
    for (int ch = 0; ch < 128; ++ch) {
      const char as_char = static_cast<char>(ch);
      const int key = map_key_of(as_char);
      fill(glyphs[c][ch], key >= 0 ? resolved[c][key] : std::string_view(&as_char, 1));
    }
    single_byte_digits[c] = true;
    for (const char ch : std::string_view("0123456789# ")) {
      const Glyph& g = glyphs[c][static_cast<unsigned char>(ch)];
      single_byte_digits[c] =
          single_byte_digits[c] && g.size <= 1 && (g.size == 0 || g.bytes[0] != 0);
      digit_bytes[c][static_cast<unsigned char>(ch)] = g.size == 1 ? g.bytes[0] : '\0';
    }
    ascii_digits[c] = true;
    for (int d = 0; d < 10; ++d) {
      ascii_digits[c] = ascii_digits[c] && resolved[c][d] == std::string_view(&"0123456789"[d], 1);
    }
    if (c == 0) latin_digits = ascii_digits[0];
    all_short[c] = true;
    for (const Glyph& g : glyphs[c]) all_short[c] = all_short[c] && g.size != Glyph::too_long;
  }
}

std::shared_ptr<const CharMaps> ungrouped_copy(const CharMaps& maps) {
  auto copy = std::make_shared<CharMaps>(maps);
  copy->ungrouped = nullptr;
  copy->min_grouping = 1;
  copy->default_.set(MapKey::group, "");
  if (copy->finance.present[static_cast<int>(MapKey::group)]) copy->finance.set(MapKey::group, "");
  if (copy->superscript.present[static_cast<int>(MapKey::group)])
    copy->superscript.set(MapKey::group, "");
  copy->resolve();
  return copy;
}

std::string_view localize_char(const CharMaps& maps, Context context, char c) {
  const int key = map_key_of(c);
  if (key < 0) return {};
  return maps.localize(context, key);
}

std::string escape_marker_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (static_cast<unsigned char>(c) == marker_byte) out += c;
  }
  return out;
}

}  // namespace maskfmt::engine

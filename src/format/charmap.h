// Character maps: the localized text of every mask character a locale writes ("." → its decimal
// separator, " " → its group separator, "0"…"9" → its digits, "$" → its currency texts), built
// once per locale from its data and kept, with that data, in a process-wide registry of
// resolved locales that only grows.
//
// A locale has three tables: `default` (always consulted), `finance` (consulted first where the
// mask has a currency run) and `superscript` (consulted first for the exponent after "x").
// Localizing a character looks in the context table, then in `default`, else yields the
// character itself.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "locale/locale_data.h"
#include "locale/record.h"
#include "maskfmt/number.h"

namespace maskfmt::engine {

// The mask characters a character map has entries for.
enum class MapKey : unsigned char {
  d0,
  d1,
  d2,
  d3,
  d4,
  d5,
  d6,
  d7,
  d8,
  d9,         // "0" … "9"
  decimal,    // "."
  exponent,   // "E"
  group,      // " "
  minus,      // "-"
  plus,       // "+"
  percent,    // "%"
  per_mille,  // "‰"
  times,      // "x"
  hash,       // "#" (an optional position without digit)
  open,       // "("
  close,      // ")"
};
inline constexpr int map_key_count = 21;

// The key of an ASCII mask character; -1 when the maps have no key for it.
int map_key_of(char c);
// The mask character of a key as UTF-8: map_key_text(MapKey::per_mille) → "‰".
std::string_view map_key_text(int key);

// Which table is consulted before `default`.
enum class Context : unsigned char {
  none,
  finance,      // the mask has a currency run
  superscript,  // after an "x" exponent marker, until the exponent digits are merged
};

// One table: a value per key, or no entry.
struct CharTable {
  std::array<std::string, map_key_count> value;
  std::array<bool, map_key_count> present{};

  void set(MapKey key, std::string_view text) {
    value[static_cast<int>(key)] = std::string(text);
    present[static_cast<int>(key)] = true;
  }
};

// The maps of one locale, plus what the currency texts need.
struct CharMaps {
  std::string name;  // the locale key as first used ("testing", "en", "quv")
  CharTable default_, finance, superscript;
  std::string nan, inf;  // texts for not-a-number and infinity

  // Currency texts. The `testing` locale has fixed texts for the run lengths 1 to 4; a real
  // locale reads its currency-names table and its cardinal plural rule.
  bool fixed_currency = false;
  std::array<std::string, 4> fixed_texts;
  const CurrencyNames* currency_names = nullptr;
  PluralRule plural = nullptr;                  // nullptr: the locale has no rule (quv)
  const PluralRuleSet* plural_rules = nullptr;  // the rule text's rules, when plural is nullptr
  std::string default_currency;                 // code used for values without currency
  // The parser's marked maps: literal text is written with each 0xFF byte doubled, so that it
  // can never be taken for a marker (see format/parse.h).
  bool escape_literals = false;
  // A negative value that rounds to zero shows its minus (see LocaleData::signed_zero); without
  // it such a value is the zero it shows, with no sign.
  bool signed_zero = false;
  // A currency without an entry in currency_names shows its ISO code (see currency_entry);
  // without it, formatting such a currency fails.
  bool unnamed_currency_code = false;
  // Floats through a mask whose period is 10^-k round as the decimal their shortest text reads
  // and show all of its digits (see LocaleData::round_shortest); without it they round as their
  // binary value and show at most 15 digits.
  bool round_shortest = false;

  // Minimum grouping (locales of the pack): a number with fewer whole digits than the first
  // group size plus min_grouping is written through `ungrouped`, the same maps without group
  // separators. nullptr where every grouped number shows its separators.
  int min_grouping = 1;
  std::shared_ptr<const CharMaps> ungrouped;
  // The text put between a currency text and a digit next to it when the currency text's
  // character there is neither a symbol nor a space ("EUR 1,234.50", but "€1,234.50"); empty
  // for none.
  std::string currency_spacing;
  // The maps whose currency texts decide the spacing, when these maps write other texts (the
  // parser's marked copy); nullptr for these maps themselves.
  const CharMaps* text_maps = nullptr;
  // Maps for amounts of a currency whose separators differ from the locale's (pt-CV's CVE).
  std::vector<std::pair<std::string, std::shared_ptr<const CharMaps>>> by_currency;
  // The maps of amounts in a currency: by_currency's entry for it, else these maps.
  const CharMaps& for_currency(std::string_view code) const {
    for (const auto& [c, maps] : by_currency) {
      if (c == code) return *maps;
    }
    return *this;
  }

  // The text of a key in a context: the context table's entry, else `default`'s, else the
  // mask character itself. One lookup: the three answers are resolved when the maps are built.
  std::string_view localize(Context context, int key) const {
    return resolved[static_cast<int>(context)][key];
  }

  // Fills `resolved` and `glyphs` from the tables; called once the tables are complete. The
  // views point into the tables, so the maps must stay where they are (the cache holds them by
  // pointer).
  void resolve();

  std::array<std::array<std::string_view, map_key_count>, 3> resolved{};

  // The text of every ASCII character in each context, ready to be copied as 16 bytes at once:
  // localize() for a character with a key, the character itself otherwise. A text longer than
  // Glyph::max_size has length Glyph::too_long and is taken from `resolved` instead.
  struct Glyph {
    static constexpr unsigned char max_size = 15;
    static constexpr unsigned char too_long = 0xFF;
    char bytes[max_size];
    unsigned char size;
  };
  static_assert(sizeof(Glyph) == 16);
  std::array<std::array<Glyph, 128>, 3> glyphs{};
  std::array<std::array<Glyph, map_key_count>, 3> key_glyphs{};  // the same by key
  std::array<bool, 3> all_short{};  // no glyph of the context is too long
  // Contexts whose digits, "#" and " " are one byte or none: their texts as single bytes, 0
  // for none (only those characters are read from here).
  std::array<bool, 3> single_byte_digits{};
  std::array<std::array<char, 128>, 3> digit_bytes{};
  // The `default` digits are the ASCII digits themselves ("latn").
  bool latin_digits = false;
  // The same for each context.
  std::array<bool, 3> ascii_digits{};
  // The key glyphs' texts at the end of 16 bytes, for writers that go from right to left: a copy
  // of all 16 bytes ending at p puts the text right before p and changes nothing after it.
  std::array<std::array<std::array<char, 16>, map_key_count>, 3> key_glyphs_right{};
};

// A copy of maps whose group separators write nothing, in every context (see
// CharMaps::ungrouped); the copy has no `ungrouped` of its own.
std::shared_ptr<const CharMaps> ungrouped_copy(const CharMaps& maps);

// The first byte of a marker of the parser's marked maps (a byte UTF-8 never holds), and literal
// text in the form those maps write it: every marker byte doubled.
inline constexpr unsigned char marker_byte = 0xFF;
std::string escape_marker_bytes(std::string_view text);

// The text of a mask character in a context: localize_char(maps, Context::none, '.') is the
// locale's decimal separator. Empty for a character without a key (see map_key_of), which a
// caller copies as it is.
std::string_view localize_char(const CharMaps& maps, Context context, char c);

// The values a currency text depends on, from the current formatting call.
struct CurrencyQuery {
  std::string_view code;  // ISO code of the currency to show
  double n = 0;           // the number shown, rounded as written (plural operand n)
  double i = 0;           // its whole part (plural operand i)
  int visible_fraction = 0;
  int base = 0;          // exponent base shown (0 without exponent)
  bool special = false;  // not-a-number or infinity: no plural category
};

// The currency text for a run of `size` "$" (1 to 4; longer runs count as 4): 1 the narrow
// symbol, else the standard symbol, else the code; 2 the standard symbol, else the code; 3 the
// code; 4 the full name in the plural form of the amount, else `other`, else `name`, else the
// code. Throws a user Error when the locale lists no names for the currency.
std::string_view get_currency(const CharMaps& maps, int size, const CurrencyQuery& query);
// The plural category of the number a query shows under the locale's cardinal rule; none for a
// locale without a rule (quv) and for not-a-number and infinity.
std::optional<Plural> plural_category(const CharMaps& maps, const CurrencyQuery& query);
// The name form of a category: the form of the category, else `other`, else `name`; none for
// an entry without any name form.
std::optional<std::string_view> currency_name_form(const CurrencyEntry& entry,
                                                   std::optional<Plural> category);

// The names of a currency in the maps' locale; none when the locale has none for it. Maps that
// show the code of an unnamed currency give an entry without names for every code of the
// currency list, whose every text is the code.
const CurrencyEntry* currency_entry(const CharMaps& maps, std::string_view code);

// The choice behind get_currency, for one currency entry and a run of size 1 to 4: the plural
// category picks the full name's form (none: the general form). Formatting and parsing both
// take their currency texts from here.
std::string_view currency_text_of(const CurrencyEntry& entry, int size,
                                  std::optional<Plural> category);

// A locale resolved once: its data and the character maps built from it. Immutable once
// registered and never freed, so that a pointer to it (what maskfmt::Locale holds) stays valid
// for the whole run; the maps point into their own tables, so it never moves either.
struct ResolvedLocale {
  LocaleData data;
  CharMaps maps;
};

// The registered locale of a key, ignoring case: the built-in `testing` locale, or a built-in
// locale, resolved and registered on first use (thread-safe). nullptr for any other key.
const ResolvedLocale* find_resolved_locale(std::string_view key);

// The locale registered under a key, ignoring case, without resolving or loading anything;
// nullptr when there is none.
const ResolvedLocale* registered_locale(std::string_view key);

// Registers a locale made at run time under data.key (thread-safe). Throws ErrorCode::bad_argument
// when the key is a built-in one or already registered.
const ResolvedLocale* define_resolved_locale(LocaleData data);

// The resolved locale behind a locale object.
const ResolvedLocale& resolved_of(const Locale& locale) noexcept;

// The maps of a locale from the registry, built on first use (thread-safe; the registry only
// grows, so the reference stays valid for the whole run). The built-in `testing` locale is
// always there. Throws "Unsupported locale xx" for a name that is neither registered nor a
// built-in locale.
const CharMaps& charmaps_for(std::string_view locale);

// The resolved locale of a registered key or a built-in locale, as charmaps_for finds it; throws
// the same error for any other name.
const ResolvedLocale& resolved_for(std::string_view locale);

// The maps of the current locale (the locale record's `locale`), built on first use.
const CharMaps& update_charmap();

// The maps of a locale, built and registered when they are not yet (the registered maps are
// returned when they are).
const CharMaps& build_charmap(std::string_view locale);

// Installs the built-in locale data once if nobody has done so yet, so that the engine works
// for callers that never called install_locale_data().
void ensure_locale_data();

}  // namespace maskfmt::engine

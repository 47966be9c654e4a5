// maskfmt locales: Locale objects, the current locale of the free functions, and the names of
// the number symbols.
//
//   const maskfmt::Locale de = maskfmt::Locale::get("de-DE");        // de, found once
//   const maskfmt::Locale ch = maskfmt::Locale::get("de-CH");        // CLDR's de-CH
//   de.format(maskfmt::Number(1234.5), "std")                        → "1.234,50 €"
//   de.symbol(maskfmt::SymbolKey::group)                             → "."
//   maskfmt::load_locale("fr");      // the locale of maskfmt::format(value, mask) from now on
//
// The built-in locales are ar de en es fr ru zh and quv (English with "'" as group separator);
// every other CLDR locale comes from the locale pack installed with the library
// (share/maskfmt/locales.pack, or the file $MASKFMT_LOCALE_PACK names), and Locale::define makes
// more at run time. Every key, tag and name is matched ignoring letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maskfmt/export.h"

MASKFMT_API_BEGIN
namespace maskfmt {

class Locale;
class Number;

// ---------------------------------------------------------------------------------------------
// Number symbols

// The 13 symbol keys, each with its CLDR name.
enum class SymbolKey : std::uint8_t {
  decimal,                  // "decimal"
  group,                    // "group"
  list,                     // "list"
  percent_sign,             // "percentSign"
  plus_sign,                // "plusSign"
  minus_sign,               // "minusSign"
  approximately_sign,       // "approximatelySign"
  exponential,              // "exponential"
  superscripting_exponent,  // "superscriptingExponent"
  per_mille,                // "perMille"
  infinity,                 // "infinity"
  nan,                      // "nan"
  time_separator,           // "timeSeparator"
};
inline constexpr std::size_t symbol_key_count = 13;

// The CLDR name of a key: symbol_key_name(SymbolKey::per_mille) → "perMille".
std::string_view symbol_key_name(SymbolKey key);

// ---------------------------------------------------------------------------------------------
// Locale objects

// What Locale::define changes in its base locale; every member left empty keeps the base's.
struct LocaleOverrides {
  // Symbols to replace: {{SymbolKey::group, "’"}}.
  std::vector<std::pair<SymbolKey, std::string>> symbols;
  // Group sizes of the named formats' whole digits, the rightmost group first (1 to 9 each, at
  // most three): {3} writes 1'234'567, {3, 2} writes 12'34'567.
  std::vector<int> group_sizes;
  // A numbering system with ten digits: "latn", "arab", "deva", ...
  std::string numbering_system;
  // The default currency, three letters: "CHF".
  std::string currency;
  // Currency texts to add or replace; an empty text keeps the base's.
  struct CurrencyText {
    std::string code;    // "CHF"
    std::string symbol;  // "$$": "CHF"
    std::string narrow;  // "$": "Fr."
    std::string name;    // "$$$$" in every plural form: "Franken"
  };
  std::vector<CurrencyText> currency_names;
};

namespace engine {
struct ResolvedLocale;
const ResolvedLocale& resolved_of(const Locale& locale) noexcept;
}  // namespace engine

// A locale resolved once: its digits, number symbols, named formats and currency texts, ready
// to format with. A cheap handle (one pointer, copied freely, shared between threads) to data
// that lives until the program ends. Formatting with it reads nothing else: no current locale,
// no lookup by name.
//
//   const maskfmt::Locale de = maskfmt::Locale::get("de_DE.UTF-8");  // de
//   de.format(maskfmt::Number(1234.5), "std")                       → "1.234,50 €"
//   de.symbol(maskfmt::SymbolKey::decimal)                          → ","
class Locale {
 public:
  // English ("en").
  Locale();

  // The available locale nearest to a name: a key ("de"), a BCP 47 tag ("de-CH", "pt-BR",
  // "sr-Latn") or a POSIX name ("de_DE.UTF-8", "C"), in any letter case; subtags are dropped
  // from the end until a locale matches (de-AT-x-foo → de-AT → de). Besides the built-in
  // locales every CLDR locale of the installed locale pack is available, read on first use;
  // a CLDR locale with no data of its own (de-DE) is its built-in parent (de). Locales made by
  // define() are found by their tag. get("testing") is the engine's test locale. Throws
  // ErrorCode::unknown_locale: "Locale xx is not supported (available: ar de en ...)" when no
  // locale has the language.
  static Locale get(std::string_view name);
  // The name of every available locale, each once, as get() accepts it and key() gives it:
  // ar de en es fr ru zh quv, then every locale of the pack (de-CH, pt-BR, sr-Latn, ...).
  static std::vector<std::string_view> available();

  // A locale made at run time from a base locale with some of its data changed, registered
  // under a tag that get() then finds (exactly, or as the nearest locale of a longer tag).
  // Safe to call from any thread. A bank's Swiss German with its own grouping and franc:
  //
  //   maskfmt::LocaleOverrides bank;
  //   bank.symbols = {{maskfmt::SymbolKey::group, "’"}, {maskfmt::SymbolKey::decimal, "."}};
  //   bank.currency = "CHF";
  //   bank.currency_names = {{"CHF", "CHF", "Fr.", "Schweizer Franken"}};
  //   const maskfmt::Locale de = maskfmt::Locale::get("de");
  //   const maskfmt::Locale ch = maskfmt::Locale::define("de-CH-x-bank", de, bank);
  //   ch.format(maskfmt::Number(1234567.5), "dec")      → "1’234’567.5"
  //   ch.format(maskfmt::Number(1234.5), "std")         → "1’234.50 CHF"
  //
  // Throws ErrorCode::bad_argument for a tag that is empty, not made of letters, digits and
  // "-", or already in use (a built-in key, a locale defined or used before), and for an
  // override that cannot apply (a numbering system without digits, a bad group size or code)
  // or that would make the locale's texts unreadable or ambiguous, naming the symbol: an empty
  // symbol ("Symbol group of locale x is empty"), a symbol made of digits, ASCII or the
  // locale's, and a decimal separator equal to the group separator.
  static Locale define(std::string_view tag, const Locale& base, const LocaleOverrides& overrides);

  std::string_view key() const;               // "de"
  std::string_view language_name() const;     // the language's own name: "Deutsch"
  std::string_view numbering_system() const;  // id of its numbering system: "latn", "arab"
  std::string_view digits() const;            // the ten digits: "0123456789"
  std::string_view currency() const;          // default currency code: "EUR"
  // A number symbol: symbol(SymbolKey::group) → "." in de.
  std::string_view symbol(SymbolKey key) const;
  // The mask of a named format of this locale, the number group first, then money, ignoring
  // case; none when it has no such format. named_format("std") → "# ##0.00 $$" in de (with a
  // no-break space).
  std::optional<std::string_view> named_format(std::string_view name) const;
  // The names of its named formats: the number group, then money, each ordered by name.
  std::vector<std::string_view> named_formats() const;

  // Formats a value through a mask, or through this locale's own named format when the text is
  // a word of ASCII letters: get("de").format(Number(1234.5), "std") → "1.234,50 €". Throws
  // maskfmt::Error (ErrorCode::unknown_format for a name the locale lacks).
  std::string format(const Number& value, std::string_view mask_or_name) const;
  // Appends the same text to out; nothing is appended when it throws.
  void format_to(std::string& out, const Number& value, std::string_view mask_or_name) const;

  friend bool operator==(const Locale& a, const Locale& b) { return a.impl_ == b.impl_; }

 private:
  explicit Locale(const engine::ResolvedLocale* impl) : impl_(impl) {}
  friend const engine::ResolvedLocale& engine::resolved_of(const Locale& locale) noexcept;

  const engine::ResolvedLocale* impl_;
};

// ---------------------------------------------------------------------------------------------
// The current locale

// Makes a locale the current one: the locale of the free functions of <maskfmt/format.h> called
// without a locale, and of the named formats they then use. Takes every name Locale::get takes
// (a key "de", a tag "de-CH" or "pt-BR", a POSIX name "de_DE.UTF-8", a tag made by
// Locale::define) and makes the locale Locale::get gives current. Throws Locale::get's user
// Error "Locale xx is not supported (available: ...)" (ErrorCode::unknown_locale), leaving the
// current locale as it was. English is current until this is called. Not synchronised with
// formatting in the current locale on other threads.
void load_locale(std::string_view name);

// The key of the available locale nearest to a locale name as systems and users write it: POSIX
// names ("de_DE.UTF-8", "de_DE@euro"), BCP 47 tags ("de-AT", "zh-Hant-TW") and any letter case.
// Subtags are dropped from the end (a trailing single-letter extension marker with them) until a
// key of the locale list, or the engine's test locale `testing`, matches; "C" and "POSIX" name
// English. resolve_locale_key("de_DE.UTF-8") → "de"; resolve_locale_key("DE") → "de".
// Throws the user Error "Locale xx is not supported (available: ar de en es fr ru zh quv)" when
// nothing matches, and "Locale name is empty (available: ...)" for an empty name.
std::string resolve_locale_key(std::string_view name);

}  // namespace maskfmt
MASKFMT_API_END

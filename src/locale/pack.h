// The generated locale pack: every CLDR locale beyond the built-in ones, read from a file that
// is installed with the library and loaded lazily. Opening the pack reads only its index (the
// tags, parents and block positions); a locale's blocks are read when it is first asked for.
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "locale/locale_data.h"
#include "locale/record.h"

namespace maskfmt {

// The digits and rounding of a currency (ISO 4217), for amounts and for cash.
struct CurrencyFraction {
  int digits = 2;
  int rounding = 0;  // rounding increment in units of the last digit; 0 for none
  int cash_digits = 2;
  int cash_rounding = 0;
};

// One currency's texts in CurrencyKey order (char std name zero one two few many other); an
// empty text is an absent one. The views must live until the table is built.
struct CurrencyTexts {
  std::string_view code;  // three upper-case letters
  std::array<std::string_view, currency_key_count> values;
};

// A currency-names table that owns its texts (the built-in tables point into constant data).
// It stays where it is built: its entries point into it.
class OwnedCurrencyNames {
 public:
  OwnedCurrencyNames() = default;
  OwnedCurrencyNames(const OwnedCurrencyNames&) = delete;
  OwnedCurrencyNames& operator=(const OwnedCurrencyNames&) = delete;
  // Fills the table from rows in any order; of two rows with one code the first is kept.
  void build(std::vector<CurrencyTexts> rows);
  const CurrencyNames& names() const { return names_; }

 private:
  std::vector<std::string> strings_;
  std::vector<std::string_view> views_;
  std::vector<CurrencyEntry> entries_;
  CurrencyNames names_{nullptr, 0};
};

class LocalePack {
 public:
  // The pack of this installation, opened on first use (thread-safe); nullptr when there is
  // none. Looked for at $MASKFMT_LOCALE_PACK, in the build tree, next to the program
  // (../share/maskfmt/locales.pack) and at the install prefix.
  static const LocalePack* instance();
  // Opens a pack file; throws maskfmt::Error when it cannot be read.
  explicit LocalePack(std::string path);

  const std::string& path() const { return path_; }
  const std::string& release() const { return release_; }  // CLDR release: "41"

  // The tag of the pack as written there ("de-CH") for a tag in any letter case; empty when
  // the pack has no such locale.
  std::string_view find(std::string_view tag) const;
  // Whether a locale of the pack has data of its own (de-DE has none: it is de).
  bool has_own_data(std::string_view tag) const;
  // The likely form of a language-region tag ("zh-TW" → "zh-Hant-TW"), or empty.
  std::string_view likely(std::string_view tag) const;
  // The replacement of a deprecated language code ("iw" → "he"), or empty.
  std::string_view language_alias(std::string_view language) const;
  // Every locale tag, in the pack's order (sorted), root excluded.
  std::vector<std::string_view> tags() const;
  // The same with the language's own name of each: {"de-CH", "Deutsch"}.
  struct Listed {
    std::string_view tag, name;
  };
  std::vector<Listed> listing() const;
  // The fraction rules of a currency code (DEFAULT's for a code without its own).
  CurrencyFraction fraction(std::string_view code) const;

  // The resolved data of a locale of the pack, read from the file; throws maskfmt::Error.
  LocaleData load(std::string_view tag) const;
  // Whether a code point is a symbol or a separator (Unicode categories S and Z): a currency
  // text that ends or begins with one ("€", "$") gets no currency spacing.
  bool symbol_or_space(char32_t cp) const;

 private:
  struct Entry {
    std::string tag;
    std::string parent;  // empty for root
    std::string name;    // the language's own name
    std::size_t offset = 0, size = 0;
    bool own = false;
  };
  const Entry* entry(std::string_view tag) const;
  std::string read_block(const Entry& e) const;
  std::string read_block(std::ifstream& in, const Entry& e) const;

  std::string path_;
  std::string release_;
  std::size_t body_ = 0;  // file offset of the first block
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, KeyLess> index_;
  std::map<std::string, std::string, KeyLess> likely_, aliases_;
  std::map<std::string, CurrencyFraction, KeyLess> fractions_;
  std::vector<std::pair<char32_t, char32_t>> symbol_ranges_;  // sorted, inclusive
};

// A money mask with the digits of a currency: the figures after the point become its digits,
// the last of them its rounding increment when it has one. money_mask_with_digits("$$# ##0.",
// "BHD", false) → "$$# ##0.000"; with "CHF" and cash → "$$# ##0.05". Without a pack, two digits.
std::string money_mask_with_digits(std::string_view base, std::string_view code, bool cash);

// The key of the locale nearest to a name among the built-in locales and the pack's: a built-in
// key ("de" for "de-DE", which has no data of its own), a pack tag ("de-CH" for "de-CH-x-foo",
// "pt-BR"), or "testing". Without a pack this is resolve_locale_key. Throws resolve_locale_key's
// "Locale xx is not supported (available: ...)" for a name whose language CLDR lacks.
std::string resolve_locale_tag(std::string_view name);

// Every locale by the name that resolve_locale_tag gives it, each once: the built-in keys in
// list order (ar de en es fr ru zh quv), then the pack's tags that resolve to themselves
// (de-CH, pt-BR; not de-DE, which is de). Built once.
const std::vector<std::string_view>& available_locale_names();

}  // namespace maskfmt

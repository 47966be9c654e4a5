// The data of one locale, resolved and self-contained: what a locale object (maskfmt::Locale)
// is built from. The built-in locales give it from their entries; locales from other sources
// (generated CLDR data, locales defined at run time) give the same record.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "locale/record.h"

namespace maskfmt {

class PluralRuleSet;

struct LocaleData {
  std::string key;               // "de"
  std::string lang_name;         // the language's own name: "Deutsch"
  std::string numbering_system;  // id of the default numbering system: "latn"
  std::string currency;          // default currency code: "EUR"
  // The rows of the numbering system and of its finance variant (the system itself when it has
  // none); nullptr when the id names no row.
  const NumberingSystem* digits = nullptr;
  const NumberingSystem* fin_digits = nullptr;
  SymbolTable symbols;  // of the default numbering system
  // The decimal and group separators of amounts of money where they differ from the symbols
  // (de-AT writes 1 234,50 but € 1.234,50); empty for the same.
  std::string currency_decimal, currency_group;
  FormatTable formats;  // named formats of the default numbering system
  // Named formats whose negative amounts take a mask of their own, where CLDR's negative
  // pattern is not the positive one with a minus or brackets in places a mask can mark: the
  // name and the negative mask ("std", "$$-# ##0.00" in de-CH beside "$$ # ##0.00"). Its
  // figures are those of the format's mask. Empty for the built-in locales.
  std::vector<std::pair<std::string, std::string>> negative_formats;
  // Money formats that take the digits of the currency formatted rather than those of the
  // locale's own currency (JPY none, EUR two, BHD three): the name, the mask without a fraction
  // of its own ("std", "$$# ##0."), completed by money_mask_with_digits, and the same of its
  // negative mask (empty for none). Empty for locales whose money formats are fixed (the
  // built-in ones). "cash" takes the cash digits.
  struct MoneyBase {
    std::string name, mask, negative;
  };
  std::vector<MoneyBase> money_bases;
  // Currencies other than the locale's own with a pattern of their own, which every money
  // format writes them through (en-150: EUR "¤#,##0.00" beside "#,##0.00 ¤"): the code, the
  // mask without a fraction and its negative mask (empty for none), completed as money_bases.
  struct CurrencyPattern {
    std::string code, mask, negative;
  };
  std::vector<CurrencyPattern> currency_patterns;
  // The fewest whole digits beyond the first group for a group separator to show: 2 writes
  // 1234 but 12,345 (es); 1 groups from 1,234 on.
  int min_grouping = 1;
  // A negative value that rounds to zero keeps its minus ("CHF-0.00" for -0.001), as CLDR's
  // formats are applied beyond the built-in locales; the built-in ones write such a zero
  // without a sign.
  bool signed_zero = false;
  // A currency that the locale names nowhere shows its ISO code, as CLDR's names fall back to
  // it (lrc writes IRR); the built-in locales refuse to write it.
  bool unnamed_currency_code = false;
  // A float rounds as the decimal its shortest text reads, ties to the even digit, and shows
  // all of its digits, up to 17 (39023.895 through 0.00 is 39023.90, as CLDR's formats are
  // applied beyond the built-in locales); the built-in locales round the float's value, which
  // lies just below that tie (39023.89), and show at most 15 digits.
  bool round_shortest = false;
  // The text between a currency text that ends (or begins) with a letter and a digit next to
  // it ("EUR 1,234.50"); empty for none.
  std::string currency_spacing;
  // Separators of amounts in one currency where they differ (pt-CV writes CVE as 12 345$50).
  struct CurrencySeparators {
    std::string code, decimal, group;
  };
  std::vector<CurrencySeparators> currency_separators;
  const CurrencyNames* currency_names = nullptr;
  PluralRule plural = nullptr;  // cardinal rule; nullptr for none (quv)
  // The cardinal rules read from rule text, used when `plural` is nullptr (pack locales).
  const PluralRuleSet* plural_rules = nullptr;
  // Keeps the tables that currency_names and plural_rules point to alive (pack locales).
  std::shared_ptr<const void> storage;
};

// The data of a locale entry, with the built-in numbering systems and cardinal rules.
LocaleData locale_data_of(const LocaleEntry& entry);

// The built-in locales ar de en es fr ru zh quv as installed into the record, but built once and
// never changed: readable from any thread, independent of the record.
const LocaleList& builtin_locales();

// The data of a built-in locale by key, ignoring case; none for another key.
std::optional<LocaleData> builtin_locale_data(std::string_view key);

}  // namespace maskfmt

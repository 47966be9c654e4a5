// Case-insensitive key comparison and the names of the locale enums.
#include <array>

#include "locale/record.h"

namespace maskfmt {

namespace {

// Lowercases ASCII letters only. Other bytes, including those of multi-byte characters, compare
// exactly.
constexpr char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each position must match the numeric value of its SymbolKey, because the names are looked up by
// index and indexes are cast back to the enum. The same holds for the arrays below.
constexpr std::array<std::string_view, symbol_key_count> kSymbolNames = {
    "decimal",           "group",       "list",
    "percentSign",       "plusSign",    "minusSign",
    "approximatelySign", "exponential", "superscriptingExponent",
    "perMille",          "infinity",    "nan",
    "timeSeparator",
};

constexpr std::array<std::string_view, plural_count> kPluralNames = {"zero", "one",  "two",
                                                                     "few",  "many", "other"};

constexpr std::array<std::string_view, currency_key_count> kCurrencyKeyNames = {
    "char", "std", "name", "zero", "one", "two", "few", "many", "other"};

constexpr std::array<std::string_view, locale_field_count> kFieldNames = {
    "locale",         "language",          "lang-name", "numbering-system", "currency",
    "currency-names", "symbols",           "formats",   "digits",           "fin-digits",
    "list",           "numbering-systems", "cardinal",  "ordinal"};

// The position of a name in a list of names, ignoring case; -1 when absent.
template <std::size_t N>
int position_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (key_equal(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool key_equal(std::string_view a, std::string_view b) {
  // Keys of different byte length never match, even when they differ only in case.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Three-way comparison on lowercased bytes taken as unsigned, so bytes above 0x7F sort after
// ASCII. A prefix sorts first: "lat" < "latn". NumberingSystems::find searches with it, so its
// index must be ordered the same way.
int key_compare(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(lower(a[i]));
    const auto y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view symbol_key_name(SymbolKey key) {
  // The key is used as an index with no range check, so it must be a valid enumerator.
  return kSymbolNames[static_cast<std::size_t>(key)];
}

std::optional<SymbolKey> symbol_key(std::string_view name) {
  // Case is ignored: "Decimal" gives the key at position 0, and an unknown name gives none.
  const int i = position_of(kSymbolNames, name);
  if (i < 0) return std::nullopt;
  return static_cast<SymbolKey>(i);
}

std::string_view plural_name(Plural category) {
  return kPluralNames[static_cast<std::size_t>(category)];
}

std::optional<Plural> plural_of(std::string_view name) {
  const int i = position_of(kPluralNames, name);
  if (i < 0) return std::nullopt;
  return static_cast<Plural>(i);
}

std::string_view currency_key_name(CurrencyKey key) {
  return kCurrencyKeyNames[static_cast<std::size_t>(key)];
}

std::optional<CurrencyKey> currency_key(std::string_view name) {
  const int i = position_of(kCurrencyKeyNames, name);
  if (i < 0) return std::nullopt;
  return static_cast<CurrencyKey>(i);
}

std::string_view locale_field_name(LocaleField field) {
  return kFieldNames[static_cast<std::size_t>(field)];
}

}  // namespace maskfmt

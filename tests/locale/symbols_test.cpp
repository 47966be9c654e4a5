// Number symbols and named formats of the built-in locales.
#include <string>

#include "locale_test_util.h"

namespace maskfmt::testing {
namespace {

using Symbols = InstalledLocales;

// Each built-in locale's own symbol table is compared key by key. The index k is cast to
// SymbolKey, so each row must hold exactly symbol_key_count values in enum order.
TEST_F(Symbols, WholeTable) {
  // Rows in SymbolKey order: decimal group list percentSign plusSign minusSign
  // approximatelySign exponential superscriptingExponent perMille infinity nan timeSeparator.
  struct Case {
    const char* locale;
    std::array<const char*, symbol_key_count> values;
  };
  const Case cases[] = {
      {"ar",
       {"٫", "٬", "؛", "٪\u061C", "\u061C+", "\u061C-", "↑↑↑", "اس", "×", "؉", "∞", "ليس\u00A0رقم",
        ":"}},
      {"de", {",", ".", ";", "%", "+", "-", "≈", "E", "·", "‰", "∞", "NaN", ":"}},
      {"en", {".", ",", ";", "%", "+", "-", "~", "E", "×", "‰", "∞", "NaN", ":"}},
      {"es", {",", ".", ";", "%", "+", "-", "↑↑↑", "E", "×", "‰", "∞", "NaN", ":"}},
      {"fr", {",", "\u202F", ";", "%", "+", "-", "≃", "E", "×", "‰", "∞", "NaN", ":"}},
      {"ru", {",", "\u00A0", ";", "%", "+", "-", "≈", "E", "×", "‰", "∞", "не\u00A0число", ":"}},
      {"zh", {".", ",", ";", "%", "+", "-", "↑↑↑", "E", "×", "‰", "∞", "NaN", ":"}},
      {"quv", {".", "'", ";", "%", "+", "-", "~", "E", "×", "‰", "1.#INF", "1.#NAN", ":"}},
  };
  for (const Case& c : cases) {
    const SymbolTable& symbols = own_tables(c.locale).symbols;
    for (std::size_t k = 0; k < symbol_key_count; ++k) {
      EXPECT_EQ(symbols.get(static_cast<SymbolKey>(k)), c.values[k])
          << c.locale << " " << symbol_key_name(static_cast<SymbolKey>(k));
    }
  }
}

TEST_F(Symbols, KeysIgnoreCaseAndAbsentKeysYieldNone) {
  const SymbolTable& en = own_tables("en").symbols;
  // find looks symbols up by name without case. A name that is no symbol key, such as currency, or
  // an empty name gives nullopt.
  EXPECT_EQ(en.find("percentsign"), "%");
  EXPECT_EQ(en.find("MINUSSIGN"), "-");
  EXPECT_EQ(en.find("plussign"), "+");
  EXPECT_EQ(en.find("permille"), "‰");
  EXPECT_EQ(en.find("superscriptingexponent"), "×");
  EXPECT_EQ(en.find("currency"), std::nullopt);
  EXPECT_EQ(en.find(""), std::nullopt);
  // symbol_key maps a symbol's name to its key, also ignoring case.
  EXPECT_EQ(symbol_key("TimeSeparator"), SymbolKey::time_separator);
  // Numbering-system sub-tables are found by locale and system name in any case; ar holds only its
  // arab sub-table, so latn gives nullptr.
  EXPECT_EQ(find_locale("AR")->system("ARAB"), find_locale("ar")->system("arab"));
  EXPECT_EQ(find_locale("ar")->system("latn"), nullptr);  // no second sub-table
}

// The money group holds two masks and the number group five, all found by name in any case.
// percent exists with an empty mask, while pct holds the percentage mask.
TEST_F(Symbols, NamedFormats) {
  struct Case {
    const char* locale;
    const char* std_mask;
    const char* acct_mask;
    const char* pct_mask;  // CLDR's "#,##0%" or "#,##0\u00A0%" in the mask language
  };
  const Case cases[] = {
      {"en", "$$# ##0.00", "($$# ##0.00)", "# ##0.%"},
      {"zh", "$$# ##0.00", "($$# ##0.00)", "# ##0.%"},
      {"quv", "$$# ##0.00", "($$# ##0.00)", "# ##0.%"},
      {"ar", "# ##0.00\u00A0$$", "# ##0.00\u00A0$$", "# ##0.%"},
      {"de", "# ##0.00\u00A0$$", "# ##0.00\u00A0$$", "# ##0.\u00A0%"},
      {"es", "# ##0.00\u00A0$$", "# ##0.00\u00A0$$", "# ##0.\u00A0%"},
      {"ru", "# ##0.00\u00A0$$", "# ##0.00\u00A0$$", "# ##0.\u00A0%"},
      {"fr", "# ##0.00\u00A0$$", "(# ##0.00\u00A0$$)", "# ##0.\u00A0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const FormatTable& f = own_tables(c.locale).formats;
    EXPECT_EQ(f.find(FormatGroup::money, "std"), c.std_mask);
    EXPECT_EQ(f.find(FormatGroup::money, "ACCT"), c.acct_mask);
    // The size checks show each group holds only the names looked up here.
    EXPECT_EQ(f.group(FormatGroup::money).size(), 2u);
    EXPECT_EQ(f.find(FormatGroup::number, "dec"), "# ##0.###");
    EXPECT_EQ(f.find(FormatGroup::number, "sci"), "0.##############E0");
    EXPECT_EQ(f.find(FormatGroup::number, "eng"), "0.##############E3");
    EXPECT_EQ(f.find(FormatGroup::number, "percent"), "");  // present, and empty
    EXPECT_EQ(f.find(FormatGroup::number, "PCT"), c.pct_mask);
    EXPECT_EQ(f.group(FormatGroup::number).size(), 5u);
    // std exists only in the money group, so a lookup in the number group gives nullopt.
    EXPECT_EQ(f.find(FormatGroup::number, "std"), std::nullopt);
    // find without a group searches across groups, here reaching the number group's eng.
    EXPECT_EQ(f.find("Eng"), "0.##############E3");
  }
}

// When both groups hold a name that differs only in case, the lookup without a group returns the
// number group's entry.
TEST_F(Symbols, NumberGroupComesFirst) {
  FormatTable f;
  f.set(FormatGroup::money, "x", "money");
  f.set(FormatGroup::number, "X", "number");
  EXPECT_EQ(f.find("x"), "number");
}

}  // namespace
}  // namespace maskfmt::testing

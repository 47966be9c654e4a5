// The numbering-system table: ids, order, kinds, digit rows and the finance lookup.
#include <string>

#include <gtest/gtest.h>
#include "locale/record.h"

namespace maskfmt {
namespace {

// Decodes one UTF-8 character; -1 unless s is exactly one well-formed character.
long code_point(std::string_view s) {
  // Empty input has no lead byte to read, so it returns -1 before indexing.
  if (s.empty()) return -1;
  const auto b0 = static_cast<unsigned char>(s[0]);
  // The length comes from the lead byte alone: below 0x80 is one byte, 0xC0–0xDF two, 0xE0–0xEF
  // three and 0xF0 and up four. A lead in 0x80–0xBF gives 0.
  const std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  // Requiring size == len rejects both a truncated character and a string holding more than one
  // character.
  if (len == 0 || s.size() != len) return -1;
  // The mask keeps the lead byte's payload bits: for len 3 it is 0x3F >> 2 = 0x0F, so lead 0xE4
  // gives 4.
  long cp = len == 1 ? b0 : b0 & (0x3F >> (len - 1));
  // Each following byte adds six bits. For "三" (E4 B8 89) the value goes 4, then 4<<6|0x38 =
  // 0x138, then 0x138<<6|0x09 = 0x4E09, the hanidec 3 checked below.
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return cp;
}

// The joined ids fix the table's iteration order, so any reordering or insertion fails here as
// well as in the count.
TEST(NumberingSystems, IdsInOrderOfDefinition) {
  const std::string want =
      "adlm ahom arab arabext armn armnlow bali beng bhks brah cakm cham cyrl deva diak ethi "
      "fullwide geor gong gonm grek greklow gujr guru hanidays hanidec hans hansfin hant hantfin "
      "hebr hmng hmnp java jpan jpanfin jpanyear kali khmr knda lana lanatham laoo latn lepc limb "
      "mathbold mathdbl mathmono mathsanb mathsans mlym modi mong mroo mtei mymr mymrshan "
      "mymrtlng newa nkoo olck orya osma rohg roman romanlow saur segment shrd sind sinh sora sund "
      "takr talu taml tamldec tnsa telu thai tibt tirh vaii wara wcho";
  std::string ids;
  for (const NumberingSystem& row : builtin_numbering_systems()) {
    if (!ids.empty()) ids += ' ';
    ids += row.id;
  }
  EXPECT_EQ(ids, want);
  EXPECT_EQ(builtin_numbering_systems().size(), 86u);
}

TEST(NumberingSystems, KindsAndDigitRows) {
  int digits = 0, algorithmic = 0, spellout = 0, consecutive = 0;
  for (const NumberingSystem& row : builtin_numbering_systems()) {
    SCOPED_TRACE(std::string(row.id));
    switch (row.kind) {
      case NumberingKind::digits: {
        ++digits;
        bool steps = true;
        // A row is consecutive when each digit d has digit 0's code point plus d; the first gap
        // turns steps false.
        for (int d = 0; d < 10; ++d) {
          ASSERT_NE(code_point(row.digit(d)), -1) << d;
          if (code_point(row.digit(d)) != code_point(row.digit(0)) + d) steps = false;
        }
        // Indices outside 0–9 give an empty string rather than a digit.
        EXPECT_TRUE(row.digit(10).empty());
        EXPECT_TRUE(row.digit(-1).empty());
        consecutive += steps;
        if (!steps) {
          // hanidec is the one digits row with gaps: its 0, 3 and 4 are 0x3007, 0x4E09 and 0x56DB.
          EXPECT_EQ(row.id, "hanidec");
        }
        break;
      }
      case NumberingKind::algorithmic:
        ++algorithmic;
        // Algorithmic and spellout rows hold a rule name in value instead of digits, so even digit
        // 0 is empty.
        EXPECT_TRUE(row.digit(0).empty());
        break;
      case NumberingKind::spellout:
        ++spellout;
        EXPECT_NE(row.value.find("/SpelloutRules/"), std::string_view::npos);
        break;
    }
  }
  EXPECT_EQ(digits, 67);
  // 67 digits rows + 11 algorithmic + 8 spellout = 86, the table size; 66 digits rows step by one
  // and hanidec does not.
  EXPECT_EQ(consecutive, 66);
  EXPECT_EQ(algorithmic, 11);
  EXPECT_EQ(spellout, 8);
}

TEST(NumberingSystems, TellingRows) {
  struct Case {
    const char* id;
    const char* value;
  };
  const Case cases[] = {
      {"latn", "0123456789"},
      {"arab", "٠١٢٣٤٥٦٧٨٩"},
      {"arabext", "۰۱۲۳۴۵۶۷۸۹"},
      {"deva", "०१२३४५६७८९"},
      {"fullwide", "０１２３４５６７８９"},
      {"hanidec", "〇一二三四五六七八九"},
      {"mathdbl", "𝟘𝟙𝟚𝟛𝟜𝟝𝟞𝟟𝟠𝟡"},
      {"adlm",
       "\U0001E950\U0001E951\U0001E952\U0001E953\U0001E954\U0001E955\U0001E956\U0001E957"
       "\U0001E958\U0001E959"},
      {"armn", "armenian-upper"},
      {"taml", "tamil"},
      {"hant", "zh_Hant/SpelloutRules/spellout-cardinal"},
      {"jpanyear", "ja/SpelloutRules/spellout-numbering-year-latn"},
  };
  for (const Case& c : cases) {
    const NumberingSystem* row = builtin_numbering_systems().find(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    // The whole UTF-8 value is compared, so a wrong or missing digit anywhere in the row fails.
    EXPECT_EQ(row->value, c.value) << c.id;
  }
}

TEST(NumberingSystems, SingleDigits) {
  struct Case {
    const char* id;
    int digit;
    long code_point;
  };
  const Case cases[] = {
      {"arab", 7, 0x0667},    {"mathdbl", 7, 0x1D7DF}, {"mathdbl", 0, 0x1D7D8},
      {"hanidec", 3, 0x4E09}, {"hanidec", 4, 0x56DB},  {"hanidec", 0, 0x3007},
      {"latn", 9, '9'},       {"wcho", 9, 0x1E2F9},
  };
  for (const Case& c : cases) {
    const NumberingSystem* row = builtin_numbering_systems().find(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    // code_point gives -1 for anything but exactly one character, so an empty or multi-character
    // digit fails the comparison.
    EXPECT_EQ(code_point(row->digit(c.digit)), c.code_point) << c.id << " " << c.digit;
  }
}

TEST(NumberingSystems, LookupAndFinance) {
  const NumberingSystems& t = builtin_numbering_systems();
  EXPECT_EQ(t.find("xyz"), nullptr);
  EXPECT_EQ(t.find(""), nullptr);
  // Lookup ignores case: "LATN" returns the same row pointer as "latn".
  EXPECT_EQ(t.find("LATN"), t.find("latn"));
  EXPECT_EQ(t.find("MathDbl")->id, "mathdbl");
  // finance returns the row itself when a system has no finance variant (latn, arab), and returns
  // the fin row for hans, hant and jpan.
  EXPECT_EQ(t.finance("latn"), t.find("latn"));
  EXPECT_EQ(t.finance("arab"), t.find("arab"));
  EXPECT_EQ(t.finance("hans")->value, "zh/SpelloutRules/spellout-cardinal-financial");
  EXPECT_EQ(t.finance("HANT")->id, "hantfin");
  EXPECT_EQ(t.finance("jpan")->id, "jpanfin");
  EXPECT_EQ(t.finance("xyz"), nullptr);
  // An id of 100 characters, longer than every id in the table, still gives null.
  EXPECT_EQ(t.finance(std::string(100, 'a')), nullptr);
  // Every id is found through the index.
  for (const NumberingSystem& row : t) EXPECT_EQ(t.find(row.id), &row) << row.id;
}

}  // namespace
}  // namespace maskfmt

// Patterns of other tools converted to masks: the mask each common pattern gives, the notes on
// what masks cannot express, and that the converted mask writes what the pattern means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/pattern.h"

namespace {

// One row of the table below: a pattern in another tool's syntax, the mask mask_from_pattern must
// give for it, and a substring of the note it must leave.
struct Case {
  const char* pattern;
  const char* mask;
  const char* note;  // a part of the one note expected; nullptr: no note
};

// Each row checks both the converted mask and the notes; a row with a note looks for its text in
// the last note only, so earlier notes are not examined.
TEST(MaskFromPattern, CommonPatterns) {
  // As the rows expect, "," grouping becomes a space in the mask, a pattern with no fraction gains
  // a trailing ".", a run of n "¤" signs gives n+1 "$" signs (one gives "$$", three give "$$$$"),
  // "@" becomes "0", and literal text is quoted or unquoted as the mask needs.
  const Case cases[] = {
      {"#,##0.00", "# ##0.00", nullptr},
      {"#,##0", "# ##0.", nullptr},  // "." keeps whole units
      {"0", "0.", nullptr},
      {"#,##0.00;(#,##0.00)", "(# ##0.00)", nullptr},
      {"#,##0.00;-#,##0.00", "# ##0.00", nullptr},
      {"#,##0.00;#,##0.00-", "# ##0.00-", nullptr},
      {"#,##0.00;-", "# ##0.00", nullptr},
      {"+#,##0.00;-#,##0.00", "+# ##0.00", nullptr},
      {"0.00E+00", "0.00E+00", nullptr},
      {"0.###E0", "0.###E0", nullptr},
      {"##0.##E0", "0.##E3", nullptr},  // engineering: exponent a multiple of 3
      {"##0.##E00", "0.##E03", nullptr},
      {"#,##,##0", "# ## ##0.", nullptr},
      {"¤#,##0.00", "$$# ##0.00", nullptr},
      {"¤¤ #,##0.00", "$$$ # ##0.00", nullptr},
      {"#,##0.00 ¤¤¤", "# ##0.00 $$$$", nullptr},
      {"#,##0 ¤", "# ##0. $$", nullptr},  // the "." keeps "$$" from being the separator
      {"0.0%", "0.0%", nullptr},
      {"#,##0‰", "# ##0.‰", nullptr},
      {"@@@", "000", nullptr},
      {"@@##", "##00", nullptr},
      {"0 'Stück'", "0. Stück", nullptr},
      {"0 'EUR'", "0.' EUR'", nullptr},
      {"0 o''clock", "0.' o''''clock'", nullptr},
      {"\"$\"#,##0.00", "'$'# ##0.00", nullptr},
      {"\\$#,##0.00", "'$'# ##0.00", nullptr},
      {"0.00e-00", "0.00E00", "small \"e\""},
      {"#,##0,", "# ##0.", "cannot scale"},
      {"#,##0.00_)", "# ##0.00", "\"_\""},
      {"*x#,##0", "# ##0.", "\"*\""},
      {"[Red]0.00", "0.00", "[Red]"},
      {"[$€-407]#,##0.00", "€# ##0.00", "currency tag"},
      {"??0.0?", "##0.0#", "\"?\""},
      {"#,##0;-#,##0;\"zero\"", "# ##0.", "zero section"},
      {"0.00;[Red]0.00 'minus'", "0.00", "differs from the positive one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const maskfmt::PatternConversion r = maskfmt::mask_from_pattern(c.pattern);
    EXPECT_EQ(r.mask, c.mask);
    if (c.note == nullptr) {
      // The streamed message is evaluated only when the expectation fails, so notes.front() is
      // read only when the notes are not empty.
      EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    } else {
      // An ASSERT stops the whole test, not just this row, so back() below is never reached on an
      // empty list.
      ASSERT_FALSE(r.notes.empty());
      EXPECT_NE(r.notes.back().find(c.note), std::string::npos) << r.notes.back();
    }
  }
}

// Formats through converted masks, so the expected text checks what the conversion means rather
// than how the mask is spelled.
TEST(MaskFromPattern, ConvertedMasksWriteWhatThePatternMeans) {
  // install_locale_data leaves "en" current, as the record tests show, so the load must come after
  // it; the "," and "." in the expected texts come from the en symbols, since the mask's group is
  // a space.
  maskfmt::install_locale_data();
  maskfmt::load_locale("en");
  struct Written {
    const char* pattern;
    maskfmt::Number value;
    const char* text;
  };
  // Worked row: "##0.##E0" becomes "0.##E3", so 12345.6 gets an exponent that is a multiple of 3
  // and its mantissa 12.3456, rounded to two places, gives "12.35E3".
  const Written cases[] = {
      {"#,##0.00", maskfmt::Number(1234567.891), "1,234,567.89"},
      {"#,##0", maskfmt::Number(1234567.891), "1,234,568"},
      {"#,##0.00;(#,##0.00)", maskfmt::Number(-1234.5), "(1,234.50)"},
      {"#,##0.00;(#,##0.00)", maskfmt::Number(1234.5), "1,234.50"},
      {"0.00E+00", maskfmt::Number(0.000123), "1.23E-04"},
      {"##0.##E0", maskfmt::Number(12345.6), "12.35E3"},
      {"#,##,##0", maskfmt::Number(1234567.0), "12,34,567"},
      {"0.0%", maskfmt::Number(maskfmt::percent(0.256)), "25.6%"},
      {"0 o''clock", maskfmt::Number(5), "5 o'clock"},
  };
  // No locale is passed to format_number_with_mask here, so it writes with the one loaded above.
  for (const Written& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(maskfmt::format_number_with_mask(c.value, maskfmt::mask_from_pattern(c.pattern).mask),
              c.text);
  }
}

TEST(MaskFromPattern, PatternWithoutDigitsIsRefused) {
  // "'0'" holds its 0 only inside quotes and ";0" only after the section separator; both are
  // expected to be refused like the texts without any digit.
  for (const char* p : {"", "abc", "General", "'0'", ";0"}) {
    SCOPED_TRACE(p);
    try {
      maskfmt::mask_from_pattern(p);
      ADD_FAILURE() << "no error";
    } catch (const maskfmt::Error& e) {
      // The message quotes the pattern exactly as passed, and the error counts as a user error.
      EXPECT_EQ(e.message(), "Pattern \"" + std::string(p) + "\" has no digit placeholder");
      EXPECT_EQ(e.category(), maskfmt::Category::user);
    }
  }
}

}  // namespace

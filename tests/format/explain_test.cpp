// Masks explained: the character a refused mask's error points at, the parts and their
// meanings, the summary, the warnings for the usual traps; and the display width behind the
// caret and the preview's columns.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "format/display_width.h"
#include "format/explain.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/pattern.h"

namespace {

using maskfmt::engine::explain_format;
using maskfmt::engine::explain_mask;
using maskfmt::engine::explanation_text;

class Explain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    maskfmt::install_locale_data();
    maskfmt::load_locale("en");
  }
};

TEST_F(Explain, RefusedMaskPointsAtTheOffendingCharacter) {
  struct Case {
    const char* mask;
    std::optional<std::size_t> at;  // byte offset
  };
  const Case cases[] = {
      {"0.0.0", 3},
      {"0E0.0", 3},
      {"0E0E0", 3},
      {"0E0x0", 3},
      {"0%%", 2},
      {"0%o%o", 3},
      {"0‰%", 4},
      {"0E", 1},
      {"0.0E", 3},
      {"0#", 1},
      {"0.#0", 3},
      {"0E0#", 3},
      {"abc", 3},
      {"", 0},
      {"€ 0..0", 6},
      {"# ##0.00", std::nullopt},
      {"0.0'.'0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const auto e = explain_mask(c.mask);
    EXPECT_EQ(e.error.has_value(), c.at.has_value());
    EXPECT_EQ(e.error_at, c.at);
  }
}

TEST_F(Explain, CaretSitsUnderTheCharacterByDisplayWidth) {
  // "中" takes two columns, so the second "." is at column 5 (from 0).
  const std::string text = explanation_text(explain_mask("中0.0.0"));
  EXPECT_NE(
      text.find("error: Extra decimal separator detected in \"中0.0.0\"\n  中0.0.0\n       ^\n"),
      std::string::npos)
      << text;
}

TEST_F(Explain, PartsAndSummary) {
  const auto e = explain_mask("$$# ##0.00 'net'");
  ASSERT_FALSE(e.error);
  std::vector<std::string> texts;
  for (const auto& p : e.parts) texts.push_back(e.mask.substr(p.begin, p.end - p.begin));
  EXPECT_EQ(texts, (std::vector<std::string>{"$$", "# ##0", ".", "00", " ", "'net'"}));
  EXPECT_NE(e.parts[0].meaning.find("currency: standard"), std::string::npos);
  EXPECT_NE(e.parts[1].meaning.find("4 digit places (1 required, 3 optional)"), std::string::npos);
  EXPECT_NE(e.parts[5].meaning.find("quoted text"), std::string::npos);
  const std::string text = explanation_text(e);
  EXPECT_NE(text.find("group sizes, rightmost first: 3, 3"), std::string::npos) << text;
  EXPECT_NE(text.find("rounding: half to even, to a multiple of 0.01"), std::string::npos);

  // A "$" run right after whole figures is the decimal separator; with no fraction digits
  // after it, only the currency.
  EXPECT_NE(explain_mask("0$00").parts[1].meaning.find("and the decimal separator"),
            std::string::npos);
  EXPECT_NE(explain_mask("00$").parts[1].meaning.find("no decimal separator"), std::string::npos);
  // Indian grouping, engineering exponent, rounding digits.
  EXPECT_NE(explanation_text(explain_mask("# ## ##0.")).find("3, 2, 2, then groups of 2"),
            std::string::npos);
  EXPECT_NE(explanation_text(explain_mask("0.##E3")).find("multiple of 3 (engineering"),
            std::string::npos);
  EXPECT_NE(explanation_text(explain_mask("0.05")).find("multiple of 0.05"), std::string::npos);
  // Inside a digit range, "%" is copied as is but still multiplies.
  EXPECT_NE(explain_mask("0%0").parts[1].meaning.find("still multiplied"), std::string::npos);
}

TEST_F(Explain, NamedFormats) {
  EXPECT_EQ(explain_format("dec").mask, "# ##0.###");
  EXPECT_EQ(explain_format("dec").named, "named format dec of en");
  EXPECT_EQ(explain_mask("$$# ##0.00").named, "named format std of en");
  const auto unknown = explain_format("nope");
  EXPECT_EQ(unknown.error, "Unknown format name: nope");
  EXPECT_FALSE(unknown.error_at);
}

TEST_F(Explain, WarningsForTheUsualTraps) {
  struct Case {
    const char* mask;
    const char* warning;  // part of a warning; nullptr: none expected
  };
  const Case cases[] = {
      {"#,##0.00", "\",\" is literal text"},
      {"#,##0.00", "the mask that most likely means it is \"# ##0.00\""},
      {"# ##0", "1234567.891 shows as \"1,000,000\""},
      {"0 'abc", "has no partner"},
      {"0.00e+00", "\"0.00E+00\""},
      {"# ##0.00", nullptr},
      {"0E0", nullptr},
      {"'a,b' 0.0", nullptr},
      {"0#,0", "\",\" is literal text"},  // no suggestion: the converted "0# 0." is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const auto e = explain_mask(c.mask);
    if (c.warning == nullptr) {
      EXPECT_TRUE(e.warnings.empty()) << e.warnings.front();
      continue;
    }
    bool found = false;
    for (const std::string& w : e.warnings) found = found || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << explanation_text(e);
  }
  for (const std::string& w : explain_mask("0#,0").warnings) {
    EXPECT_EQ(w.find("most likely"), std::string::npos) << w;
  }
}

TEST(DisplayWidth, CountsColumns) {
  using maskfmt::engine::display_width;
  EXPECT_EQ(display_width("1,234.50"), 8u);
  EXPECT_EQ(display_width("中文"), 4u);
  EXPECT_EQ(display_width("１２"), 4u);                        // full-width digits
  EXPECT_EQ(display_width("e\xCC\x81"), 1u);                   // e + combining acute
  EXPECT_EQ(display_width("\xE2\x81\xA8١٢\xE2\x81\xA9"), 2u);  // isolates take none
  EXPECT_EQ(display_width("\xD8\x9C-١"), 2u);                  // Arabic letter mark takes none
  EXPECT_EQ(display_width("\xFF"
                          "a"),
            2u);  // a stray byte counts one
}

// Random texts over the characters masks and patterns use: explanation and conversion always
// answer, and explain_mask refuses exactly the masks Mask::compile refuses.
TEST_F(Explain, AnyTextIsExplainedAndConverted) {
  const std::string alphabet[] = {"0",  "1", "5", "#", " ", ".", ",", "E",  "x",    "e", "+",
                                  "-",  "(", ")", "$", "%", "o", "'", "\"", ";",    "@", "?",
                                  "\\", "[", "]", "*", "_", "‰", "¤", "中", "\xFF", "\n"};
  std::mt19937 rng(19);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int length = static_cast<int>(rng() % 12);
    for (int i = 0; i < length; ++i) text += alphabet[rng() % std::size(alphabet)];
    SCOPED_TRACE(text);
    const auto e = explain_mask(text);
    bool refused = false;
    try {
      (void)maskfmt::Mask::compile(text);
    } catch (const maskfmt::Error&) {
      refused = true;
    }
    ASSERT_EQ(e.error.has_value(), refused);
    ASSERT_EQ(e.error_at.has_value(), refused);  // every refusal points somewhere
    if (e.error_at) {
      ASSERT_LE(*e.error_at, text.size());
    }
    ASSERT_FALSE(explanation_text(e).empty());
    std::size_t covered = 0;
    for (const auto& p : e.parts) {
      ASSERT_EQ(p.begin, covered);
      covered = p.end;
    }
    ASSERT_EQ(covered, text.size());
    try {
      (void)maskfmt::mask_from_pattern(text);
    } catch (const maskfmt::Error&) {
    }
  }
}

}  // namespace

// Every count the rounding line states is the one format applies: the significant digits of a
// mask without ".", the fraction digits of an exponent's mantissa. 123456789.123456 has no zero
// among its first 15 digits, so the digits format shows, less leading and trailing zeros, are
// exactly the significant ones it rounds to.
TEST_F(Explain, RoundingAgreesWithFormat) {
  maskfmt::install_locale_data();
  const char* const masks[] = {"0",       "00",    "#0",        "##0",  "# ##0", "0 000",  "000",
                               "#00",     "0E0",   "00E0",      "#0E0", "0.0E0", "0.00E0", "0.##E0",
                               "##0.0E3", "0.0x0", "0.#####E0", "#",    "# ###"};
  const std::regex significant("to (\\d+) significant digits?");
  const std::regex mantissa("the mantissa to (\\d+) fraction digits?");
  for (const char* mask : masks) {
    const std::string text = explanation_text(explain_mask(mask));
    std::smatch m;
    const std::string shown = maskfmt::format(maskfmt::Number(123456789.123456), mask, "en");
    if (std::regex_search(text, m, significant)) {
      std::string digits;
      for (const char c : shown.substr(0, shown.find('E'))) {
        if (c >= '0' && c <= '9') digits += c;
      }
      digits.erase(0, digits.find_first_not_of('0'));
      digits.erase(digits.find_last_not_of('0') + 1);
      EXPECT_EQ(digits.size(), std::stoul(m[1])) << mask << ": " << shown << "\n" << text;
    } else if (std::regex_search(text, m, mantissa)) {
      const std::size_t point = shown.find('.');
      const std::size_t end = shown.find_first_of("E\u00D7", point);
      const std::size_t fraction = point == std::string::npos ? 0 : end - point - 1;
      EXPECT_EQ(fraction, std::stoul(m[1])) << mask << ": " << shown << "\n" << text;
    } else {
      // No significant digit: the value shows as 0 or a power of ten.
      EXPECT_NE(text.find("to no significant digit"), std::string::npos) << mask << "\n" << text;
      EXPECT_EQ(shown, "0") << mask;
      EXPECT_EQ(maskfmt::format(maskfmt::Number(98765), mask, "en").find_first_not_of("1,0"),
                std::string::npos)
          << mask;
    }
  }
}

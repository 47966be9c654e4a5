#include "app/result_rule.h"

#include <gtest/gtest.h>

#include "eval/runtime.h"
#include "locale/record.h"

namespace maskfmt::app {
namespace {

TEST(ResultRule, NamedFormatsMatchExactly) {
  struct Case {
    const char* mask;
    bool named;
  };
  const Case cases[] = {{"dec", true},  {"acct", true},  {"pct", true},      {"Dec", false},
                        {"DEC", false}, {"dec ", false}, {"percent", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(is_known_format(c.mask), c.named) << c.mask;
  EXPECT_EQ(known_formats_hint(), "Can be one of [dec sci eng pct std acct]");
}

TEST(ResultRule, LiteralFormOfStrings) {
  struct Case {
    const char* text;
    const char* literal;
  };
  const Case cases[] = {
      {"Unknown format name: pct", "\"Unknown format name: pct\""},
      {"", "\"\""},
      {"a^b", "\"a^^b\""},
      {"two\nlines", "\"two^/lines\""},
      {"tab\there", "\"tab^-here\""},
      {"bell\x07", "\"bell^(0007)\""},
      // A double quote, more than two line breaks or more than 49 characters: braces.
      {"Mask \"abc\" has no place for digits", "{Mask \"abc\" has no place for digits}"},
      {"a\nb\nc\nd", "{a\nb\nc\nd}"},
      {"0123456789012345678901234567890123456789012345678",
       "\"0123456789012345678901234567890123456789012345678\""},
      {"01234567890123456789012345678901234567890123456789",
       "{01234567890123456789012345678901234567890123456789}"},
      // Characters count, not bytes: 49 Cyrillic letters stay in quotes.
      {"жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж",
       "\"жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж\""},
      // Inside braces, balanced braces stay and unbalanced ones are escaped.
      {"Mask \"{0}\" x", "{Mask \"{0}\" x}"},
      {"Mask \"}{\" x", "{Mask \"^}^{\" x}"},
      {"Mask \"^\" x", "{Mask \"^^\" x}"},
  };
  for (const Case& c : cases) EXPECT_EQ(literal_string(c.text), c.literal) << c.text;
}

TEST(ResultRule, ErrorTexts) {
  struct Case {
    Error error;
    const char* shown;  // the cut-out the result line shows
  };
  const Case cases[] = {
      {Error(Category::syntax, "(line 1) invalid money! at $1.123456"),
       " Syntax Error: (line 1) invalid money! at $1.123456\n"},
      {Error(Category::math, "math or number overflow"), " Math Error: math or number overflow\n"},
      // A "***" quoted in the message does not cut it short, and a "{" inside a message that
      // is not itself in braces keeps the category.
      {Error(Category::user, "Mask \"***\" has no place for digits"),
       "{Mask \"***\" has no place for digits}\n"},
      {Error(Category::syntax, "(line 1) missing } at {abc"),
       " Syntax Error: (line 1) missing } at {abc\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_error_text(c.error), c.shown);
  }
}

class ResultRuleRows : public testing::Test {
 protected:
  static void SetUpTestSuite() { install_locale_data(); }
  script::Runtime rt;
};

// The texts a user meets in the window, through the real reader and engine.
TEST_F(ResultRuleRows, TextsThatAUserMeets) {
  struct Case {
    const char* mask;
    const char* number;
    const char* locale;
    const char* shown;
  };
  const Case cases[] = {
      {"# #0.00", "123.4567", "en", "1,23.46"},
      {"dec", "123.4567", "en", "123.457"},
      {"dec", "1234567.891", "de", "1.234.567,891"},
      {"Dec", "123.4567", "en", "{Mask \"Dec\" has no place for digits}\n"},
      {"pct", "0.256", "en", "26%"},
      {"pct", "1234.5", "de", "123.450%"},
      {"std", "1234.5", "en", "$1,234.50"},
      {"", "123.4567", "en", "{Mask \"\" has no place for digits}\n"},
      {"abc", "1", "en", "{Mask \"abc\" has no place for digits}\n"},
      {"***", "1", "en", "{Mask \"***\" has no place for digits}\n"},
      {"# ##0.00", "1234567.5", "quv", "1'234'567.50"},
      {"# #0.00", "", "en", " Script Error: format does not allow list! for its value argument\n"},
      {"# #0.00", "1 2", "en",
       " Script Error: format does not allow list! for its value argument\n"},
      {"# #0.00", "abc", "en",
       " Script Error: format does not allow word! for its value argument\n"},
      {"# #0.00", "$1.123456", "en", " Syntax Error: (line 1) invalid money! at $1.123456\n"},
      {"# #0.00", "}", "en", " Syntax Error: (line 1) invalid character at }\n"},
      {"# #0.00", "{abc", "en", " Syntax Error: (line 1) missing } at {abc\n"},
      {"# #0.00", "\"12\"", "en",
       " Script Error: format does not allow string! for its value argument\n"},
      {"# #0.00", "[1]", "en",
       " Script Error: format does not allow list! for its value argument\n"},
      {"# #0.00", "12%", "en", "0.12"},
      {"# #0.00", "-EUR$12.5", "en", "-12.50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tester_result(rt, c.mask, c.number, c.locale), c.shown)
        << "mask " << c.mask << ", number " << c.number << ", locale " << c.locale;
  }
}

}  // namespace
}  // namespace maskfmt::app

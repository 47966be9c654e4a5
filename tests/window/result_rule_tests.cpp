#include "window/result_rule.h"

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

class ResultRuleRows : public testing::Test {
 protected:
  static void SetUpTestSuite() { install_locale_data(); }
  script::Runtime rt;
};

// The cut-out of an error's full text, for each category: the message line without "***", or
// the braced message alone.
TEST_F(ResultRuleRows, ErrorTexts) {
  struct Case {
    Error error;
    const char* shown;  // the cut-out the result line shows
  };
  const Case cases[] = {
      {Error(Category::syntax, "(line 1) invalid money! at $1.123456"),
       " Syntax Error: (line 1) invalid money! at $1.123456\n"},
      {Error(Category::math, "math or number overflow"), " Math Error: math or number overflow\n"},
      // A user error's message is shown in its literal form: quotes, or braces when it holds
      // a double quote. A "***" quoted in the message does not cut it short, and a "{" inside
      // a message that is not itself in braces keeps the category.
      {Error(Category::user, "Unknown format name: x"),
       " User Error: \"Unknown format name: x\"\n"},
      {Error(Category::user, "Mask \"***\" has no place for digits"),
       "{Mask \"***\" has no place for digits}\n"},
      {Error(Category::syntax, "(line 1) missing } at {abc"),
       " Syntax Error: (line 1) missing } at {abc\n"},
  };
  for (const Case& c : cases) {
    const script::Value error = rt.from_core_error(c.error);
    EXPECT_EQ(shown_error_text(rt, error), c.shown);
    // The cut-out is the message line of the error's full text.
    const std::string full = rt.error_text(error);
    const std::string line = c.shown[0] == '{' ? c.shown : std::string(c.shown).substr(1);
    EXPECT_NE(full.find(line), std::string::npos) << full;
  }
}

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
      // "1/2" reads as a date, which format refuses.
      {"# #0.00", "1/2", "en",
       " Script Error: format does not allow date! for its value argument\n"},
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

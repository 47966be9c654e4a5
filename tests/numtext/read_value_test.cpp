// The minimal whole-text reader: one value or a list, the kinds it classifies, its errors.
#include <gtest/gtest.h>

#include <string>

#include "maskfmt/number.h"
#include "values/number_text.h"

namespace maskfmt {
namespace {

// The kinds of an item, with the items of lists, parens and maps in brackets:
// "list![integer! word!]".
std::string shape(const ReadItem& item) {
  // The result begins with the kind name; only list!, paren! and map! items add their children,
  // separated by single spaces, so a value of any other kind shows its name alone.
  std::string s(item.kind);
  if (item.kind == "list!" || item.kind == "paren!" || item.kind == "map!") {
    s += '[';
    for (std::size_t i = 0; i < item.items.size(); ++i) {
      if (i > 0) s += ' ';
      s += shape(item.items[i]);
    }
    s += ']';
  }
  return s;
}

// A text with a single value reads as that value, and an empty text or one with several values
// reads as a list!, so "[1 2]" and "1 2" have the same shape. Tokens that the number scanner
// rejects, such as "1x2" or "12:30", are sorted here into other kinds and do not raise errors.
TEST(ReadValue, OneValueOrAList) {
  struct Case {
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"123", "integer!"},
      {" 123 ", "integer!"},
      {"\t\r\n123\n", "integer!"},
      {"1.5", "float!"},
      {"12%", "percent!"},
      {"EUR$12.5", "money!"},
      {"", "list![]"},
      {"   \n\t", "list![]"},
      {"; only a comment", "list![]"},
      {"1 2", "list![integer! integer!]"},
      {"1 000", "list![integer! integer!]"},
      {"1 ; two\n3", "list![integer! integer!]"},
      {"[1 2]", "list![integer! integer!]"},
      {"[]", "list![]"},
      {"[1 [2 (3)]] x", "list![list![integer! list![integer! paren![integer!]]] word!]"},
      {"#(a 1)", "map![word! integer!]"},
      {"1\"a\"[2]", "list![integer! string! list![integer!]]"},
      // not numbers: classified by kind
      {"abc", "word!"},
      {"\xD9\xA1\xD9\xA2\xD9\xA3", "word!"},  // Arabic-Indic digits
      {"-", "word!"},
      {"FFFFFFFFFh", "word!"},
      {"a:", "set-word!"},
      {":a", "get-word!"},
      {"'a", "lit-word!"},
      {"/a", "refinement!"},
      {"#a", "issue!"},
      {"#\"a\"", "char!"},
      {"%file.txt", "file!"},
      {"\"a b\"", "string!"},
      {"\"a^\"b\"", "string!"},
      {"{a {b} \n c}", "string!"},
      {"#{0A0B}", "binary!"},
      {"http://x.org", "url!"},
      {"a@b.org", "email!"},
      {"a/b", "path!"},
      // starting like a number, continuing as another kind
      {"1x2", "pair!"},
      {"12:30", "time!"},
      {"-1:00:00.5", "time!"},
      {"1.2.3", "tuple!"},
      {"1/2/2020", "date!"},
      {"1-Jan-2020", "date!"},
      {"2020-01-02", "date!"},
      {"1/2", "path!"},
      {"1@x", "email!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shape(read_value(c.text)), c.shape);
  }
}

TEST(ReadValue, KeepsValuesAndSourceText) {
  // The blanks around the value are trimmed from text, and number holds the parsed money.
  const ReadItem one = read_value(" -EUR$12.5 ");
  ASSERT_TRUE(one.is_number());
  EXPECT_EQ(one.text, "-EUR$12.5");
  // number is used only after is_number() has been asserted, both here and for the list item
  // below.
  EXPECT_TRUE(one.number->money().negative);
  EXPECT_EQ(one.number->money().currency, 47);

  const ReadItem list = read_value("1 2");
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_FALSE(list.is_number());
  EXPECT_EQ(list.items[1].number->integer(), 2);

  const ReadItem word = read_value("abc");
  EXPECT_FALSE(word.is_number());
  EXPECT_EQ(word.text, "abc");
}

TEST(ReadValue, SyntaxErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"1''0", "(line 1) invalid integer! at 1''0"},
      {"1'", "(line 1) invalid integer! at 1'"},
      {"1$", "(line 1) invalid integer! at 1$"},
      {"1e", "(line 1) invalid float! at 1e"},
      {"1e2%", "(line 1) invalid float! at 1e2%"},
      {"1.5E2%", "(line 1) invalid float! at 1.5E2%"},
      {"1'000.5", "(line 1) invalid float! at 1'000.5"},
      {"12'000%", "(line 1) invalid float! at 12'000%"},
      {"1'000'000'000'000", "(line 1) invalid float! at 1'000'000'000'000"},
      {"XYZ$1", "(line 1) invalid money! at XYZ$1"},
      {"$1.", "(line 1) invalid money! at $1."},
      {"$1.123456", "(line 1) invalid money! at $1.123456"},
      {"$123456789012345678", "(line 1) invalid money! at $123456789012345678"},
      {"1 2\n  3 1e5e5 x\ny", "(line 2) invalid float! at 1e5e5 x"},
      {"[1\n(2 3x)]", "(line 2) invalid integer! at 3x)]"},
      {"}", "(line 1) invalid character at }"},
      {",", "(line 1) invalid character at ,"},
      {",5", "(line 1) invalid character at ,5"},
      {"1 ]", "(line 1) invalid character at ]"},
      {"(1]", "(line 1) invalid character at ]"},
      {"a\x01", "(line 1) invalid character at \x01"},
      {"\xFF\xFE", "(line 1) invalid character at \xFF\xFE"},
      {"ab\xC3", "(line 1) invalid character at \xC3"},
      {"\xC0\xAF", "(line 1) invalid character at \xC0\xAF"},  // overlong "/"
      {"\"a\xFF\"", "(line 1) invalid character at \xFF\""},
      {std::string("1 \0 2", 5), "(line 1) invalid character at " + std::string("\0 2", 3)},
      {"[1 2", "(line 1) missing ] at [1 2"},
      {"x\n[1 (2", "(line 2) missing ) at (2"},
      {"#(a", "(line 1) missing ) at #(a"},
      {"\"abc", "(line 1) missing \" at \"abc"},
      {"\"abc\ndef\"", "(line 1) missing \" at \"abc"},
      {"{a {b}", "(line 1) missing } at {a {b}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read_value(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.category(), Category::syntax);
    }
  }
}

TEST(ReadValue, NestingIsBounded) {
  // Exactly max_read_depth nested lists still read.
  const std::string ok = std::string(max_read_depth, '[') + std::string(max_read_depth, ']');
  EXPECT_EQ(read_value(ok).kind, "list!");
  try {
    // A million '[' go past the limit; the error has the script category, not syntax, and rfind
    // from 0 checks only the prefix of the long message.
    read_value(std::string(1000000, '['));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.category(), Category::script);
    EXPECT_EQ(e.message().rfind("(line 1) nesting deeper than 1000 levels at [[[", 0), 0u);
  }
}

TEST(ReadValue, LargeInputs) {
  // A megabyte of digits is one float; a megabyte of small numbers is a long list.
  const ReadItem digits = read_value(std::string(1 << 20, '9'));
  ASSERT_TRUE(digits.is_number());
  EXPECT_EQ(digits.number->real(), std::numeric_limits<double>::infinity());
  std::string many;
  // Each "7 " is one integer, so the list has one item per pass of the loop.
  for (int i = 0; i < 200000; ++i) many += "7 ";
  EXPECT_EQ(read_value(many).items.size(), 200000u);
}

}  // namespace
}  // namespace maskfmt

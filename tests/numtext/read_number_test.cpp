// read_number: one number per text, surrounding blanks allowed, everything else a syntax error.
// The number forms themselves are the scanner's and are tested there.
#include <gtest/gtest.h>

#include <string>

#include "maskfmt/number.h"

namespace maskfmt {
namespace {

TEST(ReadNumber, OneNumberOfEachKind) {
  struct Case {
    const char* text;
    NumberKind kind;
    const char* source;  // number_text of the value read
  };
  const Case cases[] = {
      {"123", NumberKind::integer, "123"},
      {" \t-0\r\n", NumberKind::integer, "0"},
      {"FFFFFFFFh", NumberKind::integer, "-1"},
      {"2147483648", NumberKind::float_, "2147483648.0"},
      {"\n1,5 ", NumberKind::float_, "1.5"},
      {"-1.#INF", NumberKind::float_, "-1.#INF"},
      {"12%", NumberKind::percent, "12%"},
      {"  -eur$1'000.5  ", NumberKind::money, "-EUR$1000.50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Number n = read_number(c.text);
    EXPECT_EQ(n.kind(), c.kind);
    EXPECT_EQ(number_text(n), c.source);
  }
}

TEST(ReadNumber, AnythingElseIsASyntaxError) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"1''0", "(line 1) invalid integer! at 1''0"},
      {"1e", "(line 1) invalid float! at 1e"},
      {"$1.123456", "(line 1) invalid money! at $1.123456"},
      // a second value, or a value of another kind that starts like a number
      {"1 2", "(line 1) invalid integer! at 1 2"},
      {"1.5]", "(line 1) invalid float! at 1.5]"},
      {"1x2", "(line 1) invalid integer! at 1x2"},
      {"12:30", "(line 1) invalid integer! at 12:30"},
      // no number at all
      {"abc", "(line 1) invalid number! at abc"},
      {"[1]", "(line 1) invalid number! at [1]"},
      {"\xFF", "(line 1) invalid number! at \xFF"},
      {"", "(line 1) invalid number! at "},
      {" \n ", "(line 2) invalid number! at "},
      {std::string("1\0", 2), std::string("(line 1) invalid integer! at 1\0", 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read_number(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.category(), Category::syntax);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace maskfmt

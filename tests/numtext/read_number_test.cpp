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
      {"1''0", "invalid integer! at 1''0"},
      {"1e", "invalid float! at 1e"},
      // a second value, or a value of another kind that starts like a number
      {"1 2", "invalid integer! at 1 2"},
      {"1.5]", "invalid float! at 1.5]"},
      {"1x2", "invalid integer! at 1x2"},
      {"12:30", "invalid integer! at 12:30"},
      // no number at all
      {"abc", "invalid number! at abc"},
      {"[1]", "invalid number! at [1]"},
      {"\xFF", "invalid number! at \xFF"},
      {std::string("1\0", 2), std::string("invalid integer! at 1\0", 22)},
      // Slips that the message says how to mend.
      {"", "empty text (write a number such as 12, -1.5, 12% or EUR$12.50)"},
      {" \n ", "empty text (write a number such as 12, -1.5, 12% or EUR$12.50)"},
      {"EUR$-1.29", "invalid money! at EUR$-1.29 (write the sign first: -EUR$1.29)"},
      {"EUR-$1.29", "invalid money! at EUR-$1.29 (write the sign first: -EUR$1.29)"},
      {"$+5", "invalid money! at $+5 (write the sign first: +$5)"},
      {"XYZ$1", "invalid money! at XYZ$1 (unknown currency code XYZ)"},
      {"EU$1", "invalid money! at EU$1 (a currency code has three letters, such as EUR$1)"},
      {"$1.123456", "invalid money! at $1.123456 (money has at most 5 decimals)"},
      {"-EUR$1,123456", "invalid money! at -EUR$1,123456 (money has at most 5 decimals)"},
      {"$123456789012345678",
       "invalid money! at $123456789012345678 (money has at most 17 "
       "digits before the point)"},
      {"1,234.5", "invalid float! at 1,234.5 (write no group separators: 1234.5)"},
      {"-1,234,567.25", "invalid float! at -1,234,567.25 (write no group separators: -1234567.25)"},
      // no advice where none fits
      {"$1.", "invalid money! at $1."},
      {"-EUR-$1", "invalid money! at -EUR-$1"},
      {"1,2,3", "invalid float! at 1,2,3"},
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

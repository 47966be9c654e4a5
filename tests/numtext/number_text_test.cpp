// The number-token scanner: every number form, where numbers end, and the syntax errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "maskfmt/number.h"
#include "values/money_units.h"
#include "values/number_text.h"

namespace maskfmt {
namespace {

// Currency number that the cases expect for the EUR prefix, which is read the same in any letter
// case.
constexpr int eur = 47;
// Expected values for exponents that overflow and for the 1.#INF and 1.#NaN forms; same() accepts
// any NaN for any NaN, so the payload of this NaN does not matter.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Builds an expected money Number from a signed count of the smallest unit, 0.00001 as the cases
// show, kept as a sign flag plus a magnitude in the low word of units; for example money(-150000)
// is the value of "-$1.50".
Number money(std::int64_t units, int currency = 0) {
  Money m;
  // Zero counts as positive, so money(0) is also the expected value of "-$0", which has no
  // negative zero.
  m.negative = units < 0;
  m.units.low = static_cast<std::uint64_t>(units < 0 ? -units : units);
  m.currency = currency;
  return Number(m);
}

// Same kind and same value; floats compare bit for bit (so -0.0 differs from 0.0), NaN to NaN.
::testing::AssertionResult same(const Number& got, const Number& want) {
  // Kinds are compared first, so an integer 1 never matches a float 1.0; this is what makes
  // "0000000001" and "00000000001" differ.
  if (got.kind() != want.kind()) {
    return ::testing::AssertionFailure()
           << "kind " << static_cast<int>(got.kind()) << ", want " << static_cast<int>(want.kind());
  }
  switch (got.kind()) {
    case NumberKind::integer:
      if (got.integer() == want.integer()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << got.integer() << ", want " << want.integer();
    // A percent holds its fraction as a double, so it is compared exactly like a float.
    case NumberKind::float_:
    case NumberKind::percent: {
      const double a = got.real(), b = want.real();
      // == alone would accept -0.0 for 0.0, so the sign bits are compared as well; NaN never
      // equals itself, so two NaNs are accepted by a separate test.
      if ((std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b))) {
        return ::testing::AssertionSuccess();
      }
      // Hexfloat prints every bit, so two doubles that print alike in decimal still show their
      // difference.
      return ::testing::AssertionFailure()
             << std::hexfloat << a << ", want " << b << std::defaultfloat;
    }
    case NumberKind::money: {
      const Money &a = got.money(), &b = want.money();
      // units is compared as a whole, so a difference in the high word fails too.
      if (a.negative == b.negative && a.currency == b.currency && a.units == b.units) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure() << (a.negative ? "-" : "+") << " currency " << a.currency
                                           << " units " << a.units.high << ":" << a.units.low;
    }
    // No case expects a decimal, so a decimal result falls through to the failure below.
    case NumberKind::decimal:  // number text never reads as a decimal
      break;
  }
  return ::testing::AssertionFailure();
}

// One text that must scan, from its first byte to its last, as the number in want.
struct ValueCase {
  const char* text;
  Number want;
};

TEST(ScanNumber, ReadsEveryNumberForm) {
  // Rules the cases pin down: an integer has at most 10 digits and must fit 32 bits, or else it
  // reads as a float; a trailing h reads hex as a 32-bit pattern, so FFFFFFFFh is -1; ',' works as
  // a decimal point; apostrophes group digits of integers and money; a percent holds the written
  // number divided by 100.
  const ValueCase cases[] = {
      // integers
      {"123", Number(123)},
      {"+123", Number(123)},
      {"00123", Number(123)},
      {"-0", Number(0)},
      {"+7", Number(7)},
      {"1'000", Number(1000)},
      {"1'2'3", Number(123)},
      {"2147483647", Number(2147483647)},
      {"-2147483648", Number(std::numeric_limits<std::int32_t>::min())},
      {"0000000001", Number(1)},  // 10 digits: still an integer
      // hexadecimal: 32-bit patterns
      {"FFh", Number(255)},
      {"0Ah", Number(10)},
      {"12h", Number(18)},
      {"7FFFFFFFh", Number(2147483647)},
      {"80000000h", Number(std::numeric_limits<std::int32_t>::min())},
      {"FFFFFFFFh", Number(-1)},
      // integers that read as floats: more than 10 digits or beyond 32 bits
      {"2147483648", Number(2147483648.0)},
      {"-2147483649", Number(-2147483649.0)},
      {"12345678901", Number(12345678901.0)},
      {"00000000001", Number(1.0)},
      {"99999999999999999999999", Number(1e23)},
      // floats
      {"1.5", Number(1.5)},
      {"1,5", Number(1.5)},
      {"+1.5", Number(1.5)},
      {"1.5e0", Number(1.5)},
      {"15e-1", Number(1.5)},
      {"15E-1", Number(1.5)},
      {"1.5E+1", Number(15.0)},
      {".5", Number(0.5)},
      {"-.5", Number(-0.5)},
      {".5e1", Number(5.0)},
      {"1.", Number(1.0)},
      {"1,", Number(1.0)},
      {"-0.0", Number(-0.0)},
      {"0.1", Number(0.1)},
      {"123.456", Number(123.456)},
      {"2.2250738585072011e-308", Number(2.2250738585072011e-308)},
      {"4.9e-324", Number(4.9e-324)},  // smallest denormal
      {"1e400", Number(inf)},
      {"-1e400", Number(-inf)},
      {"1e-400", Number(0.0)},
      {"-1e-400", Number(-0.0)},
      {"0.0000001e-400", Number(0.0)},
      {"123456789e99999999999999999999", Number(inf)},
      {"0e99999", Number(0.0)},
      // infinities and NaN
      {"1.#INF", Number(inf)},
      {"1.#inf", Number(inf)},
      {"+1.#INF", Number(inf)},
      {"-1.#INF", Number(-inf)},
      {"1.#INFINITY", Number(inf)},
      {"1.#NaN", Number(nan)},
      {"-1.#nan", Number(nan)},
      // percents hold the fraction
      {"12%", Number(percent(0.12))},
      {"-3.5%", Number(percent(-0.035))},
      {".5%", Number(percent(0.005))},
      {"1.%", Number(percent(0.01))},
      {"1,5%", Number(percent(0.015))},
      {"1E2%", Number(percent(1.0))},
      {"0%", Number(percent(0.0))},
      {"00000000001%", Number(percent(0.01))},
      // the written number divided by 100 and rounded once: the float nearest to 0.001, and a
      // finite percent although its number overflows a float
      {"0.1%", Number(percent(0.001))},
      {"17E309%", Number(percent(1.7e308))},
      {"9E999%", Number(percent(inf))},
      {"0E99999999999%", Number(percent(0.0))},
      {"1.#INF%", Number(percent(inf))},
      {"-1.#inf%", Number(percent(-inf))},
      {"1.#NaN%", Number(percent(nan))},
      // money: exact amounts in units of 0.00001
      {"$1.50", money(150000)},
      {"+$1.5", money(150000)},
      {"$1,5", money(150000)},
      {"-$1.50", money(-150000)},
      {"EUR$12.5", money(1250000, eur)},
      {"eur$12.5", money(1250000, eur)},
      {"-EUR$12.5", money(-1250000, eur)},
      {"USD$0", money(0, 155)},
      {"$1'000'000.50", money(100000050000)},
      {"$00000000000000000001", money(100000)},
      {"$0.00001", money(1)},
      {"$0'0.5", money(50000)},
      {"-$0", money(0)},  // no negative zero amount
  };
  // Each case scans from byte 0 of its text.
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberScan scan = scan_number(c.text, 0);
    // ASSERT returns from the whole test, so the first case whose status is wrong stops the
    // remaining cases as well.
    ASSERT_EQ(scan.status, NumberScan::Status::number);
    EXPECT_TRUE(same(scan.value, c.want));
    // end is the index just past the token, and it must equal the length of the text; a scan that
    // stopped before a '%', an 'h' or an exponent would fail here.
    EXPECT_EQ(scan.end, std::string_view(c.text).size());
  }
}

// The text has 17 digits before the point and 5 after, which is 22 nines in units, about 1e22.
// That is more than 2^64 (about 1.8e19), so the exact amount needs the high word of units as well
// as the low word, and it must equal max_money_units with the sign and the currency kept.
TEST(ScanNumber, LargestMoneyAmountIsExact) {
  const NumberScan scan = scan_number("-ZMW$99'999'999'999'999'999.99999", 0);
  ASSERT_EQ(scan.status, NumberScan::Status::number);
  EXPECT_TRUE(units_of(scan.value.money()) == max_money_units);
  EXPECT_TRUE(scan.value.money().negative);
  EXPECT_EQ(scan.value.money().currency, 170);
}

// A number stops just before a blank, a quote, a bracket, a paren, a brace or ';' and does not
// take it in; pos lets the scan start inside the text, and end is an index into the whole text, so
// "a $1.5 b" scanned from 2 ends at 6.
TEST(ScanNumber, NumberEndsAtDelimiters) {
  struct Case {
    const char* text;
    std::size_t pos;
    std::size_t end;
  };
  const Case cases[] = {
      {"12 x", 0, 2}, {"12\tx", 0, 2}, {"12\rx", 0, 2}, {"12\nx", 0, 2},    {"12\"x\"", 0, 2},
      {"12[", 0, 2},  {"12]", 0, 2},   {"12(", 0, 2},   {"12)", 0, 2},      {"12{", 0, 2},
      {"12}", 0, 2},  {"12;c", 0, 2},  {"[1.5]", 1, 4}, {"a $1.5 b", 2, 6}, {"x 12% y", 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberScan scan = scan_number(c.text, c.pos);
    EXPECT_EQ(scan.status, NumberScan::Status::number);
    EXPECT_EQ(scan.end, c.end);
  }
}

// Tokens that start like a number but are not one: the kind being read, end after the token.
TEST(ScanNumber, InvalidTokensNameTheKindBeingRead) {
  // kind names the form that the scanner was reading when the token went wrong, and end is the
  // first delimiter or the end of the text; for example "1x2 3" ends at 3, before the blank.
  struct Case {
    const char* text;
    const char* kind;
    std::size_t end;
  };
  // Worked rules: "1'000'000'000'000" has 13 digits, more than 10, so it is read as a float, and
  // group separators are not allowed in floats, so it gives float!; "0'0000000001" has 11 digits
  // and fails the same way; "$123456789012345678" has 18 digits before the point, one more than
  // money allows.
  const Case cases[] = {
      // integers: separators, hexadecimal, other characters after the digits
      {"1''0", "integer!", 4},
      {"1'", "integer!", 2},
      {"1'.5", "integer!", 4},
      {"1$", "integer!", 2},
      {"1x2 3", "integer!", 3},
      {"12:30", "integer!", 5},
      {"1/2", "integer!", 3},
      {"1-Jan-2020", "integer!", 10},
      {"1h", "integer!", 2},
      {"123456789h", "integer!", 10},
      {"-0Fh", "integer!", 4},
      {"1#", "integer!", 2},
      // floats: bad floats, bad exponents, separators, bad percents
      {"1e", "float!", 2},
      {"1e+", "float!", 3},
      {"1.5e", "float!", 4},
      {"1.2.3", "float!", 5},
      {"1.5x", "float!", 4},
      {"1'000.5", "float!", 7},
      {"1'000e2", "float!", 7},
      {"12'000%", "float!", 7},
      {"1'000'000'000'000", "float!", 17},
      {"0'0000000001", "float!", 12},
      {".5.5", "float!", 4},
      {"1e2%", "float!", 4},
      {"1.5E2%", "float!", 6},
      {"1E+2%", "float!", 5},
      {"1E-2%", "float!", 5},
      {"12%%", "float!", 4},
      {"12%3", "float!", 4},
      {"2.#INF", "float!", 6},
      {"01.#INF", "float!", 7},
      {"1.#IN", "float!", 5},
      {"1.#INF5", "float!", 7},
      {"1.#ABC", "float!", 6},
      {"1.#IN%", "float!", 6},
      {"1.#INF%%", "float!", 8},
      // money
      {"XYZ$1", "money!", 5},
      {"EU$1", "money!", 4},
      {"EURO$1", "money!", 6},
      {"-EUR-$1", "money!", 7},
      {"$", "money!", 1},
      {"$.5", "money!", 3},
      {"$'1", "money!", 3},
      {"$1''0", "money!", 5},
      {"$1'", "money!", 3},
      {"$1.", "money!", 3},
      {"$1.123456", "money!", 9},
      {"$1.2'3", "money!", 6},
      {"$123456789012345678", "money!", 19},
      {"$1x2", "money!", 4},
      {"EUR$1$", "money!", 6},
      {"a$", "money!", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case scans from byte 0.
    const NumberScan scan = scan_number(c.text, 0);
    EXPECT_EQ(scan.status, NumberScan::Status::invalid);
    // kind is compared by content with the expected text, since EXPECT_EQ on a std::string and a C
    // string compares characters.
    EXPECT_EQ(scan.kind, c.kind);
    EXPECT_EQ(scan.end, c.end);
  }
}

// These texts do not start a number at all, so end stays 0: a leading blank, a lone sign or point,
// a first character that is a letter (as in "Fh" or "ffh"), "FFFFFFFFFh", a sign before hex, and
// non-ASCII digits. By contrast, "123456789h" starts with a digit and gives an invalid integer!.
TEST(ScanNumber, OtherTextIsNotANumber) {
  const char* const cases[] = {
      "",     " 1",  "abc", "-",  "+",  "-abc", "Fh",   "FFFFFFFFFh", "ffh",
      "-FFh", ".",   ".a",  ",5", "e5", "E2%",  "#1",   "\"1\"",      "[1]",
      "}",    "١٢٣", "%1",  "/1", ":1", "'1",   "a1$1",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const NumberScan scan = scan_number(text, 0);
    EXPECT_EQ(scan.status, NumberScan::Status::not_a_number);
    EXPECT_EQ(scan.end, 0u);
  }
  // A pos equal to the length of the text, or past it, reads nothing and does not raise an error.
  EXPECT_EQ(scan_number("12", 2).status, NumberScan::Status::not_a_number);
  EXPECT_EQ(scan_number("12", 5).status, NumberScan::Status::not_a_number);
}

// raise_invalid throws a syntax Error whose message is "(line N) invalid <kind> at " followed by
// an excerpt. The excerpt runs from pos to the end of the line, is at most 30 bytes long, and
// never cuts a UTF-8 character.
TEST(NumberText, ErrorMessagesQuoteTheRestOfTheLine) {
  struct Case {
    const char* text;
    std::size_t pos;
    const char* kind;
    const char* message;
  };
  const Case cases[] = {
      {"1''0", 0, "integer!", "(line 1) invalid integer! at 1''0"},
      {"$1.123456", 0, "money!", "(line 1) invalid money! at $1.123456"},
      {"x 1e y\nnext", 2, "float!", "(line 1) invalid float! at 1e y"},
      {"a\nb\r\n1e\r\nc", 5, "float!", "(line 3) invalid float! at 1e"},
      // 30 bytes at most
      {"1e 456789012345678901234567890123", 0, "float!",
       "(line 1) invalid float! at 1e 456789012345678901234567890"},
      // never inside a UTF-8 character: here "é" (2 bytes) would end at byte 31
      {"1e 45678901234567890123456789\xC3\xA9xyz", 0, "float!",
       "(line 1) invalid float! at 1e 45678901234567890123456789"},
      {"1e 4567890123456789012345678\xC3\xA9xyz", 0, "float!",
       "(line 1) invalid float! at 1e 4567890123456789012345678\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      raise_invalid(c.kind, c.text, c.pos);
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.category(), Category::syntax);
      EXPECT_EQ(e.id(), "invalid");
    }
  }
}

// An excerpt that starts at the end of the text is empty, and '\r' ends the excerpt just as '\n'
// does.
TEST(NumberText, ExcerptAndLine) {
  EXPECT_EQ(error_excerpt("", 0), "");
  EXPECT_EQ(error_excerpt("abc", 3), "");
  EXPECT_EQ(error_excerpt("ab\rc", 0), "ab");
  EXPECT_EQ(error_excerpt(std::string(40, 'x'), 0), std::string(30, 'x'));
  // A 4-byte character that does not fit whole is left out; a byte that is not UTF-8 counts
  // as one character.
  EXPECT_EQ(error_excerpt(std::string(28, 'x') + "\xF0\x9F\x98\x80", 0), std::string(28, 'x'));
  EXPECT_EQ(error_excerpt(std::string(29, 'x') + "\xFF\xFF", 0), std::string(29, 'x') + "\xFF");
  // line_of counts the '\n' bytes before pos, plus one.
  EXPECT_EQ(line_of("a\nb\nc", 0), 1);
  EXPECT_EQ(line_of("a\nb\nc", 2), 2);
  EXPECT_EQ(line_of("a\nb\nc", 4), 3);
  EXPECT_EQ(line_of("a\r\nb", 3), 2);
  EXPECT_EQ(line_of("a\rb", 2), 1);
}

TEST(NumberText, OtherSyntaxErrors) {
  try {
    // The excerpt starts at the offending character itself.
    raise_invalid_character("x }", 2);
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "(line 1) invalid character at }");
    EXPECT_EQ(e.category(), Category::syntax);
  }
  try {
    raise_missing(']', "\n[1 2", 1);
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "(line 2) missing ] at [1 2");
    EXPECT_EQ(e.category(), Category::syntax);
  }
}

// Money::parse accepts only a whole text that is one money literal: another kind of number, a
// leading blank, a second value or an empty text is a syntax error that quotes the whole text.
TEST(MoneyParse, WholeTextIsOneMoneyLiteral) {
  const Money m = Money::parse("-EUR$1'234.5");
  EXPECT_TRUE(m.negative);
  EXPECT_EQ(m.currency, eur);
  // 1'234.5 is 1234.5, and 1234.5 × 100000 units = 123450000, which fits in the low word.
  EXPECT_EQ(m.units.low, 123450000u);
  EXPECT_EQ(m.units.high, 0u);

  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"$1.123456", "(line 1) invalid money! at $1.123456"},
      {"XYZ$1", "(line 1) invalid money! at XYZ$1"},
      {"123", "(line 1) invalid money! at 123"},  // a number, but not money
      {"$1 $2", "(line 1) invalid money! at $1 $2"},
      {" $1", "(line 1) invalid money! at  $1"},
      {"", "(line 1) invalid money! at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Money::parse(c.text);
      // Reached only when parse returns, which marks the case as failed.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.category(), Category::syntax);
    }
  }
}

// The source form of every number reads back as the same number: floats and percents of every
// magnitude (the fraction of a percent need not be a float divided by 100), infinities and NaN,
// the integer and money extremes.
TEST(ScanNumber, SourceTextReadsBackAsTheSameNumber) {
  // Edge values: ±0.0, the smallest denormal, the smallest normal, the largest double, and values
  // whose decimal forms are long. percent(1.8e306) is a fraction whose written number is 1.8e308,
  // which is more than the largest double (about 1.797e308), so its text must still read back
  // although that number does not fit a float; 1.7e306 gives 1.7e308, which does fit.
  std::vector<double> reals = {0.0,
                               -0.0,
                               1.0 / 3,
                               0.1 + 0.2,
                               1e-7,
                               5e-324,
                               2.2250738585072014e-308,
                               1.7976931348623157e308,
                               1.7e306,
                               1.8e306,
                               -123.456,
                               1e16,
                               9007199254740993.0,
                               inf,
                               -inf,
                               nan};
  // The fixed seed gives the same sequence on every run; random 64-bit patterns, copied bit for
  // bit into doubles, cover every exponent, denormals, infinities and NaNs with any payload.
  std::mt19937_64 rng(15);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double d;
    // memcpy is the defined way in C++ to reuse the bits of an integer as a double.
    std::memcpy(&d, &bits, sizeof d);
    reals.push_back(d);
  }
  // -2147483647 - 1 stays an int expression, since 2147483648 on its own does not fit in an int.
  std::vector<Number> numbers = {Number(0), Number(-2147483647 - 1), Number(2147483647), money(0),
                                 money(-150000, eur)};
  // The most negative money amount, built through set_units with the same currency as in the
  // largest-amount test.
  Money largest;
  maskfmt::set_units(largest, maskfmt::max_money_units);
  largest.negative = true;
  largest.currency = 170;
  numbers.push_back(Number(largest));
  // Each double is checked twice: as a float and as a percent fraction.
  for (const double d : reals) {
    numbers.push_back(Number(d));
    numbers.push_back(Number(percent(d)));
  }
  for (const Number& n : numbers) {
    // The text must scan whole, with nothing left over, and give back the same kind and the same
    // bits.
    const std::string text = number_text(n);
    SCOPED_TRACE(text);
    const NumberScan scan = scan_number(text, 0);
    ASSERT_EQ(scan.status, NumberScan::Status::number);
    EXPECT_EQ(scan.end, text.size());
    EXPECT_TRUE(same(scan.value, n));
  }
}

}  // namespace
}  // namespace maskfmt

// Exact decimals: strict reading with the offending character's offset, the canonical text,
// exact rounding far beyond a float's digits, and agreement with money (which masks round the
// same way) over every sample mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "format/format_samples.h"
#include "maskfmt/decimal.h"
#include "maskfmt/format.h"

namespace {

using maskfmt::Decimal;
using maskfmt::DecimalError;
using maskfmt::Number;

// value = 0.digits × 10^point, with no leading or trailing zeros in digits. For example, "-12.50"
// gives digits "125" and point 2, which is 0.125 × 10² = 12.5. "0.0012" gives "12" and point -2.
// Zero has empty digits, point 0 and no sign.
TEST(Decimal, ReadsAndWritesCanonicalForms) {
  struct Case {
    const char* text;
    bool negative;
    const char* digits;
    std::int64_t point;
    const char* canonical;
  };
  const Case cases[] = {
      {"-12.50", true, "125", 2, "-12.5"},
      {"0.0012", false, "12", -2, "0.0012"},
      {"+1e3", false, "1", 4, "1000"},
      {"000", false, "", 0, "0"},
      {"-0.000", false, "", 0, "0"},  // zero has no sign
      {".5", false, "5", 0, "0.5"},
      {"5.", false, "5", 1, "5"},
      {"1.25E+40", false, "125", 41, "1.25e+40"},
      {"1e-30", false, "1", -29, "1e-30"},
      {"123456789012345678901234567890.123456789", false, "123456789012345678901234567890123456789",
       30, "123456789012345678901234567890.123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Decimal d = Decimal::parse(c.text);
    EXPECT_EQ(d.negative, c.negative);
    EXPECT_EQ(d.digits, c.digits);
    EXPECT_EQ(d.point, c.point);
    // Reading the canonical text back must give an equal Decimal, so text() and parse() round-trip
    // for every case.
    EXPECT_EQ(d.text(), c.canonical);
    EXPECT_EQ(Decimal::parse(d.text()), d);
  }
  // to_double gives the nearest double. Past the double range it gives an infinity rather than
  // throwing.
  EXPECT_EQ(Decimal::parse("0.1").to_double(), 0.1);
  EXPECT_EQ(Decimal::parse("-1e400").to_double(), -INFINITY);
  // There is no digit limit below the exponent bound: all 1000 digits stay.
  EXPECT_EQ(Decimal::parse(std::string(1000, '7')).digits.size(), 1000u);
}

// offset is the byte position of the offending character. In "1.2.3" it is the second '.' at 3. In
// "-" it is 1, the end of the text, where a digit was expected.
TEST(Decimal, RefusesBadTextNamingTheCharacter) {
  struct Case {
    const char* text;
    std::size_t offset;
    const char* message;
  };
  const Case cases[] = {
      {"", 0, "invalid decimal at 0: empty text (write a number such as -1234.5)"},
      {"1.5x", 3,
       "invalid decimal at 3: unexpected 'x' (write digits with an optional sign, one '.' and an "
       "exponent such as -1234.5e-3)"},
      {"1.2.3", 3, "invalid decimal at 3: unexpected '.' (a decimal has one decimal point)"},
      {"1,234.5", 1,
       "invalid decimal at 1: unexpected ',' (write no group separators, and '.' as the decimal "
       "point)"},
      {" 1", 0, "invalid decimal at 0: unexpected ' ' (write no blanks)"},
      {"-", 1, "invalid decimal at 1: expected a digit"},
      {"1e", 2, "invalid decimal at 2: expected the digits of the exponent"},
      {"1e+x", 3,
       "invalid decimal at 3: unexpected 'x' (write digits with an optional sign, one '.' and an "
       "exponent such as -1234.5e-3)"},
      {"1\xC3\xA9", 1,
       "invalid decimal at 1: unexpected '\xC3\xA9' (write digits with an optional sign, one '.' "
       "and an exponent such as -1234.5e-3)"},
      {"1\xFF", 1,
       "invalid decimal at 1: unexpected byte 0xFF (write digits with an optional sign, one '.' "
       "and an exponent such as -1234.5e-3)"},
      {"1e999999", 2,
       "invalid decimal at 2: exponent out of range (a decimal lies between "
       "10^-100001 and 10^100000)"},
      {"NaN", 0,
       "invalid decimal at 0: unexpected 'N' (write digits with an optional sign, one '.' and an "
       "exponent such as -1234.5e-3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)Decimal::parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const DecimalError& e) {
      EXPECT_EQ(e.offset(), c.offset);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.code(), maskfmt::ErrorCode::bad_number_text);
    }
  }
  // 100001 ones make about 1.1 × 10^100000, above the upper bound, so the digit count alone can
  // fail.
  EXPECT_THROW((void)Decimal::parse(std::string(100001, '1')), DecimalError);
  // Zero takes any exponent.
  EXPECT_TRUE(Decimal::parse("0e999999").is_zero());
}

// Unlike Decimal::parse, which refuses "NaN", from_decimal reads the special values and gives
// floats.
TEST(Decimal, NumberFromDecimalTextReadsSpecialValuesAsFloats) {
  EXPECT_TRUE(std::isnan(Number::from_decimal("NaN").real()));
  EXPECT_EQ(Number::from_decimal("-Infinity").real(), -INFINITY);
  EXPECT_EQ(Number::from_decimal("inf").real(), INFINITY);
  // A decimal zero has no sign: a negative one reads as the float -0.0.
  EXPECT_TRUE(Number::from_decimal("-0.00").is_float());
  EXPECT_TRUE(std::signbit(Number::from_decimal("-0.00").real()));
  EXPECT_TRUE(Number::from_decimal("0.00").is_decimal());
  const Number n = Number::from_decimal("-2.5");
  EXPECT_TRUE(n.is_decimal());
  EXPECT_EQ(n.real(), -2.5);
  EXPECT_EQ(maskfmt::kind_name(n.kind()), "decimal!");
  EXPECT_EQ(maskfmt::number_text(n), "-2.5");
  // -2.5 × -100 stays exact and is written as the integer 250.
  EXPECT_EQ(maskfmt::number_text(maskfmt::multiply(n, -100)), "250");
  EXPECT_EQ(maskfmt::decimal_of(Number(maskfmt::Money::parse("-EUR$12.50"))).text(), "-12.5");
  // A float turns into its shortest decimal text, not its binary expansion. UINT64_MAX keeps all
  // 20 digits.
  EXPECT_EQ(maskfmt::decimal_of(Number(0.1)).text(), "0.1");
  EXPECT_EQ(maskfmt::decimal_of(Number(UINT64_MAX)).text(), "18446744073709551615");
}

// Ties round to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38. Anything just above a tie,
// such as 1.00500…01, rounds up.
TEST(Decimal, FormatsEveryDigitAndRoundsExactly) {
  struct Case {
    const char* value;
    const char* mask;
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {"123456789012345678901234567890.123456789", "# ##0.00", "de",
       "123.456.789.012.345.678.901.234.567.890,12"},
      // Ties go to the even digit, and only exact ties (a float would see 1.00499999…).
      {"0.125", "0.00", "en", "0.12"},
      {"0.375", "0.00", "en", "0.38"},
      {"1.005", "0.00", "en", "1.00"},
      {"1.015", "0.00", "en", "1.02"},
      {"1.00500000000000000000000000001", "0.00", "en", "1.01"},
      {"0.12500000000000000000000000001", "0.00", "en", "0.13"},
      {"-0.001", "0.00", "en", "0.00"},  // a rounded zero has no sign
      {"99999999999999999999.995", "0.00", "en", "100000000000000000000.00"},
      // Rounding digits: multiples of 0.05 and of 5.
      {"12.375", "0.05", "en", "12.40"},
      {"12.325", "0.05", "en", "12.30"},
      {"123456789012345678901237", "# ##5.00", "en", "123,456,789,012,345,678,901,235.00"},
      {"123456789012345678901237.5", "# ##5.00", "en", "123,456,789,012,345,678,901,240.00"},
      // Exponents, percent, permille, significant mode, currency.
      {"1234567890123456789012345", "0.000E0", "en", "1.235E24"},
      {"96", "0E0", "en", "1E2"},
      {"1e-300", "0.0E0", "en", "1.0E-300"},
      {"-1.5e400", "0.00E+00", "en", "-1.50E+400"},
      {"0.00012345678901234567891", "0.0000000000000000000%", "en", "0.0123456789012345679%"},
      {"0.000015", "0.00%o", "en", "0.02‰"},
      {"1234567890123456789", "0 000", "en", "1,235,000,000,000,000,000"},
      {"12.5", "0.", "en", "12"},
      {"98765432109876543210.5", "$$$ # ##0.00", "en", "USD 98,765,432,109,876,543,210.50"},
      {"1", "0 $$$$", "en", "1 US dollar"},
      {"1e30", "0 $$$$", "en", "1000000000000000000000000000000 US dollars"},
      {"NaN", "# ##0.00", "de", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.mask);
    EXPECT_EQ(maskfmt::format_number_with_mask(Number::from_decimal(c.value), c.mask, c.locale),
              c.expected);
  }
  // An exponent base beyond the splitters' bound is refused, never clamped.
  try {
    (void)maskfmt::format_number_with_mask(Number::from_decimal("1e9000"), "0.0E0");
    ADD_FAILURE() << "no error";
  } catch (const maskfmt::Error& e) {
    EXPECT_EQ(e.code(), maskfmt::ErrorCode::overflow);
  }
  // A thousand digits keep every one.
  const std::string long_digits(1000, '3');
  // ".555" is a tie at two places. The odd 5 rounds up to .56, and the thousand threes before it
  // are untouched.
  EXPECT_EQ(maskfmt::format_number_with_mask(Number::from_decimal(long_digits + ".555"), "0.00"),
            long_digits + ".56");
}

// "-$0.125" for "-0.125".
std::string money_text(const std::string& amount) {
  // "-0.125" becomes "-$0.125" and "0" becomes "$0", a money text with the default currency sign.
  return amount[0] == '-' ? "-$" + amount.substr(1) : "$" + amount;
}

// Masks round decimals as they round money: wherever money formats exactly (results of up to 15
// digits, which its float fallback keeps too), a decimal with the same digits gives the same text,
// through every sample mask in two locales.
TEST(Decimal, AgreesWithMoneyThroughEveryMask) {
  // The amounts include exact ties (0.005, 2.5, 9.995) and a signed zero, so both paths' tie and
  // sign rules get compared.
  const char* const amounts[] = {
      "0",  "1234.5",  "-0.125", "0.005", "99999.99999", "-123456789.12345", "1",     "0.00001",
      "-7", "1000000", "0.5",    "2.5",   "9.995",       "-0.0049",          "-0.000"};
  int compared = 0;
  for (const std::string& mask : format_samples::all_masks()) {
    for (const char* locale : {"en", "de"}) {
      for (const char* amount : amounts) {
        std::string from_money;
        // A mask that cannot format this money throws, and the pair is skipped rather than
        // compared.
        try {
          from_money = maskfmt::format_number_with_mask(
              Number(maskfmt::Money::parse(money_text(amount))), mask, locale);
        } catch (const maskfmt::Error&) {
          continue;
        }
        // Beyond 15 digits money's float fallback (periods money cannot hold) is not exact.
        if (std::count_if(from_money.begin(), from_money.end(),
                          [](char c) { return c >= '0' && c <= '9'; }) > 15) {
          continue;
        }
        SCOPED_TRACE(mask + " " + locale + " " + amount);
        EXPECT_EQ(maskfmt::format_number_with_mask(Number::from_decimal(amount), mask, locale),
                  from_money);
        ++compared;
      }
    }
  }
  // Enough pairs must survive both skips for the agreement to mean anything.
  EXPECT_GT(compared, 2000);
}

}  // namespace

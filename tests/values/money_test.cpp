// Money amounts: construction, comparisons and exact rounding to a period.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "maskfmt/number.h"
#include "values/values_test_util.h"

namespace maskfmt {
namespace {

using testing::error_of;
using testing::money;

TEST(Money, FromUnits) {
  // Text shows the code, "$" and exactly five decimals. A lower-case code is upper-cased. The full
  // magnitude of INT64_MIN prints without wrapping. An unknown code throws with the code in the
  // message.
  EXPECT_EQ(Money::from_units(-12345670).text(), "-$123.45670");
  EXPECT_EQ(Money::from_units(1, "usd").text(), "USD$0.00001");
  EXPECT_EQ(Money::from_units(INT64_MIN, "EUR").text(), "-EUR$92233720368547.75808");
  EXPECT_EQ(Money::from_units(0, "EUR").code(), "EUR");
  EXPECT_EQ(error_of([] { Money::from_units(1, "XYZ"); }),
            "Script Error: invalid argument: XYZ [invalid-arg]");
}

TEST(Money, ConstructorTakesUnitsAndACode) {
  // The constructor takes the same unit count. Without a code, the text starts at "$".
  EXPECT_EQ(Money(150000, "chf").text(), "CHF$1.50000");
  EXPECT_EQ(Money(-1).text(), "-$0.00001");
  EXPECT_TRUE(Money(0, "EUR").is_zero());
  EXPECT_EQ(error_of([] { Money(1, "CHFX"); }),
            "Script Error: invalid argument: CHFX [invalid-arg]");
}

// A float becomes the nearest amount of 0.00001 units: its exact binary value rounded, ties
// (exactly representable halves of a unit) to the even unit.
TEST(Money, FromDoubleRoundsToTheNearestUnit) {
  struct Case {
    double d;
    const char* code;
    const char* text;
  };
  // Ties are exact: 0.015625 is 1562.5 units, giving 1562, and 0.046875 is 4687.5 units, giving
  // 4688. -0.000004 is -0.4 units, which rounds to zero and drops its sign. The
  // slightly-above-half value rounds up to one unit. 99999999999999984 is the largest float
  // accepted, and 1e17 overflows.
  const Case cases[] = {
      {0.1 + 0.2, "CHF", "CHF$0.30000"},
      {19.99, "", "$19.99000"},
      {-1234.567891, "EUR", "-EUR$1234.56789"},
      {0.015625, "", "$0.01562"},   // 2^-6: a tie, to the even unit
      {0.046875, "", "$0.04688"},   // 3 × 2^-6: a tie, to the even unit
      {-0.000004, "", "$0.00000"},  // no negative zero
      {0.000005000000000000001, "", "$0.00001"},
      {99999999999999984.0, "", "$99999999999999984.00000"},  // the largest float below 10^17
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Money::from_double(c.d, c.code).text(), c.text) << c.d;
  }
  EXPECT_EQ(error_of([] { Money::from_double(1e17); }),
            "Script Error: money! overflow/underflow [money-overflow]");
  EXPECT_EQ(error_of([] { Money::from_double(-HUGE_VAL); }),
            "Script Error: money! overflow/underflow [money-overflow]");
  EXPECT_EQ(error_of([] { Money::from_double(NAN); }),
            "Script Error: cannot MAKE money! from: 1.#NaN [bad-make-arg]");
  EXPECT_EQ(error_of([] { Money::from_double(1, "ABC"); }),
            "Script Error: invalid argument: ABC [invalid-arg]");
}

TEST(Money, Comparisons) {
  struct Case {
    Money a, b;
    bool equal;
    int order;  // sign of compare(a, b)
  };
  // The code-less zero equals and orders evenly with EUR zero, while EUR 1 orders above a
  // code-less 0. Codes compare without case, and -0 equals 0. The 22-digit pair shows ordering
  // holds at full width.
  const Case cases[] = {
      {money("0", "EUR"), money("0"), true, 0},
      {money("100000", "EUR"), money("0"), false, 1},
      {money("-0"), money("0", "USD"), true, 0},
      {money("-200000"), money("100000"), false, -1},
      {money("-200000"), money("-100000"), false, -1},
      {money("100000", "USD"), money("100000", "usd"), true, 0},
      {money("9999999999999999999999"), money("9999999999999999999998"), false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(money_equal(c.a, c.b), c.equal) << c.a.text() << " " << c.b.text();
    const int order = compare(c.a, c.b);
    // compare may return any magnitude, so only its sign is checked.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a.text() << " " << c.b.text();
  }
}

TEST(Money, DifferentCurrencies) {
  const Money eur = money("100000", "EUR");
  const Money usd = money("-100000", "USD");
  EXPECT_FALSE(money_equal(eur, usd));
  // Two different non-empty codes are simply unequal for money_equal, but compare throws and
  // quotes both amounts.
  EXPECT_EQ(error_of([&] { compare(eur, usd); }),
            "Script Error: EUR$1.00000 not same denomination as -USD$1.00000 "
            "[not-same-denomination]");
}

TEST(Money, RoundEvenTo) {
  struct Case {
    Money x, period;
    const char* result;
  };
  const Money big = money("1234567890123456789012");  // 12345678901234567.89012
  // The period is in units and ties go to even. 100500 to 1000 is 100.5 periods, so it rounds to
  // 100, giving $1.00000. 101500 is 101.5 periods and rounds to 102. 1450000 / 500000 is 2.9
  // periods and rounds to 3, giving $15. A zero period returns x unchanged. The last case is
  // 99999999999999999.49999, which rounds down to 99999999999999999.
  const Case cases[] = {
      {big, money("100000"), "$12345678901234568.00000"},
      {big, money("1000000000000000"), "$12345680000000000.00000"},
      {money("250000"), money("100000"), "$2.00000"},
      {money("350000"), money("100000"), "$4.00000"},
      {money("-250000", "EUR"), money("100000"), "-EUR$2.00000"},
      {money("100500"), money("1000"), "$1.00000"},
      {money("101500"), money("1000"), "$1.02000"},
      {money("1450000"), money("500000"), "$15.00000"},
      {money("1450000"), money("-500000", "USD"), "$15.00000"},  // period sign and currency ignored
      {money("1"), money("500000"), "$0.00000"},
      {money("-1"), money("500000"), "$0.00000"},  // no negative zero
      {money("12345"), money("0"), "$0.12345"},
      {money("0", "EUR"), money("3"), "EUR$0.00000"},
      {money("9999999999999999949999"), money("100000"), "$99999999999999999.00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_even_to(c.x, c.period).text(), c.result)
        << c.x.text() << " to " << c.period.text();
  }
}

TEST(Money, RoundEvenToFails) {
  struct Case {
    Money x, period;
  };
  const Money big = money("1234567890123456789012");
  const Case cases[] = {
      {big, money("10")},                                  // 22 - 2 digits apart
      {big, money("50000")},                               // 22 - 5
      {money("9999999999999999999999"), money("100000")},  // rounds up past the largest amount
      {money("-9999999999999999999999"), money("1000000000")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { round_even_to(c.x, c.period); }),
              "Script Error: money! overflow/underflow [money-overflow]")
        << c.x.text() << " to " << c.period.text();
  }
}

}  // namespace
}  // namespace maskfmt

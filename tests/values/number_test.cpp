// Number kinds, currencies, conversions, multiplication, float rounding and text forms.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "maskfmt/number.h"
#include "values/values_test_util.h"

namespace maskfmt {
namespace {

using testing::error_of;
using testing::money;

// The same special doubles as in the digit tests, used for conversion refusals and special text
// forms.
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double denorm_min = std::numeric_limits<double>::denorm_min();

TEST(KindName, AllKinds) {
  EXPECT_EQ(kind_name(NumberKind::integer), "integer!");
  EXPECT_EQ(kind_name(NumberKind::float_), "float!");
  EXPECT_EQ(kind_name(NumberKind::percent), "percent!");
  EXPECT_EQ(kind_name(NumberKind::money), "money!");
}

TEST(Currency, CodesAndPositions) {
  struct Case {
    std::string_view code;
    int index;
  };
  // Lookup ignores case, and positions start at 1. Unknown codes, two- or four-letter strings and
  // the empty string give 0.
  const Case cases[] = {
      {"AED", 1},   {"EUR", 47},  {"eur", 47}, {"uSd", 155}, {"ZMW", 170}, {"BTC", 14},
      {"CFA", 162}, {"QUV", 123}, {"XYZ", 0},  {"EU", 0},    {"EURO", 0},  {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(currency_index(c.code), c.index) << c.code;
  // currency_code gives the empty string for positions outside the table, both below and above it.
  EXPECT_EQ(currency_code(0), "");
  EXPECT_EQ(currency_code(171), "");
  EXPECT_EQ(currency_code(-1), "");
  // Every position reads back to itself: no code is listed twice.
  for (int i = 1; i <= currency_count; ++i) {
    ASSERT_EQ(currency_code(i).size(), 3u) << i;
    EXPECT_EQ(currency_index(currency_code(i)), i) << currency_code(i);
  }
}

// Every standard integer type makes an integer with all its digits.
TEST(IntegerNumbers, EveryIntegerTypeIsExact) {
  struct Case {
    Number n;
    const char* text;
    bool negative;
    std::uint64_t magnitude;
  };
  // The magnitude is a uint64, so INT64_MIN's magnitude 2^63 and UINT64_MAX both fit next to a
  // separate sign flag.
  const Case cases[] = {
      {Number(short{-5}), "-5", true, 5},
      {Number(static_cast<unsigned char>(200)), "200", false, 200},
      {Number(std::int8_t{-128}), "-128", true, 128},
      {Number(4000000000u), "4000000000", false, 4000000000u},
      {Number(std::size_t{0}), "0", false, 0},
      {Number(9007199254740993LL), "9007199254740993", false, 9007199254740993u},
      {Number(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", true,
       std::uint64_t{1} << 63},
      {Number(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", false,
       std::numeric_limits<std::uint64_t>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.n.is_integer()) << c.text;
    EXPECT_EQ(number_text(c.n), c.text);
    EXPECT_EQ(c.n.integer_negative(), c.negative) << c.text;
    EXPECT_EQ(c.n.integer_magnitude(), c.magnitude) << c.text;
  }
  EXPECT_EQ(Number(std::int64_t{-3000000000}).integer(), -3000000000);
  // fits_int32 accepts -2^31 and refuses 2^31.
  EXPECT_TRUE(Number(-2147483647 - 1).fits_int32());
  EXPECT_FALSE(Number(2147483648u).fits_int32());
  // The float of a wide integer is its correctly rounded value.
  EXPECT_EQ(to_float(Number(9007199254740993LL)), 9007199254740992.0);
  EXPECT_EQ(to_float(Number(std::numeric_limits<std::int64_t>::min())), -0x1p63);
}

TEST(Accessors, ReadTheirKindOnly) {
  struct Case {
    const char* what;
    std::string error;
  };
  const Number i(7), f(1.5), p(percent(0.25)), m(Money(150, "EUR"));
  const std::string script = "Script Error: Number::";
  // Each lambda calls an accessor on the wrong kind and keeps its message. The message names the
  // accessor, the actual kind and the kinds it accepts.
  const Case cases[] = {
      {"integer of float", error_of([&] { (void)f.integer(); })},
      {"magnitude of money", error_of([&] { (void)m.integer_magnitude(); })},
      {"sign of percent", error_of([&] { (void)p.integer_negative(); })},
      {"fits_int32 of float", error_of([&] { (void)f.fits_int32(); })},
      {"real of integer", error_of([&] { (void)i.real(); })},
      {"real of money", error_of([&] { (void)m.real(); })},
      {"money of float", error_of([&] { (void)f.money(); })},
  };
  const std::string expected[] = {
      script + "integer: the value is float!, not integer! [invalid-arg]",
      script + "integer_magnitude: the value is money!, not integer! [invalid-arg]",
      script + "integer_negative: the value is percent!, not integer! [invalid-arg]",
      script + "fits_int32: the value is float!, not integer! [invalid-arg]",
      script + "real: the value is integer!, not float! or percent! [invalid-arg]",
      script + "real: the value is money!, not float! or percent! [invalid-arg]",
      script + "money: the value is float!, not money! [invalid-arg]",
  };
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(cases[k].error, expected[k]) << cases[k].what;
  // The message tag reads "invalid-arg" while the error code is bad_argument.
  try {
    (void)f.integer();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::bad_argument);
  }
  EXPECT_EQ(i.integer(), 7);
  EXPECT_EQ(p.real(), 0.25);
  EXPECT_EQ(m.money().code(), "EUR");
}

TEST(Equality, SameKindAndValue) {
  struct Case {
    Number a, b;
    bool equal;
  };
  // Setting the negative flag by hand builds a negative zero amount, which must still equal the
  // plain zero.
  Money minus_zero = Money(0, "EUR");
  minus_zero.negative = true;
  // Equality requires the same kind, so integer 2 differs from float 2.0 and float 0.5 differs
  // from percent 0.5. NaN is unequal to itself, 0.0 equals -0.0, and money codes match without
  // case but an empty code doesn't match EUR.
  const Case cases[] = {
      {Number(2), Number(std::uint64_t{2}), true},
      {Number(-2), Number(2), false},
      {Number(2), Number(2.0), false},  // kinds differ
      {Number(0.5), Number(percent(0.5)), false},
      {Number(percent(0.5)), Number(percent(0.5)), true},
      {Number(nan), Number(nan), false},
      {Number(0.0), Number(-0.0), true},
      {Number(Money(150, "EUR")), Number(Money(150, "eur")), true},
      {Number(Money(150, "EUR")), Number(Money(150, "CHF")), false},
      {Number(Money(150, "EUR")), Number(Money(150)), false},
      {Number(Money(-150, "EUR")), Number(Money(150, "EUR")), false},
      {Number(minus_zero), Number(Money(0, "EUR")), true},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    // Both operand orders and != are checked, so the operators must agree and be symmetric.
    EXPECT_EQ(cases[k].a == cases[k].b, cases[k].equal) << k;
    EXPECT_EQ(cases[k].b == cases[k].a, cases[k].equal) << k;
    EXPECT_EQ(cases[k].a != cases[k].b, !cases[k].equal) << k;
  }
}

TEST(ToFloat, AllKinds) {
  struct Case {
    Number n;
    double expected;
  };
  // Money converts to the nearest double even past 2^53, where 22-digit amounts can't be held
  // exactly.
  const Case cases[] = {
      {Number(-2147483647 - 1), -2147483648.0},
      {Number(percent(0.12)), 0.12},
      {Number(-1.5), -1.5},
      {Number(money("12345600", "EUR")), 123.456},
      {Number(money("-1")), -0.00001},
      // 22 digits: beyond the exact 2^53 range, still the nearest float.
      {Number(money("1234567890123456789012")), 12345678901234567.89012},
      {Number(money("9999999999999999999999")), 99999999999999999.99999},
      {Number(money("-900719925474099300001")), -9007199254740993.00001},
  };
  for (const auto& c : cases) EXPECT_EQ(to_float(c.n), c.expected) << number_text(c.n);
}

TEST(ToMoney, Converts) {
  struct Case {
    double d;
    const char* text;
  };
  // Conversion goes through the shortest digits, so 99999999999999984.0, shortest
  // 9999999999999998e1, becomes ...980. Money::from_double keeps ...984.
  const Case cases[] = {
      {1e-05, "$0.00001"},
      {123.456, "$123.45600"},
      {-2.5, "-$2.50000"},
      {0.0, "$0.00000"},
      {-0.0, "$0.00000"},
      {99999999999999984.0, "$99999999999999980.00000"},  // shortest digits
      {1e16, "$10000000000000000.00000"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_money(c.d).text(), c.text) << c.d;
  EXPECT_EQ(to_money(std::int32_t{-2147483647 - 1}).text(), "-$2147483648.00000");
  EXPECT_EQ(to_money(std::int32_t{0}).text(), "$0.00000");
}

TEST(ToMoney, Refuses) {
  struct Case {
    double d;
    const char* error;
  };
  // A double is refused when its shortest digits need more than five decimals, as 1e-06 and
  // 0.30000000000000004 do. Magnitudes of 1e17 and above and non-finite values are refused too.
  // The message quotes float_text of d.
  const Case cases[] = {
      {1e-06, "Script Error: cannot MAKE money! from: 1e-06 [bad-make-arg]"},
      {1.5e-05, "Script Error: cannot MAKE money! from: 1.5e-05 [bad-make-arg]"},
      {0.1 + 0.2, "Script Error: cannot MAKE money! from: 0.30000000000000004 [bad-make-arg]"},
      {0.1 + 0.7, "Script Error: cannot MAKE money! from: 0.7999999999999999 [bad-make-arg]"},
      {1e17, "Script Error: cannot MAKE money! from: 1e+17 [bad-make-arg]"},
      {-1e17, "Script Error: cannot MAKE money! from: -1e+17 [bad-make-arg]"},
      {inf, "Script Error: cannot MAKE money! from: 1.#INF [bad-make-arg]"},
      {-inf, "Script Error: cannot MAKE money! from: -1.#INF [bad-make-arg]"},
      {nan, "Script Error: cannot MAKE money! from: 1.#NaN [bad-make-arg]"},
      {denorm_min, "Script Error: cannot MAKE money! from: 5e-324 [bad-make-arg]"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { to_money(c.d); }), c.error) << c.d;
}

TEST(Multiply, ResultsAndKinds) {
  struct Case {
    Number n;
    std::int32_t factor;
    NumberKind kind;
    const char* text;
  };
  // The factor is a 32-bit integer and the kind is kept. A money zero result loses its sign, so -1
  // × 0 gives "$0.00000", and × -1 flips the sign. Percent text shows the product × 100.
  const Case cases[] = {
      {Number(3), -4, NumberKind::integer, "-12"},
      {Number(-2147483647 - 1), 1, NumberKind::integer, "-2147483648"},
      {Number(1.5), 100, NumberKind::float_, "150.0"},
      {Number(percent(0.125)), 1000, NumberKind::percent, "12500%"},
      {Number(money("150000", "EUR")), -3, NumberKind::money, "-EUR$4.50000"},
      {Number(money("-100000")), 0, NumberKind::money, "$0.00000"},
      {Number(money("-100000")), -1, NumberKind::money, "$1.00000"},
      {Number(money("9999999999999999999999")), -1, NumberKind::money, "-$99999999999999999.99999"},
      {Number(money("1000000000000000000000")), 9, NumberKind::money, "$90000000000000000.00000"},
      // Integers wider than 32 bits stay exact within the 64-bit ranges.
      {Number(std::int64_t{3000000000}), -3, NumberKind::integer, "-9000000000"},
      {Number(std::uint64_t{1} << 62), 3, NumberKind::integer, "13835058055282163712"},
      {Number(std::int64_t{-4611686018427387904}), 2, NumberKind::integer, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    const Number r = multiply(c.n, c.factor);
    EXPECT_EQ(r.kind(), c.kind) << c.text;
    EXPECT_EQ(number_text(r), c.text);
  }
}

TEST(Multiply, Overflow) {
  struct Case {
    Number n;
    std::int32_t factor;
    const char* error;
  };
  // Number(50000000) is built from an int and its product 5000000000 is refused, while the int64
  // cases above yield -9000000000. -2^31 × -1, 2^63 × 2 and -(2^62+1) × 2 all leave their ranges.
  // One unit × -2^31 is -$21474.83648, within range, so no error is expected.
  const Case cases[] = {
      {Number(50000000), 100, "Math Error: math or number overflow [overflow]"},
      {Number(-2147483647 - 1), -1, "Math Error: math or number overflow [overflow]"},
      {Number(money("9999999999999999900000")), 100,
       "Script Error: money! overflow/underflow [money-overflow]"},
      {Number(money("1000000000000000000000")), -10,
       "Script Error: money! overflow/underflow [money-overflow]"},
      {Number(money("1")), -2147483647 - 1, "no error"},
      {Number(std::uint64_t{1} << 63), 2, "Math Error: math or number overflow [overflow]"},
      {Number(std::int64_t{-4611686018427387905}), 2,
       "Math Error: math or number overflow [overflow]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { multiply(c.n, c.factor); }), c.error) << number_text(c.n);
  }
}

TEST(RoundEvenToFloat, Results) {
  struct Case {
    double x, period, expected;
  };
  // The period's sign is ignored and ties go to even. 1.005 sits just below the tie, so it rounds
  // to 1.0. With subnormal periods, 7 denorm_min / 2 denorm_min is 3.5 periods and goes to 4,
  // giving 8 denorm_min, while 5 / 2 is 2.5 and goes to 2. A zero period returns x, and an
  // infinite period gives 0.0.
  const Case cases[] = {
      {123.456, 0.01, 123.46},
      {2.5, 1.0, 2.0},
      {3.5, 1.0, 4.0},
      {-2.5, 1.0, -2.0},
      {-2.5, -1.0, -2.0},  // the period's sign does not matter
      {0.125, 0.25, 0.0},
      {0.375, 0.25, 0.5},
      {1.005, 0.01, 1.0},  // 1.005 is stored just below the tie
      {14.5, 5.0, 15.0},
      {1234.0, 100.0, 1200.0},
      {1250.0, 100.0, 1200.0},
      {1350.0, 100.0, 1400.0},
      {1e300, 0.01, 1e300},  // no digits at that period
      {inf, 0.01, inf},
      {-inf, 1.0, -inf},
      {5.0, 0.0, 5.0},  // a zero period keeps every digit
      {1e-320, 0.0, 1e-320},
      {123.0, inf, 0.0},
      // Subnormal periods: the reciprocal overflows, the quotient is taken directly.
      {1e-310, 1e-310, 1e-310},
      {7 * denorm_min, 2 * denorm_min, 8 * denorm_min},
      {5 * denorm_min, 2 * denorm_min, 4 * denorm_min},
      {-3.7e-310, 1e-310, -4e-310},
      {1e-300, 4 * denorm_min, 1e-300},  // no digits at that period
  };
  for (const auto& c : cases) {
    const double r = round_even_to(c.x, c.period);
    EXPECT_EQ(r, c.expected) << c.x << " to " << c.period;
    // Comparing sign bits separates 0.0 from -0.0, which == can't do.
    EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << c.x << " to " << c.period;
  }
  // -0.2 rounds to -0.0, keeping the sign of x.
  EXPECT_TRUE(std::signbit(round_even_to(-0.2, 1.0)));  // the sign of x stays
  EXPECT_TRUE(std::isnan(round_even_to(nan, 1.0)));
  EXPECT_TRUE(std::isnan(round_even_to(1.0, nan)));
}

TEST(RoundEvenToFloat, InfiniteResultOverflows) {
  // DBL_MAX is about 2.57 periods of 7e307 and rounds to 3 periods, whose product is infinite and
  // throws. With 1e300 it rounds to 179769313 periods, which is finite.
  EXPECT_EQ(error_of([] { round_even_to(DBL_MAX, 7e307); }),
            "Math Error: math or number overflow [overflow]");
  EXPECT_EQ(round_even_to(DBL_MAX, 1e300), 1.79769313e308);
}

TEST(FloatText, Forms) {
  struct Case {
    double d;
    const char* text;
  };
  // Integral values keep ".0". Exponent form starts at 1e-05 below and at 1e+16 above, with a
  // signed exponent of at least two digits. Infinities print as 1.#INF with a sign, and NaN prints
  // without one whatever its sign bit.
  const Case cases[] = {
      {1.5, "1.5"},
      {1.0, "1.0"},
      {-1.0, "-1.0"},
      {0.1, "0.1"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1200.0, "1200.0"},
      {0.0001, "0.0001"},
      {1e-05, "1e-05"},
      {1e-06, "1e-06"},
      {1234567890123456.0, "1234567890123456.0"},
      {1e16, "1e+16"},
      {1.5e300, "1.5e+300"},
      {0.1 + 0.2, "0.30000000000000004"},
      {denorm_min, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {inf, "1.#INF"},
      {-inf, "-1.#INF"},
      {nan, "1.#NaN"},
      {-nan, "1.#NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_text(c.d), c.text);
}

TEST(SourceText, AllKinds) {
  struct Case {
    Number n;
    const char* text;
  };
  // Percent text is the value × 100 plus "%", in shortest digits without exponent form: 1e-7
  // prints 0.00001% and 1e20 prints all 23 digits. Unlike float_text, a whole percent such as 100%
  // or 0% has no ".0".
  const Case cases[] = {
      {Number(123), "123"},
      {Number(-2147483647 - 1), "-2147483648"},
      {Number(2.0), "2.0"},
      {Number(percent(0.12)), "12%"},
      {Number(percent(-0.035)), "-3.5%"},
      {Number(percent(0.005)), "0.5%"},
      {Number(percent(1.0)), "100%"},
      {Number(percent(0.1 + 0.2)), "30.000000000000004%"},
      {Number(percent(1e-7)), "0.00001%"},
      {Number(percent(1.0 / 3)), "33.33333333333333%"},
      {Number(percent(-inf)), "-1.#INF%"},
      {Number(percent(0.00001)), "0.001%"},
      {Number(percent(1e20)), "10000000000000000000000%"},
      {Number(percent(0.0)), "0%"},
      {Number(percent(inf)), "1.#INF%"},
      {Number(money("-12345670")), "-$123.45670"},
      {Number(money("12345600", "eur")), "EUR$123.45600"},
      {Number(money("-0", "USD")), "USD$0.00000"},
      {Number(money("9999999999999999999999")), "$99999999999999999.99999"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.n), c.text);
}

// The percent text reads back as the same fraction: the float nearest to its number / 100.
TEST(SourceText, PercentReadsBack) {
  // The extremes 1e-300 and 1.7e308 check that the × 100 scaling still reads back exactly.
  for (const double f : {0.12, -0.035, 0.07, 0.29, 1.0 / 3, 0.1 + 0.2, 1e-300, 1.7e308}) {
    std::string t = number_text(Number(percent(f)));
    ASSERT_EQ(t.back(), '%');
    t.pop_back();
    // Appending "e-2" divides the printed number by 100 in the decimal parse itself, so the parsed
    // result is the nearest double to text / 100, not a second rounding.
    EXPECT_EQ(std::stod(t + "e-2"), f) << f << " gave " << t;
  }
}

}  // namespace
}  // namespace maskfmt

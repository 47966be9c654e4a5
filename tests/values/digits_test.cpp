// Digit generation, float and money splitting, decimal exponent.
#include "values/digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "values/values_test_util.h"

namespace maskfmt {
namespace {

using testing::error_of;
using testing::money;

// These three values feed the special and denormal cases below; denorm_min is the smallest
// positive double, 2^-1074, whose shortest round-trip digits are 5e-324.
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double denorm_min = std::numeric_limits<double>::denorm_min();

// Joins the five record fields with single spaces, so an expected record reads sign, whole digits,
// fraction digits, exponent sign, exponent digits; 12300 at exponent 4 reads "+ 1 23 + 4".
std::string joined(const SplitRecord& r) {
  return r.sign + " " + r.whole + " " + r.frac + " " + r.exp_sign + " " + r.exp;
}

TEST(GenerateDigits, Digits) {
  struct Case {
    double d;
    int limit;
    const char* digits;
    int point;
  };
  // Each case reads the result as 0.digits × 10^point, so 123.456 gives "123456" at point 3. A
  // limit of 0 or -3 keeps the shortest round-trip digits. A positive limit rounds the exact
  // binary value to that many significant digits and drops trailing zeros. Exact ties go to the
  // even digit: 25 and 35 to one digit give "2" and "4". A carry can shorten the digits: 999.96 to
  // 4 becomes "1" at point 4, that is 1000.
  const Case cases[] = {
      {123.456, 0, "123456", 3},
      {0.1 + 0.2, 0, "30000000000000004", 0},
      {0.1 + 0.2, 15, "3", 0},
      {0.1 + 0.2, 16, "3", 0},  // 17 shortest digits do not fit in 16
      {0.1 + 0.2, 17, "30000000000000004", 0},
      {0.1 + 0.2, -3, "30000000000000004", 0},
      {1e23, 16, "1", 24},   // shortest fits
      {2.675, 3, "267", 1},  // stored just below 2.675
      {0.125, 2, "12", 0},
      {0.375, 2, "38", 0},
      {2.5, 1, "2", 1},
      {9.5, 1, "1", 2},
      {25.0, 1, "2", 2},
      {35.0, 1, "4", 2},
      {125.0, 2, "12", 3},
      {999.96, 4, "1", 4},
      {123456.0, 2, "12", 6},
      {denorm_min, 0, "5", -323},
      {denorm_min, 15, "494065645841247", -323},
      {-1.5, 0, "15", 1},
      {1e21, 0, "1", 22},
  };
  for (const auto& c : cases) {
    const GeneratedDigits g = generate_digits(c.d, c.limit);
    EXPECT_EQ(g.text(), c.digits) << c.d << " limit " << c.limit;
    EXPECT_EQ(g.point, c.point) << c.d << " limit " << c.limit;
    // The negative flag follows the sign of d even when the digits carry it nowhere.
    EXPECT_EQ(g.negative, c.d < 0) << c.d;
  }
}

TEST(GenerateDigits, SpecialPositions) {
  // Zero and the non-finite values get marker positions instead of digits; -0.0 still reports
  // negative.
  EXPECT_EQ(generate_digits(0.0, 0).point, zero_position);
  EXPECT_EQ(generate_digits(-0.0, 5).point, zero_position);
  EXPECT_TRUE(generate_digits(-0.0, 5).negative);
  EXPECT_EQ(generate_digits(inf, 0).point, special_position);
  EXPECT_EQ(generate_digits(-inf, 0).point, special_position);
  EXPECT_EQ(generate_digits(nan, 3).point, special_position);
}

// The value 0.D × 10^point as an integer, for values that are integers.
std::uint64_t integer_value(const GeneratedDigits& g) {
  // Reads the digits as an integer and appends zeros up to point, so digits "2" at point 3 give
  // 200; digits past the point would be read as whole digits.
  std::uint64_t v = 0;
  for (char c : g.text()) v = v * 10 + static_cast<unsigned>(c - '0');
  for (int i = g.length; i < g.point; ++i) v *= 10;
  return v;
}

// Exact ties at the last kept digit go to the even digit, for integers (k5 with the digits of k)
// and for halves (k.5 with the digits of k), carries through nines included.
TEST(GenerateDigits, ExactTiesGoToEven) {
  // Both k*10+5 and k+0.5 are exact doubles for these k, so rounding to k's figure count is a true
  // tie at the dropped 5. For k=12, 125 to 2 figures gives 120. For k=19, 195 rounds to 20 through
  // the nine, giving digits "2" at point 3, which integer_value reads as 200 = 20*10.
  for (std::uint64_t k = 1; k < 200000; ++k) {
    const int figures = static_cast<int>(std::to_string(k).size());
    if (figures > 15) break;
    const std::uint64_t even = k % 2 == 0 ? k : k + 1;
    const GeneratedDigits g = generate_digits(static_cast<double>(k * 10 + 5), figures);
    ASSERT_EQ(integer_value(g), even * 10) << k << "5 to " << figures;
    const GeneratedDigits h = generate_digits(static_cast<double>(k) + 0.5, figures);
    ASSERT_EQ(integer_value(h), even) << k << ".5 to " << figures;
  }
}

// Limits below 16 may take the shortest digits and cut them; whatever the path, the digits must
// be those of the exact binary value rounded to the limit, which to_chars with a precision gives.
TEST(GenerateDigits, LimitedDigitsEqualTheDirectlyRoundedOnes) {
  // A fixed seed makes every run draw the same 300000 cases, so a failure repeats.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> limit(1, 15), shape(0, 3), decade(-20, 20);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 300000; ++i) {
    double d = 0;
    switch (shape(rng)) {
      case 0:  // any finite bit pattern
        // Clearing bit 63 keeps d non-negative. Clearing bit 52 leaves the exponent field even, so
        // it can't reach the all-ones field of infinities and NaNs.
        d = std::bit_cast<double>(rng() & 0x7FEFFFFFFFFFFFFFull);
        break;
      case 1:  // full-precision values of ordinary size
        d = mantissa(rng) * std::pow(10.0, decade(rng));
        break;
      case 2:  // short decimals, which carry many exact and near ties
        // decade % 8 lies in -7..7, so these are up to eight-digit integers scaled by 10^-7 to
        // 10^7.
        d = static_cast<double>(rng() % 100000000) * std::pow(10.0, decade(rng) % 8);
        break;
      default:  // halves of large integers
        d = static_cast<double>(rng() % 100000000000000000ull) + 0.5;
        break;
    }
    // Drops zero and subnormals, everything below the smallest normal double, so only normal
    // values are compared.
    if (!(d >= std::numeric_limits<double>::min())) continue;
    const int l = limit(rng);
    char buf[64];
    // Scientific form with precision l-1 prints l significant digits, correctly rounded from the
    // exact binary value, which is the reference the test checks against.
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, l - 1);
    const std::string sci(buf, r.ptr);
    const std::size_t e = sci.find('e');
    std::string want;
    for (char c : sci.substr(0, e)) {
      if (c != '.') want += c;
    }
    while (want.size() > 1 && want.back() == '0') want.pop_back();
    const GeneratedDigits g = generate_digits(d, l);
    ASSERT_EQ(std::string(g.text()), want) << sci << " to " << l;
    // Scientific exponent e puts the decimal point after e+1 digits: 1.23e+02 is 0.123 × 10^3,
    // point 3.
    ASSERT_EQ(g.point, std::stoi(sci.substr(e + 1)) + 1) << sci << " to " << l;
  }
}

TEST(SplitFloat, Records) {
  struct Case {
    double d;
    int exp, figures;
    const char* record;
  };
  // split_float(d, exp, figures) splits d / 10^exp into whole and fraction digits and reports exp
  // as the exponent; figures rounds first, like generate_digits' limit. 123.456 at exp -2 is
  // 12345.6. An empty side prints "0". Negative zero prints "+", while -0.5 keeps "-".
  const Case cases[] = {
      {12300.0, 4, 0, "+ 1 23 + 4"},
      {123.456, 2, 0, "+ 1 23456 + 2"},
      {-1234.5, 0, 0, "- 1234 5 + 0"},
      {1200.0, 0, 0, "+ 1200 0 + 0"},
      {0.00123, 0, 0, "+ 0 00123 + 0"},
      {0.00123, -3, 0, "+ 1 23 - 3"},
      {1e21, 0, 0, "+ 1000000000000000000000 0 + 0"},
      {0.1 + 0.2, 0, 0, "+ 0 30000000000000004 + 0"},
      {0.1 + 0.2, 0, 15, "+ 0 3 + 0"},
      {0.0, 3, 0, "+ 0 0 + 3"},
      {-0.0, 0, 0, "+ 0 0 + 0"},
      {-0.5, 0, 0, "- 0 5 + 0"},
      {123456.0, 0, 2, "+ 120000 0 + 0"},
      {999.96, 0, 4, "+ 1000 0 + 0"},
      {25.0, 0, 1, "+ 20 0 + 0"},
      {35.0, 0, 1, "+ 40 0 + 0"},
      {123.456, 0, -7, "+ 123 456 + 0"},
      {123.456, 3, 0, "+ 0 123456 + 3"},
      {123.456, 6, 0, "+ 0 000123456 + 6"},
      {123.456, -2, 0, "+ 12345 6 - 2"},
      {123.456, -3, 0, "+ 123456 0 - 3"},
      {123.456, -5, 2, "+ 12000000 0 - 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(split_float(c.d, c.exp, c.figures)), c.record)
        << c.d << " exp " << c.exp << " figures " << c.figures;
  }
}

TEST(SplitFloat, LongZeroRuns) {
  // denorm_min has point -323, so the fraction starts with 323 zeros before its single digit 5.
  const SplitRecord denormal = split_float(denorm_min, 0, 0);
  EXPECT_EQ(denormal.whole, "0");
  EXPECT_EQ(denormal.frac, std::string(323, '0') + "5");

  // The base is clamped to ±5000 and reported clamped.
  const SplitRecord high = split_float(1.0, 6000, 0);
  EXPECT_EQ(high.whole, "0");
  EXPECT_EQ(high.frac, std::string(4999, '0') + "1");
  EXPECT_EQ(high.exp_sign + high.exp, "+5000");

  const SplitRecord low = split_float(1.5, -2147483647 - 1, 0);
  // The lowest int clamps to -5000, so 1.5 × 10^5000 is "15" followed by 4999 zeros.
  EXPECT_EQ(low.whole, "15" + std::string(4999, '0'));
  EXPECT_EQ(low.frac, "0");
  EXPECT_EQ(low.exp_sign + low.exp, "-5000");
}

TEST(SplitFloat, SpecialsFailAndLeaveTheRecord) {
  struct Case {
    double d;
    const char* error;
  };
  const Case cases[] = {
      {inf, "Script Error: invalid argument: 1.#INF [invalid-arg]"},
      {-inf, "Script Error: invalid argument: -1.#INF [invalid-arg]"},
      {nan, "Script Error: invalid argument: 1.#NaN [invalid-arg]"},
  };
  for (const auto& c : cases) {
    // The record is first filled from 1.5. A throwing call must leave all five fields as they
    // were, which the joined text confirms.
    SplitRecord r = split_float(1.5, 0, 0);
    EXPECT_EQ(error_of([&] { split_float_into(c.d, 0, 15, r); }), c.error);
    EXPECT_EQ(joined(r), "+ 1 5 + 0");
  }
}

// The caller's strings are refilled in place: once they hold enough, no call reallocates them.
TEST(SplitFloat, ReusesTheCallersStrings) {
  SplitRecord r;
  // Each field gets room for 64 characters. The longest field written below is 22 digits: 6.02e23
  // at base 2 gives whole "6020000000000000000000". So the buffers recorded here must still be in
  // use after the loop.
  for (std::string* s : {&r.sign, &r.whole, &r.frac, &r.exp_sign, &r.exp}) s->reserve(64);
  const char* const data[] = {r.sign.data(), r.whole.data(), r.frac.data(), r.exp_sign.data(),
                              r.exp.data()};
  const double values[] = {-1234.5, 1e21, 0.00123, 0.0, 1.0 / 3, 6.02e23};
  for (double v : values) {
    // The function returns the record it was given, so calls can chain on the caller's object.
    SplitRecord& same = split_float_into(v, 2, 15, r);
    EXPECT_EQ(&same, &r);
  }
  EXPECT_EQ(joined(r), "+ 6020000000000000000000 0 + 2");
  const char* const after[] = {r.sign.data(), r.whole.data(), r.frac.data(), r.exp_sign.data(),
                               r.exp.data()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], data[i]) << i;
}

TEST(SplitMoney, Records) {
  struct Case {
    Money x;
    int base;
    const char* record;
  };
  const Money m = money("-12345670");  // -123.4567
  // Amounts are counts of 0.00001 units, so the fraction has five digits at base 0, as in "123
  // 45670". The base moves the point: base 2 gives 1.2345670, and base -8 appends eight zeros to
  // the whole part. Zero prints "+" even when built from "-0", and the currency code appears
  // nowhere in the record.
  const Case cases[] = {
      {money("0"), 0, "+ 0 00000 + 0"},
      {money("0"), 5, "+ 0 00000 + 5"},
      {money("0"), -3, "+ 0 00000 - 3"},
      {money("-0", "EUR"), -3, "+ 0 00000 - 3"},
      {m, 0, "- 123 45670 + 0"},
      {m, 2, "- 1 2345670 + 2"},
      {m, 3, "- 0 12345670 + 3"},
      {m, 8, "- 0 0000012345670 + 8"},
      {m, -2, "- 12345 670 - 2"},
      {m, -5, "- 12345670 0 - 5"},
      {m, -8, "- 12345670000 0 - 8"},
      {money("123"), -2, "+ 0 123 - 2"},  // 0.00123
      {money("123"), -6, "+ 1230 0 - 6"},
      {money("123", "EUR"), 1, "+ 0 000123 + 1"},
      {money("1234567890123456789012"), 16, "+ 1 234567890123456789012 + 16"},
  };
  for (const auto& c : cases) {
    SplitRecord r;
    EXPECT_EQ(joined(split_money(c.x, c.base, r)), c.record) << c.x.text() << " base " << c.base;
  }
}

TEST(SplitMoney, BaseBeyondTheLimitFails) {
  SplitRecord r;
  // Base -5000 is accepted: one unit is 10^-5 × 10^5000, so "1" is followed by 4995 zeros. Unlike
  // split_float, which clamps, bases outside ±5000 throw and quote the base in the message.
  EXPECT_EQ(split_money(money("1"), -5000, r).whole, "1" + std::string(4995, '0'));
  EXPECT_EQ(error_of([&] { split_money(money("1"), 5001, r); }),
            "Script Error: invalid argument: 5001 [invalid-arg]");
  EXPECT_EQ(error_of([&] { split_money(money("1"), -2147483647 - 1, r); }),
            "Script Error: invalid argument: -2147483648 [invalid-arg]");
}

TEST(ExponentOf, Values) {
  struct Case {
    double x;
    std::optional<int> e;
  };
  // The exponent is floor(log10|x|): 0.05 gives -2 and denorm_min, about 4.94e-324, gives -324.
  // Zero of either sign, infinities and NaN have none.
  const Case cases[] = {
      {123.4, 2},          {0.05, -2},          {-7.0, 0},           {1.0, 0},
      {1e308, 308},        {denorm_min, -324},  {0.0, std::nullopt}, {-0.0, std::nullopt},
      {inf, std::nullopt}, {nan, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(exponent_of(c.x), c.e) << c.x;
}

}  // namespace
}  // namespace maskfmt

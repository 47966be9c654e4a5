// The plain decimal reader against read_number: the same Number for every text it takes, and
// no answer for every text it leaves to read_number.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "maskfmt/number.h"
#include "values/plain_decimal.h"

namespace maskfmt {
namespace {

// Same kind and same bits (a float's sign of zero included).
void expect_same(const Number& got, const Number& want, const std::string& text) {
  ASSERT_EQ(got.kind(), want.kind()) << text;
  if (want.is_integer()) {
    EXPECT_EQ(got.integer(), want.integer()) << text;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.real()), std::bit_cast<std::uint64_t>(want.real()))
        << text;
  }
}

TEST(PlainDecimal, TakesTheCommonFormAsReadNumberDoes) {
  const char* texts[] = {
      "0",
      "-0",
      "7",
      "007",
      "-12",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "9999999999",
      "10000000000",
      "00000000001",
      "1.5",
      "-0.0",
      "0.1",
      "1234567.89",
      "-1234567.89",
      "12345678901234567890.5",
      "0.30000000000000004",
      "123456789012345678901234567890",
      "1.00000000000000011102230246251565404236316680908203125",
  };
  for (const char* t : texts) {
    const std::optional<Number> fast = read_plain_decimal(t);
    ASSERT_TRUE(fast.has_value()) << t;
    expect_same(*fast, read_number(t), t);
  }
}

TEST(PlainDecimal, LeavesEveryOtherFormToReadNumber) {
  const char* texts[] = {"",       "-",         "+1",   " 1",  "1 ",    "1\r", "1.",
                         ".5",     "-.5",       "1e3",  "1E3", "12%",   "1,5", "1'000",
                         "1.#INF", "EUR$12.50", "0x1F", "--1", "1.2.3", "1-",  "abc"};
  for (const char* t : texts) EXPECT_FALSE(read_plain_decimal(t).has_value()) << '"' << t << '"';
}

// Random texts of the plain form, of every length up to 25 digits and both signs.
TEST(PlainDecimal, AgreesWithReadNumberOnRandomTexts) {
  std::mt19937_64 rng(20261213);
  std::uniform_int_distribution<int> digit(0, 9), whole_len(1, 25), frac_len(0, 20), coin(0, 1);
  for (int i = 0; i < 20000; ++i) {
    std::string t = coin(rng) ? "-" : "";
    for (int k = whole_len(rng); k > 0; --k) t += static_cast<char>('0' + digit(rng));
    if (const int f = frac_len(rng); f > 0) {
      t += '.';
      for (int k = f; k > 0; --k) t += static_cast<char>('0' + digit(rng));
    }
    const std::optional<Number> fast = read_plain_decimal(t);
    ASSERT_TRUE(fast.has_value()) << t;
    expect_same(*fast, read_number(t), t);
  }
}

}  // namespace
}  // namespace maskfmt

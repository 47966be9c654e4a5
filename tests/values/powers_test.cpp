// The shared powers of ten and digit counts: every table entry against the decimal it names,
// and the digit counts at each power's edges.
#include "values/powers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

using maskfmt::uint128;

std::string decimal(uint128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

TEST(Powers, TablesHoldTheirPowers) {
  for (int k = 0; k <= 38; ++k) {
    const std::string one_and_zeros = "1" + std::string(static_cast<std::size_t>(k), '0');
    EXPECT_EQ(decimal(maskfmt::pow10_u128(k)), one_and_zeros) << k;
    if (k <= 19) {
      EXPECT_EQ(decimal(maskfmt::pow10_u64[k]), one_and_zeros) << k;
    }
  }
  for (int k = -maskfmt::pow10_exact_limit; k <= maskfmt::pow10_exact_limit; ++k) {
    // The float nearest to 10^k, as the correctly rounding reader gives it.
    const std::string text = "1e" + std::to_string(k);
    double nearest = 0;
    std::from_chars(text.data(), text.data() + text.size(), nearest);
    EXPECT_EQ(maskfmt::pow10_of(k), nearest) << k;
  }
}

TEST(Powers, DigitCounts) {
  EXPECT_EQ(maskfmt::digit_count(std::uint64_t{0}), 1);
  EXPECT_EQ(maskfmt::digit_count(uint128{0}), 1);
  for (int k = 1; k <= 19; ++k) {
    EXPECT_EQ(maskfmt::digit_count(maskfmt::pow10_u64[k] - 1), k) << k;
    EXPECT_EQ(maskfmt::digit_count(maskfmt::pow10_u64[k]), k + 1) << k;
  }
  EXPECT_EQ(maskfmt::digit_count(~std::uint64_t{0}), 20);
  for (int k = 1; k <= 38; ++k) {
    EXPECT_EQ(maskfmt::digit_count(maskfmt::pow10_u128(k) - 1), k) << k;
    EXPECT_EQ(maskfmt::digit_count(maskfmt::pow10_u128(k)), k + 1) << k;
  }
  EXPECT_EQ(maskfmt::digit_count(~uint128{0}), 39);
}

}  // namespace

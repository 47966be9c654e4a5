// Integers of every C++ type keep all their digits: beyond the 15 digits a float shows, they are
// rounded to the mask's period in exact decimal arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Number;

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();

std::string en(const Number& n, const char* mask) {
  return maskfmt::Locale::get("en").format(n, mask);
}

TEST(IntegerFormat, WideIntegersKeepTheirDigits) {
  struct Case {
    Number value;
    const char* mask;
    const char* text;
  };
  const Case cases[] = {
      {Number(std::int64_t{9007199254740993}), "# ##0.###", "9,007,199,254,740,993"},
      {Number(u64_max), "# ##0.###", "18,446,744,073,709,551,615"},
      {Number(i64_min), "# ##0.00", "-9,223,372,036,854,775,808.00"},
      {Number(u64_max), "0.", "18446744073709551615"},
      // Rounded exactly: to a period, to significant digits, with an exponent.
      {Number(std::int64_t{9007199254740993}), "5.00", "9007199254740995.00"},
      {Number(std::int64_t{9007199254740993}), "0.5", "9007199254740993.0"},
      {Number(std::int64_t{9007199254740993}), "0 000 000", "9,007,199,000,000,000"},
      {Number(std::int64_t{9007199254740993}), "0.###############E0", "9.007199254740993E15"},
      {Number(u64_max), "0.0E0", "1.8E19"},
      {Number(u64_max), "##0.###E3", "18.447E18"},
      {Number(std::int64_t{-1000000000000005}), "##0.###E3", "-1E15"},
      {Number(std::int64_t{1000000000000005}), "0 000 000 000 000 00", "10,000,000,000,000,00"},
      {Number(std::int64_t{1000000000000005}), "0 000 000 000 000 000", "1,000,000,000,000,005"},
      {Number(i64_min), "#5", "-10000000000000000000"},
      {Number(std::int64_t{-1000000000000005}), "#5", "0"},  // rounds to zero: no sign
      // Percent and permille scale exactly.
      {Number(u64_max), "# ##0.###%", "1,844,674,407,370,955,161,500%"},
      {Number(u64_max), "0.#%o", "18446744073709551615000\u2030"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(en(c.value, c.mask), c.text) << maskfmt::number_text(c.value) << " " << c.mask;
  }
  EXPECT_EQ(maskfmt::Locale::get("de").format(Number(u64_max), "dec"),
            "18.446.744.073.709.551.615");
}

// The plural form of a currency name follows the integer's last digits, as for small ones.
TEST(IntegerFormat, PluralFormsFollowTheLastDigits) {
  const maskfmt::Locale ru = maskfmt::Locale::get("ru");
  for (const std::int64_t small : {21, 22, 25, 11}) {
    const std::string want = ru.format(Number(small), "0. $$$$");
    const std::int64_t big = 1000000000000000000 + small;
    EXPECT_EQ(ru.format(Number(big), "0. $$$$"), std::to_string(big) + want.substr(2));
  }
}

struct Rng {
  std::uint64_t s;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
};

// Two independent routes agree: integers below 10^15 format as the same float does, and
// integers of up to 17 digits as the same exact money amount does wherever money rounding is
// exact (periods of at least one unit of the 16th digit before the last unit of money).
TEST(IntegerFormat, AgreesWithFloatsAndMoney) {
  struct Mask {
    const char* text;
    bool money_exact;  // money rounds 17-digit amounts to its period exactly
  };
  const Mask masks[] = {{"# ##0.###", false}, {"0.00", false},     {"# ##0.0%", false},
                        {"0.", true},         {"0 000 000", true}, {"#5", true},
                        {"5.00", true},       {"0.0E0", true},     {"##0.###E3", true},
                        {"000 0 00", true},   {"0", true}};
  Rng rng{20261213};
  for (int i = 0; i < 4000; ++i) {
    const int digits = 1 + static_cast<int>(rng.next() % 17);
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const auto magnitude = static_cast<std::int64_t>(rng.next() % limit);
    const std::int64_t v = rng.next() % 2 ? -magnitude : magnitude;
    const Number n(v);
    for (const Mask& mask : masks) {
      if (magnitude < 1000000000000000) {
        EXPECT_EQ(en(n, mask.text), en(Number(static_cast<double>(v)), mask.text))
            << v << " " << mask.text;
      } else if (mask.money_exact) {
        const maskfmt::Money m =
            maskfmt::Money::parse((v < 0 ? "-$" : "$") + std::to_string(magnitude));
        EXPECT_EQ(en(n, mask.text), en(Number(m), mask.text)) << v << " " << mask.text;
      }
    }
  }
}

}  // namespace

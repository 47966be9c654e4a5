// The direct writer of fixed masks against the driver's steps: the same mask analysed with and
// without the direct path must give the same text (or the same error) for every value and
// locale, at every magnitude and with every kind of text around the number.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/charmap.h"
#include "format/engine.h"
#include "format/mask.h"
#include "maskfmt/decimal.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Number;
namespace engine = maskfmt::engine;

struct Rng {
  std::uint64_t s;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
};

Number random_value(Rng& r) {
  const double sign = r.next() % 2 ? -1.0 : 1.0;
  switch (r.next() % 12) {
    case 11: {  // decimal ties at the second to fifth fraction digit, read from their text: the
                // float lies just above or below the tie (39023.895)
      const int places = 2 + static_cast<int>(r.next() % 4);
      std::string text = std::to_string(r.next() % 10000000);
      text += '.';
      text += static_cast<char>('0' + r.next() % 10);
      text.append(static_cast<std::size_t>(places - 2), '0');
      text += '5';
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      return Number(sign * v);
    }
    case 8: {  // every magnitude a float has, and integers beyond 2^53 with ties at 15 digits
      const double m = 1.0 + static_cast<double>(r.next() >> 11) * 0x1.0p-53 * 9.0;
      if (r.next() % 4 == 0) {
        const auto tie = static_cast<double>(100000000000000 + r.next() % 900000000000000) * 10 + 5;
        return Number(sign * tie * std::pow(10.0, static_cast<int>(r.next() % 8)));
      }
      return Number(sign * m * std::pow(10.0, static_cast<int>(r.next() % 309)));
    }
    case 9: {  // exact decimals of up to 40 digits at any point
      std::string text = sign < 0 ? "-" : "";
      const int digits = 1 + static_cast<int>(r.next() % 40);
      for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + r.next() % 10);
      text += 'e';
      text += std::to_string(static_cast<int>(r.next() % 60) - 30);
      return Number(maskfmt::Decimal::parse(text));
    }
    case 10: {  // halves and quarters at the fraction figures and at the 15th digit
      const std::uint64_t limits[] = {10000000, 10000000000000, 100000000000000, 1000000000000000};
      const auto whole = static_cast<double>(r.next() % limits[r.next() % std::size(limits)]);
      return Number(sign * (whole + 0.125 * static_cast<double>(r.next() % 8)));
    }
    case 0: {
      const double m = 1.0 + static_cast<double>(r.next() >> 11) * 0x1.0p-53 * 9.0;
      return Number(sign * m * std::pow(10.0, static_cast<int>(r.next() % 30) - 12));
    }
    case 1:  // short decimals and exact ties
      return Number(sign * (static_cast<double>(r.next() % 100000) + 0.5 * (r.next() % 2)) /
                    std::pow(10.0, static_cast<int>(r.next() % 6)));
    case 2:
      return Number(maskfmt::percent(sign * static_cast<double>(r.next() % 1000000) / 1000.0));
    case 3:
      return Number(static_cast<std::int64_t>(r.next()));
    case 4:
      return Number(static_cast<std::int32_t>(r.next() % 200001) - 100000);
    case 5: {  // money: 0.00001 units of up to 19 digits, with ties at some place
      const std::uint64_t limits[] = {10,       1000,          100000,
                                      10000000, 1000000000000, 9000000000000000000ULL};
      auto units = static_cast<std::int64_t>(r.next() % limits[r.next() % std::size(limits)]);
      if (r.next() % 2 != 0) units = units / 5 * 5;
      return Number(maskfmt::Money::from_units(sign < 0 ? -units : units));
    }
    case 6: {  // money of more than 64 bits of units, which the driver writes
      maskfmt::Money money = maskfmt::Money::from_units(static_cast<std::int64_t>(r.next() >> 2));
      money.units.high = r.next() % 500;  // below 10^22 units
      money.negative = sign < 0;
      return Number(money);
    }
    default: {
      const double values[] = {0.0, -0.0, 0.004, -0.004, 0.005, 999.995, 1e15, NAN, INFINITY};
      return Number(values[r.next() % std::size(values)]);
    }
  }
}

std::string through(const Number& v, const engine::MaskAnalysis& m, const engine::CharMaps& maps) {
  std::string out;
  try {
    engine::format_number_with_mask(v, m, maps, out);
  } catch (const maskfmt::Error& e) {
    return "error: " + e.message();
  }
  return out;
}

TEST(DirectFixed, WritesWhatTheDriverWrites) {
  const char* const masks[] = {
      // The number alone.
      "# ##0.00", "# ##0.###", "0.00", "#0.0#", "0.##", "#.##", "## ##0.0", "0 000.00",
      "00 00 00.##", "# 0.0", "0.0000000000000000000000", "# ### ### ### ##0.#####",
      "0000 0000 0000 0000 0000 0000.0", "# ##0.00######", "0 0 0.0",
      "00000000000000000000000000.0",
      // Text around it: quoted and literal text, currency runs, sign places, percent, permille.
      "'Total: '# ##0.00' net'", " ##0.00", "$$# ##0.00", "$# ##0.00", "$$$ # ##0.00",
      "# ##0.00 $$$", "# ##0.00$$", "'12'$$# ##0.00", "+# ##0.00", "-# ##0.00", "# ##0.00-",
      "(# ##0.00)", "$$(# ##0.00)", "+$$# ##0.00 '%'", "# ##0.00%", "# ##0.0%o", "#0.00‰",
      "# ##0.##%", "'it''s '0.0", "= # ##0.00 ;", "0.00 '$$$$'"};
  const char* const locales[] = {"testing", "en", "fr", "ar", "ru", "quv",
                                 // minimum grouping, currency spacing, other digits, currency
                                 // maps of their own
                                 "pl", "de-CH", "es", "bn", "fa", "pt-CV"};
  Rng rng{20261216};
  int direct = 0;
  for (const char* text : masks) {
    const engine::MaskAnalysis fast = engine::analyze_mask(text);
    engine::MaskAnalysis slow = fast;
    slow.direct_fixed = false;
    direct += fast.direct_fixed;
    for (const char* locale : locales) {
      const engine::CharMaps& maps = engine::charmaps_for(locale);
      for (int i = 0; i < 1000; ++i) {
        const Number v = random_value(rng);
        EXPECT_EQ(through(v, fast, maps), through(v, slow, maps))
            << text << " in " << locale << " for " << maskfmt::number_text(v);
      }
    }
  }
  EXPECT_EQ(direct, static_cast<int>(std::size(masks)));  // every mask above takes the path
  // Masks the path must leave to the driver.
  for (const char* text : {"#  ##0.00", "#### ##0.00", "0.0 0", "0.05", "0#.00", "$$$$# ##0.00",
                           "0.00E0", "# ##0", "0$00", "0.00'x'0"}) {
    EXPECT_FALSE(engine::analyze_mask(text).direct_fixed) << text;
  }
}

}  // namespace

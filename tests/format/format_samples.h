// The masks and the seeded values that the engine's tests run through every locale: every mask
// of checks/format.checks, the benchmark's masks, the named formats of every locale and a few
// more; values of every kind (floats of all magnitudes, short decimals and exact ties, integers,
// percents, money with and without currency, special values). The including test defines
// MASKFMT_CHECKS_DIR, the folder of format.checks.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace format_samples {

using maskfmt::Money;
using maskfmt::Number;

// --------------------------------------------------------------------------------------------
// Masks

// Decodes the escapes of a string of the test list: "^^" a caret, "^/" a line break, "^-" a tab,
// "^(hex)" a code point as UTF-8.
inline std::string decode(std::string_view s) {
  // Every byte that isn't part of a caret escape is copied unchanged, so a string with no carets
  // comes back as it went in.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A caret that ends the string has nothing to escape and is copied as it stands.
    if (s[i] != '^' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    // The pre-increment consumes the escape's second character, so the loop's own increment moves
    // past it.
    const char c = s[++i];
    if (c == '/') {
      out += '\n';
    } else if (c == '-') {
      out += '\t';
    } else if (c == '(') {
      // The hex digits lie between the "(" and the next ")"; i is left on the ")" so the loop
      // resumes after it.
      const std::size_t close = s.find(')', i);
      const unsigned long cp = std::stoul(std::string(s.substr(i + 1, close - i - 1)), nullptr, 16);
      i = close;
      // The code point is written as UTF-8 in one to four bytes by its size: "^(e9)" gives 0xE9,
      // below 0x800, so two bytes, 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      // Any other escaped character stands for itself, so a caret before a quote gives a quote
      // that does not close the string.
      out += c;
    }
  }
  return out;
}

// The masks of the "= fmt…" lines of the test list: the string after the value.
inline std::vector<std::string> masks_of_checks_file() {
  // MASKFMT_CHECKS_DIR is a string literal pasted before the file name; if the file cannot be
  // opened, getline fails at once and the list comes back empty.
  std::ifstream in(MASKFMT_CHECKS_DIR "/format.checks");
  std::vector<std::string> masks;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("= fmt");
    // A ';' in the first column marks a line to skip even when it holds "= fmt"; line[0] is read
    // only after find succeeded, so the line is never empty there.
    if (at == std::string::npos || line[0] == ';') continue;
    // Skip the shortcut word and the value.
    std::size_t i = line.find(' ', at + 2);
    i = line.find_first_not_of(' ', i);
    i = line.find(' ', i);
    i = line.find_first_not_of(' ', i);
    // A find that starts at npos returns npos again, so a line too short to hold the shortcut word
    // and the value reaches this test and is dropped.
    if (i == std::string::npos) continue;
    if (line[i] == '"') {
      std::size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += line[j] == '^' ? 2 : 1;
      masks.push_back(decode(std::string_view(line).substr(i + 1, j - i - 1)));
    } else if (line[i] == '{') {
      const std::size_t j = line.find('}', i + 1);
      masks.push_back(decode(std::string_view(line).substr(i + 1, j - i - 1)));
    }
  }
  return masks;
}

inline const char* const locales[] = {"testing", "en", "de", "fr", "ru", "ar", "es", "zh", "quv"};

inline std::vector<std::string> all_masks() {
  // The set drops repeats while the vector keeps first-seen order, so a mask that appears again
  // later keeps its earlier place.
  std::set<std::string> seen;
  std::vector<std::string> masks;
  const auto add = [&](const std::string& m) {
    if (seen.insert(m).second) masks.push_back(m);
  };
  // The benchmark's masks first: they get the most values.
  for (const char* m :
       {"# ##0.00", "$$# ##0.00", "# ##0.00 $$$$", "0.##############E0", "# ##0.###"}) {
    add(m);
  }
  for (const std::string& m : masks_of_checks_file()) add(m);
  for (const char* loc : locales) {
    if (std::string_view(loc) == "testing") continue;
    // Each locale is made current in turn so that named_format reads that locale's masks.
    maskfmt::load_locale(loc);
    for (std::string_view name : maskfmt::known()) {
      // A name whose lookup throws maskfmt::Error in the current locale adds nothing.
      try {
        add(maskfmt::named_format(name));
      } catch (const maskfmt::Error&) {
      }
    }
  }
  // Loading "en" last leaves it the current locale for whatever runs next.
  maskfmt::load_locale("en");
  for (const char* m : {"0",
                        "0.00",
                        "#0.0#",
                        "0.##",
                        "# ###",
                        "#,##0.00",
                        "0.0E0",
                        "##0.###E0",
                        "0.00E+00",
                        "+0.000E-0",
                        "0.00 x 10",
                        "(# ##0.00)",
                        "$$$ # ##0.00-",
                        "-$ # ##0.00",
                        "0.0%",
                        "# ##0.0%o",
                        "0.#‰",
                        "5.00",
                        "0.05",
                        "#0.25",
                        "0 00 000.0##",
                        "00 000",
                        "#5",
                        "#50",
                        "000",
                        "0.000 000",
                        "###0 00 000 0",
                        "### ## #00 0",
                        "0.0 x 13",
                        "0.0E13",
                        "0.00E3",
                        "$0.00",
                        "$$$$ 0.##",
                        "0.00$$$",
                        "'x'0.0'y'",
                        "# ##0.00;",
                        "0.0000000000000000000",
                        "# ### ### ### ### ### ##0.#####",
                        "#0.#####E00",
                        "0.0x0",
                        "##",
                        "#.##",
                        ".00"}) {
    add(m);
  }
  return masks;
}

// --------------------------------------------------------------------------------------------
// Values

struct Rng {
  // The whole generator state: the same seed always gives the same sequence, so the sampled values
  // repeat from run to run.
  std::uint64_t s;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The result lies in [0, n).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // Both ends are included: in(-3, 3) draws below(7), and lo plus 0 to 6 gives -3 to 3.
  int in(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
};

inline double pow10(int k) {
  return std::pow(10.0, k);
}

inline double random_double(Rng& r, int lo_exp, int hi_exp) {
  // A full-precision mantissa in [1, 10) times a power of ten.
  const double m = 1.0 + static_cast<double>(r.next() >> 11) * 0x1.0p-53 * 9.0;
  return m * pow10(r.in(lo_exp, hi_exp));
}

inline double short_decimal(Rng& r) {
  // digits is 1 to 9 and lim becomes 10^digits, so m has at most that many digits: digits 3 gives
  // m in [0, 1000).
  const std::uint64_t digits = static_cast<std::uint64_t>(r.in(1, 9));
  std::uint64_t m = r.below(1);
  std::uint64_t lim = 1;
  for (std::uint64_t i = 0; i < digits; ++i) lim *= 10;
  m = r.below(lim);
  // Dividing by 10^k with k from 0 to 10 places the decimal point: m = 12345 and k = 2 give
  // 123.45, and the one-in-four tie branch gives 12345.5 / 100 = 123.455.
  const int k = r.in(0, 10);
  double v = static_cast<double>(m) / pow10(k);
  if (r.below(4) == 0) v = (static_cast<double>(m) + 0.5) / pow10(k);  // exact or near ties
  return v;
}

inline double special(Rng& r) {
  static const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  0.0,
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  -1e-310,
                                  DBL_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  1e308,
                                  1e300,
                                  1e22,
                                  1e23,
                                  1e15,
                                  999999999999999.0,
                                  9999999999999998.0,
                                  0.5,
                                  2.5,
                                  9.5,
                                  0.125,
                                  0.375,
                                  2.675,
                                  1.005,
                                  999.96,
                                  0.95,
                                  99.5,
                                  0.1 + 0.2,
                                  123.456,
                                  -1234.5,
                                  1e-5,
                                  1e-6,
                                  4503599627370496.5,
                                  9007199254740993.0};
  // Each listed value is equally likely.
  return values[r.below(std::size(values))];
}

// Near a power of ten: a few units in the last place either side of it.
inline double near_power(Rng& r) {
  // p runs from 10^-20 to 10^20 and steps from -3 to 3.
  const double p = pow10(r.in(-20, 20));
  double v = p;
  const int steps = r.in(-3, 3);
  // Each step moves to the adjacent double, toward zero when steps is negative and upward
  // otherwise; steps 0 returns the power itself.
  for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? 0.0 : 1e300);
  return v;
}

// The empty code gives an amount with no currency.
inline const char* const currencies[] = {"", "EUR", "USD", "JPY", "RUB", "CNY", "GBP", "BTC"};

inline Number random_money(Rng& r) {
  const int digits = r.in(1, 22);
  std::string text;
  // The text takes the shape [-]CODE$whole.fraction, the form Money::parse reads in "EUR$1".
  if (r.below(2) == 0) text += '-';
  text += currencies[r.below(std::size(currencies))];
  text += '$';
  std::string all;
  for (int i = 0; i < digits; ++i) all += static_cast<char>('0' + r.below(10));
  // One draw in three zeros the last 1 to 8 digits.
  if (r.below(3) == 0) {
    // Mostly round amounts: trailing zeros in the units.
    for (int i = std::max(0, digits - r.in(1, 8)); i < digits; ++i)
      all[static_cast<std::size_t>(i)] = '0';
  }
  // Padding to 22 digits and cutting after 17 gives 17 whole digits and 5 fraction digits: digits
  // 3 with "123" becomes nineteen zeros then 123, read as 00000000000000000.00123, an amount of
  // 0.00123.
  all = std::string(static_cast<std::size_t>(22 - digits), '0') + all;
  text += all.substr(0, 17);
  text += '.';
  text += all.substr(17);
  return Number(Money::parse(text));
}

inline Number random_value(Rng& r) {
  // Sixteen kinds with unequal weights: short decimals and money take three each, moderate floats
  // two, and every other case one.
  const std::uint64_t kind = r.below(16);
  // sign is drawn on every call, though the raw-bits, money and special kinds do not apply it.
  const double sign = r.below(2) == 0 ? 1.0 : -1.0;
  switch (kind) {
    case 0:
    case 1:
      return Number(sign * random_double(r, -4, 10));
    case 2:
      return Number(sign * random_double(r, -25, 25));
    case 3: {
      // Any finite float, denormals included.
      double d;
      do {
        // memcpy turns random bits into a double, sign included; draws that give infinity or NaN
        // are drawn again.
        const std::uint64_t bits = r.next();
        std::memcpy(&d, &bits, sizeof d);
      } while (!std::isfinite(d));
      return Number(d);
    }
    case 4:
    case 5:
    case 6:
      return Number(sign * short_decimal(r));
    case 7: {
      const int digits = r.in(1, 10);
      // pow10(digits) is at most 10^10 and exact as a double, so n has up to ten digits; the clamp
      // then keeps it in int32, so 9999999999 becomes 2147483647.
      const auto n = static_cast<std::int64_t>(r.below(static_cast<std::uint64_t>(pow10(digits))));
      const auto clamped = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(sign < 0 ? -n : n, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()));
      return Number(clamped);
    }
    case 8:
      return Number(
          maskfmt::percent(sign * (r.below(2) ? short_decimal(r) : random_double(r, -6, 4))));
    case 9:
    case 10:
    case 11:
      return random_money(r);
    case 12:
      return Number(special(r));
    case 13:
      return Number(sign * near_power(r));
    case 14:
      // Exponents from -320 to 308 reach into the denormal range at the low end.
      return Number(sign * random_double(r, -320, 308));
    default:
      // The remaining kind gives whole cents from 0 to 9999.99: a draw of 123456 gives 1234.56.
      return Number(sign * static_cast<double>(r.below(1000000)) / 100.0);
  }
}

}  // namespace format_samples

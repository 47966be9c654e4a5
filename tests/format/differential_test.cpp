// Differential test of the formatting hot path: seeded random values of every kind (floats of
// all magnitudes, short decimals and exact ties, integers, percents, money with and without
// currency, specials) run through every mask of checks/format.checks, the benchmark's masks,
// the named formats of every locale and a few extra masks, in every locale. The outputs (text
// or error message) of each mask × locale pair are hashed and compared with the hashes recorded
// in data/differential.golden, which were produced by the engine before its speed work; so any
// change of any output shows up with the mask and locale that produced it.
//
// A compiled Mask, used across locales in turn, by name and through Locale objects, must give
// the same texts as format_number_with_mask.
//
//   MASKFMT_DIFF_REGENERATE=1   rewrite the golden file from the current engine (only when an
//                               output change is intended)
//   MASKFMT_DIFF_DUMP=FILE      write every output to FILE, to diff two builds line by line
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"
#include "values/digits.h"

namespace {

using maskfmt::Money;
using maskfmt::Number;

const char* const golden_path = MASKFMT_DIFF_DIR "/differential.golden";

// --------------------------------------------------------------------------------------------
// Masks

// Decodes the escapes of a string of the test list: "^^" a caret, "^/" a line break, "^-" a tab,
// "^(hex)" a code point as UTF-8.
std::string decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '^' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == '/') {
      out += '\n';
    } else if (c == '-') {
      out += '\t';
    } else if (c == '(') {
      const std::size_t close = s.find(')', i);
      const unsigned long cp = std::stoul(std::string(s.substr(i + 1, close - i - 1)), nullptr, 16);
      i = close;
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
      out += c;
    }
  }
  return out;
}

// The masks of the "= fmt…" lines of the test list: the string after the value.
std::vector<std::string> masks_of_checks_file() {
  std::ifstream in(MASKFMT_CHECKS_DIR "/format.checks");
  std::vector<std::string> masks;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("= fmt");
    if (at == std::string::npos || line[0] == ';') continue;
    // Skip the shortcut word and the value.
    std::size_t i = line.find(' ', at + 2);
    i = line.find_first_not_of(' ', i);
    i = line.find(' ', i);
    i = line.find_first_not_of(' ', i);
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

const char* const locales[] = {"testing", "en", "de", "fr", "ru", "ar", "es", "zh", "quv"};

std::vector<std::string> all_masks() {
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
    maskfmt::load_locale(loc);
    for (std::string_view name : maskfmt::known()) {
      try {
        add(maskfmt::named_format(name));
      } catch (const maskfmt::Error&) {
      }
    }
  }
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
  std::uint64_t s;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  int in(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
};

double pow10(int k) {
  return std::pow(10.0, k);
}

double random_double(Rng& r, int lo_exp, int hi_exp) {
  // A full-precision mantissa in [1, 10) times a power of ten.
  const double m = 1.0 + static_cast<double>(r.next() >> 11) * 0x1.0p-53 * 9.0;
  return m * pow10(r.in(lo_exp, hi_exp));
}

double short_decimal(Rng& r) {
  const std::uint64_t digits = static_cast<std::uint64_t>(r.in(1, 9));
  std::uint64_t m = r.below(1);
  std::uint64_t lim = 1;
  for (std::uint64_t i = 0; i < digits; ++i) lim *= 10;
  m = r.below(lim);
  const int k = r.in(0, 10);
  double v = static_cast<double>(m) / pow10(k);
  if (r.below(4) == 0) v = (static_cast<double>(m) + 0.5) / pow10(k);  // exact or near ties
  return v;
}

double special(Rng& r) {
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
  return values[r.below(std::size(values))];
}

// Near a power of ten: a few units in the last place either side of it.
double near_power(Rng& r) {
  const double p = pow10(r.in(-20, 20));
  double v = p;
  const int steps = r.in(-3, 3);
  for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? 0.0 : 1e300);
  return v;
}

const char* const currencies[] = {"", "EUR", "USD", "JPY", "RUB", "CNY", "GBP", "BTC"};

Number random_money(Rng& r) {
  const int digits = r.in(1, 22);
  std::string text;
  if (r.below(2) == 0) text += '-';
  text += currencies[r.below(std::size(currencies))];
  text += '$';
  std::string all;
  for (int i = 0; i < digits; ++i) all += static_cast<char>('0' + r.below(10));
  if (r.below(3) == 0) {
    // Mostly round amounts: trailing zeros in the units.
    for (int i = std::max(0, digits - r.in(1, 8)); i < digits; ++i)
      all[static_cast<std::size_t>(i)] = '0';
  }
  all = std::string(static_cast<std::size_t>(22 - digits), '0') + all;
  text += all.substr(0, 17);
  text += '.';
  text += all.substr(17);
  return Number(Money::parse(text));
}

Number random_value(Rng& r) {
  const std::uint64_t kind = r.below(16);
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
      return Number(sign * random_double(r, -320, 308));
    default:
      return Number(sign * static_cast<double>(r.below(1000000)) / 100.0);
  }
}

// --------------------------------------------------------------------------------------------

std::uint64_t fnv1a(std::uint64_t h, std::string_view s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001B3ULL;
  }
  return h;
}

std::string hex_of(std::string_view s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string key_of(std::string_view locale, std::string_view mask) {
  return std::string(locale) + "\t" + hex_of(mask);
}

TEST(FormatDifferential, OutputsMatchTheRecordedOnes) {
  maskfmt::install_locale_data();
  const std::vector<std::string> masks = all_masks();
  ASSERT_GT(masks.size(), 200u);

  std::map<std::string, std::string> golden;
  {
    std::ifstream in(golden_path);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      golden[line.substr(tab + 1)] = line.substr(0, tab);
    }
  }
  const bool regenerate = std::getenv("MASKFMT_DIFF_REGENERATE") != nullptr;
  if (!regenerate) {
    ASSERT_FALSE(golden.empty()) << "no golden file at " << golden_path;
  }
  std::ofstream dump;
  if (const char* d = std::getenv("MASKFMT_DIFF_DUMP")) dump.open(d);

  std::ostringstream regenerated;
  std::size_t formatted = 0;
  int mismatches = 0;
  std::size_t compared = 0;
  for (std::size_t mi = 0; mi < masks.size(); ++mi) {
    const std::string& mask = masks[mi];
    std::optional<maskfmt::Mask> compiled;
    try {
      compiled.emplace(maskfmt::Mask::compile(mask));
    } catch (const maskfmt::Error&) {
    }
    // The benchmark's masks get many more values.
    const int count = mi < 5 ? 12000 : 150;
    for (const char* locale : locales) {
      const std::string key = key_of(locale, mask);
      // Each pair has its own values, independent of the other masks in the list.
      Rng rng{fnv1a(20261213, key)};
      std::uint64_t h = 0xCBF29CE484222325ULL;
      std::string out, via_mask, via_object;
      const maskfmt::Locale object = maskfmt::Locale::get(locale);
      for (int i = 0; i < count; ++i) {
        const Number value = random_value(rng);
        out.clear();
        try {
          maskfmt::format_number_with_mask_to(out, value, mask, locale);
        } catch (const maskfmt::Error& e) {
          out = "error: " + e.message();
        }
        h = fnv1a(h, out);
        h = fnv1a(h, "\n");
        ++formatted;
        if (dump.is_open()) {
          dump << locale << '\t' << mask << '\t' << maskfmt::number_text(value) << '\t' << out
               << '\n';
        }
        if (compiled && out.rfind("error: ", 0) != 0) {
          via_mask.assign("prefix");
          compiled->format_to(via_mask, value, locale);
          via_object.assign("prefix");
          compiled->format_to(via_object, value, object);
          if ((via_mask.substr(6) != out || via_object.substr(6) != out) && ++mismatches <= 20) {
            ADD_FAILURE() << "Mask \"" << mask << "\" in " << locale << " for "
                          << maskfmt::number_text(value) << ": \"" << via_mask.substr(6)
                          << "\" by name, \"" << via_object.substr(6)
                          << "\" by Locale, format_number_with_mask \"" << out << "\"";
          }
        }
      }
      char hash[17];
      std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
      regenerated << hash << '\t' << key << '\n';
      if (!regenerate) {
        const auto it = golden.find(key);
        // A mask added to the test list since the recording has nothing to compare with.
        if (it == golden.end()) continue;
        ++compared;
        if (it->second != hash && ++mismatches <= 20) {
          ADD_FAILURE() << "outputs of \"" << mask << "\" in " << locale
                        << " differ from the recorded ones (MASKFMT_DIFF_DUMP shows them)";
        }
      }
    }
  }
  EXPECT_GT(formatted, 300000u);
  // Most recorded pairs must still be there (the benchmark's masks and the named formats are).
  if (!regenerate) {
    EXPECT_GE(compared * 10, golden.size() * 9);
  }
  if (regenerate) {
    std::ofstream(golden_path) << regenerated.str();
  }
}

}  // namespace

namespace {

// exponent_of takes a shortcut well inside a decade; it must agree with floor(log10) always,
// most of all next to the powers of ten where log10's rounding decides.
TEST(FormatDifferential, ExponentOfAgreesWithLog10) {
  const auto reference = [](double x) -> std::optional<int> {
    const double e = std::floor(std::log10(std::fabs(x)));
    if (!std::isfinite(e)) return std::nullopt;
    return static_cast<int>(e);
  };
  std::vector<double> values = {0.0, -0.0, 1.0, 1e21, 1e-20, 5e-324, DBL_MAX};
  for (int k = -25; k <= 25; ++k) {
    const double p = std::pow(10.0, k);
    double up = p, down = p;
    for (int i = 0; i < 4000; ++i) {
      values.push_back(up);
      values.push_back(down);
      up = std::nextafter(up, 1e300);
      down = std::nextafter(down, 0.0);
    }
    for (double f : {1 + 1e-12, 1 - 1e-12, 1 + 2e-12, 1 - 2e-12, 1 + 1e-11, 1 - 1e-11}) {
      double v = p * f;
      for (int i = 0; i < 200; ++i) {
        values.push_back(v);
        v = std::nextafter(v, f > 1 ? 0.0 : 1e300);
      }
    }
  }
  Rng rng{42};
  for (int i = 0; i < 200000; ++i) values.push_back(random_double(rng, -22, 22));
  int wrong = 0;
  for (double v : values) {
    for (double x : {v, -v}) {
      if (maskfmt::exponent_of(x) != reference(x) && ++wrong <= 10) {
        ADD_FAILURE() << "exponent_of(" << x << ")";
      }
    }
  }
}

}  // namespace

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

#include "format_samples.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "values/digits.h"

namespace {

using maskfmt::Money;
using maskfmt::Number;

const char* const golden_path = MASKFMT_DIFF_DIR "/differential.golden";

// The masks and values (format_samples.h).
using namespace format_samples;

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

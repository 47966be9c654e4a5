// The public formatting API beyond what the engine's test list shows: compiled masks, appending
// without partial results, format names, the legend, and that every mask and value either
// formats or fails with a maskfmt::Error.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"

// Counts every allocation through operator new, for the allocation-free format_to.
namespace {
std::atomic<long> allocations{0};
}
// Out of line, so the compiler never pairs an inlined malloc with a visible free.
__attribute__((noinline)) void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using maskfmt::Number;

maskfmt::Number money(const char* text) {
  return Number(maskfmt::Money::parse(text));
}

std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const maskfmt::Error& e) {
    return std::string(maskfmt::category_name(e.category())) + ": " + e.message();
  }
  return "no error";
}

TEST(FormatApi, CompiledMaskGivesTheSameResultsAsFormat) {
  struct Case {
    const char* mask;
    Number value;
    const char* locale;
  };
  const Case cases[] = {
      {"# ##0.00", Number(1234567.891), "de"},     {"0.0E0", Number(-0.026), "testing"},
      {"$$# ##0.00", money("EUR$1234.5"), "fr"},   {"00 $$$$", Number(21), "ru"},
      {"<< #0.00E+0 >>", Number(-HUGE_VAL), "en"}, {"0.0%", Number(maskfmt::percent(0.1234)), "ar"},
  };
  for (const Case& c : cases) {
    const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
    EXPECT_EQ(mask.text(), c.mask);
    EXPECT_EQ(mask.format(c.value, c.locale),
              maskfmt::format_number_with_mask(c.value, c.mask, c.locale))
        << c.mask;
  }
}

TEST(FormatApi, CompileRejectsEveryBadMask) {
  EXPECT_EQ(error_of([] { maskfmt::Mask::compile("0.0.0"); }),
            "User Error: Extra decimal separator detected in \"0.0.0\"");
  // format_number_with_mask only checks the figure order for finite values; compile always.
  EXPECT_EQ(error_of([] { maskfmt::Mask::compile("0#"); }),
            "User Error: # cannot follow digit! in the whole part of \"0#\"");
  EXPECT_EQ(maskfmt::format_number_with_mask(Number(NAN), "0#", "testing"), "NaN");
}

TEST(FormatApi, FormatToAppendsAndLeavesNoPartialResult) {
  const maskfmt::Mask mask = maskfmt::Mask::compile("0.00 $$$");
  std::string out = "a: ";
  mask.format_to(out, Number(1.5), "en");
  EXPECT_EQ(out, "a: 1.50 USD");
  // The currency text fails after the digits were written: nothing of them stays.
  EXPECT_EQ(error_of([&] { mask.format_to(out, money("BTC$1"), "en"); }),
            "User Error: Currency BTC has no names in locale en");
  EXPECT_EQ(out, "a: 1.50 USD");
  EXPECT_EQ(error_of([&] { mask.format_to(out, Number(1), "xx"); }),
            "User Error: Unsupported locale xx");
  EXPECT_EQ(out, "a: 1.50 USD");
}

TEST(FormatApi, FormatToAllocatesNothingOnceWarm) {
  const char* masks[] = {
      "# ##0.00",          "0.0E0", "$$# ##0.00", "00 $$$$", "(#### ## #00 0.# ## ###)-",
      "###0 00 000 0 x 13"};
  const Number values[] = {Number(1234.5678), Number(-0.0012345), money("EUR$1234.5"), Number(21),
                           Number(1e12)};
  for (const char* text : masks) {
    for (const char* locale : {"en", "ru", "testing"}) {
      const maskfmt::Mask mask = maskfmt::Mask::compile(text);
      std::string out;
      out.reserve(256);
      const auto both = [&] {
        for (const Number& v : values) {
          out.clear();
          mask.format_to(out, v, locale);
          maskfmt::format_number_with_mask_to(out, v, text, locale);
        }
      };
      both();  // builds the maps and warms the buffers
      const long before = allocations;
      both();
      EXPECT_EQ(allocations - before, 0) << text << " in " << locale;
    }
  }
}

TEST(FormatApi, FormatTellsNamesFromMasks) {
  maskfmt::install_locale_data();  // en current
  EXPECT_EQ(maskfmt::format(Number(1234.5), "std"), "$1,234.50");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "STD", "de"), "1.234,50\u00A0€");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "0.0", "de"), "1234,5");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "# ##0."), "1,234");
  EXPECT_EQ(maskfmt::format(Number(0.256), "pct"), "26%");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "pct"), "123,450%");
  EXPECT_EQ(error_of([] { maskfmt::format(Number(1), "pcts"); }),
            "User Error: Unknown format name: pcts");
  EXPECT_EQ(error_of([] { maskfmt::format(Number(1), "percent"); }),
            "User Error: Mask \"\" has no place for digits");
  // A name is the formatting locale's: the current one without a locale argument.
  maskfmt::load_locale("fr");
  EXPECT_EQ(maskfmt::named_format("acct"), "(# ##0.00\u00A0$$)");
  EXPECT_EQ(maskfmt::format(Number(-1.5), "acct"), "(1,50\u00A0€)");
  EXPECT_EQ(maskfmt::format(Number(-1.5), "acct", "en"), "($1.50)");
  EXPECT_EQ(maskfmt::format_named(Number(0.5), "DEC", "fr"), "0,5");
  EXPECT_EQ(maskfmt::mask_of("std", "de"), "# ##0.00\u00A0$$");
  EXPECT_EQ(maskfmt::mask_of("0.0", "de"), "0.0");
  EXPECT_EQ(error_of([] { maskfmt::mask_of("cash", "de"); }),
            "User Error: Unknown format name: cash");
  maskfmt::load_locale("en");
  EXPECT_EQ(maskfmt::named_format("acct"), "($$# ##0.00)");
}

TEST(FormatApi, KnownNamesAndLegend) {
  const std::vector<std::string_view> names(maskfmt::known().begin(), maskfmt::known().end());
  EXPECT_EQ(names, (std::vector<std::string_view>{"dec", "sci", "eng", "pct", "std", "acct"}));
  const std::string_view legend = maskfmt::legend();
  EXPECT_EQ(std::count(legend.begin(), legend.end(), '\n'), 19);
  EXPECT_TRUE(legend.starts_with("Legend:\n[.]    decimal separator\n"));
  EXPECT_TRUE(legend.ends_with("\n[' ']  insert quoted string, or if empty - apostrophe\n"));
}

// Every mask over a small alphabet, with values at the edges, either formats or throws a
// maskfmt::Error: no crash, no other exception, and the same result twice.
TEST(FormatApi, EveryMaskFormatsOrFailsCleanly) {
  const std::string alphabet[] = {"0", "#", "1", "5", "9", " ", ".", ",", "E", "x",
                                  "+", "-", "(", ")", "$", "%", "o", "‰", "'", "a"};
  const Number values[] = {
      Number(0),
      Number(-1.5),
      Number(123.4567),
      Number(1e-310),
      Number(1e300),
      Number(-1.7e308),
      Number(NAN),
      Number(HUGE_VAL),
      Number(2147483647),
      money("-EUR$123.45"),
      money("$99999999999999999.99999"),
      Number(maskfmt::percent(0.125)),
  };
  const char* locales[] = {"testing", "en", "ar", "ru"};
  std::mt19937 rng(12345);
  int formatted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string mask;
    const int length = 1 + static_cast<int>(rng() % 10);
    for (int k = 0; k < length; ++k) mask += alphabet[rng() % std::size(alphabet)];
    for (const Number& v : values) {
      const char* locale = locales[rng() % std::size(locales)];
      std::string first, second;
      try {
        first = maskfmt::format_number_with_mask(v, mask, locale);
        ++formatted;
      } catch (const maskfmt::Error& e) {
        first = "error: " + e.message();
      }
      try {
        second = maskfmt::format_number_with_mask(v, mask, locale);
      } catch (const maskfmt::Error& e) {
        second = "error: " + e.message();
      }
      ASSERT_EQ(first, second) << mask;
    }
  }
  EXPECT_GT(formatted, 1000);
}

// Masks far beyond everyday sizes stay total and linear.
TEST(FormatApi, HugeMasksAndRoundingRuns) {
  std::string groups = "0";
  for (int i = 0; i < 20000; ++i) groups += " 0";
  const std::string grouped = maskfmt::format_number_with_mask(Number(1e300), groups, "testing");
  EXPECT_EQ(grouped.substr(0, 6), "1'0'0'");
  EXPECT_EQ(error_of([] { maskfmt::Mask::compile(std::string((1 << 24) + 1, '0')); }),
            "User Error: Mask longer than 16777216 bytes");
  // 400 rounding digits: a period beyond the float range rounds every value to zero.
  const std::string nines = std::string(400, '9') + ".0";
  EXPECT_EQ(maskfmt::format_number_with_mask(Number(1e300), nines, "testing"),
            std::string(400, '0') + ".0");
  // Exponent steps beyond the splitters' bound of 5000: the base stops at the bound.
  EXPECT_EQ(maskfmt::format_number_with_mask(money("EUR$0.001"), "0E99999", "en"),
            "1" + std::string(4997, '0') + "E-05000");
  EXPECT_TRUE(maskfmt::format_number_with_mask(Number(0.001), "0E" + std::string(400, '9'), "en") ==
              "1" + std::string(4997, '0') + "E-" + std::string(396, '0') + "5000");
  EXPECT_TRUE(maskfmt::format_number_with_mask(Number(12.5), "0E" + std::string(400, '9'), "en") ==
              "10E" + std::string(400, '0'));
}

}  // namespace

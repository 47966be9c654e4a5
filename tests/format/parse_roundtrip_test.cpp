// The round trip of parsing: for every mask of the engine's test list (format_samples.h) and
// seeded values of every kind, in every locale, the text t that format writes parses back, in
// lenient and strict mode alike, to a value y that formats to t again; y is of the kind the
// mask promises, and through a fixed-point mask it is exactly the value rounded as the mask
// rounds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "format/mask.h"
#include "format/parse_value.h"
#include "format_samples.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "values/money_units.h"

namespace {

using maskfmt::Money;
using maskfmt::Number;
using maskfmt::NumberKind;
using maskfmt::ParseOptions;
using namespace format_samples;
using maskfmt::engine::same_value;

const char* const parse_locales[] = {"en", "de", "fr", "ru", "ar", "es", "zh", "quv", "testing"};

std::string show(const Number& n) {
  return maskfmt::number_text(n) + " (" + std::string(maskfmt::kind_name(n.kind())) + ")";
}

// The value a fixed-point mask (decimal separator, no exponent) shows for x, when the engine
// rounds it as a float: x scaled by the multiplier, rounded to the mask's period.
double fixed_shown(const maskfmt::engine::MaskAnalysis& a, double x) {
  const int mult = a.multiplier == 0 ? 1 : a.multiplier;
  return maskfmt::round_even_to(x * mult, a.fixed_period) / mult;
}

// Long texts cut for the failure report.
std::string shortened(const std::string& t) {
  if (t.size() <= 80) return t;
  std::size_t cut = 80;
  while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
  return t.substr(0, cut) + "...";
}

// Where the period depends on the exponent (significant mode, exponents), a value rounded up
// into the next decade shows a text that the shown value itself need not show: through "5",
// 801 shows "1000", and 1000 shows "0". The largest value of the lower decade shows the text
// then: 10^e less a unit, e the exponent of y (for floats, as the engine takes the exponent).
std::optional<Number> just_below_decade(const Number& y) {
  const double f = maskfmt::to_float(y);
  if (!std::isfinite(f) || f == 0) return std::nullopt;
  const int e = static_cast<int>(std::floor(std::log10(std::fabs(f))));
  if (y.is_money()) {
    if (e < -4 || e > 16) return std::nullopt;
    Money m = y.money();
    maskfmt::uint128 units = 1;
    for (int k = 0; k < e + 5; ++k) units *= 10;
    maskfmt::set_units(m, units - 1);
    return Number(m);
  }
  double below = std::nextafter(std::pow(10.0, e), 0.0);
  while (std::floor(std::log10(below)) >= e) below = std::nextafter(below, 0.0);
  return Number(f < 0 ? -below : below);
}

struct Tally {
  int texts = 0;
  int ambiguous_currency = 0;
  int no_digit = 0;
  int failures = 0;
};

// Checks one text; returns false on a failure (reported). In the locales of the pack a
// negative value that rounds to zero keeps its minus.
void check_round_trip(const Number& x, const std::string& mask,
                      const maskfmt::engine::MaskAnalysis& analysis, const char* locale,
                      Tally& tally, bool signed_zero = false) {
  std::string t;
  try {
    t = maskfmt::format_number_with_mask(x, mask, locale);
  } catch (const maskfmt::Error&) {
    return;  // values the mask cannot format
  }
  ++tally.texts;
  const auto fail = [&](const std::string& what) {
    if (++tally.failures <= 25) {
      ADD_FAILURE() << "mask \"" << mask << "\" in " << locale << ", value " << show(x)
                    << ", text \"" << shortened(t) << "\": " << what;
    }
  };
  Number y;
  try {
    y = maskfmt::parse(t, mask, locale);
  } catch (const maskfmt::ParseError& e) {
    // Significant mode without required digit can drop every digit of the value ("0,00" for
    // 0.00082 through "# ###" in de).
    if (!analysis.fractional() && analysis.min[0] == 0 &&
        e.reason().find("no significant digit") != std::string::npos) {
      ++tally.no_digit;
      return;
    }
    // A symbol that several currencies share ("¥" for CNY and JPY in en) names none of them.
    if (e.reason().find("currency text") != std::string::npos &&
        e.reason().find("ambiguous") != std::string::npos && x.is_money() &&
        x.money().currency != 0) {
      ++tally.ambiguous_currency;
      return;
    }
    fail("lenient parse: " + e.message());
    return;
  } catch (const maskfmt::Error& e) {
    fail("lenient parse: " + e.message());
    return;
  }
  try {
    // Blanks around the text take the general matcher rather than the one-pass reading of
    // exact texts: both read the same value.
    const Number padded = maskfmt::parse(" " + t + "\t", mask, locale);
    if (!same_value(padded, y)) fail("with blanks around it, the text reads as " + show(padded));
  } catch (const maskfmt::Error& e) {
    fail("with blanks around it: " + e.message());
  }
  try {
    const Number strict = maskfmt::parse(t, mask, locale, ParseOptions{.strict = true});
    if (!same_value(strict, y)) fail("strict parse gives " + show(strict) + ", lenient " + show(y));
  } catch (const maskfmt::Error& e) {
    fail("strict parse: " + e.message());
  }

  // format(parse(t)) == t, a full currency name included: its plural form follows the number
  // shown.
  std::string again;
  try {
    again = maskfmt::format_number_with_mask(y, mask, locale);
  } catch (const maskfmt::Error& e) {
    fail("formatting " + show(y) + ": " + e.message());
    return;
  }
  if (again != t) {
    if (const auto w = just_below_decade(y);
        w && maskfmt::format_number_with_mask(*w, mask, locale) == t) {
      // Rounded up into the next decade: y itself shows otherwise.
    } else if (maskfmt::to_float(y) == 0 && analysis.got_exp != 0 && analysis.rounding[0] > 1) {
      // Rounded to zero by a rounding digit, with the exponent of the value ("0E2" through
      // "9E0"): zero itself shows "0E0".
    } else {
      fail("parses to " + show(y) + ", which formats to \"" + again + "\"");
    }
  }

  // The kind and the value.
  const double xf = maskfmt::to_float(x);
  if (!std::isfinite(xf)) {
    if (!y.is_float() || std::isnan(xf) != std::isnan(y.real()) ||
        (std::isinf(xf) && xf != y.real())) {
      fail("special value reads as " + show(y));
    }
    return;
  }
  if (analysis.currency) {
    if (!y.is_money() && !y.is_float()) fail("a currency mask gives " + show(y));
    // A symbol that the locale's own currency shares with others reads as the locale's own
    // (then y formats to t with its currency: checked above).
    const int own = locale == std::string("testing")
                        ? 0
                        : maskfmt::currency_index(maskfmt::Locale::get(locale).currency());
    if (y.is_money() && x.is_money() && x.money().currency != 0 &&
        y.money().currency != x.money().currency && y.money().currency != own &&
        locale != std::string("testing")) {
      fail("the currency reads as " + show(y));
    }
  }
  const bool fixed = analysis.fractional() && analysis.got_exp == 0;
  if (fixed && !y.is_integer() && !y.is_money() && !y.is_float()) fail("kind " + show(y));
  if (!fixed && !analysis.currency && !y.is_float() && !(y.is_money() && x.is_money())) {
    fail("a float was expected: " + show(y));
  }
  if (fixed && !x.is_money()) {
    // The float the text shows is the float x rounded to the mask's period (to 15 digits).
    const double expected = fixed_shown(analysis, xf);
    const double got = maskfmt::to_float(y);
    if (std::fabs(got - expected) > std::fabs(expected) * 1e-14 && expected != got) {
      fail("reads as " + show(y) + ", the rounded value is " + maskfmt::float_text(expected));
    }
  }
  if (fixed && x.is_money() && y.is_money() && analysis.multiplier == 0) {
    // Exact money rounding to the period, when the engine rounds in money.
    try {
      const Money period = maskfmt::to_money(analysis.fixed_period);
      const Money rounded = maskfmt::round_even_to(x.money(), period);
      const bool minus = rounded.is_zero() ? signed_zero && x.money().negative : rounded.negative;
      if (rounded.units != y.money().units || minus != y.money().negative) {
        fail("reads as " + show(y) + ", the rounded amount is " + rounded.text());
      }
    } catch (const maskfmt::Error&) {
      // Rounded as a float by the engine.
    }
  }
}

TEST(ParseRoundTrip, EveryMaskOfTheTestListInEveryLocale) {
  maskfmt::install_locale_data();
  const std::vector<std::string> masks = all_masks();
  ASSERT_GT(masks.size(), 200u);
  Tally tally;
  for (std::size_t mi = 0; mi < masks.size(); ++mi) {
    const std::string& mask = masks[mi];
    maskfmt::engine::MaskAnalysis analysis;
    try {
      analysis = maskfmt::engine::analyze_mask(mask);
    } catch (const maskfmt::Error&) {
      continue;  // masks that only show their error
    }
    const int count = mi < 5 ? 200 : 24;
    for (const char* locale : parse_locales) {
      Rng rng{0x5EED0000u + mi * 31u + static_cast<std::uint64_t>(locale[0])};
      for (int i = 0; i < count; ++i) {
        check_round_trip(random_value(rng), mask, analysis, locale, tally);
      }
    }
  }
  EXPECT_EQ(tally.failures, 0);
  EXPECT_GT(tally.texts, 50000);
  // Shared symbols are a small part of the money texts.
  EXPECT_LT(tally.ambiguous_currency * 20, tally.texts);
  EXPECT_LT(tally.no_digit * 100, tally.texts);
  std::printf(
      "%d texts read back; refused: %d with a currency symbol that several currencies share, "
      "%d without significant digit\n",
      tally.texts, tally.ambiguous_currency, tally.no_digit);
}

// The same property in a sample of the pack's locales, whose rules go beyond the built-in ones:
// currency spacing (es-MX, en-CA), minimum grouping (pl, ee), other digits (fa, hi-IN with
// Indian grouping), a currency without fraction (ja), Swiss separators and cash (de-CH), the
// plural forms of sr-Latn. Each mask of the test list with fewer values than above.
TEST(ParseRoundTrip, EveryMaskOfTheTestListInPackLocales) {
  maskfmt::install_locale_data();
  const std::vector<std::string> masks = all_masks();
  Tally tally;
  for (std::size_t mi = 0; mi < masks.size(); ++mi) {
    const std::string& mask = masks[mi];
    maskfmt::engine::MaskAnalysis analysis;
    try {
      analysis = maskfmt::engine::analyze_mask(mask);
    } catch (const maskfmt::Error&) {
      continue;
    }
    for (const char* locale :
         {"de-CH", "es-MX", "en-CA", "pl", "ee", "fa", "hi-IN", "ja", "sr-Latn"}) {
      Rng rng{0xACC00000u + mi * 37u + static_cast<std::uint64_t>(locale[1])};
      for (int i = 0; i < 8; ++i)
        check_round_trip(random_value(rng), mask, analysis, locale, tally, true);
    }
  }
  EXPECT_EQ(tally.failures, 0);
  EXPECT_GT(tally.texts, 15000);
}

}  // namespace

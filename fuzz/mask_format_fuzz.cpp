// Masks: any mask text and number text, in every built-in locale and the current one, give the
// same result (or the same error) through format_number_with_mask and through a compiled Mask.
// The input is the mask, a line feed, then the number text; without a line feed a fixed set of
// numbers is formatted through it. A mask that the direct writer takes gives the same result
// through the driver's general steps, also in locales of the pack with a minimum grouping,
// currency spacing or digits of their own.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/charmap.h"
#include "format/engine.h"
#include "format/mask.h"
#include "fuzz_support.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Number;

struct Result {
  bool ok = false;
  std::string text;  // the result, or category and message of the error
};

template <class F>
Result capture(const F& f) {
  Result r;
  try {
    r.text = f();
    r.ok = true;
  } catch (const maskfmt::Error& e) {
    r.text = std::string(maskfmt::category_name(e.category())) + ": " + e.message();
  }
  return r;
}

const char* const locales[] = {"", "en", "de", "fr", "es", "ru", "ar", "zh", "quv"};
const char* const pack_locales[] = {"pl", "de-CH", "bn"};

// The same value through the mask analysed with and without the direct writer.
void compare_direct(const Number& value, const maskfmt::engine::MaskAnalysis& fast,
                    const maskfmt::engine::MaskAnalysis& general,
                    const maskfmt::engine::CharMaps& maps, std::string_view mask,
                    std::string_view locale) {
  const Result a = capture([&] {
    std::string out;
    maskfmt::engine::format_number_with_mask(value, fast, maps, out);
    return out;
  });
  const Result b = capture([&] {
    std::string out;
    maskfmt::engine::format_number_with_mask(value, general, maps, out);
    return out;
  });
  if (a.ok != b.ok || a.text != b.text)
    maskfmt::fuzz::fail(
        "direct writer and driver differ",
        std::string(mask) + " in " + std::string(locale) + "\n" + a.text + "\n" + b.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    maskfmt::install_locale_data();
    maskfmt::load_locale("en");
    return true;
  }();
  (void)loaded;
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  const std::size_t cut = text.find('\n');
  const std::string_view mask = text.substr(0, cut);
  std::vector<Number> values;
  if (cut != std::string_view::npos) {
    try {
      values.push_back(maskfmt::read_number(text.substr(cut + 1)));
    } catch (const maskfmt::Error&) {
      return 0;
    }
  } else {
    values = {Number(0),
              Number(-1234567),
              Number(0.026),
              Number(-98765432109876.25),
              Number(1.8446744073709552e19),
              Number(-1e300),
              Number(5e-324),
              Number(maskfmt::percent(0.125)),
              Number(maskfmt::Money::parse("EUR$1234.5")),
              Number(maskfmt::Money::parse("-$0.00001"))};
  }
  std::optional<maskfmt::Mask> compiled;
  Result compile_error = capture([&] {
    compiled = maskfmt::Mask::compile(mask);
    return std::string();
  });
  // The same analysis with and without the direct writer.
  std::optional<maskfmt::engine::MaskAnalysis> fast, general;
  if (compiled) {
    fast = maskfmt::engine::analyze_mask(mask);
    if (fast->direct_fixed) {
      general = *fast;
      general->direct_fixed = false;
    }
  }
  for (const Number& value : values) {
    if (general && maskfmt::LocalePack::instance() != nullptr) {
      for (const char* locale : pack_locales) {
        compare_direct(value, *fast, *general, maskfmt::engine::charmaps_for(locale), mask, locale);
      }
    }
    for (const char* locale : locales) {
      if (general) {
        const maskfmt::engine::CharMaps& maps = maskfmt::engine::charmaps_for(
            *locale ? std::string_view(locale)
                    : std::string_view(maskfmt::locale_record().locale()));
        compare_direct(value, *fast, *general, maps, mask, locale);
      }
      const Result direct =
          capture([&] { return maskfmt::format_number_with_mask(value, mask, locale); });
      if (!compiled) {
        // A mask that does not compile fails for every value that is a number (NaN and
        // infinity may skip the figure-order checks).
        if (direct.ok && std::isfinite(maskfmt::to_float(value)))
          maskfmt::fuzz::fail("uncompiled mask formats what does not compile",
                              std::string(mask) + "\n" + compile_error.text + "\n" + direct.text);
        continue;
      }
      const Result through = capture([&] { return compiled->format(value, locale); });
      if (direct.ok != through.ok || direct.text != through.text)
        maskfmt::fuzz::fail(
            "compiled and uncompiled results differ",
            std::string(mask) + " in " + locale + "\n" + direct.text + "\n" + through.text);
    }
  }
  return 0;
}

// libFuzzer harness of pattern conversion: mask_from_pattern turns any text into a mask with
// notes or refuses it with a maskfmt::Error. The mask it gives either compiles and formats
// values in a few locales, or (for a pattern whose digits are in an order no mask accepts,
// "#.##00") is refused with a mask error, never another one; explain_mask agrees.
//
// Input: the pattern. Seeds: ICU and spreadsheet patterns with sections, quotes, escapes,
// brackets, currency signs, exponents, percent and permille, significant digits and padding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/explain.h"
#include "fuzz_support.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "maskfmt/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const maskfmt::Locale locales[] = {
      (maskfmt::install_locale_data(), maskfmt::Locale::get("en")), maskfmt::Locale::get("de"),
      maskfmt::Locale::get("ar")};
  if (size > 2000) return 0;
  const std::string_view pattern = maskfmt::fuzz::text_of(data, size);
  maskfmt::PatternConversion r;
  try {
    r = maskfmt::mask_from_pattern(pattern);
  } catch (const maskfmt::Error&) {
    return 0;
  }
  std::optional<maskfmt::Mask> mask;
  try {
    mask = maskfmt::Mask::compile(r.mask);
  } catch (const maskfmt::Error& err) {
    if (err.code() != maskfmt::ErrorCode::bad_mask || err.category() != maskfmt::Category::user)
      maskfmt::fuzz::fail("converted mask refused with an error that is not a mask error",
                          "mask \"" + r.mask + "\": " + err.message());
  }
  if (mask.has_value() == maskfmt::engine::explain_mask(r.mask).error.has_value())
    maskfmt::fuzz::fail("explain and compile disagree on the converted mask", r.mask);
  if (!mask) return 0;
  for (const maskfmt::Locale& locale : locales) {
    for (const maskfmt::Number& value :
         {maskfmt::Number(-1234.5678), maskfmt::Number(std::int64_t{0}),
          maskfmt::Number(maskfmt::Money(123456789, "EUR"))}) {
      try {
        (void)mask->format(value, locale);
      } catch (const maskfmt::Error&) {
      }
    }
  }
  return 0;
}

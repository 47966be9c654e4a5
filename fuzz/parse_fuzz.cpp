// libFuzzer harness of parsing: any bytes, read through a mask in a locale, give a value or a
// maskfmt::Error, never a crash, a hang or a sanitizer report; and a text that strict mode
// accepts reads the same in lenient mode.
//
// Input layout: byte 0 picks the locale, byte 1 the mode and the mask; when the rest holds a
// NUL byte, what comes before it (at most 256 bytes) is the mask instead, and the text follows
// it. Seeds: texts that format writes, such as "1,234.50", "€1.234,50", "1.2×10³", "NaN".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

constexpr const char* locales[] = {"en", "de", "fr", "ru", "ar", "es", "zh", "quv", "testing"};
constexpr const char* masks[] = {"# ##0.00",
                                 "$$# ##0.00",
                                 "# ##0.00 $$$$",
                                 "0.##############E0",
                                 "# ##0.###",
                                 "($$# ##0.00)",
                                 "0.0x0",
                                 "+###.0##x+5",
                                 "#] [0.0:",
                                 "#'#'#.0##E5",
                                 "0'1'0",
                                 "5",
                                 "00 00",
                                 "0.0%",
                                 "-0.0E0%o",
                                 "<< #0.00E+0 >>",
                                 "$ # #0.0 00 $$$ $$",
                                 "0$00",
                                 "  #  00   00 . 0 ",
                                 "# ###"};

bool same(const maskfmt::Number& a, const maskfmt::Number& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_integer()) return a.integer() == b.integer();
  if (a.is_money()) {
    return a.money().units == b.money().units && a.money().negative == b.money().negative &&
           a.money().currency == b.money().currency;
  }
  return a.real() == b.real() || (a.real() != a.real() && b.real() != b.real());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = (maskfmt::install_locale_data(), true);
  (void)installed;
  if (size < 2) return 0;
  const char* locale = locales[data[0] % std::size(locales)];
  const bool strict = (data[1] & 1) != 0;
  std::string_view mask = masks[(data[1] >> 1) % std::size(masks)];
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos && nul <= 256) {
    mask = text.substr(0, nul);
    text.remove_prefix(nul + 1);
  }
  maskfmt::Number value;
  try {
    value = maskfmt::parse(text, mask, locale, maskfmt::ParseOptions{.strict = strict});
  } catch (const maskfmt::Error&) {
    return 0;
  }
  if (strict) {
    try {
      if (!same(maskfmt::parse(text, mask, locale), value)) std::abort();
    } catch (const maskfmt::Error&) {
      std::abort();  // lenient mode refused what strict mode read
    }
  }
  try {
    (void)maskfmt::format(value, mask, locale);
  } catch (const maskfmt::Error&) {
  }
  return 0;
}

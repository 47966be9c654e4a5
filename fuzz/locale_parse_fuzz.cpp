// libFuzzer harness of formatting and parsing in every available locale (the built-in ones and
// every locale of the locale pack) with random masks and values: formatting gives a text or a
// maskfmt::Error; a text that formatting wrote is read back, strict and lenient, to a value or
// an error, never a crash or a sanitizer report; and lenient mode reads every text strict mode
// reads, as the same value (seed lenient_refuses_literal_digit: a literal that is a digit of
// the locale).
//
// Input layout: bytes 0-1 pick the locale, byte 2 the kind of value, bytes 3-10 the value
// (an integer, a double's bits or money units), the rest is the mask. Seeds: masks whose
// literal text holds private-use code points and invalid bytes, in my and fa.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

maskfmt::Number value_of(std::uint8_t kind, std::uint64_t bits) {
  switch (kind % 3) {
    case 0:
      return maskfmt::Number(static_cast<std::int64_t>(bits));
    case 1: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return maskfmt::Number(d);
    }
    default: {
      // Small reals with few digits, where parsing back is exact most often.
      return maskfmt::Number(static_cast<double>(static_cast<std::int32_t>(bits)) / 100.0);
    }
  }
}

bool same(const maskfmt::Number& a, const maskfmt::Number& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_integer()) return a.integer() == b.integer();
  if (a.is_money()) {
    return a.money().units == b.money().units && a.money().negative == b.money().negative &&
           a.money().currency == b.money().currency;
  }
  return a.real() == b.real() || (a.real() != a.real() && b.real() != b.real());
}

[[noreturn]] void fail(const std::string& what, const maskfmt::Locale& locale,
                       std::string_view mask, std::string_view text) {
  maskfmt::fuzz::fail(what, "locale " + std::string(locale.key()) +
                                "\nmask: " + maskfmt::fuzz::escaped(mask) +
                                "\ntext: " + maskfmt::fuzz::escaped(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string_view> names = [] {
    maskfmt::install_locale_data();
    return maskfmt::Locale::available();
  }();
  if (size < 11 || size > 300) return 0;
  const std::size_t pick = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % names.size();
  maskfmt::Locale locale;
  try {
    locale = maskfmt::Locale::get(names[pick]);
  } catch (const maskfmt::Error&) {
    return 0;
  }
  std::uint64_t bits;
  std::memcpy(&bits, data + 3, sizeof bits);
  const maskfmt::Number value = value_of(data[2], bits);
  const std::string_view mask(reinterpret_cast<const char*>(data) + 11, size - 11);
  std::string text;
  try {
    text = locale.format(value, mask);
  } catch (const maskfmt::Error&) {
    return 0;
  }
  maskfmt::Number strict_value;
  bool strict_read = false;
  try {
    strict_value = maskfmt::parse(text, mask, locale.key(), maskfmt::ParseOptions{.strict = true});
    strict_read = true;
    (void)locale.format(strict_value, mask);
  } catch (const maskfmt::Error&) {
  }
  maskfmt::Number lenient_value;
  try {
    lenient_value =
        maskfmt::parse(text, mask, locale.key(), maskfmt::ParseOptions{.strict = false});
  } catch (const maskfmt::Error& e) {
    if (strict_read)
      fail(std::string("lenient mode refused what strict mode read: ") + e.what(), locale, mask,
           text);
    return 0;
  }
  if (strict_read && !same(strict_value, lenient_value))
    fail("lenient mode reads another value than strict mode", locale, mask, text);
  // The value read may itself not format (seed format_fails_after_read: -9.1e307 through "#2+"
  // shows 10^308, whose rounding step of 2 x 10^308 is past the float range): an error, as
  // for strict mode's value above.
  try {
    (void)locale.format(lenient_value, mask);
  } catch (const maskfmt::Error&) {
  }
  return 0;
}

// libFuzzer harness of locales defined at run time: Locale::define over any available locale
// with random overrides (symbols, numbering system, group sizes, currency and its texts) makes
// a locale or refuses the overrides with a maskfmt::Error; a defined locale formats a value
// through a mask or a named format, and the text reads back, strict and lenient, to a value or
// an error, never a crash or a sanitizer report; a text that strict mode reads, lenient mode
// reads as the same value.
//
// Input layout: bytes 0-1 pick the base locale (of a list of 21), byte 2 the kind of value, bytes
// 3-10 the value; the rest is lines, the last one the mask (or a format name such as "std"), each
// one before it an override "NAME=VALUE":
//   a symbol key's CLDR name (decimal, group, minusSign, ...)   the symbol
//   system                                                      a numbering system id
//   sizes                                                       group sizes, "3,2"
//   currency                                                    the default currency code
//   names                                                       "CODE|symbol|narrow|name"
//
// A defined tag can never be defined again and registrations live until the program ends, so
// the tag is made of a hash of the overrides and base (the same overrides give the same locale,
// taken again by Locale::get) and at most max_defined locales are registered; past that, new
// overrides are only checked (define refuses the used tag after building the locale).
// Seeds: the empty decimal and group signs that once broke parsing, separators equal to each
// other, digits as symbols, private-use literals, regrouped money formats, a text of about 1200
// grouped digits that once read back in time of the square of its length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

constexpr std::size_t max_defined = 256;

maskfmt::Number value_of(std::uint8_t kind, std::uint64_t bits) {
  switch (kind % 4) {
    case 0:
      return maskfmt::Number(static_cast<std::int64_t>(bits));
    case 1: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return maskfmt::Number(d);
    }
    case 2:
      return maskfmt::Number(static_cast<double>(static_cast<std::int32_t>(bits)) / 100.0);
    default: {
      // Money in one of a few currencies, among them the one the overrides may name.
      constexpr const char* codes[] = {"", "EUR", "CHF", "JPY", "BHD", "USD"};
      const auto units = static_cast<std::int64_t>(static_cast<std::int32_t>(bits)) * 1000;
      return maskfmt::Number(maskfmt::Money(units, codes[(bits >> 32) % std::size(codes)]));
    }
  }
}

bool same(const maskfmt::Number& a, const maskfmt::Number& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_integer()) return a.integer() == b.integer();
  if (a.is_money())
    return a.money().units == b.money().units && a.money().negative == b.money().negative;
  return a.real() == b.real() || (a.real() != a.real() && b.real() != b.real());
}

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t at = text.find(sep);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + 1);
  }
}

// The overrides the lines give; a line naming nothing known is ignored.
maskfmt::LocaleOverrides overrides_of(const std::vector<std::string_view>& lines) {
  maskfmt::LocaleOverrides o;
  for (const std::string_view line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "system") {
      o.numbering_system = value;
    } else if (name == "currency") {
      o.currency = value;
    } else if (name == "sizes") {
      for (const std::string_view size : split(value, ',')) {
        int n = 0;
        for (const char c : size.substr(0, 4)) n = n * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        o.group_sizes.push_back(size.starts_with('-') ? -n : n);
      }
    } else if (name == "names") {
      const std::vector<std::string_view> f = split(value, '|');
      const auto at = [&f](std::size_t k) { return std::string(k < f.size() ? f[k] : ""); };
      o.currency_names.push_back({at(0), at(1), at(2), at(3)});
    } else {
      for (std::size_t k = 0; k < maskfmt::symbol_key_count; ++k) {
        const auto key = static_cast<maskfmt::SymbolKey>(k);
        if (maskfmt::symbol_key_name(key) == name) o.symbols.emplace_back(key, value);
      }
    }
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The built-in locales and pack locales of other digits, separators and currency layouts
  // (every pack locale is the locale_parse target's; loading them all here would only cost
  // memory).
  static const std::vector<std::string_view> names = [] {
    maskfmt::install_locale_data();
    return std::vector<std::string_view>{"en",  "de",      "fr",    "ru",      "ar",    "es", "zh",
                                         "quv", "testing", "my",    "fa",      "de-CH", "hi", "bn",
                                         "th",  "ja",      "pt-BR", "sr-Latn", "ar-EG", "ps", "mr"};
  }();
  static std::unordered_set<std::string> defined;
  if (size < 11 || size > 1000) return 0;
  const std::string_view base_name =
      names[(static_cast<std::size_t>(data[0]) << 8 | data[1]) % names.size()];
  std::uint64_t bits;
  std::memcpy(&bits, data + 3, sizeof bits);
  const maskfmt::Number value = value_of(data[2], bits);
  const std::string_view rest = maskfmt::fuzz::text_of(data + 11, size - 11);
  std::vector<std::string_view> lines = split(rest, '\n');
  const std::string_view mask = lines.back();
  lines.pop_back();

  maskfmt::Locale base;
  try {
    base = maskfmt::Locale::get(base_name);
  } catch (const maskfmt::Error&) {
    return 0;
  }
  const maskfmt::LocaleOverrides overrides = overrides_of(lines);
  const std::string tag =
      "fz-" +
      std::to_string(std::hash<std::string_view>{}(rest.substr(0, rest.size() - mask.size())) ^
                     std::hash<std::string_view>{}(base_name));
  maskfmt::Locale locale;
  if (defined.contains(tag)) {
    locale = maskfmt::Locale::get(tag);
  } else {
    try {
      if (defined.size() >= max_defined) {
        // Builds and checks the locale, then refuses the tag in use: nothing is registered.
        (void)maskfmt::Locale::define(*defined.begin(), base, overrides);
        maskfmt::fuzz::fail("a used tag defined again", *defined.begin());
      }
      locale = maskfmt::Locale::define(tag, base, overrides);
      defined.insert(tag);
    } catch (const maskfmt::Error&) {
      return 0;
    }
  }
  if (locale.key() != tag) maskfmt::fuzz::fail("defined locale under another key", locale.key());

  std::string text;
  try {
    text = locale.format(value, mask);
  } catch (const maskfmt::Error&) {
    return 0;
  }
  maskfmt::Number strict_value;
  bool strict_read = false;
  try {
    strict_value = maskfmt::parse(text, mask, tag, maskfmt::ParseOptions{.strict = true});
    strict_read = true;
    (void)locale.format(strict_value, mask);
  } catch (const maskfmt::Error&) {
  }
  try {
    const maskfmt::Number lenient_value =
        maskfmt::parse(text, mask, tag, maskfmt::ParseOptions{.strict = false});
    if (strict_read && !same(strict_value, lenient_value))
      maskfmt::fuzz::fail(
          "lenient mode reads another value than strict mode",
          "mask: " + maskfmt::fuzz::escaped(mask) + "\ntext: " + maskfmt::fuzz::escaped(text));
  } catch (const maskfmt::Error& e) {
    if (strict_read)
      maskfmt::fuzz::fail("lenient mode refused what strict mode read",
                          e.message() + "\nbase: " + std::string(base_name) + "\n" +
                              maskfmt::fuzz::escaped(rest) +
                              "\ntext: " + maskfmt::fuzz::escaped(text));
  }
  return 0;
}

// libFuzzer harness of the database extensions' C interface: any bytes as a decimal, an amount
// or a text to parse give a result or a status with a message, never a crash; a decimal formats
// to the text the library writes for Number::from_decimal of it (the interface reads plain
// decimals into money on a fast path of its own); a parsed value's decimal text reads back.
//
// Input layout: byte 0 picks the mask and the locale, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "maskfmt/decimal.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt_sql.h"

namespace {

constexpr const char* masks[] = {"# ##0.00", "0.###", "# ##0.", "0.0E0", "0.00000",
                                 "0.0%",     "std",   "acct",   "0.05",  "# ###.##E+00"};
constexpr const char* locales[] = {"en", "de", "fr", "ar"};

// Reports a broken property and aborts (libFuzzer saves the input).
[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

maskfmt_sql_str str(std::string_view s) {
  return {s.data(), s.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const char* mask = masks[data[0] % std::size(masks)];
  const char* locale = locales[(data[0] / std::size(masks)) % std::size(locales)];
  const std::string_view text = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);

  maskfmt_sql_str out{nullptr, 0};
  const maskfmt_sql_status status =
      maskfmt_sql_format_decimal(str(text), maskfmt_sql_cstr(mask), maskfmt_sql_cstr(locale), &out);
  std::string expected;
  bool expected_ok = true;
  try {
    expected = maskfmt::Locale::get(locale).format(maskfmt::Number::from_decimal(text), mask);
  } catch (const maskfmt::Error&) {
    expected_ok = false;
  }
  if ((status == MASKFMT_SQL_OK) != expected_ok) {
    fail("the interface and the library disagree on whether a decimal formats",
         std::string(text) + " through " + mask + ": " + maskfmt_sql_error());
  }
  if (expected_ok && std::string_view(out.data, out.size) != expected) {
    fail("the interface writes another text than the library",
         std::string(text) + " through " + mask + ": " + std::string(out.data, out.size) + " | " +
             expected);
  }
  if (status != MASKFMT_SQL_OK && *maskfmt_sql_error() == '\0' && status != MASKFMT_SQL_NO_MEMORY) {
    fail("a failure without a message", std::string(text));
  }

  (void)maskfmt_sql_format_money(str(text), maskfmt_sql_cstr("EUR"), maskfmt_sql_cstr("0.00 $$$"),
                                 maskfmt_sql_cstr(locale), &out);

  maskfmt_sql_value value;
  if (maskfmt_sql_parse(str(text), maskfmt_sql_cstr(mask), maskfmt_sql_cstr(locale), data[0] & 1,
                        &value) == MASKFMT_SQL_OK) {
    const std::string_view decimal(value.decimal.data, value.decimal.size);
    if (value.kind != MASKFMT_SQL_FLOAT ||
        (decimal != "NaN" && decimal != "Infinity" && decimal != "-Infinity")) {
      try {
        (void)maskfmt::Decimal::parse(decimal);
      } catch (const maskfmt::Error&) {
        fail("a parsed value's decimal text does not read", std::string(decimal));
      }
    }
  }
  return 0;
}

// Exact decimals: any decimal text reads or fails with an offset inside the text; what reads
// writes a canonical text that reads back the same; and through any mask, in en, de and ar, the
// result is the same by every path: a Number, the decimal column (which reuses one decimal for
// all rows), and for masks of figures, spaces and points the mask with a quoted literal after it
// (which takes the driver rather than the direct writer of bare fixed masks: its result is the
// same text followed by the literal).
// The input is the mask, a line feed, then the decimal text; without a line feed a fixed set of
// decimals is formatted through it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "maskfmt/column.h"
#include "maskfmt/decimal.h"
#include "maskfmt/format.h"

namespace {

using maskfmt::Number;

std::string result_of(const Number& n, std::string_view mask, std::string_view locale) {
  try {
    return maskfmt::format_number_with_mask(n, mask, locale);
  } catch (const maskfmt::Error& e) {
    return "error: " + e.message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  const std::size_t cut = text.find('\n');
  const std::string_view mask = text.substr(0, cut);
  if (mask.size() > 200) return 0;
  std::vector<std::string> decimals;
  if (cut != std::string_view::npos) {
    decimals.emplace_back(text.substr(cut + 1));
  } else {
    decimals = {"0",
                "-0.005",
                "0.125",
                "99999999999999999999.995",
                "1234567890123456789.5",
                "-1e-30",
                "1e40",
                "9.5",
                "123456789012345678901234567890.123456789"};
  }
  std::string texts;
  std::vector<std::int64_t> offsets{0};
  std::vector<Number> numbers;
  for (const std::string& d : decimals) {
    Number n;
    try {
      n = Number::from_decimal(d);
    } catch (const maskfmt::DecimalError& e) {
      if (e.offset() > d.size()) maskfmt::fuzz::fail("offset beyond the text", d);
      continue;
    }
    if (n.is_decimal()) {
      const maskfmt::Decimal back = maskfmt::Decimal::parse(n.decimal().text());
      if (!(back == n.decimal())) maskfmt::fuzz::fail("canonical text reads differently", d);
    }
    numbers.push_back(n);
    texts += d;
    offsets.push_back(static_cast<std::int64_t>(texts.size()));
  }
  std::optional<maskfmt::Mask> compiled;
  try {
    compiled = maskfmt::Mask::compile(mask);
  } catch (const maskfmt::Error&) {
  }
  // Masks of figures, spaces and points are the ones the direct writer may take; a literal after
  // them sends them to the driver.
  const bool figures_only = mask.find_first_not_of("#0123456789 .") == std::string_view::npos;
  const std::string with_literal = std::string(mask) + "'x'";
  for (const char* locale : {"en", "de", "ar"}) {
    std::vector<std::string> direct;
    for (const Number& n : numbers) {
      direct.push_back(result_of(n, mask, locale));
      const std::string driver = result_of(n, with_literal, locale);
      if (figures_only && direct.back().rfind("error: ", 0) != 0 && driver != direct.back() + "x")
        maskfmt::fuzz::fail(
            "the direct writer and the driver differ",
            std::string(mask) + " in " + locale + "\n" + direct.back() + "\n" + driver);
    }
    if (!compiled) continue;
    const maskfmt::TextColumnView view{texts, offsets, nullptr};
    const maskfmt::TextColumn column =
        maskfmt::format_decimal_column(view, *compiled, maskfmt::Locale::get(locale),
                                       maskfmt::ColumnOptions{maskfmt::OnError::null});
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const std::string got = column.is_null(i) ? "error: " + column.errors.front().error.message()
                                                : std::string(column.text(i));
      if (!column.is_null(i) && got != direct[i])
        maskfmt::fuzz::fail("the column and the single value differ",
                            std::string(mask) + " in " + locale + "\n" + got + "\n" + direct[i]);
    }
  }
  return 0;
}

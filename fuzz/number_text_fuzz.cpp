// Number text: scanning any text never fails but with a syntax error, and every number read
// has a source text (number_text) that reads back as the same number, whole.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "maskfmt/number.h"
#include "values/number_text.h"

namespace {

using maskfmt::Number;
using maskfmt::NumberKind;

bool same(const Number& a, const Number& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case NumberKind::integer:
      return a.integer() == b.integer();
    case NumberKind::float_:
    case NumberKind::percent:
      if (std::isnan(a.real())) return std::isnan(b.real());
      return a.real() == b.real() && std::signbit(a.real()) == std::signbit(b.real());
    case NumberKind::money:
      return a.money().units == b.money().units && a.money().negative == b.money().negative &&
             a.money().currency == b.money().currency;
    case NumberKind::decimal:
      return a == b;  // number text never reads a decimal; compared exactly all the same
  }
  return false;
}

void round_trip(const Number& n) {
  const std::string text = maskfmt::number_text(n);
  const maskfmt::NumberScan back = maskfmt::scan_number(text, 0);
  if (back.status != maskfmt::NumberScan::Status::number || back.end != text.size() ||
      !same(back.value, n))
    maskfmt::fuzz::fail("source text does not read back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  // Every token start of the text, as the reader meets them.
  for (std::size_t pos = 0; pos < text.size(); pos = maskfmt::token_end(text, pos) + 1) {
    try {
      const maskfmt::NumberScan scan = maskfmt::scan_number(text, pos);
      if (scan.end > text.size()) maskfmt::fuzz::fail("scan ends past the text", text);
      if (scan.status == maskfmt::NumberScan::Status::number) round_trip(scan.value);
    } catch (const maskfmt::Error& e) {
      if (e.category() != maskfmt::Category::syntax)
        maskfmt::fuzz::fail("not a syntax error", e.what());
    }
  }
  try {
    round_trip(maskfmt::read_number(text));
  } catch (const maskfmt::Error& e) {
    if (e.category() != maskfmt::Category::syntax)
      maskfmt::fuzz::fail("not a syntax error", e.what());
  }
  // The input's first 8 bytes as a float, a percent and an integer: values that arithmetic makes
  // and no text gives directly.
  if (size >= 8) {
    double d;
    std::memcpy(&d, data, sizeof d);
    round_trip(Number(d));
    round_trip(Number(maskfmt::percent(d)));
    std::int32_t i;
    std::memcpy(&i, data, sizeof i);
    round_trip(Number(i));
  }
  return 0;
}

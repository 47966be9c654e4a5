// read_plain_decimal: the sign, digits and point of the common form, checked in one pass.
#include "values/plain_decimal.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace maskfmt {

std::optional<Number> read_plain_decimal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // One pass over the digits on both sides of the point, which also builds the mantissa (it
  // wraps past 19 digits, where it is not used).
  const char* const digits = p;
  std::uint64_t mantissa = 0;
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  const auto whole_digits = static_cast<std::size_t>(p - digits);
  if (whole_digits == 0) return std::nullopt;
  std::size_t frac_digits = 0;
  if (p == end) {
    // An integer of at most 10 digits within the 32-bit range; a longer or larger one is a float.
    if (whole_digits <= 10) {
      const std::int64_t v =
          negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
      if (v >= INT32_MIN && v <= INT32_MAX) return Number(static_cast<std::int32_t>(v));
    }
  } else {
    if (*p != '.') return std::nullopt;
    const char* const point = ++p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p == point || p != end) return std::nullopt;
    frac_digits = static_cast<std::size_t>(p - point);
  }
  // Up to 15 digits in all, the value is an exact integer divided by an exact power of ten:
  // one division, which rounds correctly as the general reader does.
  if (whole_digits + frac_digits <= 15) {
    static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(mantissa) / tens[frac_digits];
    return Number(negative ? -value : value);
  }
  // The float nearest to the digits; out of range (hundreds of digits) is left to read_number.
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(digits, end, value, std::chars_format::fixed);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return Number(negative ? -value : value);
}

}  // namespace maskfmt

// maskfmt in {fmt}: a Number (or Money) takes its mask, or a named format, as the format spec,
// and masked() carries a mask and a Locale object with the value.
//
//   fmt::format("{:# ##0.00}", maskfmt::Number(1234.5))              → "1,234.50" (en current)
//   fmt::format("{:std}", maskfmt::Money::parse("EUR$9.5"))          → "€9.50"
//   fmt::format("{}", maskfmt::Number(0.25))                          → "0.25" (named format dec)
//   fmt::format("{}", maskfmt::masked(1234.5, "# ##0.00", de))        → "1.234,50"
//
// A spec is everything between the colon and the closing brace, so a mask cannot hold "}"; it
// is read as maskfmt::format reads its mask argument, in the current locale (format_for_spec in
// <maskfmt/format.h>). Formatting errors are thrown as maskfmt::Error.
//
// The core library does not depend on {fmt}: a program that includes this header links {fmt}
// itself (find_package(fmt) and fmt::fmt with CMake, `pkg-config fmt` without).
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "maskfmt/format.h"

template <>
struct fmt::formatter<maskfmt::Number> {
  std::string_view spec;

  constexpr auto parse(fmt::format_parse_context& ctx) -> decltype(ctx.begin()) {
    auto it = ctx.begin();
    while (it != ctx.end() && *it != '}') ++it;
    spec = std::string_view(ctx.begin(), static_cast<std::size_t>(it - ctx.begin()));
    return it;
  }

  template <class FormatContext>
  auto format(const maskfmt::Number& value, FormatContext& ctx) const -> decltype(ctx.out()) {
    const std::string text = maskfmt::format_for_spec(value, spec);
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};

template <>
struct fmt::formatter<maskfmt::Money> : fmt::formatter<maskfmt::Number> {
  template <class FormatContext>
  auto format(const maskfmt::Money& value, FormatContext& ctx) const -> decltype(ctx.out()) {
    return fmt::formatter<maskfmt::Number>::format(maskfmt::Number(value), ctx);
  }
};

template <>
struct fmt::formatter<maskfmt::Masked> {
  constexpr auto parse(fmt::format_parse_context& ctx) -> decltype(ctx.begin()) {
    if (ctx.begin() != ctx.end() && *ctx.begin() != '}') {
      throw fmt::format_error("maskfmt::Masked takes no format spec: the mask is in the value");
    }
    return ctx.begin();
  }

  template <class FormatContext>
  auto format(const maskfmt::Masked& masked, FormatContext& ctx) const -> decltype(ctx.out()) {
    const std::string text = masked.text();
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};

// maskfmt in {fmt}: a Number (or Money) takes fill, alignment and width as {fmt} writes them,
// and a mask or a named format; masked() carries a mask and a Locale object with the value.
//
//   fmt::format("{:# ##0.00}", maskfmt::Number(1234.5))              → "1,234.50" (en current)
//   fmt::format("{:>10}", maskfmt::Number(2.5))                       → "       2.5"
//   fmt::format("{:*<12:# ##0.00}", maskfmt::Number(1234.5))          → "1,234.50****"
//   fmt::format("{:std}", maskfmt::Money::parse("EUR$9.5"))          → "€9.50"
//   fmt::format("{}", maskfmt::Number(0.25))                          → "0.25" (named format dec)
//   fmt::format("{:>12}", maskfmt::masked(1234.5, "# ##0.00", de))    → "    1.234,50"
//   fmt::format("{:.2f}", maskfmt::Number(1.5))                       throws fmt::format_error
//
// The spec syntax is [[fill]align][width][:mask or format name], or a mask alone; see
// <maskfmt/format_spec.h>. Fill, alignment and width are applied by {fmt} to the formatted text
// (a width counts display columns, as {fmt} counts them for strings); without an alignment
// the text aligns right, as {fmt} aligns numbers. The mask is read as maskfmt::format reads it in
// the current locale (format_for_spec in <maskfmt/format.h>). A spec that is neither is refused
// with fmt::format_error (at compile time for a checked format string); formatting errors are
// thrown as maskfmt::Error.
//
// The core library does not depend on {fmt}: a program that includes this header links {fmt}
// itself (find_package(maskfmt COMPONENTS fmt) or find_package(fmt) and fmt::fmt with CMake,
// `pkg-config maskfmt-fmt` or `pkg-config fmt` without).
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "maskfmt/format.h"
#include "maskfmt/format_spec.h"

namespace maskfmt::detail {

// Writes text with the layout of a spec, through {fmt}'s own string formatter; a width without
// an alignment aligns right.
template <class FormatContext>
auto write_with_layout(std::string_view layout, std::string_view text, FormatContext& ctx)
    -> decltype(ctx.out()) {
  fmt::formatter<fmt::string_view> inner;  // without a layout: the text as it is, in one piece
  if (layout.empty()) return inner.format(fmt::string_view(text.data(), text.size()), ctx);
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on ">" + std::string.
  std::string right;
  if (is_decimal_digit(layout.front())) {
    right += '>';
    right += layout;
    layout = right;
  }
  fmt::format_parse_context layout_ctx(fmt::string_view(layout.data(), layout.size()));
  inner.parse(layout_ctx);
  return inner.format(fmt::string_view(text.data(), text.size()), ctx);
}

}  // namespace maskfmt::detail

template <>
struct fmt::formatter<maskfmt::Number> {
  std::string_view layout;
  std::string_view mask;

  constexpr auto parse(fmt::format_parse_context& ctx) -> decltype(ctx.begin()) {
    const auto it = maskfmt::detail::spec_end(ctx.begin(), ctx.end());
    const maskfmt::detail::SplitSpec split = maskfmt::detail::split_spec(
        std::string_view(ctx.begin(), static_cast<std::size_t>(it - ctx.begin())));
    if (split.error != nullptr) throw fmt::format_error(split.error);
    layout = split.layout;
    mask = split.mask;
    return it;
  }

  template <class FormatContext>
  auto format(const maskfmt::Number& value, FormatContext& ctx) const -> decltype(ctx.out()) {
    return maskfmt::detail::write_with_layout(layout, maskfmt::format_for_spec(value, mask), ctx);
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
  std::string_view layout;

  constexpr auto parse(fmt::format_parse_context& ctx) -> decltype(ctx.begin()) {
    const auto it = maskfmt::detail::spec_end(ctx.begin(), ctx.end());
    const std::string_view spec(ctx.begin(), static_cast<std::size_t>(it - ctx.begin()));
    if (maskfmt::detail::layout_size(spec) != spec.size() || maskfmt::detail::has_brace(spec)) {
      throw fmt::format_error(maskfmt::detail::masked_spec_error);
    }
    layout = spec;
    return it;
  }

  template <class FormatContext>
  auto format(const maskfmt::Masked& masked, FormatContext& ctx) const -> decltype(ctx.out()) {
    return maskfmt::detail::write_with_layout(layout, masked.text(), ctx);
  }
};

// maskfmt formatting: a value through a mask ("# ##0.00", "0.0E0", "$$# ##0.00") or through a
// named format ("dec", "sci", "eng", "pct", "std", "acct"), written with the digits and symbols
// of a locale.
//
//   const maskfmt::Locale de = maskfmt::Locale::get("de");
//   auto mask = maskfmt::Mask::compile("# ##0.00");                 // analysed once
//   mask.format(maskfmt::Number(1234.5), de)                        → "1.234,50"
//   de.format(maskfmt::Number(1234.5), "std")                       → "1.234,50 €" (de's own)
//   maskfmt::format(maskfmt::Number(1234.5), "# ##0.00", "de")      → "1.234,50"
//   maskfmt::format(maskfmt::Number(1234.5), "std")                 → "$1,234.50" (en current)
//
// Every function here may be called from several threads at once. Calls with a Locale object
// touch no shared state at all. Calls with a locale name look the name up in a registry that is
// built once per locale, and calls without one (and every named format given to the free
// functions) read the current locale, which load_locale changes without synchronisation.
// Errors are thrown as maskfmt::Error with an ErrorCode: "User Error" for bad masks, unknown
// locales, format names and currencies; "Script Error" or "Math Error" for arithmetic failures.
#pragma once

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt {

namespace engine {
struct MaskAnalysis;
}

// Formats a value through a mask, or through the named format when mask_or_name is a word of
// ASCII letters (no mask is: a mask needs a figure). Named formats come from the current
// locale's formats, also when another locale is given; the locale (empty: the current one)
// provides digits, symbols and currency texts.
// format(Number(123.4567), "# #0.00") → "1,23.46" in en; format(x, "pct") throws
// "Unknown format name: pct".
std::string format(const Number& value, std::string_view mask_or_name,
                   std::string_view locale = {});

// Formats a value through a mask, taken as a mask whatever its text.
// format_number_with_mask(Number(1.26), "0.0", "testing") → "1.3".
std::string format_number_with_mask(const Number& value, std::string_view mask,
                                    std::string_view locale = {});

// Appends the result of format_number_with_mask to out; nothing is appended when it throws.
// Allocation-free once out has the capacity and the mask was used before on this thread.
void format_number_with_mask_to(std::string& out, const Number& value, std::string_view mask,
                                std::string_view locale = {});

// Formats a value through a named format of the current locale (matched ignoring case).
std::string format_named(const Number& value, std::string_view name, std::string_view locale = {});

// The mask of a named format of the current locale, the `number` group first, then `money`;
// throws the user Error "Unknown format name: xyz". named_format("DEC") → "# ##0.###".
std::string named_format(std::string_view name);

// True when format() takes the text as a format name: one or more ASCII letters, nothing else.
bool is_format_name(std::string_view text);

// The named formats a user is offered, in this order: "dec" "sci" "eng" "pct" "std" "acct".
std::span<const std::string_view> known();

// The legend of the mask language: 19 lines, each ended by "\n", starting "Legend:\n".
std::string_view legend();

// A mask analysed once and applied to any number of values; results are identical to
// format_number_with_mask with the same mask text.
class Mask {
 public:
  // Analyses a mask; throws the mask's error (including the figure-order errors, which
  // format_number_with_mask reports only for values that are not NaN or infinite).
  static Mask compile(std::string_view mask);

  // The result for a value in a locale (empty: the current locale).
  std::string format(const Number& value, std::string_view locale = {}) const;
  // Appends the result to out; nothing is appended when it throws. With out's capacity and
  // the locale's maps in place, a call allocates nothing.
  void format_to(std::string& out, const Number& value, std::string_view locale = {}) const;
  // The same in a locale object: no lookup by name and no current locale.
  std::string format(const Number& value, const Locale& locale) const;
  void format_to(std::string& out, const Number& value, const Locale& locale) const;
  // format_to without exceptions, for hot loops: appends the text and returns true, or returns
  // false with out unchanged and the error in *err (when err is given). A value the mask cannot
  // show costs an exception inside; every call is a complete result or nothing.
  bool try_format_to(std::string& out, const Number& value, const Locale& locale,
                     Error* err = nullptr) const noexcept;

  const std::string& text() const;

 private:
  explicit Mask(std::shared_ptr<const engine::MaskAnalysis> analysis)
      : analysis_(std::move(analysis)) {}
  std::shared_ptr<const engine::MaskAnalysis> analysis_;
};

// A value with its mask or named format and its locale, for {fmt} (<maskfmt/fmt.h>) and
// std::format: fmt::format("{}", maskfmt::masked(1234.5, "$$# ##0.00", de)) → "€1.234,50".
// Named formats are the locale's own. The mask text is referred to, not copied.
struct Masked {
  Number value;
  std::string_view mask_or_name;
  Locale locale;

  std::string text() const { return locale.format(value, mask_or_name); }
};

namespace detail {
// What a Number is made from: double, any integer type, Percent, Money, Number.
template <class T>
concept number_source = std::constructible_from<Number, const T&>;
}  // namespace detail

// masked(x, mask) for any value a Number is made from.
template <detail::number_source T>
Masked masked(const T& value, std::string_view mask_or_name, const Locale& locale = Locale()) {
  return Masked{Number(value), mask_or_name, locale};
}

// What "{}" and "{:spec}" write for a Number through {fmt} or std::format: the value through the
// spec taken as format() takes it (a mask, or a named format of the current locale), in the
// current locale. An empty spec takes the named format of the value's kind: "pct" for a
// percent, "std" for money, "dec" otherwise. format_for_spec(Number(1234.5), "") → "1,234.5".
std::string format_for_spec(const Number& value, std::string_view spec);

}  // namespace maskfmt

// std::format support where the standard library has it (g++ 13 and later; libstdc++ 12 has no
// <format>): "{:# ##0.00}" formats a Number through that mask, "{}" a Masked value.
#if defined(__has_include) && __has_include(<version>)
#include <version>
#endif
#if defined(__cpp_lib_format)
#include <algorithm>
#include <format>

template <>
struct std::formatter<maskfmt::Number, char> {
  std::string_view spec;

  constexpr auto parse(std::format_parse_context& ctx) {
    auto it = ctx.begin();
    while (it != ctx.end() && *it != '}') ++it;
    spec = std::string_view(ctx.begin(), it);
    return it;
  }
  template <class FormatContext>
  auto format(const maskfmt::Number& value, FormatContext& ctx) const {
    const std::string text = maskfmt::format_for_spec(value, spec);
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};

template <>
struct std::formatter<maskfmt::Masked, char> {
  constexpr auto parse(std::format_parse_context& ctx) {
    if (ctx.begin() != ctx.end() && *ctx.begin() != '}') {
      throw std::format_error("maskfmt::Masked takes no format spec: the mask is in the value");
    }
    return ctx.begin();
  }
  template <class FormatContext>
  auto format(const maskfmt::Masked& m, FormatContext& ctx) const {
    const std::string text = m.text();
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};
#endif

// maskfmt formatting: a value through a mask ("# ##0.00", "0.0E0", "$$# ##0.00") or through a
// named format of the current locale ("dec", "sci", "eng", "std", "acct"), written with the
// digits and symbols of a locale.
//
//   maskfmt::format(maskfmt::Number(1234.5), "# ##0.00", "de")      → "1.234,50"
//   maskfmt::format(maskfmt::Number(1234.5), "std")                 → "$1,234.50" (en current)
//   auto mask = maskfmt::Mask::compile("0.0E0");                    // analysed once
//   mask.format(maskfmt::Number(0.026))                             → "2.6E-2"
//
// Every function here may be called from several threads at once: the per-locale character
// maps are built once and cached, and each call keeps its working state to itself. Changing the
// current locale (load_locale) is not synchronised with formatting calls that rely on it.
// Errors are thrown as maskfmt::Error: "User Error" for bad masks, unknown locales, format
// names and currencies; "Script Error" or "Math Error" for arithmetic failures.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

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

  const std::string& text() const;

 private:
  explicit Mask(std::shared_ptr<const engine::MaskAnalysis> analysis)
      : analysis_(std::move(analysis)) {}
  std::shared_ptr<const engine::MaskAnalysis> analysis_;
};

}  // namespace maskfmt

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
//   maskfmt::format(maskfmt::Number(1234.5), "std", "de")           → "1.234,50 €" (de's own)
//   auto mask = maskfmt::Mask::compile("0.0E0");                    // analysed once
//   mask.format(maskfmt::Number(0.026))                             → "2.6E-2"
//   maskfmt::parse("1.234,50", "# ##0.00", "de")                    → Money 1234.50
//
// Every function here may be called from several threads at once. Calls with a Locale object
// touch no shared state at all. Calls with a locale name look the name up in a registry that is
// built once per locale, and calls without one read the current locale, which load_locale
// changes without synchronisation. Named formats follow one rule: see "Format names" below.
// Errors are thrown as maskfmt::Error with an ErrorCode: "User Error" for bad masks, unknown
// locales, format names and currencies; "Script Error" or "Math Error" for arithmetic failures.
#pragma once

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "maskfmt/export.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

MASKFMT_API_BEGIN
namespace maskfmt {

namespace engine {
struct MaskAnalysis;
}

// ---------------------------------------------------------------------------------------------
// Format names: the two rules.
//
// A text is a format name when is_format_name(text) holds: one or more ASCII letters and nothing
// else ("dec", "Std", "cash"); every other text is a mask (a mask needs a figure). This one
// predicate decides it for the library, for parse and for the command line.
//
// The library's rule: a name is a named format of the locale that formats, matched ignoring
// case (the `number` group first, then `money`). That locale is the one the call is given:
//   - the free functions with a locale argument (format, format_named, mask_of, parse):
//     format(Number(1234.5), "std", "de") → "1.234,50 €", de's own "std";
//   - Locale::format and Locale::format_to, and masked(x, name, locale) in {fmt}/std::format;
//   - without a locale (an empty name), the current locale (load_locale), whose named formats
//     are the locale record's, as named_format(name) returns them.
// A name the locale lacks throws "Unknown format name: xyz" (ErrorCode::unknown_format).
//
// The script rule, kept by the script's `format` and by the tester window: a name is looked up
// in the current locale's named formats also when another locale formats (`format 1234.5 'std
// /in 'de` with en current gives "€1.234,50": en's mask with de's symbols), and the window
// takes only the exact texts of known() as names. Those callers write it out:
// format_number_with_mask(value, named_format(name), locale).

// True when the text is a format name: one or more ASCII letters, nothing else.
// is_format_name("Dec") → true; is_format_name("0.00") → false.
bool is_format_name(std::string_view text);

// Formats a value through a mask, or through a named format of the locale (empty: the current
// one) when mask_or_name is a name; the locale provides digits, symbols and currency texts.
// format(Number(123.4567), "# #0.00") → "1,23.46" in en; format(Number(1234.5), "std", "de") →
// "1.234,50 €"; format(x, "pcts") throws "Unknown format name: pcts".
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

// Formats a value through a named format of the locale (empty: the current one), whatever the
// text of the name. format_named(Number(0.5), "DEC", "fr") → "0,5".
std::string format_named(const Number& value, std::string_view name, std::string_view locale = {});

// The mask a text stands for in a locale (empty: the current one): its named format when
// is_format_name(text), else the text itself. mask_of("std", "de") → "# ##0.00 $$" (with a
// no-break space); mask_of("0.0", "de") → "0.0".
std::string mask_of(std::string_view mask_or_name, std::string_view locale = {});

// The mask of a named format of the current locale, the `number` group first, then `money`;
// throws the user Error "Unknown format name: xyz". named_format("DEC") → "# ##0.###".
std::string named_format(std::string_view name);

// The named formats a user is offered, in this order: "dec" "sci" "eng" "pct" "std" "acct".
std::span<const std::string_view> known();

// The legend of the mask language: 19 lines, each ended by "\n", starting "Legend:\n".
std::string_view legend();

// ---------------------------------------------------------------------------------------------
// Parsing: the inverse of formatting.
//
// parse reads a text that format wrote with the same mask and locale and returns the value the
// text shows (the formatted value rounded as the mask rounds). It accepts every text format
// writes: the locale's digits and ASCII digits, group separators where the mask groups, the
// decimal separator, sign places, plus and minus, accounting brackets, literal and quoted text,
// percent and permille (scaled back), exponents after "E" and in the "×10⁻⁵" form, the locale's
// texts for not-a-number and infinity, and every currency text of the mask's "$" runs (symbol,
// standard symbol, ISO code, full name in any plural form).
//
// The kind of the result:
//   - a mask with a currency run gives Money of the currency the text names (a symbol that
//     several currencies share is read as the locale's own currency when that is one of them,
//     else the text is ambiguous);
//   - a fixed-point mask (a decimal separator, no exponent) gives an integer when the mask shows
//     no fraction digits and the value fits 32 bits, else exact Money without currency;
//   - other masks give a float; so does any amount that Money cannot hold exactly (more than 5
//     fraction digits or 17 whole digits), and not-a-number and infinity.
//
// Leniencies, all on unless ParseOptions::strict is set:
//   - blanks (spaces, tabs, line breaks, no-break spaces) around the text are ignored;
//   - a space, U+00A0 NO-BREAK SPACE and U+202F NARROW NO-BREAK SPACE stand for each other,
//     in literal text and for a group separator that is a blank (fr, ru);
//   - "-" (hyphen-minus) and U+2212 MINUS SIGN are read as the locale's minus sign, "+" as its
//     plus sign, "%" and "‰" as its percent and permille signs, "E" and "e" as its exponent
//     symbol; the locale's signs are also read without their bidi marks (ar);
//   - ASCII digits are read as well as the locale's digits;
//   - group separators may be left out, but one in a place where format puts none is an error;
//   - padding digits may be left out: leading zeros of the whole part ("5.00" for "00.00",
//     ".5" for "0.5") and trailing zeros of the fraction with the decimal separator when
//     nothing else follows it ("1234" for "# ##0.00"), leading zeros of the exponent;
//   - the plus sign of a "+" place may be left out.
// Strict mode accepts only the exact bytes format writes for the value, a run of four "$" only
// in the plural form of the number the text shows ("1 US dollar" for "0 $$$$").
//
// Errors are ParseError (a "Syntax Error"): "parse error at 6: expected a digit or the group
// separator '.'", with the byte offset in the text. Where literal text that looks like digits or
// separators follows a digit range (the mask "0'1'0"), the parser tries every split of the
// digits, and a text that reads as two different values fails with "the text is ambiguous".
// A mask in significant mode without a required digit ("# ###") can show none of the value's
// digits ("0,00" in de): such texts fail with "the text shows no significant digit". Texts of
// any size or encoding give a value or an error; texts over 1 MiB are refused.

struct ParseOptions {
  // Accept only the exact text format writes (see above).
  bool strict = false;
};

// The error of a text that cannot be read: where reading stopped (a byte offset into the text)
// and what was expected there.
class ParseError : public Error {
 public:
  ParseError(std::size_t offset, std::string reason)
      : Error(ErrorCode::bad_number_text, Category::syntax,
              "parse error at " + std::to_string(offset) + ": " + reason, "parse"),
        offset_(offset),
        reason_(std::move(reason)) {
    set_at(offset);
  }

  std::size_t offset() const noexcept { return offset_; }
  // What was expected at the offset, or why the text is refused: "expected a digit or the
  // group separator '.'".
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::size_t offset_;
  std::string reason_;
};

// Reads a text written through a mask or a named format of the locale (as format takes them)
// in a locale (empty: the current one). parse("($1,234.50)", "acct", "en") → Money USD -1234.50;
// parse("1,5E-3", "0.0E0", "de") → 0.0015; parse("12.5%", "0.0%") → Money 0.125.
Number parse(std::string_view text, std::string_view mask_or_name, std::string_view locale = {},
             const ParseOptions& options = {});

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

  // Reads a text that this mask writes in a locale (empty: the current one); see parse().
  Number parse(std::string_view text, std::string_view locale = {},
               const ParseOptions& options = {}) const;

 private:
  explicit Mask(std::shared_ptr<const engine::MaskAnalysis> analysis)
      : analysis_(std::move(analysis)) {}
  std::shared_ptr<const engine::MaskAnalysis> analysis_;
};

// A value with its mask or named format and its locale, for {fmt} (<maskfmt/fmt.h>) and
// std::format: fmt::format("{}", maskfmt::masked(1234.5, "$$# ##0.00", de)) → "€1.234,50".
// A name is the locale's own named format. The object owns a copy of the mask text, so that it
// may outlive the string it was made from:
//   auto m = maskfmt::masked(1234.5, std::string("# ##0.00 'net'"), de);
//   fmt::format("{}", m)                                           → "1.234,50 net"
struct Masked {
  Number value;
  std::string mask_or_name;
  Locale locale;

  std::string text() const { return locale.format(value, mask_or_name); }
};

namespace detail {
// What a Number is made from: double, any integer type, Percent, Money, Number.
template <class T>
concept number_source = std::constructible_from<Number, const T&>;
}  // namespace detail

// masked(x, mask) for any value a Number is made from; the mask text is copied (or moved).
template <detail::number_source T>
Masked masked(const T& value, std::string mask_or_name, const Locale& locale = Locale()) {
  return Masked{Number(value), std::move(mask_or_name), locale};
}
template <detail::number_source T>
Masked masked(const T& value, std::string_view mask_or_name, const Locale& locale = Locale()) {
  return Masked{Number(value), std::string(mask_or_name), locale};
}
template <detail::number_source T>
Masked masked(const T& value, const char* mask_or_name, const Locale& locale = Locale()) {
  return Masked{Number(value), std::string(mask_or_name), locale};
}

// What "{}" and "{:spec}" write for a Number through {fmt} or std::format, past the layout of
// the spec (fill, alignment, width: <maskfmt/format_spec.h>): the value through the mask or the
// named format as format() takes it, in the current locale. An empty mask takes the named format
// of the value's kind: "pct" for a percent, "std" for money, "dec" otherwise.
// format_for_spec(Number(1234.5), "") → "1,234.5".
std::string format_for_spec(const Number& value, std::string_view mask_or_name);

}  // namespace maskfmt
MASKFMT_API_END

// std::format support where the standard library has it (g++ 13 and later; libstdc++ 12 has no
// <format>), with the spec syntax of <maskfmt/fmt.h>: "{:>12:# ##0.00}" formats a Number through
// that mask right-aligned in 12 columns, "{:>12}" a Masked value.
#if defined(__has_include) && __has_include(<version>)
#include <version>
#endif
#if defined(__cpp_lib_format)
#include <algorithm>
#include <format>

#include "maskfmt/format_spec.h"

namespace maskfmt::detail {

// Writes text with the layout of a spec, through the standard string formatter; a width without
// an alignment aligns right.
template <class FormatContext>
auto std_write_with_layout(std::string_view layout, std::string_view text, FormatContext& ctx) {
  if (layout.empty()) return std::copy(text.begin(), text.end(), ctx.out());
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on ">" + std::string.
  std::string right;
  if (is_decimal_digit(layout.front())) {
    right += '>';
    right += layout;
    layout = right;
  }
  std::formatter<std::string_view, char> inner;
  std::format_parse_context layout_ctx(layout);
  inner.parse(layout_ctx);
  return inner.format(text, ctx);
}

}  // namespace maskfmt::detail

template <>
struct std::formatter<maskfmt::Number, char> {
  std::string_view layout;
  std::string_view mask;

  constexpr auto parse(std::format_parse_context& ctx) {
    const auto it = maskfmt::detail::spec_end(ctx.begin(), ctx.end());
    const maskfmt::detail::SplitSpec split =
        maskfmt::detail::split_spec(std::string_view(ctx.begin(), it));
    if (split.error != nullptr) throw std::format_error(split.error);
    layout = split.layout;
    mask = split.mask;
    return it;
  }
  template <class FormatContext>
  auto format(const maskfmt::Number& value, FormatContext& ctx) const {
    return maskfmt::detail::std_write_with_layout(layout, maskfmt::format_for_spec(value, mask),
                                                  ctx);
  }
};

template <>
struct std::formatter<maskfmt::Masked, char> {
  std::string_view layout;

  constexpr auto parse(std::format_parse_context& ctx) {
    const auto it = maskfmt::detail::spec_end(ctx.begin(), ctx.end());
    const std::string_view spec(ctx.begin(), it);
    if (maskfmt::detail::layout_size(spec) != spec.size() || maskfmt::detail::has_brace(spec)) {
      throw std::format_error(maskfmt::detail::masked_spec_error);
    }
    layout = spec;
    return it;
  }
  template <class FormatContext>
  auto format(const maskfmt::Masked& m, FormatContext& ctx) const {
    return maskfmt::detail::std_write_with_layout(layout, m.text(), ctx);
  }
};
#endif

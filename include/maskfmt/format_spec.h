// The format spec of a maskfmt value in {fmt} and std::format, split into the part the
// formatting library applies (fill, alignment, width) and the part maskfmt applies (a mask or a
// named format). The syntax, for "{:spec}":
//
//   spec   ::= layout | layout ":" mask | mask
//   layout ::= [[fill] align] [width]     align: "<" ">" "^"; fill: one character but "{" "}";
//                                         width: a decimal number that does not start with "0"
//
//   "{:# ##0.00}"       the mask alone
//   "{:>12}"            right-aligned in 12 columns, the named format of the value's kind
//   "{:*^14:# ##0.00}"  centred in 14 columns filled with "*", through the mask
//   "{:12:std}"         12 columns (numbers align right), the named format "std"
//   "{::10}"            an empty layout: the mask "10", which "{:10}" would take as a width
//
// A spec is a layout when it is one up to its end or up to a ":"; otherwise it is a mask. A
// {fmt} type spec ("d", ".2f", ">10.3e", "#x") is never a mask: it is refused with a format
// error that names this syntax. Masks cannot hold "{" or "}".
#pragma once

#include <cstddef>
#include <string_view>

namespace maskfmt::detail {

// The message of a refused spec (thrown as fmt::format_error or std::format_error).
inline constexpr const char* type_spec_error =
    "maskfmt: a {fmt} type spec such as .2f is not a mask; a maskfmt spec is "
    "[[fill]align][width][:mask or format name], as in {:>12:# ##0.00}";
inline constexpr const char* nested_spec_error =
    "maskfmt: a spec cannot hold { or } (no dynamic width; a mask cannot hold braces)";
inline constexpr const char* masked_spec_error =
    "maskfmt: a masked value takes only [[fill]align][width], as in {:>12}: the mask is in "
    "the value";

struct SplitSpec {
  std::string_view layout;  // fill, alignment and width; empty for none
  std::string_view mask;    // mask or format name; empty for the named format of the kind
  const char* error = nullptr;
};

constexpr bool is_align(char c) {
  return c == '<' || c == '>' || c == '^';
}

constexpr bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of the UTF-8 character that starts with lead (1 for a stray byte).
constexpr std::size_t utf8_size(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// The length of the layout at the start of spec (0 when it starts with none).
constexpr std::size_t layout_size(std::string_view spec) {
  std::size_t i = 0;
  if (!spec.empty()) {
    const std::size_t fill = utf8_size(spec[0]);
    if (fill < spec.size() && is_align(spec[fill]) && spec[0] != '{' && spec[0] != '}') {
      i = fill + 1;
    } else if (is_align(spec[0])) {
      i = 1;
    }
  }
  if (i < spec.size() && spec[i] >= '1' && spec[i] <= '9') {
    while (i < spec.size() && is_decimal_digit(spec[i])) ++i;
  }
  return i;
}

constexpr bool is_presentation_type(char c) {
  switch (c) {
    case 'a':
    case 'A':
    case 'b':
    case 'B':
    case 'c':
    case 'd':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'o':
    case 'p':
    case 's':
    case 'x':
    case 'X':
    case '?':
      return true;
    default:
      return false;
  }
}

// True when the whole text is a {fmt} standard spec with a presentation type:
// [[fill]align][sign]["#"]["0"][width]["." precision]["L"]type.
constexpr bool is_type_spec(std::string_view spec) {
  // Every such spec ends with its type, and no mask ends with one of those letters but "E".
  if (spec.empty() || !is_presentation_type(spec.back())) return false;
  std::size_t i = layout_size(spec);
  // A layout that took width digits leaves none for the width below; that is the same spec.
  if (i < spec.size() && (spec[i] == '+' || spec[i] == '-' || spec[i] == ' ')) ++i;
  if (i < spec.size() && spec[i] == '#') ++i;
  while (i < spec.size() && is_decimal_digit(spec[i])) ++i;
  if (i < spec.size() && spec[i] == '.') {
    ++i;
    const std::size_t start = i;
    while (i < spec.size() && is_decimal_digit(spec[i])) ++i;
    if (i == start) return false;
  }
  if (i < spec.size() && spec[i] == 'L') ++i;
  return i + 1 == spec.size();
}

constexpr bool has_brace(std::string_view spec) {
  for (const char c : spec) {
    if (c == '{' || c == '}') return true;
  }
  return false;
}

// Splits the spec of a Number (everything between ":" and "}").
constexpr SplitSpec split_spec(std::string_view spec) {
  SplitSpec out;
  if (has_brace(spec)) {
    out.error = nested_spec_error;
    return out;
  }
  const std::size_t n = layout_size(spec);
  if (n == spec.size()) {
    out.layout = spec;
  } else if (spec[n] == ':') {
    out.layout = spec.substr(0, n);
    out.mask = spec.substr(n + 1);
  } else {
    out.mask = spec;
  }
  if (is_type_spec(spec) || (out.mask.size() != spec.size() && is_type_spec(out.mask))) {
    out.error = type_spec_error;
  }
  return out;
}

// The spec of a parse context: the text up to the "}" that ends the replacement field.
template <class Iterator>
constexpr Iterator spec_end(Iterator begin, Iterator end) {
  Iterator it = begin;
  while (it != end && *it != '}') ++it;
  return it;
}

}  // namespace maskfmt::detail

// Display width of UTF-8 text in a terminal or a fixed-width font: East Asian wide and
// full-width characters take two columns, combining marks, format characters (bidi marks and
// isolates, zero-width spaces) and control characters none, everything else one.
//   display_width("1,234.50") → 8;  display_width("١٬٢٣٤") → 5;  display_width("中文") → 4
#pragma once

#include <cstddef>
#include <string_view>

namespace maskfmt::engine {

// The columns one code point takes: 0, 1 or 2.
int code_point_width(char32_t c);

// The columns of UTF-8 text; a byte that does not start a valid sequence counts one column.
std::size_t display_width(std::string_view utf8);

// Decodes the code point at s[i] and advances i past it; an invalid byte gives U+FFFD and
// advances by one.
char32_t next_code_point(std::string_view s, std::size_t& i);

// True for a character of a right-to-left script (Hebrew, Arabic, Syriac, Thaana, N'Ko and
// their presentation forms), whose text a terminal may reorder.
bool is_right_to_left(char32_t c);

}  // namespace maskfmt::engine

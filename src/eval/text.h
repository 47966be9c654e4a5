// UTF-8 helpers shared by the reader, mold/form and the string natives.
#pragma once

#include <string>
#include <string_view>

namespace maskfmt::script {

// A Unicode scalar value: 0 to U+10FFFF without the surrogates U+D800 to U+DFFF, the only code
// points that a character or string may hold (the others have no UTF-8 form).
inline bool is_unicode_scalar(long long c) {
  return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Times hold fewer seconds than 1e9 hours (either sign): the longest written form has nine
// digits of hours, and within it every whole second is exact.
inline constexpr double max_time_seconds = 3.6e12;
inline bool is_time_seconds(double secs) {
  return secs > -max_time_seconds && secs < max_time_seconds;
}

// Decodes UTF-8 into code points; an invalid byte becomes U+FFFD.
std::u32string utf8_decode(std::string_view s);
// Encodes code points as UTF-8.
std::string utf8_encode(std::u32string_view s);
void utf8_append(std::string& out, char32_t c);
// The first `n` code points of a UTF-8 text (the whole text when it is shorter).
std::string utf8_prefix(std::string_view s, std::size_t n);
std::size_t utf8_length(std::string_view s);

}  // namespace maskfmt::script

// UTF-8 helpers shared by the reader, mold/form and the string natives.
#pragma once

#include <string>
#include <string_view>

namespace maskfmt::script {

// Decodes UTF-8 into code points; an invalid byte becomes U+FFFD.
std::u32string utf8_decode(std::string_view s);
// Encodes code points as UTF-8.
std::string utf8_encode(std::u32string_view s);
void utf8_append(std::string& out, char32_t c);
// The first `n` code points of a UTF-8 text (the whole text when it is shorter).
std::string utf8_prefix(std::string_view s, std::size_t n);
std::size_t utf8_length(std::string_view s);

}  // namespace maskfmt::script

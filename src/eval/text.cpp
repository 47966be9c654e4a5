// UTF-8 helpers.
#include "eval/text.h"

#include "values/number_text.h"

namespace maskfmt::script {

std::u32string utf8_decode(std::string_view s) {
  // Only valid shortest-form sequences decode; every other byte becomes U+FFFD, so an overlong
  // form can never pass for the character it imitates.
  std::u32string out;
  // One code point per byte is always enough room, since every code point takes at least one byte.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // A length of 0 marks a byte that starts no valid sequence; that byte becomes U+FFFD and
    // decoding resumes at the very next byte.
    const std::size_t len = maskfmt::utf8_length(s, i);
    const auto c = static_cast<unsigned char>(s[i]);
    if (len == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The lead byte keeps 7, 5, 4 or 3 payload bits by length, and each continuation byte adds 6
    // more: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Picks the shortest form by range, 1 to 4 bytes: 0xE9 is below 0x800, so it becomes 0xC0 | 3 = C3
// followed by 0x80 | 0x29 = A9.
void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) utf8_append(out, c);
  return out;
}

std::string utf8_prefix(std::string_view s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only bytes other than continuation bytes (10xxxxxx) start a code point, so cutting at the
    // (n+1)th start keeps the whole nth character: "héllo" with n 2 gives "hé".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) return std::string(s.substr(0, i));
      ++count;
    }
  }
  return std::string(s);
}

std::size_t utf8_length(std::string_view s) {
  std::size_t count = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace maskfmt::script

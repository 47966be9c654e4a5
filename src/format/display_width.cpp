// Display width from small range tables: the wide blocks of East Asian scripts and the zero-width
// marks that the built-in locales and common masks meet.
#include "format/display_width.h"

#include <algorithm>
#include <iterator>

namespace maskfmt::engine {

namespace {

// Inclusive code point range; each table keeps its ranges sorted by first and not overlapping,
// which the binary search in `in` relies on.
struct Range {
  char32_t first, last;
};

// Combining marks, format characters and variation selectors (zero columns), sorted.
constexpr Range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x061C, 0x061C}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
    {0x0711, 0x0711}, {0x0730, 0x074A}, {0x0900, 0x0902}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters (two columns), sorted.
constexpr Range wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool in(const Range (&table)[N], char32_t c) {
  // Finds the first range starting above c, so the range before it is the only one that can hold
  // c. For example, 0x05C0 stops at {0x05C1, 0x05C2}, and the range before it ends at 0x05BF, so
  // the result is false.
  const Range* r = std::upper_bound(std::begin(table), std::end(table), c,
                                    [](char32_t v, const Range& x) { return v < x.first; });
  return r != std::begin(table) && c <= std::prev(r)->last;
}

}  // namespace

int code_point_width(char32_t c) {
  // C0 controls, DEL and C1 controls take no column.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if (c == 0xAD) return 0;  // soft hyphen
  if (in(zero_width, c)) return 0;
  if (in(wide, c)) return 2;
  return 1;
}

char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // The sequence length comes from the lead byte's high bits; a stray continuation byte gives 0.
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // An unknown lead byte or a sequence cut off by the end gives U+FFFD, one column wide.
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits. For "é" (C3 A9), 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 =
  // 0xE9.
  char32_t c = len == 1 ? b : static_cast<char32_t>(b & (0x7F >> len));
  for (int k = 1; k < len; ++k) {
    const unsigned char cont = byte(i + static_cast<std::size_t>(k));
    if ((cont & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the bad byte is decoded again as a lead on the next
      // call.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return c;
}

std::size_t display_width(std::string_view utf8) {
  std::size_t width = 0;
  // Ends because next_code_point advances i by at least one on every path.
  for (std::size_t i = 0; i < utf8.size();) {
    width += static_cast<std::size_t>(code_point_width(next_code_point(utf8, i)));
  }
  return width;
}

bool is_right_to_left(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace maskfmt::engine

// Copying and filling the short runs of bytes the writers handle (digit strings of a few dozen
// bytes) by word-sized moves that may overlap, touching no byte outside [to, to + n) and
// [from, from + n). For such runs the compiler's inline expansion of a memcpy or memset of
// variable size into a buffer of known size, a string instruction, takes longer to start than
// the whole copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace maskfmt::engine {

// Copies n bytes, sizeof(T) ≤ n ≤ 2 · sizeof(T), as the first and the last sizeof(T) of them,
// which overlap where n is smaller than twice that.
template <class T>
inline void copy_ends(char* to, const char* from, std::size_t n) {
  T first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
}

// Copies n bytes; the ranges must not overlap.
inline void copy_short(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
    if (i < n) std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    copy_ends<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_ends<std::uint32_t>(to, from, n);
  } else if (n >= 2) {
    copy_ends<std::uint16_t>(to, from, n);
  } else if (n == 1) {
    *to = *from;
  }
}

// Sets n bytes to c.
inline void fill_short(char* to, char c, std::size_t n) {
  char block[16];
  std::memset(block, c, sizeof block);
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(to + i, block, 16);
    if (i < n) std::memcpy(to + n - 16, block, 16);
  } else {
    copy_short(to, block, n);
  }
}

}  // namespace maskfmt::engine

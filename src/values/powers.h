// Powers of ten and decimal digit counts, shared by the core's float and exact arithmetic.
//
//   pow10_of(-2) → 0.01 (the float nearest to it);  pow10_u64[3] → 1000
//   pow10_u128(20) → 10^20;  digit_count(uint128{0}) → 1;  digit_count(std::uint64_t{12345}) → 5
#pragma once

#include <array>
#include <cstdint>

#include "values/money_units.h"

namespace maskfmt {

// 10^k for |k| ≤ 22 as the float nearest to it (exact for k ≥ 0): one correctly rounded product
// or quotient with such a power gives the float nearest to a decimal.
inline constexpr int pow10_exact_limit = 22;
inline constexpr double pow10_positive[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr double pow10_negative[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                            1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                            1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
inline double pow10_of(int k) {
  return k >= 0 ? pow10_positive[k] : pow10_negative[-k];
}

// 10^k for 0 ≤ k ≤ 19, every power a 64-bit unsigned integer holds.
inline constexpr std::uint64_t pow10_u64[] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};

// 10^k for 0 ≤ k ≤ 38, every power a 128-bit unsigned integer holds.
inline constexpr std::array<uint128, 39> pow10_u128_table = [] {
  std::array<uint128, 39> t{};
  uint128 p = 1;
  for (uint128& v : t) {
    v = p;
    p *= 10;
  }
  return t;
}();
inline uint128 pow10_u128(int k) {
  return pow10_u128_table[static_cast<std::size_t>(k)];
}

// The decimal digits of v written without leading zeros, at least 1.
inline int digit_count(std::uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}
inline int digit_count(uint128 v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace maskfmt

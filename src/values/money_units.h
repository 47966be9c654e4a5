// The magnitude of a money amount as one 128-bit integer, for the arithmetic of the core and of
// the script runtime (the public Money keeps it as two 64-bit halves).
#pragma once

#include <cstdint>

#include "maskfmt/number.h"

namespace maskfmt {

__extension__ typedef unsigned __int128 uint128;

// 10^22 - 1 units: seventeen nines, a point and five nines.
inline constexpr uint128 max_money_units =
    static_cast<uint128>(10000000000ULL) * 1000000000000ULL - 1;

inline uint128 units_of(const Money& m) {
  return (static_cast<uint128>(m.units.high) << 64) | m.units.low;
}

inline void set_units(Money& m, uint128 units) {
  m.units.low = static_cast<std::uint64_t>(units);
  m.units.high = static_cast<std::uint64_t>(units >> 64);
}

}  // namespace maskfmt

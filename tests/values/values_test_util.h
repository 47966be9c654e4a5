// Helpers shared by the values tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "maskfmt/number.h"
#include "values/money_units.h"

namespace maskfmt::testing {

// A money amount from its unit digits (count of 0.00001), e.g. money("-1234567", "EUR") is
// -EUR$12.34567; reaches the 22-digit amounts that a 64-bit count cannot hold.
inline Money money(std::string_view units, std::string_view code = {}) {
  Money m = Money::from_units(0, code);
  if (!units.empty() && units.front() == '-') {
    m.negative = true;
    units.remove_prefix(1);
  }
  uint128 count = 0;
  for (char c : units) count = count * 10 + static_cast<unsigned>(c - '0');
  set_units(m, count);
  return m;
}

// Runs f and returns the "category: message [id]" of the Error it throws, or "no error".
template <class F>
std::string error_of(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return std::string(category_name(e.category())) + ": " + e.message() + " [" + e.id() + "]";
  }
  return "no error";
}

}  // namespace maskfmt::testing

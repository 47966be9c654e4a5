// Internal access to the generated locale tables (src/locale/data/*.inc).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "locale/record.h"

namespace maskfmt::detail {

// The number symbols of one built-in locale for its numbering system, in SymbolKey order.
struct RawSymbols {
  std::string_view locale;
  std::string_view system;
  std::array<std::string_view, symbol_key_count> values;
};

// The currency table of one built-in locale.
struct RawCurrencyTable {
  std::string_view locale;
  CurrencyNames names;
};

// The generated symbols of a built-in locale ("ar", "de", ... "zh"), nullptr for another key.
const RawSymbols* builtin_symbols(std::string_view locale);

// The currency-names table of a built-in locale, nullptr for another key.
const CurrencyNames* builtin_currency_names(std::string_view locale);

// The text of a currency string id (1-based; 0 is not a string).
std::string_view currency_string(std::uint16_t id);

}  // namespace maskfmt::detail

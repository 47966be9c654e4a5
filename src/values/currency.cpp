// The built-in currency list: 170 three-letter codes whose 1-based positions are the currency
// numbers that money values store. Codes match without regard to letter case.
#include <array>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt {

namespace {

// The position of each code is part of the stored data: entry k-1 is currency number k, so
// inserting, removing or reordering entries changes what existing money values mean. Every entry
// is exactly three uppercase letters, which the character-by-character match in currency_index
// relies on.
constexpr std::array<std::string_view, currency_count> codes = {
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BTC", "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD",
    "CAD", "CDF", "CHF", "CKD", "CLP", "CNY", "COP", "CRC", "CUC", "CUP", "CVE", "CZK", "DJF",
    "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "ETH", "EUR", "FJD", "FKP", "FOK", "GBP", "GEL",
    "GGP", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR",
    "ILS", "IMP", "INR", "IQD", "IRR", "ISK", "JEP", "JMD", "JOD", "JPY", "KES", "KGS", "KHR",
    "KID", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LYD",
    "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRU", "MUR", "MVR", "MWK", "MXN", "MYR",
    "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR",
    "PLN", "PND", "PRB", "PYG", "QAR", "QUV", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR",
    "SDG", "SEK", "SGD", "SHP", "SLL", "SLS", "SOS", "SRD", "SSP", "STN", "SYP", "SZL", "THB",
    "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TVD", "TWD", "TZS", "UAH", "UGX", "USD", "UYU",
    "UZS", "VES", "VND", "VUV", "WST", "CFA", "XAF", "XCD", "XOF", "CFP", "XPF", "YER", "ZAR",
    "ZMW",
};

// Only ASCII a–z are raised; every other byte passes through unchanged and so can never match a
// table entry.
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view currency_code(int index) {
  // Out-of-range numbers, 0 included, give an empty view rather than touching the array; index 1
  // gives codes[0].
  if (index < 1 || index > currency_count) return {};
  return codes[static_cast<std::size_t>(index - 1)];
}

int currency_index(std::string_view code) {
  // 0 is never a valid currency number, so it doubles as "no match" here and below.
  if (code.size() != 3) return 0;
  const char key[3] = {upper(code[0]), upper(code[1]), upper(code[2])};
  // A linear scan returning the 1-based position, so "usd" becomes the key "USD" and matches
  // wherever USD sits in the table.
  for (int i = 0; i < currency_count; ++i) {
    const std::string_view c = codes[static_cast<std::size_t>(i)];
    if (c[0] == key[0] && c[1] == key[1] && c[2] == key[2]) return i + 1;
  }
  return 0;
}

}  // namespace maskfmt

// The generated currency-names tables: one sorted array of entries per locale over a shared
// pool of distinct strings.
#include <cstdint>
#include <iterator>

#include "locale/builtin.h"

namespace maskfmt {

namespace detail {
namespace {

#include "locale/data/currencies.inc"

// Uppercases ASCII letters only, so find accepts "eur" as well as "EUR".
constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view currency_string(std::uint16_t id) {
  // Ids are 1-based, and id 0 or one past the count gives an empty view. String id spans offsets
  // id−1 to id, so the offsets table has one more entry than there are strings.
  if (id == 0 || id > kCurrencyStringCount) return {};
  const std::uint32_t begin = kCurrencyOffsets[id - 1];
  std::size_t chunk = std::size(kCurrencyChunkStarts) - 1;
  while (kCurrencyChunkStarts[chunk] > begin) --chunk;
  return std::string_view(kCurrencyChunks[chunk] + (begin - kCurrencyChunkStarts[chunk]),
                          kCurrencyOffsets[id] - begin);
}

const CurrencyNames* builtin_currency_names(std::string_view locale) {
  // Linear search over the built-in tables, with locale keys compared regardless of case.
  for (const RawCurrencyTable& table : kCurrencyTables) {
    if (key_equal(table.locale, locale)) return &table.names;
  }
  return nullptr;
}

}  // namespace detail

std::optional<std::string_view> CurrencyEntry::get(CurrencyKey key) const {
  const std::uint16_t id = values_[static_cast<std::size_t>(key)];
  if (id == 0) return std::nullopt;
  // A table with its own pool_ indexes it from 0. Otherwise the id is looked up in the shared
  // generated pool.
  if (pool_ != nullptr) return pool_[id - 1];
  return detail::currency_string(id);
}

std::optional<std::string_view> CurrencyEntry::get(std::string_view key) const {
  const std::optional<CurrencyKey> k = currency_key(key);
  if (!k) return std::nullopt;
  return get(*k);
}

const CurrencyEntry* CurrencyNames::find(std::string_view code) const {
  // Any code that is not exactly three characters finds nothing.
  if (code.size() != 3) return nullptr;
  const char want[3] = {detail::upper(code[0]), detail::upper(code[1]), detail::upper(code[2])};
  std::size_t lo = 0, hi = size_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::string_view have = rows_[mid].code();
    // The comparison is case-sensitive, and only the query is uppercased. The search therefore
    // needs rows_ sorted by code, with the codes stored in upper case.
    const int c = have.compare(std::string_view(want, 3));
    if (c == 0) return &rows_[mid];
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

}  // namespace maskfmt

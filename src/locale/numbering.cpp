// The numbering-system table: generated rows in their order of definition, found by binary
// search over an index ordered by id.
#include <cstdint>

#include "locale/record.h"

namespace maskfmt {

namespace {

#include "locale/data/numbering_systems.inc"

constexpr std::size_t kRowCount = sizeof kNumberingSystemRows / sizeof kNumberingSystemRows[0];
static_assert(sizeof kNumberingSystemOrder == kRowCount, "one index per row");

// Length in bytes of the UTF-8 sequence that starts with byte b (1 for a stray byte).
std::size_t utf8_length(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string_view NumberingSystem::digit(int d) const {
  if (kind != NumberingKind::digits || d < 0 || d > 9) return {};
  std::size_t pos = 0;
  for (int k = 0; k < d && pos < value.size(); ++k) {
    pos += utf8_length(static_cast<unsigned char>(value[pos]));
  }
  if (pos >= value.size()) return {};
  const std::size_t len = utf8_length(static_cast<unsigned char>(value[pos]));
  return value.substr(pos, len);
}

const NumberingSystem* NumberingSystems::find(std::string_view id) const {
  std::size_t lo = 0, hi = size_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const NumberingSystem& row = rows_[sorted_[mid]];
    const int c = key_compare(row.id, id);
    if (c == 0) return &row;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

const NumberingSystem* NumberingSystems::finance(std::string_view id) const {
  // Ids are short; a longer one cannot name a row, and its finance form neither.
  constexpr std::size_t kMaxId = 32;
  if (id.size() <= kMaxId) {
    char buffer[kMaxId + 3];
    id.copy(buffer, id.size());
    buffer[id.size()] = 'f';
    buffer[id.size() + 1] = 'i';
    buffer[id.size() + 2] = 'n';
    if (const NumberingSystem* row = find(std::string_view(buffer, id.size() + 3))) return row;
  }
  return find(id);
}

const NumberingSystems& builtin_numbering_systems() {
  static const NumberingSystems table(kNumberingSystemRows, kNumberingSystemOrder, kRowCount);
  return table;
}

}  // namespace maskfmt

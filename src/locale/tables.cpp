// Symbol and format tables, locale entries and the ordered locale list.
#include "locale/record.h"

namespace maskfmt {

SymbolTable::SymbolTable(const std::array<std::string_view, symbol_key_count>& values) {
  for (std::size_t i = 0; i < symbol_key_count; ++i) values_[i] = std::string(values[i]);
}

std::optional<std::string_view> SymbolTable::find(std::string_view name) const {
  const std::optional<SymbolKey> key = symbol_key(name);
  if (!key) return std::nullopt;
  return std::string_view(get(*key));
}

// Any group other than FormatGroup::number reads the money table; a name missing from the chosen
// table gives nullopt.
std::optional<std::string_view> FormatTable::find(FormatGroup group, std::string_view name) const {
  const auto& table = group == FormatGroup::number ? number_ : money_;
  const auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return std::string_view(it->second);
}

// The number group is searched first, so a name present in both groups resolves to its number
// mask.
std::optional<std::string_view> FormatTable::find(std::string_view name) const {
  if (auto mask = find(FormatGroup::number, name)) return mask;
  return find(FormatGroup::money, name);
}

// insert_or_assign replaces the mask of a name already in the group instead of keeping the first
// one.
void FormatTable::set(FormatGroup group, std::string name, std::string mask) {
  auto& table = group == FormatGroup::number ? number_ : money_;
  table.insert_or_assign(std::move(name), std::move(mask));
}

const SystemTables* LocaleEntry::system(std::string_view id) const {
  const auto it = systems.find(id);
  return it == systems.end() ? nullptr : &it->second;
}

SystemTables* LocaleEntry::system(std::string_view id) {
  const auto it = systems.find(id);
  return it == systems.end() ? nullptr : &it->second;
}

const LocaleEntry* LocaleList::find(std::string_view key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : entries_[it->second].get();
}

LocaleEntry* LocaleList::find(std::string_view key) {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : entries_[it->second].get();
}

// A key already listed is overwritten in place, so it keeps its position in the list and earlier
// pointers keep naming it. A new key is appended and indexed by its position. Entries sit behind
// unique_ptr, so references survive the vector growing.
LocaleEntry& LocaleList::add(LocaleEntry entry) {
  const auto it = index_.find(entry.key);
  if (it != index_.end()) {
    LocaleEntry& existing = *entries_[it->second];
    existing = std::move(entry);
    return existing;
  }
  index_.emplace(entry.key, entries_.size());
  entries_.push_back(std::make_unique<LocaleEntry>(std::move(entry)));
  return *entries_.back();
}

// Keys come back in insertion order, the order add first saw each key.
std::vector<std::string_view> LocaleList::keys() const {
  std::vector<std::string_view> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.emplace_back(entry->key);
  return keys;
}

}  // namespace maskfmt

// Locale objects: a handle on a resolved locale (found by name or tag, or defined at run time
// over a base locale), its data, and formatting through it without the current locale.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/engine.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"

namespace maskfmt {

namespace engine {

const ResolvedLocale& resolved_of(const Locale& locale) noexcept {
  return *locale.impl_;
}

namespace {

// The negative mask of a named format of a locale's own, nullptr for none.
const std::string* negative_of(const LocaleData& data, std::string_view name) {
  for (const auto& [n, mask] : data.negative_formats) {
    if (key_equal(n, name)) return &mask;
  }
  return nullptr;
}

// Whether a value read back shows a minus: a negative amount other than zero, or any negative
// one where the maps keep the minus of a zero.
bool shows_minus(const Number& value, const CharMaps& maps) {
  if (value.is_integer()) return value.integer_negative();
  if (value.is_money())
    return value.money().negative && (maps.signed_zero || !value.money().is_zero());
  if (value.is_decimal()) return value.decimal().negative && !value.decimal().is_zero();
  return maps.signed_zero ? std::signbit(value.real()) : value.real() < 0;
}

}  // namespace

// The masks of a named format of a locale for a value: a money format of a pack locale takes
// the digits of the value's currency ("std" of ja for EUR shows cents, for JPY none).
NamedMasks named_masks(const ResolvedLocale& locale, std::string_view name, const Number& value) {
  // The format this thread looked up last, by the exact spelling of its name: a loop formats
  // through one name. Resolved locales are never freed or changed, so the remembered masks,
  // which point into the locale's data, stay right for its address.
  struct Last {
    const ResolvedLocale* locale = nullptr;
    std::size_t size = 0;
    char name[16] = {};
    NamedMasks own;
  };
  thread_local Last last;
  NamedMasks own;
  if (last.locale == &locale && last.size == name.size() &&
      std::memcmp(last.name, name.data(), name.size()) == 0) {
    own = last.own;
  } else {
    const std::optional<std::string_view> found = locale.data.formats.find(name);
    if (!found)
      raise(ErrorCode::unknown_format, Category::user, "Unknown format name: " + std::string(name));
    const std::string* negative = negative_of(locale.data, name);
    own = {*found, negative != nullptr ? std::string_view(*negative) : ""};
    if (name.size() <= sizeof last.name) {
      last.locale = &locale;
      last.size = name.size();
      std::memcpy(last.name, name.data(), name.size());
      last.own = own;
    }
  }
  if (locale.data.money_bases.empty() || !value.is_money() || value.money().currency == 0)
    return own;
  const std::string_view code = value.money().code();
  if (key_equal(code, locale.data.currency)) return own;
  const LocaleData::MoneyBase* base = nullptr;
  for (const LocaleData::MoneyBase& b : locale.data.money_bases) {
    if (key_equal(b.name, name)) base = &b;
  }
  if (base == nullptr) return own;
  // A currency with a pattern of its own is written through it in every money format.
  std::string_view base_mask = base->mask, base_negative = base->negative;
  for (const LocaleData::CurrencyPattern& p : locale.data.currency_patterns) {
    if (key_equal(p.code, code)) {
      base_mask = p.mask;
      base_negative = p.negative;
    }
  }
  // The masks this thread made last, one per locale, format and currency.
  struct Made {
    const ResolvedLocale* locale = nullptr;
    const LocaleData::MoneyBase* base = nullptr;
    std::string code, mask, negative;
  };
  thread_local std::array<Made, 8> made;
  thread_local std::size_t next = 0;
  for (const Made& m : made) {
    if (m.locale == &locale && m.base == base && m.code == code) return {m.mask, m.negative};
  }
  Made& m = made[next];
  next = (next + 1) % made.size();
  const bool cash = key_equal(name, "cash");
  m.locale = &locale;
  m.base = base;
  m.code = std::string(code);
  m.mask = money_mask_with_digits(base_mask, code, cash);
  m.negative = base_negative.empty() ? "" : money_mask_with_digits(base_negative, code, cash);
  return {m.mask, m.negative};
}

std::string_view named_mask(const ResolvedLocale& locale, std::string_view name,
                            const Number& value) {
  return named_masks(locale, name, value).mask;
}

std::string_view written_mask(const ResolvedLocale& locale, std::string_view name,
                              const Number& value) {
  const NamedMasks masks = named_masks(locale, name, value);
  return !masks.negative.empty() && shows_minus(value, locale.maps) ? masks.negative : masks.mask;
}

std::vector<std::string> named_mask_variants(const ResolvedLocale& locale, std::string_view name) {
  std::vector<std::string> out;
  const auto add = [&out](std::string mask) {
    if (!mask.empty() && std::find(out.begin(), out.end(), mask) == out.end())
      out.push_back(std::move(mask));
  };
  const std::optional<std::string_view> own = locale.data.formats.find(name);
  if (!own) return out;
  add(std::string(*own));
  if (const std::string* negative = negative_of(locale.data, name)) add(*negative);
  for (const LocaleData::MoneyBase& base : locale.data.money_bases) {
    if (!key_equal(base.name, name)) continue;
    // Currencies of every fraction CLDR gives: none, two, three and four digits, and cash steps.
    const bool cash = key_equal(name, "cash");
    for (const char* code : {"JPY", "EUR", "BHD", "CLF", "CHF", "SEK"}) {
      add(money_mask_with_digits(base.mask, code, cash));
      if (!base.negative.empty()) add(money_mask_with_digits(base.negative, code, cash));
    }
    for (const LocaleData::CurrencyPattern& p : locale.data.currency_patterns) {
      add(money_mask_with_digits(p.mask, p.code, cash));
      if (!p.negative.empty()) add(money_mask_with_digits(p.negative, p.code, cash));
    }
  }
  return out;
}

}  // namespace engine

namespace {

const engine::ResolvedLocale& english() {
  static const engine::ResolvedLocale* const en = engine::find_resolved_locale("en");
  return *en;
}

}  // namespace

Locale::Locale() : impl_(&english()) {}

Locale Locale::get(std::string_view name) {
  // A locale defined at run time is found by its own tag first.
  if (const engine::ResolvedLocale* defined = engine::registered_locale(name)) {
    return Locale(defined);
  }
  const engine::ResolvedLocale* r = engine::find_resolved_locale(resolve_locale_tag(name));
  // resolve_locale_key answers only keys that the registry resolves.
  if (r == nullptr)
    raise(ErrorCode::unknown_locale, Category::user, "Unsupported locale " + std::string(name));
  return Locale(r);
}

namespace {

[[noreturn]] void bad_override(const std::string& message) {
  raise(ErrorCode::bad_argument, Category::user, message);
}

// The mask with the whole digits of its first grouped run regrouped: sizes {3, 2} turn
// "$$# ##0.00" into "$$# ## ##0.00". A mask without grouped whole digits ("0.###E0") stays.
std::string regroup_mask(std::string_view mask, const std::vector<int>& sizes) {
  const std::size_t first = mask.find_first_of("#0123456789");
  if (first == std::string_view::npos) return std::string(mask);
  std::size_t end = first;
  while (end < mask.size() &&
         std::string_view("#0123456789 ").find(mask[end]) != std::string_view::npos)
    ++end;
  while (end > first && mask[end - 1] == ' ') --end;
  const std::string_view run = mask.substr(first, end - first);
  if (run.find(' ') == std::string_view::npos) return std::string(mask);
  std::string grouped = "#";
  for (std::size_t k = sizes.size(); k-- > 1;)
    grouped += ' ' + std::string(static_cast<std::size_t>(sizes[k]), '#');
  grouped += ' ' + std::string(static_cast<std::size_t>(sizes[0] - 1), '#') + '0';
  return std::string(mask.substr(0, first)) + grouped + std::string(mask.substr(end));
}

bool is_tag(std::string_view tag) {
  if (tag.empty() || tag.front() == '-' || tag.back() == '-') return false;
  for (const char c : tag) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool is_currency_code(std::string_view code) {
  if (code.size() != 3) return false;
  for (const char c : code) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// True when text is one or more digits, ASCII or of the numbering system.
bool made_of_digits(std::string_view text, const NumberingSystem* digits) {
  if (text.empty()) return false;
  while (!text.empty()) {
    if (text.front() >= '0' && text.front() <= '9') {
      text.remove_prefix(1);
      continue;
    }
    bool found = false;
    for (int d = 0; d < 10 && digits != nullptr && !found; ++d) {
      const std::string_view digit = digits->digit(d);
      if (!digit.empty() && text.starts_with(digit)) {
        text.remove_prefix(digit.size());
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Refuses symbols that would make the locale's texts unreadable or ambiguous: an empty symbol,
// a symbol made of digits, and a decimal separator equal to the group separator (of numbers or
// of money).
void check_symbols(const LocaleData& d, const LocaleOverrides& overrides) {
  for (const auto& [key, value] : overrides.symbols) {
    const std::string name(symbol_key_name(key));
    if (value.empty()) bad_override("Symbol " + name + " of locale " + d.key + " is empty");
    if (made_of_digits(value, d.digits)) {
      bad_override("Symbol " + name + " \"" + value + "\" of locale " + d.key +
                   " is made of digits");
    }
  }
  const std::string_view decimal = d.symbols.get(SymbolKey::decimal);
  const std::string_view group = d.symbols.get(SymbolKey::group);
  const std::string_view money_decimal = d.currency_decimal.empty() ? decimal : d.currency_decimal;
  const std::string_view money_group = d.currency_group.empty() ? group : d.currency_group;
  if (decimal == group || money_decimal == money_group) {
    bad_override("Symbol decimal \"" + std::string(decimal == group ? decimal : money_decimal) +
                 "\" of locale " + d.key + " equals symbol group: numbers would read ambiguously");
  }
}

// What a defined locale owns beyond its base's tables: its currency names, and the base's
// storage (its plural rules and currency texts) kept alive.
struct DefinedStorage {
  std::shared_ptr<const void> base;
  std::vector<std::string> texts;  // the override texts, which the table copies
  OwnedCurrencyNames currencies;
};

}  // namespace

Locale Locale::define(std::string_view tag, const Locale& base, const LocaleOverrides& overrides) {
  if (!is_tag(tag)) {
    bad_override("Locale tag \"" + std::string(tag) +
                 "\" is not valid (letters, digits and \"-\" only)");
  }
  if (key_equal(tag, "testing") || builtin_locales().find(tag) != nullptr) {
    bad_override("Locale " + std::string(tag) + " is a built-in locale and cannot be defined");
  }
  LocaleData d = base.impl_->data;
  d.key = std::string(tag);
  for (const auto& [key, value] : overrides.symbols) {
    d.symbols.set(key, value);
    // A separator given is the one of money too.
    if (key == SymbolKey::decimal) d.currency_decimal.clear();
    if (key == SymbolKey::group) d.currency_group.clear();
  }
  if (!overrides.numbering_system.empty()) {
    const NumberingSystems& systems = builtin_numbering_systems();
    const NumberingSystem* row = systems.find(overrides.numbering_system);
    if (row == nullptr || row->kind != NumberingKind::digits) {
      bad_override("Numbering system " + overrides.numbering_system + " has no digits");
    }
    d.numbering_system = std::string(row->id);
    d.digits = row;
    d.fin_digits = systems.finance(row->id);
  }
  check_symbols(d, overrides);
  if (!overrides.currency.empty()) {
    if (!is_currency_code(overrides.currency)) {
      bad_override("Currency code " + overrides.currency + " is not three letters");
    }
    d.currency = upper(overrides.currency);
  }
  if (!overrides.group_sizes.empty()) {
    if (overrides.group_sizes.size() > 3) bad_override("At most three group sizes are allowed");
    for (const int size : overrides.group_sizes) {
      if (size < 1 || size > 9)
        bad_override("Group size " + std::to_string(size) + " is not 1 to 9");
    }
    FormatTable formats;
    for (const FormatGroup group : {FormatGroup::number, FormatGroup::money}) {
      for (const auto& [name, mask] : d.formats.group(group)) {
        formats.set(group, name, regroup_mask(mask, overrides.group_sizes));
      }
    }
    d.formats = std::move(formats);
    for (auto& [name, mask] : d.negative_formats) mask = regroup_mask(mask, overrides.group_sizes);
    for (LocaleData::MoneyBase& base : d.money_bases) {
      base.mask = regroup_mask(base.mask, overrides.group_sizes);
      if (!base.negative.empty())
        base.negative = regroup_mask(base.negative, overrides.group_sizes);
    }
    for (LocaleData::CurrencyPattern& p : d.currency_patterns) {
      p.mask = regroup_mask(p.mask, overrides.group_sizes);
      if (!p.negative.empty()) p.negative = regroup_mask(p.negative, overrides.group_sizes);
    }
  }
  if (!overrides.currency_names.empty()) {
    auto storage = std::make_shared<DefinedStorage>();
    storage->base = d.storage;
    std::vector<CurrencyTexts> rows;
    storage->texts.reserve(overrides.currency_names.size() * 4);
    for (const LocaleOverrides::CurrencyText& text : overrides.currency_names) {
      if (!is_currency_code(text.code))
        bad_override("Currency code " + text.code + " is not three letters");
      storage->texts.push_back(upper(text.code));
    }
    // The overrides first: of two rows with one code the table keeps the first. A text left
    // empty takes the base's.
    for (std::size_t k = 0; k < overrides.currency_names.size(); ++k) {
      const LocaleOverrides::CurrencyText& text = overrides.currency_names[k];
      CurrencyTexts row{storage->texts[k], {}};
      const CurrencyEntry* old =
          d.currency_names != nullptr ? d.currency_names->find(row.code) : nullptr;
      for (std::size_t key = 0; key < currency_key_count; ++key) {
        if (old != nullptr) row.values[key] = old->get(static_cast<CurrencyKey>(key)).value_or("");
      }
      const auto set = [&row](CurrencyKey key, const std::string& value) {
        if (!value.empty()) row.values[static_cast<std::size_t>(key)] = value;
      };
      set(CurrencyKey::std_, text.symbol);
      set(CurrencyKey::char_, text.narrow.empty() ? text.symbol : text.narrow);
      set(CurrencyKey::name, text.name);
      for (const CurrencyKey key : {CurrencyKey::zero, CurrencyKey::one, CurrencyKey::two,
                                    CurrencyKey::few, CurrencyKey::many, CurrencyKey::other}) {
        set(key, text.name);
      }
      rows.push_back(row);
    }
    if (d.currency_names != nullptr) {
      for (const CurrencyEntry& entry : *d.currency_names) {
        CurrencyTexts row{entry.code(), {}};
        for (std::size_t key = 0; key < currency_key_count; ++key) {
          row.values[key] = entry.get(static_cast<CurrencyKey>(key)).value_or("");
        }
        rows.push_back(row);
      }
    }
    storage->currencies.build(std::move(rows));
    d.currency_names = &storage->currencies.names();
    d.storage = std::move(storage);
  }
  return Locale(engine::define_resolved_locale(std::move(d)));
}

void load_locale(std::string_view name) {
  engine::ensure_locale_data();
  // A key of the list is loaded as the script loads it, the key kept as passed.
  if (builtin_locales().find(name) != nullptr) {
    load_builtin_locale(name);
    return;
  }
  // Any other name resolves as Locale::get resolves it.
  const Locale locale = Locale::get(name);
  if (builtin_locales().find(locale.key()) != nullptr) {
    load_builtin_locale(locale.key());
  } else {
    load_locale_data(engine::resolved_of(locale).data);
  }
}

std::vector<std::string_view> Locale::available() {
  return available_locale_names();
}

std::string_view Locale::key() const {
  return impl_->data.key;
}

std::string_view Locale::language_name() const {
  return impl_->data.lang_name;
}

std::string_view Locale::numbering_system() const {
  return impl_->data.numbering_system;
}

std::string_view Locale::digits() const {
  return impl_->data.digits != nullptr ? impl_->data.digits->value : std::string_view();
}

std::string_view Locale::currency() const {
  return impl_->data.currency;
}

std::string_view Locale::symbol(SymbolKey key) const {
  return impl_->data.symbols.get(key);
}

std::optional<std::string_view> Locale::named_format(std::string_view name) const {
  return impl_->data.formats.find(name);
}

std::vector<std::string_view> Locale::named_formats() const {
  std::vector<std::string_view> names;
  for (const FormatGroup group : {FormatGroup::number, FormatGroup::money}) {
    for (const auto& [name, mask] : impl_->data.formats.group(group)) names.emplace_back(name);
  }
  return names;
}

std::string Locale::format(const Number& value, std::string_view mask_or_name) const {
  std::string out;
  format_to(out, value, mask_or_name);
  return out;
}

void Locale::format_to(std::string& out, const Number& value, std::string_view mask_or_name) const {
  if (!is_format_name(mask_or_name)) {
    engine::format_with_mask_text(value, mask_or_name, impl_->maps, out);
    return;
  }
  const engine::NamedMasks masks = engine::named_masks(*impl_, mask_or_name, value);
  engine::format_with_mask_text(value, masks.mask, masks.negative, impl_->maps, out);
}

}  // namespace maskfmt

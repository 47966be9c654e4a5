// The public entries: format with a mask or a named format, compiled masks, the list of named
// formats offered to users and the legend of the mask language. Locale objects are in
// locale_object.cpp.
#include "maskfmt/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "format/engine.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/record.h"

namespace maskfmt {

namespace {

using engine::MaskAnalysis;

// Recently used masks of this thread, so that formatting many values through the same mask
// text analyses it once. A small round-robin set: masks that fail are not kept.
struct RecentMasks {
  static constexpr std::size_t size = 8;
  std::array<std::shared_ptr<const MaskAnalysis>, size> entries;
  std::size_t next = 0;

  // The analysis of a mask, which stays in its slot until a later call of this thread misses
  // (formatting never calls back here). A caller that needs two at once holds the first with
  // `get`, as the second may take its slot.
  const MaskAnalysis& find(std::string_view mask) { return *slot(mask); }
  std::shared_ptr<const MaskAnalysis> get(std::string_view mask) { return slot(mask); }

 private:
  const std::shared_ptr<const MaskAnalysis>& slot(std::string_view mask) {
    for (const auto& e : entries) {
      if (e && e->mask == mask) return e;
    }
    std::shared_ptr<const MaskAnalysis>& made = entries[next];
    made = std::make_shared<const MaskAnalysis>(engine::analyze_mask(mask));
    next = (next + 1) % size;
    return made;
  }
};
thread_local RecentMasks recent_masks;

// The resolved locales of the names this thread has used, so that calls by name skip the
// registry's lock and case-blind lookup, also when they alternate among many names. An
// open-addressed table of exact spellings: a name hashes to a slot and is searched for in the few
// slots after it; a name that finds none of them free takes its home slot. Resolved locales are
// never replaced once registered, so a remembered pointer stays right for its spelling.
struct NameCache {
  static constexpr std::size_t slots = 256;  // a power of two
  static constexpr std::size_t probes = 4;
  static constexpr std::size_t max_name = 24;
  struct Entry {
    const engine::ResolvedLocale* locale = nullptr;
    std::uint64_t head = 0;  // the name's first 8 bytes, zero-padded
    std::size_t size = 0;
    char name[max_name] = {};
  };
  Entry entries[slots];

  // The first 8 bytes of a name (most names are no longer), compared and hashed as one word:
  // the bytes in little-endian order, zero-padded. On a little-endian machine a shorter name is
  // read as two loads that overlap, which put the shared bytes at the same places, so no byte
  // past its end is read.
  static std::uint64_t head_of(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    if constexpr (std::endian::native == std::endian::little) {
      if (n >= 8) return load<std::uint64_t>(p);
      if (n >= 4) {
        return load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(p + n - 4)}
                                            << (8 * (n - 4));
      }
      if (n >= 2) {
        return load<std::uint16_t>(p) | std::uint64_t{load<std::uint16_t>(p + n - 2)}
                                            << (8 * (n - 2));
      }
      return n == 1 ? static_cast<unsigned char>(p[0]) : 0;
    }
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < n && i < 8; ++i) {
      h |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return h;
  }
  template <class T>
  static T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  static std::size_t home(std::uint64_t head, std::size_t size) {
    return static_cast<std::size_t>(((head + size) * 0x9E3779B97F4A7C15ULL) >> 56) & (slots - 1);
  }

  static bool holds(const Entry& e, std::uint64_t head, std::string_view name) {
    return e.head == head && e.size == name.size() &&
           (name.size() <= 8 || std::memcmp(e.name + 8, name.data() + 8, name.size() - 8) == 0);
  }

  const engine::ResolvedLocale& get(std::string_view name) {
    const std::uint64_t head = head_of(name);
    const std::size_t start = home(head, name.size());
    // Most names are found in their home slot: that test stays inline, the rest out of line.
    const Entry& e = entries[start];
    if (e.locale != nullptr && holds(e, head, name)) [[likely]]
      return *e.locale;
    return search(name, head, start);
  }

  [[gnu::noinline]] const engine::ResolvedLocale& search(std::string_view name, std::uint64_t head,
                                                         std::size_t start) {
    for (std::size_t k = 0; k < probes; ++k) {
      const Entry& e = entries[(start + k) & (slots - 1)];
      if (e.locale == nullptr) break;
      if (holds(e, head, name)) return *e.locale;
    }
    const engine::ResolvedLocale& resolved = engine::resolved_for(name);
    if (name.size() <= max_name) {
      Entry* slot = &entries[start];
      for (std::size_t k = 0; k < probes; ++k) {
        Entry& e = entries[(start + k) & (slots - 1)];
        if (e.locale == nullptr) {
          slot = &e;
          break;
        }
      }
      std::memcpy(slot->name, name.data(), name.size());
      slot->head = head;
      slot->size = name.size();
      slot->locale = &resolved;
    }
    return resolved;
  }
};
thread_local NameCache name_cache;

const engine::ResolvedLocale& resolved_by_name(std::string_view locale) {
  if (locale.empty()) {
    // The current locale: its name is read on every call, since load_locale may change it.
    engine::ensure_locale_data();
    locale = locale_record().locale();
  }
  return name_cache.get(locale);
}

const engine::CharMaps& maps_of(std::string_view locale) {
  return resolved_by_name(locale).maps;
}

[[noreturn]] void unknown_format(std::string_view name) {
  raise(ErrorCode::unknown_format, Category::user, "Unknown format name: " + std::string(name));
}

// The mask of a named format in a locale's own formats.
std::string_view named_mask(const FormatTable& formats, std::string_view name) {
  const std::optional<std::string_view> found = formats.find(name);
  if (!found) unknown_format(name);
  return *found;
}

// The masks of a named format in the locale that formats: the resolved locale of a name, or
// the current locale (empty name), whose formats are the record's. With a value, a money
// format of a pack locale takes the digits of the value's currency, and a format with a mask
// of its own for negative amounts gives it too.
engine::NamedMasks named_in(std::string_view name, std::string_view locale,
                            const engine::ResolvedLocale& resolved, const Number* value = nullptr) {
  if (!locale.empty()) {
    return value != nullptr ? engine::named_masks(resolved, name, *value)
                            : engine::NamedMasks{named_mask(resolved.data.formats, name), {}};
  }
  const FormatTable* formats = locale_record().formats();
  if (formats == nullptr) unknown_format(name);
  return {named_mask(*formats, name), {}};
}

// The masks a text stands for in the locale that formats: its named format when the text is a
// name, else the text itself.
engine::NamedMasks mask_in(std::string_view mask_or_name, std::string_view locale,
                           const engine::ResolvedLocale& resolved, const Number* value = nullptr) {
  return is_format_name(mask_or_name) ? named_in(mask_or_name, locale, resolved, value)
                                      : engine::NamedMasks{mask_or_name, {}};
}

// Formats through the masks of mask_in.
void format_through(const Number& value, const engine::NamedMasks& masks,
                    const engine::ResolvedLocale& resolved, std::string& out) {
  if (masks.negative.empty()) {
    engine::format_number_with_mask(value, recent_masks.find(masks.mask), resolved.maps, out);
  } else {
    engine::format_with_mask_text(value, masks.mask, masks.negative, resolved.maps, out);
  }
}

void format_into(std::string& out, const Number& value, std::string_view mask,
                 std::string_view locale) {
  // The locale is checked before the mask, so an unknown locale is reported first.
  const engine::CharMaps& maps = maps_of(locale);
  engine::format_number_with_mask(value, recent_masks.find(mask), maps, out);
}

// Copies an error for a caller that must not see an exception; when even the copy cannot be
// made, the code and category still arrive.
void store_error(Error& to, const Error& from) noexcept {
  try {
    to = from;
  } catch (...) {
    to = Error(from.code(), from.category(), std::string());
  }
}

// The same for a failure that is not a maskfmt::Error.
void store_error(Error& to, const char* what) noexcept {
  try {
    to = Error(ErrorCode::other, Category::script, what);
  } catch (...) {
    to = Error(ErrorCode::other, Category::script, std::string());
  }
}

constexpr std::string_view known_names[] = {"dec", "sci", "eng", "pct", "std", "acct"};

constexpr std::string_view legend_text =
    "Legend:\n"
    "[.]    decimal separator\n"
    "       switches from significant into fractional digits\n"
    "[E]    switches from fixed decimal into exponent mode\n"
    "[x]    same as E, but with user-friendly output\n"
    "[#]    optional digit\n"
    "[0]    required digit\n"
    "[1-9]  required digit + rounding\n"
    "[ ]    group (thousands) separator (space char)\n"
    "[+]    place for minus or plus sign\n"
    "[-]    place for minus sign\n"
    "[( )]  place for accounting negative sign\n"
    "[$]    single-letter currency identifier\n"
    "[$$]   standard currency identifier (may equal $)\n"
    "[$$$]  ISO currency code\n"
    "[$$$$] full currency name\n"
    "[%]    output as percent\n"
    "[%o]   output as permille\n"
    "[' ']  insert quoted string, or if empty - apostrophe\n";

}  // namespace

void engine::format_with_mask_text(const Number& value, std::string_view mask, const CharMaps& maps,
                                   std::string& out) {
  format_number_with_mask(value, recent_masks.find(mask), maps, out);
}

void engine::format_with_mask_text(const Number& value, std::string_view mask,
                                   std::string_view negative, const CharMaps& maps,
                                   std::string& out) {
  if (negative.empty()) {
    format_number_with_mask(value, recent_masks.find(mask), maps, out);
    return;
  }
  const std::shared_ptr<const MaskAnalysis> analysis = recent_masks.get(mask);
  const std::shared_ptr<const MaskAnalysis> minus = recent_masks.get(negative);
  format_number_with_mask(value, *analysis, maps, out, nullptr, minus.get());
}

bool is_format_name(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::string named_format(std::string_view name) {
  engine::ensure_locale_data();
  const FormatTable* formats = locale_record().formats();
  std::optional<std::string_view> mask;
  if (formats != nullptr) {
    mask = formats->find(FormatGroup::number, name);
    if (!mask) mask = formats->find(FormatGroup::money, name);
  }
  if (!mask)
    raise(ErrorCode::unknown_format, Category::user, "Unknown format name: " + std::string(name));
  return std::string(*mask);
}

std::string format_number_with_mask(const Number& value, std::string_view mask,
                                    std::string_view locale) {
  std::string out;
  format_into(out, value, mask, locale);
  return out;
}

void format_number_with_mask_to(std::string& out, const Number& value, std::string_view mask,
                                std::string_view locale) {
  format_into(out, value, mask, locale);
}

std::string format_named(const Number& value, std::string_view name, std::string_view locale) {
  std::string out;
  // The locale is checked before the name, so an unknown locale is reported first.
  const engine::ResolvedLocale& r = resolved_by_name(locale);
  format_through(value, named_in(name, locale, r, &value), r, out);
  return out;
}

std::string format(const Number& value, std::string_view mask_or_name, std::string_view locale) {
  std::string out;
  const engine::ResolvedLocale& r = resolved_by_name(locale);
  format_through(value, mask_in(mask_or_name, locale, r, &value), r, out);
  return out;
}

std::string mask_of(std::string_view mask_or_name, std::string_view locale) {
  const engine::ResolvedLocale& r = resolved_by_name(locale);
  return std::string(mask_in(mask_or_name, locale, r).mask);
}

std::span<const std::string_view> known() {
  return known_names;
}

std::string_view legend() {
  return legend_text;
}

Mask Mask::compile(std::string_view mask) {
  auto analysis = std::make_shared<const MaskAnalysis>(engine::analyze_mask(mask));
  if (analysis->order_error) engine::raise_mask_error(*analysis->order_error);
  return Mask(std::move(analysis));
}

std::string Mask::format(const Number& value, std::string_view locale) const {
  std::string out;
  format_to(out, value, locale);
  return out;
}

void Mask::format_to(std::string& out, const Number& value, std::string_view locale) const {
  // Only a moved-from mask has no analysis.
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  engine::format_number_with_mask(value, *analysis_, maps_of(locale), out);
}

std::string Mask::format(const Number& value, const Locale& locale) const {
  std::string out;
  format_to(out, value, locale);
  return out;
}

void Mask::format_to(std::string& out, const Number& value, const Locale& locale) const {
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  engine::format_number_with_mask(value, *analysis_, engine::resolved_of(locale).maps, out);
}

bool Mask::try_format_to(std::string& out, const Number& value, const Locale& locale,
                         Error* err) const noexcept {
  try {
    format_to(out, value, locale);
    return true;
  } catch (const Error& e) {
    if (err != nullptr) store_error(*err, e);
  } catch (const std::exception& e) {
    // Only the library's own failures, such as std::bad_alloc, end up here.
    if (err != nullptr) store_error(*err, e.what());
  } catch (...) {
    if (err != nullptr) store_error(*err, "unknown failure");
  }
  return false;
}

const std::string& Mask::text() const {
  static const std::string none;
  return analysis_ ? analysis_->mask : none;
}

std::string format_for_spec(const Number& value, std::string_view spec) {
  if (spec.empty()) {
    spec = value.is_percent() ? "pct" : value.is_money() ? "std" : "dec";
  }
  return format(value, spec);
}

}  // namespace maskfmt

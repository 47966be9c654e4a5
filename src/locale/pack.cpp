// The locale pack: its index, the lookup of tags with fallback, and the loading of a locale's
// chain of blocks (root first, the locale itself last) into a LocaleData.
#include "locale/pack.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "locale/plural_text.h"
#include "maskfmt/number.h"

#ifndef MASKFMT_PACK_BUILD_PATH
#define MASKFMT_PACK_BUILD_PATH ""
#endif
#ifndef MASKFMT_PACK_INSTALL_PATH
#define MASKFMT_PACK_INSTALL_PATH ""
#endif

namespace maskfmt {

namespace {

constexpr std::string_view kMagic = "maskfmt-locale-pack 1 cldr ";
constexpr std::string_view kSupplemental = "+supplemental";

[[noreturn]] void bad_pack(const std::string& path, const std::string& why) {
  raise(ErrorCode::unknown_locale, Category::user, "Locale pack " + path + " is damaged: " + why);
}

// The tab-separated fields of a line.
std::vector<std::string_view> fields_of(std::string_view line, char sep = '\t') {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(sep, start);
    out.push_back(line.substr(start, at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

template <typename F>
void for_each_line(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) f(text.substr(start, end - start));
    start = end + 1;
  }
}

int small_int(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > 100000) return -1;
    value = value * 10 + (c - '0');
  }
  return text.empty() ? -1 : value;
}

bool file_exists(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

// The directory of the running program, from /proc/self/exe; empty when unknown.
std::string program_dir() {
  std::array<char, 4096> buffer{};
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

std::string find_pack_file() {
  if (const char* env = std::getenv("MASKFMT_LOCALE_PACK"); env != nullptr && *env != '\0') {
    return env;  // an explicit choice, used even when it turns out unreadable
  }
  const std::string dir = program_dir();
  const std::string candidates[] = {
      dir.empty() ? std::string() : dir + "/../share/maskfmt/locales.pack",
      MASKFMT_PACK_BUILD_PATH,
      MASKFMT_PACK_INSTALL_PATH,
  };
  for (const std::string& path : candidates) {
    if (file_exists(path)) return path;
  }
  return {};
}

// Currency text keys of the pack in CurrencyKey order from "name" on; symbol and narrow first.
constexpr std::array<std::string_view, 8> kCurrencyFields = {"symbol", "narrow", "name", "zero",
                                                             "one",    "two",    "few",  "many"};

// The data of a locale while its chain of blocks is applied: views into the blocks, which the
// loader keeps until the data is built. Keys are exact (the pack writes them one way).
struct Accumulated {
  std::unordered_map<std::string_view, std::string_view> scalars;  // ns native finance ...
  std::unordered_map<std::string, std::string_view> symbols;       // "latn\tdecimal" → ","
  std::unordered_map<std::string, std::string_view> masks;         // "latn\tstd" → "$$# ##0.00"
  // The masks of negative amounts where CLDR's negative pattern needs one: "latn\tstd" →
  // "$$-# ##0.00" (de-CH); empty where a locale drops its parent's.
  std::unordered_map<std::string, std::string_view> negatives;
  // code → symbol narrow name zero one two few many other (empty: absent)
  std::unordered_map<std::string_view, std::array<std::string_view, 9>> currencies;
  // code → pattern (a mask, "-" or empty for none), negative mask, decimal and group
  // separators of amounts in the currency, where CLDR gives the currency a pattern of its own
  std::unordered_map<std::string_view, std::array<std::string_view, 4>> overrides;
  std::vector<std::pair<std::string_view, std::string_view>> plural;
};

// Splits a line into at most N tab-separated fields; the last one takes the rest. Returns the
// number of fields.
template <std::size_t N>
std::size_t split(std::string_view line, std::array<std::string_view, N>& f) {
  std::size_t n = 0, start = 0;
  while (n + 1 < N) {
    const std::size_t at = line.find('\t', start);
    if (at == std::string_view::npos) break;
    f[n++] = line.substr(start, at - start);
    start = at + 1;
  }
  f[n++] = line.substr(start);
  return n;
}

void apply_block(Accumulated& acc, std::string_view block, const std::string& path) {
  bool plural_replaced = false;
  for_each_line(block, [&](std::string_view line) {
    std::array<std::string_view, 4> f;
    const std::size_t n = split(line, f);
    const std::string_view kind = f[0];
    if (kind == "c" && n == 4 &&
        (f[2] == "pattern" || f[2] == "negative" || f[2] == "decimal" || f[2] == "group")) {
      acc.overrides[f[1]][f[2] == "pattern"    ? 0
                          : f[2] == "negative" ? 1
                          : f[2] == "decimal"  ? 2
                                               : 3] = f[3];
    } else if (kind == "c" && n == 4) {
      std::size_t slot = 8;  // other
      for (std::size_t k = 0; k < kCurrencyFields.size(); ++k) {
        if (f[2] == kCurrencyFields[k]) slot = k;
      }
      if (slot == 8 && f[2] != "other") return;
      acc.currencies[f[1]][slot] = f[3];
    } else if (kind == "s" && n == 4) {
      acc.symbols[std::string(f[1]) + '\t' + std::string(f[2])] = f[3];
    } else if (kind == "m" && n == 4) {
      acc.masks[std::string(f[1]) + '\t' + std::string(f[2])] = f[3];
    } else if (kind == "n" && n == 4) {
      acc.negatives[std::string(f[1]) + '\t' + std::string(f[2])] = f[3];
    } else if (kind == "p" && n == 3) {
      if (!plural_replaced) acc.plural.clear();
      plural_replaced = true;
      acc.plural.emplace_back(f[1], f[2]);
    } else if (n == 2) {
      acc.scalars[kind] = f[1];
    } else {
      bad_pack(path, "unreadable line \"" + std::string(line) + "\"");
    }
  });
}

// The generated tables a pack locale owns: its currency texts and plural rules. LocaleData
// points into them and keeps them alive.
struct PackStorage {
  OwnedCurrencyNames currencies;
  PluralRuleSet plural;
};

// A money mask with the fraction of a currency: the run of "0" after the point becomes
// `digits` figures, the last of them the rounding increment when there is one ("# ##0.05").
std::string with_fraction(std::string_view mask, int digits, int rounding) {
  if (digits < 0 || digits > 9) digits = 2;  // a damaged fraction line
  const std::size_t point = mask.find('.');
  if (point == std::string_view::npos) return std::string(mask);
  std::size_t end = point + 1;
  while (end < mask.size() && mask[end] == '0') ++end;
  std::string figures(static_cast<std::size_t>(digits), '0');
  if (rounding > 0 && digits > 0) {
    // An increment of 5 or 50 units of the last place: "05" for 0.05, "50" for 0.50.
    const std::string inc = std::to_string(rounding);
    if (inc.size() <= figures.size()) figures.replace(figures.size() - inc.size(), inc.size(), inc);
  }
  return std::string(mask.substr(0, point + 1)) + figures + std::string(mask.substr(end));
}

}  // namespace

void OwnedCurrencyNames::build(std::vector<CurrencyTexts> rows) {
  // By code, the rows of one code in their order: indices sorted with the order as the last key.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
    return rows[a].code != rows[b].code ? rows[a].code < rows[b].code : a < b;
  });
  std::vector<CurrencyTexts> sorted;
  sorted.reserve(rows.size());
  for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
  std::unordered_map<std::string_view, std::uint16_t> ids;
  const auto id_of = [&](std::string_view text) -> std::uint16_t {
    if (text.empty()) return 0;
    const auto [it, added] = ids.emplace(text, 0);
    if (added) {
      if (strings_.size() >= 0xFFFE)
        raise(ErrorCode::bad_argument, Category::user, "Too many currency texts in one locale");
      strings_.emplace_back(text);
      it->second = static_cast<std::uint16_t>(strings_.size());
    }
    return it->second;
  };
  entries_.clear();
  entries_.reserve(rows.size());
  for (const CurrencyTexts& row : rows) {
    if (!entries_.empty() && entries_.back().code() == row.code) continue;  // first wins
    CurrencyEntry entry{};
    std::copy(row.code.begin(), row.code.end(), entry.code_);
    for (std::size_t k = 0; k < currency_key_count; ++k) entry.values_[k] = id_of(row.values[k]);
    entries_.push_back(entry);
  }
  views_.assign(strings_.begin(), strings_.end());
  for (CurrencyEntry& entry : entries_) entry.pool_ = views_.data();
  names_ = CurrencyNames(entries_.data(), entries_.size());
}

LocalePack::LocalePack(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) raise(ErrorCode::unknown_locale, Category::user, "Cannot open locale pack " + path_);
  std::string line;
  if (!std::getline(in, line) || !line.starts_with(kMagic)) bad_pack(path_, "no pack header");
  release_ = line.substr(kMagic.size());
  if (!std::getline(in, line)) bad_pack(path_, "no index");
  const int count = small_int(line);
  if (count <= 0) bad_pack(path_, "bad index size");
  entries_.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (!std::getline(in, line)) bad_pack(path_, "index ends early");
    // tag parent offset size own name (the name may hold spaces)
    std::vector<std::string_view> f = fields_of(line, ' ');
    if (f.size() < 6) bad_pack(path_, "bad index line \"" + line + "\"");
    const std::size_t name_at = static_cast<std::size_t>(f[5].data() - line.data());
    Entry e;
    e.tag = std::string(f[0]);
    e.parent = f[1] == "-" ? std::string() : std::string(f[1]);
    e.offset = std::stoull(std::string(f[2]));
    e.size = std::stoull(std::string(f[3]));
    e.own = f[4] == "1";
    e.name = line.substr(name_at);
    index_.emplace(e.tag, entries_.size());
    entries_.push_back(std::move(e));
  }
  body_ = static_cast<std::size_t>(in.tellg());
  const Entry* sup = entry(kSupplemental);
  if (sup == nullptr) bad_pack(path_, "no supplemental block");
  for_each_line(read_block(*sup), [&](std::string_view l) {
    const std::vector<std::string_view> f = fields_of(l);
    if (f[0] == "f" && f.size() == 6) {
      CurrencyFraction fr{small_int(f[2]), small_int(f[3]), small_int(f[4]), small_int(f[5])};
      fractions_.emplace(std::string(f[1]), fr);
    } else if (f[0] == "l" && f.size() == 3) {
      likely_.emplace(std::string(f[1]), std::string(f[2]));
    } else if (f[0] == "a" && f.size() == 3) {
      aliases_.emplace(std::string(f[1]), std::string(f[2]));
    } else if (f[0] == "z" && f.size() == 2) {
      for (const std::string_view range : fields_of(f[1], ' ')) {
        const std::size_t dash = range.find('-');
        if (dash == std::string_view::npos) continue;
        const auto hex = [](std::string_view t) {
          return static_cast<char32_t>(std::stoul(std::string(t), nullptr, 16));
        };
        symbol_ranges_.emplace_back(hex(range.substr(0, dash)), hex(range.substr(dash + 1)));
      }
    }
  });
}

bool LocalePack::symbol_or_space(char32_t cp) const {
  const auto it = std::upper_bound(symbol_ranges_.begin(), symbol_ranges_.end(), cp,
                                   [](char32_t c, const auto& r) { return c < r.first; });
  return it != symbol_ranges_.begin() && cp <= std::prev(it)->second;
}

std::string money_mask_with_digits(std::string_view base, std::string_view code, bool cash) {
  const LocalePack* pack = LocalePack::instance();
  const CurrencyFraction fr = pack != nullptr ? pack->fraction(code) : CurrencyFraction{};
  return cash ? with_fraction(base, fr.cash_digits, fr.cash_rounding)
              : with_fraction(base, fr.digits, fr.rounding);
}

const LocalePack* LocalePack::instance() {
  static const std::unique_ptr<LocalePack> pack = []() -> std::unique_ptr<LocalePack> {
    const std::string path = find_pack_file();
    if (path.empty()) return nullptr;
    return std::make_unique<LocalePack>(path);
  }();
  return pack.get();
}

const LocalePack::Entry* LocalePack::entry(std::string_view tag) const {
  const auto it = index_.find(tag);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::string LocalePack::read_block(const Entry& e) const {
  std::ifstream in(path_, std::ios::binary);
  return read_block(in, e);
}

std::string LocalePack::read_block(std::ifstream& in, const Entry& e) const {
  std::string text(e.size, '\0');
  in.seekg(static_cast<std::streamoff>(body_ + e.offset));
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(e.size)))
    bad_pack(path_, "block of " + e.tag + " cannot be read");
  return text;
}

std::string_view LocalePack::find(std::string_view tag) const {
  const Entry* e = entry(tag);
  if (e == nullptr || e->tag == kSupplemental || e->parent.empty()) return {};
  return e->tag;
}

bool LocalePack::has_own_data(std::string_view tag) const {
  const Entry* e = entry(tag);
  return e != nullptr && e->own;
}

std::string_view LocalePack::likely(std::string_view tag) const {
  const auto it = likely_.find(tag);
  return it == likely_.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view LocalePack::language_alias(std::string_view language) const {
  const auto it = aliases_.find(language);
  return it == aliases_.end() ? std::string_view() : std::string_view(it->second);
}

std::vector<std::string_view> LocalePack::tags() const {
  std::vector<std::string_view> out;
  for (const Entry& e : entries_) {
    if (!e.parent.empty()) out.emplace_back(e.tag);
  }
  return out;
}

std::vector<LocalePack::Listed> LocalePack::listing() const {
  std::vector<Listed> out;
  for (const Entry& e : entries_) {
    if (!e.parent.empty()) out.push_back({e.tag, e.name});
  }
  return out;
}

CurrencyFraction LocalePack::fraction(std::string_view code) const {
  auto it = fractions_.find(code);
  if (it == fractions_.end()) it = fractions_.find("DEFAULT");
  return it == fractions_.end() ? CurrencyFraction{} : it->second;
}

LocaleData LocalePack::load(std::string_view tag) const {
  const Entry* e = entry(tag);
  if (e == nullptr || e->parent.empty()) {
    raise(ErrorCode::unknown_locale, Category::user,
          "Locale " + std::string(tag) + " is not in the locale pack");
  }
  std::vector<const Entry*> chain;
  for (const Entry* at = e; at != nullptr; at = at->parent.empty() ? nullptr : entry(at->parent)) {
    if (chain.size() > 16) bad_pack(path_, "parent chain of " + e->tag + " does not end");
    chain.push_back(at);
  }
  // The blocks stay in memory until the data is built: the accumulated values are views.
  std::vector<std::string> blocks;
  blocks.reserve(chain.size());
  {
    std::ifstream in(path_, std::ios::binary);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) blocks.push_back(read_block(in, **it));
  }
  Accumulated acc;
  for (const std::string& block : blocks) apply_block(acc, block, path_);

  const auto scalar = [&](std::string_view key, std::string_view fallback) {
    const auto it = acc.scalars.find(key);
    return std::string(it == acc.scalars.end() ? fallback : it->second);
  };
  LocaleData d;
  d.key = e->tag;
  d.lang_name = scalar("name", e->tag);
  d.numbering_system = scalar("ns", "latn");
  d.currency = scalar("currency", "XXX");
  const NumberingSystems& systems = builtin_numbering_systems();
  d.digits = systems.find(d.numbering_system);
  const std::string finance = scalar("finance", "");
  d.fin_digits = finance.empty() ? systems.finance(d.numbering_system) : systems.find(finance);

  // A numbering system without values of its own takes those of latn, as root's aliases say.
  const auto lookup = [&](const std::unordered_map<std::string, std::string_view>& table,
                          std::string_view key) -> std::optional<std::string> {
    for (const std::string& system : {d.numbering_system, std::string("latn")}) {
      const auto it = table.find(system + '\t' + std::string(key));
      if (it != table.end()) return std::string(it->second);
    }
    return std::nullopt;
  };
  for (std::size_t k = 0; k < symbol_key_count; ++k) {
    const auto key = static_cast<SymbolKey>(k);
    std::optional<std::string> value = lookup(acc.symbols, symbol_key_name(key));
    if (!value) value = key == SymbolKey::list ? ";" : key == SymbolKey::time_separator ? ":" : "";
    d.symbols.set(key, std::move(*value));
  }

  d.currency_decimal = lookup(acc.symbols, "currencyDecimal").value_or("");
  d.currency_group = lookup(acc.symbols, "currencyGroup").value_or("");

  const CurrencyFraction fr = fraction(d.currency);
  const std::string mingroup = scalar("mingroup", "1");
  d.min_grouping = std::clamp(small_int(mingroup), 1, 4);
  d.signed_zero = true;
  d.unnamed_currency_code = true;
  d.currency_spacing = scalar("spacing", "");
  // A currency with a pattern of its own (pt-CV's CVE: "#,##0.00 ¤" with "$" as its decimal
  // sign) is written through that pattern and its separators in every money format, and the
  // locale's own currency's pattern and separators stand for those of every other currency:
  // pt-CV writes EUR as 12 345$50 €, en-DE (EUR "¤#,##0.00") USD as US$12,345.50.
  const auto own = acc.overrides.find(d.currency);
  const bool own_override =
      own != acc.overrides.end() && !own->second[0].empty() && own->second[0] != "-";
  if (own_override) {
    d.currency_decimal = std::string(own->second[2]);
    d.currency_group = std::string(own->second[3]);
  }
  const std::string money_decimal = !d.currency_decimal.empty()
                                        ? d.currency_decimal
                                        : std::string(d.symbols.get(SymbolKey::decimal));
  const std::string money_group =
      !d.currency_group.empty() ? d.currency_group : std::string(d.symbols.get(SymbolKey::group));
  for (const auto& [code, o] : acc.overrides) {
    if (o[0].empty() || o[0] == "-" || code == d.currency) continue;
    if (o[2] != money_decimal || o[3] != money_group)
      d.currency_separators.push_back({std::string(code), std::string(o[2]), std::string(o[3])});
    d.currency_patterns.push_back({std::string(code), with_fraction(o[0], 0, 0),
                                   o[1].empty() ? std::string() : with_fraction(o[1], 0, 0)});
  }
  std::sort(d.currency_separators.begin(), d.currency_separators.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  std::sort(d.currency_patterns.begin(), d.currency_patterns.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  // A pattern and its negative mask, from the first numbering system that has the pattern.
  struct Pattern {
    std::string mask, negative;
  };
  const auto pattern = [&](std::string_view key, std::string_view fallback) -> Pattern {
    for (const std::string& system : {d.numbering_system, std::string("latn")}) {
      std::string at = system + '\t' + std::string(key);
      auto it = acc.masks.find(at);
      if (it == acc.masks.end()) continue;
      // "=std": the standard format of the same numbering system (root's accounting format of
      // arab digits), as the locale resolves it.
      if (it->second == "=std") {
        at = system + "\tstd";
        it = acc.masks.find(at);
        if (it == acc.masks.end()) continue;
      }
      const auto neg = acc.negatives.find(at);
      return {std::string(it->second),
              neg == acc.negatives.end() ? std::string() : std::string(neg->second)};
    }
    return {std::string(fallback), {}};
  };
  const Pattern dec = pattern("dec", "# ##0.###");
  const Pattern pct = pattern("pct", "# ##0.%");
  Pattern std_mask = pattern("std", "$$# ##0.00");
  Pattern acct = pattern("acct", "");
  if (acct.mask.empty()) acct = std_mask;
  if (own_override) {
    std_mask = {std::string(own->second[0]), std::string(own->second[1])};
    acct = std_mask;
  }
  d.formats.set(FormatGroup::number, "dec", dec.mask);
  d.formats.set(FormatGroup::number, "sci", "0.##############E0");
  d.formats.set(FormatGroup::number, "eng", "0.##############E3");
  d.formats.set(FormatGroup::number, "pct", pct.mask);
  // A money mask with the currency's fraction, and its negative mask the same way.
  const auto money = [&](std::string_view name, const Pattern& p, int digits, int rounding) {
    d.formats.set(FormatGroup::money, std::string(name), with_fraction(p.mask, digits, rounding));
    if (!p.negative.empty())
      d.negative_formats.emplace_back(name, with_fraction(p.negative, digits, rounding));
    d.money_bases.push_back({std::string(name), with_fraction(p.mask, 0, 0),
                             p.negative.empty() ? std::string() : with_fraction(p.negative, 0, 0)});
  };
  if (!dec.negative.empty()) d.negative_formats.emplace_back("dec", dec.negative);
  if (!pct.negative.empty()) d.negative_formats.emplace_back("pct", pct.negative);
  money("acct", acct, fr.digits, fr.rounding);
  money("std", std_mask, fr.digits, fr.rounding);
  if (fr.cash_digits != fr.digits || fr.cash_rounding != fr.rounding)
    money("cash", std_mask, fr.cash_digits, fr.cash_rounding);

  auto storage = std::make_shared<PackStorage>();
  std::vector<CurrencyTexts> rows;
  rows.reserve(acc.currencies.size());
  for (const auto& [code, texts] : acc.currencies) {
    if (code.size() != 3) continue;
    CurrencyTexts row{code, {}};
    // char: the narrow symbol, else the symbol; std: the symbol, else the narrow one.
    const std::string_view symbol = texts[0];
    const std::string_view narrow = texts[1];
    row.values[static_cast<std::size_t>(CurrencyKey::char_)] = narrow.empty() ? symbol : narrow;
    row.values[static_cast<std::size_t>(CurrencyKey::std_)] = symbol.empty() ? narrow : symbol;
    for (std::size_t k = 2; k < texts.size(); ++k) {
      row.values[static_cast<std::size_t>(CurrencyKey::name) + k - 2] = texts[k];
    }
    rows.push_back(row);
  }
  storage->currencies.build(std::move(rows));

  for (const auto& [category, rule] : acc.plural) {
    const std::optional<Plural> p = plural_of(category);
    if (!p) bad_pack(path_, "unknown plural category " + std::string(category));
    try {
      storage->plural.add(*p, rule);
    } catch (const std::invalid_argument& err) {
      bad_pack(path_, "plural rule of " + e->tag + ": " + err.what());
    }
  }
  d.currency_names = &storage->currencies.names();
  d.plural_rules = &storage->plural;
  d.storage = std::move(storage);
  return d;
}

// ---------------------------------------------------------------------------------------------
// Resolution

const std::vector<std::string_view>& available_locale_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out = builtin_locales().keys();
    if (const LocalePack* pack = LocalePack::instance()) {
      for (const std::string_view tag : pack->tags()) {
        if (builtin_locales().find(tag) == nullptr && key_equal(resolve_locale_tag(tag), tag))
          out.push_back(tag);
      }
    }
    return out;
  }();
  return names;
}

std::string resolve_locale_tag(std::string_view name) {
  const LocalePack* pack = LocalePack::instance();
  if (pack == nullptr || name.empty()) return resolve_locale_key(name);
  // Names the built-in resolution handles exactly (keys, "C", "POSIX", testing) stay built-in.
  std::string tag(name.substr(0, name.find_first_of(".@")));
  // A POSIX modifier that names a script goes after the language: sr_RS@latin → sr-Latn-RS.
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    std::string_view modifier = name.substr(at + 1);
    modifier = modifier.substr(0, modifier.find('.'));
    static constexpr std::pair<std::string_view, std::string_view> scripts[] = {
        {"latin", "Latn"}, {"cyrillic", "Cyrl"}, {"devanagari", "Deva"}, {"arabic", "Arab"}};
    for (const auto& [word, script] : scripts) {
      if (key_equal(modifier, word)) {
        const std::size_t end = tag.find_first_of("_-");
        tag.insert(end == std::string::npos ? tag.size() : end, "-" + std::string(script));
      }
    }
  }
  if (key_equal(tag, "C") || key_equal(tag, "POSIX") || key_equal(tag, "testing") ||
      builtin_locales().find(tag) != nullptr) {
    return resolve_locale_key(name);
  }
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  // A deprecated language code becomes its replacement ("iw-IL" → "he-IL").
  const std::string language = tag.substr(0, tag.find('-'));
  if (const std::string_view alias = pack->language_alias(language); !alias.empty()) {
    tag = std::string(alias) + tag.substr(language.size());
  }
  // A language-region tag with a likely script different from the language's own
  // ("zh-TW" → "zh-Hant-TW") is looked up in its likely form.
  if (const std::string_view full = pack->likely(tag); !full.empty()) tag = std::string(full);

  // Lookup fallback as for the built-in keys: drop the last subtag (with a single-letter
  // extension marker that would end the tag) until a locale matches. A pack locale with no data
  // of its own (de-DE) defers to its parent, so that it meets a built-in locale on the way;
  // the most specific one is kept as the key when the parent is a pack locale (pt-BR).
  std::string first_inheriting;
  while (!tag.empty()) {
    if (const LocaleEntry* builtin = builtin_locales().find(tag)) return builtin->key;
    const std::string_view found = pack->find(tag);
    if (!found.empty()) {
      if (pack->has_own_data(found)) {
        return first_inheriting.empty() ? std::string(found) : first_inheriting;
      }
      if (first_inheriting.empty()) first_inheriting = std::string(found);
    }
    const std::size_t dash = tag.rfind('-');
    if (dash == std::string::npos) break;
    tag.resize(dash);
    const std::size_t prev = tag.rfind('-');
    if (prev != std::string::npos && tag.size() - prev == 2) tag.resize(prev);
  }
  if (!first_inheriting.empty()) return first_inheriting;
  // No locale has the language: the built-in resolution raises its "is not supported" error.
  return resolve_locale_key(name);
}

}  // namespace maskfmt

// The locale data behind the public locale API: the built-in numbering systems, the number
// symbols, named formats and currency names of the eight built-in locales, the cardinal plural
// rules, and the one process-wide locale record with its observers, install_locale_data and
// load_locale (declared in <maskfmt/locale.h>).
//
// Every table is keyed by short ASCII names ("en", "latn", "percentSign", "EUR") and every
// lookup ignores letter case: "percentsign" finds "percentSign", "eur" finds "EUR". An absent
// key yields none (nullptr or std::nullopt), never an error.
//
// The generated tables (numbering systems, currency names) are constant static data: lookups
// are binary searches that never allocate, and they may be read from any thread. The locale
// list is built once by install_locale_data(); after that only load_locale changes the record.
// The record itself is not synchronised: install and load locales from one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maskfmt/locale.h"

namespace maskfmt {

// ---------------------------------------------------------------------------------------------
// Case-insensitive keys

// ASCII case-insensitive equality: key_equal("percentSign", "PERCENTSIGN") → true.
bool key_equal(std::string_view a, std::string_view b);
// ASCII case-insensitive ordering (compares the lower-case forms).
int key_compare(std::string_view a, std::string_view b);
struct KeyLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return key_compare(a, b) < 0; }
};

// ---------------------------------------------------------------------------------------------
// Numbering systems

enum class NumberingKind : std::uint8_t {
  digits,       // ten digit characters for 0 to 9
  algorithmic,  // name of an algorithmic rule set, e.g. "armenian-upper"
  spellout,     // locale/SpelloutRules/rule-set, e.g. "zh/SpelloutRules/spellout-cardinal"
};

// One row of the numbering-system table.
struct NumberingSystem {
  std::string_view id;     // "latn"
  NumberingKind kind;      //
  std::string_view value;  // the ten digits as UTF-8 ("0123456789"), or the rule reference

  // The digit for d (0 to 9) as one UTF-8 character: arab digit(7) → "\u0667"; mathdbl digit(7)
  // → "\U0001D7DF". Empty for a row that is not a digits row or for d outside 0..9.
  std::string_view digit(int d) const;
};

// The 86 numbering systems, in their order of definition (adlm, ahom, arab, ... wcho).
class NumberingSystems {
 public:
  constexpr NumberingSystems(const NumberingSystem* rows, const std::uint8_t* sorted,
                             std::size_t size)
      : rows_(rows), sorted_(sorted), size_(size) {}

  // The row of an id, nullptr when absent: find("LATN")->value → "0123456789"; find("xyz") →
  // nullptr.
  const NumberingSystem* find(std::string_view id) const;
  // The finance variant: the row of id + "fin" when present, else the row of id itself.
  // finance("hans")->value → "zh/SpelloutRules/spellout-cardinal-financial"; finance("latn") →
  // latn.
  const NumberingSystem* finance(std::string_view id) const;

  std::size_t size() const { return size_; }
  const NumberingSystem* begin() const { return rows_; }
  const NumberingSystem* end() const { return rows_ + size_; }

 private:
  const NumberingSystem* rows_;
  const std::uint8_t* sorted_;  // row indexes ordered by id
  std::size_t size_;
};

// The built-in numbering-system table (constant, available without installation).
const NumberingSystems& builtin_numbering_systems();

// ---------------------------------------------------------------------------------------------
// Number symbols

// The key of a name, ignoring case: symbol_key("percentsign") → SymbolKey::percent_sign.
std::optional<SymbolKey> symbol_key(std::string_view name);
// The number symbols of one locale and numbering system.
class SymbolTable {
 public:
  SymbolTable() = default;
  explicit SymbolTable(const std::array<std::string_view, symbol_key_count>& values);

  const std::string& get(SymbolKey key) const { return values_[static_cast<std::size_t>(key)]; }
  // By name, ignoring case; none for a name that is not a symbol key.
  // find("minussign") → "-" in en.
  std::optional<std::string_view> find(std::string_view name) const;

  void set(SymbolKey key, std::string value) {
    values_[static_cast<std::size_t>(key)] = std::move(value);
  }

 private:
  std::array<std::string, symbol_key_count> values_;
};

// ---------------------------------------------------------------------------------------------
// Named formats

enum class FormatGroup : std::uint8_t {
  number,  // dec, sci, eng, percent
  money,   // std, acct
};

// The named formats (masks) of one locale and numbering system, in two groups.
class FormatTable {
 public:
  // The mask of a named format, ignoring case: the number group first, then money.
  // find("std") → "$$# ##0.00" in en; find("xyz") → none.
  std::optional<std::string_view> find(std::string_view name) const;
  // The mask of a name within one group.
  std::optional<std::string_view> find(FormatGroup group, std::string_view name) const;
  // The names and masks of a group, ordered by name (ignoring case).
  const std::map<std::string, std::string, KeyLess>& group(FormatGroup group) const {
    return group == FormatGroup::number ? number_ : money_;
  }

  // Adds or replaces a named format.
  void set(FormatGroup group, std::string name, std::string mask);

 private:
  std::map<std::string, std::string, KeyLess> number_;
  std::map<std::string, std::string, KeyLess> money_;
};

// The data of a locale for one numbering system.
struct SystemTables {
  SymbolTable symbols;
  FormatTable formats;
};

// ---------------------------------------------------------------------------------------------
// Plural categories and rules

enum class Plural : std::uint8_t { zero, one, two, few, many, other };
inline constexpr std::size_t plural_count = 6;

// plural_name(Plural::few) → "few".
std::string_view plural_name(Plural category);
// plural_of("FEW") → Plural::few; none for any other name.
std::optional<Plural> plural_of(std::string_view name);

// The CLDR plural operands. All are real numbers; w, f and t are absent (no rule reads them).
struct PluralOperands {
  double n = 0;  // absolute value of the number
  double i = 0;  // n rounded down to a whole number
  double v = 0;  // number of visible fraction digits
  std::optional<double> w, f, t;
  double c = 0;  // exponent shown (0 without exponent)
  double e = 0;  // same as c
};

// Builds the operands the engine supplies: n = |number|, i = floor(n), v = fraction digits
// shown, c = e = exponent shown. operands_of(-2.5, 1) → {n 2.5, i 2, v 1, c 0, e 0}.
PluralOperands operands_of(double number, int visible_fraction_digits, int exponent = 0);

using PluralRule = Plural (*)(const PluralOperands&);

// Language key to plural rule.
class PluralRules {
 public:
  struct Row {
    std::string_view language;
    PluralRule rule;
  };
  constexpr PluralRules(const Row* rows, std::size_t size) : rows_(rows), size_(size) {}

  // The rule of a language, ignoring case; nullptr when there is none (quv, xx).
  PluralRule find(std::string_view language) const;
  std::size_t size() const { return size_; }
  const Row* begin() const { return rows_; }
  const Row* end() const { return rows_ + size_; }

 private:
  const Row* rows_;  // ordered by language
  std::size_t size_;
};

// The cardinal rules of en, de, fr, es, ru, zh, ar.
const PluralRules& builtin_cardinal_rules();
// The ordinal rules: an empty table.
const PluralRules& builtin_ordinal_rules();

// ---------------------------------------------------------------------------------------------
// Currency names

// The keys of a currency entry.
enum class CurrencyKey : std::uint8_t {
  char_,  // "char": narrow symbol ("$")
  std_,   // "std": standard symbol ("US$")
  name,   // "name": display name ("US Dollar")
  zero,   // the name after a number of each plural category
  one,
  two,
  few,
  many,
  other,
};
inline constexpr std::size_t currency_key_count = 9;

// currency_key_name(CurrencyKey::char_) → "char".
std::string_view currency_key_name(CurrencyKey key);
// currency_key("STD") → CurrencyKey::std_; currency_key("few") → CurrencyKey::few.
std::optional<CurrencyKey> currency_key(std::string_view name);
// The key that holds the name form of a plural category: plural_key(Plural::few) → few.
constexpr CurrencyKey plural_key(Plural category) {
  return static_cast<CurrencyKey>(static_cast<int>(CurrencyKey::zero) + static_cast<int>(category));
}

// One currency of one locale. Raw storage filled by the generated tables; use the accessors.
struct CurrencyEntry {
  char code_[3];                              // upper-case ISO 4217 code
  std::uint16_t values_[currency_key_count];  // string ids; 0 for an absent key
  // The strings of the ids (id k is pool_[k - 1]); nullptr for the built-in string pool.
  const std::string_view* pool_ = nullptr;

  std::string_view code() const { return {code_, 3}; }
  // The value of a key, none when the entry lacks it (any present value, "↑↑↑" included).
  std::optional<std::string_view> get(CurrencyKey key) const;
  // By key name, ignoring case: get("Other"); none for an unknown name.
  std::optional<std::string_view> get(std::string_view key) const;
  bool has(CurrencyKey key) const { return values_[static_cast<std::size_t>(key)] != 0; }
};

// ISO code to currency entry for one locale: a sorted constant table.
class CurrencyNames {
 public:
  constexpr CurrencyNames(const CurrencyEntry* rows, std::size_t size) : rows_(rows), size_(size) {}

  // The entry of a code, ignoring case; nullptr when the locale does not list it.
  const CurrencyEntry* find(std::string_view code) const;
  std::size_t size() const { return size_; }
  const CurrencyEntry* begin() const { return rows_; }
  const CurrencyEntry* end() const { return rows_ + size_; }

 private:
  const CurrencyEntry* rows_;  // ordered by code
  std::size_t size_;
};

// ---------------------------------------------------------------------------------------------
// Locale entries and the locale list

// One built-in locale.
struct LocaleEntry {
  std::string key;                    // "en"
  std::string_view lang_name;         // the language's own name: "English", "Deutsch"
  std::string_view numbering_system;  // default numbering system id: "latn", "arab"
  std::string_view currency;          // default currency code: "USD"; ar has "ARS"
  const CurrencyNames* currency_names = nullptr;
  // A sub-table per numbering system with data ("latn" or "arab"), keyed ignoring case.
  std::map<std::string, SystemTables, KeyLess> systems;

  // The sub-table of a numbering system, nullptr when the locale has none.
  const SystemTables* system(std::string_view id) const;
  SystemTables* system(std::string_view id);
  // The sub-table of the entry's own numbering system (always present in the built-in data).
  const SystemTables* default_system() const { return system(numbering_system); }
};

// The locale list: key to entry, enumerated in insertion order (ar de en es fr ru zh quv).
// Entries keep their address for the list's lifetime.
class LocaleList {
 public:
  // The entry of a key, ignoring case; nullptr when absent.
  const LocaleEntry* find(std::string_view key) const;
  LocaleEntry* find(std::string_view key);
  // Appends an entry (replaces the entry of an existing key in place); returns it.
  LocaleEntry& add(LocaleEntry entry);

  std::size_t size() const { return entries_.size(); }
  // Entries in list order.
  const LocaleEntry& operator[](std::size_t i) const { return *entries_[i]; }
  std::vector<std::string_view> keys() const;

 private:
  std::vector<std::unique_ptr<LocaleEntry>> entries_;  // list order
  std::map<std::string, std::size_t, KeyLess> index_;  // key → position
};

// ---------------------------------------------------------------------------------------------
// The locale record

// The fields of the locale record, for observers.
enum class LocaleField : std::uint8_t {
  locale,
  language,
  lang_name,
  numbering_system,
  currency,
  currency_names,
  symbols,
  formats,
  digits,
  fin_digits,
  list,
  numbering_systems,
  cardinal,
  ordinal,
};
inline constexpr std::size_t locale_field_count = 14;

// The system's name of a field: locale_field_name(LocaleField::fin_digits) → "fin-digits".
std::string_view locale_field_name(LocaleField field);

// The process-wide record of the current locale and of all built-in locale data. Fields that
// hold tables point to the tables of the locale entries and of numbering_systems(); nothing is
// copied. Every assignment through a setter stores the value and then calls the observers
// registered on that field, in registration order; changes made inside a table notify nobody.
class LocaleRecord {
 public:
  using Observer = std::function<void(LocaleField)>;

  LocaleRecord() = default;
  LocaleRecord(const LocaleRecord&) = delete;
  LocaleRecord& operator=(const LocaleRecord&) = delete;

  // Key of the current locale exactly as passed to load_locale ("EN" stays "EN"); empty = none.
  const std::string& locale() const { return locale_; }
  const std::string& language() const { return language_; }
  std::string_view lang_name() const { return lang_name_; }
  std::string_view numbering_system() const { return numbering_system_; }
  std::string_view currency() const { return currency_; }
  const CurrencyNames* currency_names() const { return currency_names_; }  // nullptr = empty
  const SymbolTable* symbols() const { return symbols_; }                  // nullptr = empty
  const FormatTable* formats() const { return formats_; }                  // nullptr = empty
  // The ten digits (or the rule reference) of the current numbering system and its finance
  // variant; empty = none.
  std::string_view digits() const { return digits_; }
  std::string_view fin_digits() const { return fin_digits_; }
  // The tables below are nullptr before installation.
  const LocaleList* list() const { return list_.get(); }
  LocaleList* list() { return list_.get(); }
  // The list as shared ownership, to keep it alive across calls that may replace it.
  std::shared_ptr<LocaleList> shared_list() const { return list_; }
  const NumberingSystems* numbering_systems() const { return numbering_systems_; }
  const PluralRules* cardinal() const { return cardinal_; }
  const PluralRules* ordinal() const { return ordinal_; }

  void set_locale(std::string value);
  void set_language(std::string value);
  void set_lang_name(std::string_view value);
  void set_numbering_system(std::string_view value);
  void set_currency(std::string_view value);
  void set_currency_names(const CurrencyNames* value);
  void set_symbols(const SymbolTable* value);
  void set_formats(const FormatTable* value);
  void set_digits(std::string_view value);
  void set_fin_digits(std::string_view value);
  void set_list(std::shared_ptr<LocaleList> value);
  void set_numbering_systems(const NumberingSystems* value);
  void set_cardinal(const PluralRules* value);
  void set_ordinal(const PluralRules* value);

  // Registers an observer of one field; returns an id for unobserve.
  int observe(LocaleField field, Observer observer);
  void unobserve(int id);

  // A CLDR table provided by an outer layer. Nothing in maskfmt sets it; when it is set,
  // install_locale_data() keeps the record as it is.
  std::shared_ptr<const void> cldr;

 private:
  friend void install_locale_data();
  void notify(LocaleField field);

  std::string locale_, language_;
  std::string_view lang_name_, numbering_system_, currency_;
  const CurrencyNames* currency_names_ = nullptr;
  const SymbolTable* symbols_ = nullptr;
  const FormatTable* formats_ = nullptr;
  std::string_view digits_, fin_digits_;
  std::shared_ptr<LocaleList> list_;
  const NumberingSystems* numbering_systems_ = nullptr;
  const PluralRules* cardinal_ = nullptr;
  const PluralRules* ordinal_ = nullptr;

  struct Registration {
    int id;
    LocaleField field;
    Observer observer;
  };
  std::vector<Registration> observers_;
  int next_id_ = 1;
};

// The process-wide locale record (the same object for the whole run).
LocaleRecord& locale_record();

// Installs the built-in locale data: unless the record's cldr is set, resets the record (a new
// record: observers dropped, the locale/currency fields keep their values, the tables are
// emptied), sets numbering_systems, the list of ar de en es fr ru zh, adds quv (en with an
// independent latn sub-table whose group, infinity and nan are "'", "1.#INF", "1.#NAN"), sets
// cardinal, and loads en.
void install_locale_data();

// Makes a locale of the record's list current (the script's `load-locale`): sets the record's
// fields for the locale, the key stored as passed: load_builtin_locale("EN") sets locale() and
// language() to "EN". Throws the user Error "Locale xx is not supported" (unknown_locale) for a
// key the list lacks, changing nothing. Before any installation it installs the built-in locale
// data first. load_locale (<maskfmt/locale.h>) takes this path for the keys of the list.
void load_builtin_locale(std::string_view name);

struct LocaleData;

// Makes a resolved locale current (a locale of the pack or one defined at run time): the record's
// fields refer to the tables of data, which must live until the program ends.
void load_locale_data(const LocaleData& data);

// The entry of a locale in the record's list, ignoring case; nullptr when absent or before
// installation. find_locale("de")->default_system()->symbols.get(SymbolKey::decimal) → ",".
const LocaleEntry* find_locale(std::string_view key);

}  // namespace maskfmt

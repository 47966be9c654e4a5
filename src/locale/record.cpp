// The process-wide locale record, the installation of the built-in locales and load_locale.
#include <string>
#include <utility>
#include <vector>

#include "locale/builtin.h"
#include "locale/locale_data.h"
#include "maskfmt/number.h"

namespace maskfmt {

namespace detail {
namespace {

#include "locale/data/symbols.inc"

}  // namespace

const RawSymbols* builtin_symbols(std::string_view locale) {
  for (const RawSymbols& row : kSymbolRows) {
    if (key_equal(row.locale, locale)) return &row;
  }
  return nullptr;
}

}  // namespace detail

namespace {

// What the CLDR files do not hold: each language's own name, its default currency and the
// layout of its money masks.
enum class MoneyLayout {
  symbol_first,        // "$$# ##0.00", accounting in parentheses
  symbol_last,         // "# ##0.00 $$" with a no-break space; accounting equals std
  symbol_last_parens,  // "# ##0.00 $$" with a no-break space; accounting in parentheses
};

// The percent format `pct`: the locale's CLDR 40 percent pattern ("#,##0%", or "#,##0\u00A0%"
// with a no-break space before the sign) in the mask language. "# ##0." groups the whole digits
// and shows no fraction ("# ##0" without the point would count one significant digit).
enum class PercentLayout {
  sign_attached,  // "# ##0.%"
  sign_spaced,    // "# ##0.\u00A0%"
};

struct BuiltinLocale {
  std::string_view key;
  std::string_view lang_name;
  std::string_view numbering_system;
  std::string_view currency;
  MoneyLayout money;
  PercentLayout percent;
};

// List order; the window shows the locales in this order.
constexpr BuiltinLocale kBuiltinLocales[] = {
    {"ar", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "arab", "ARS", MoneyLayout::symbol_last,
     PercentLayout::sign_attached},
    {"de", "Deutsch", "latn", "EUR", MoneyLayout::symbol_last, PercentLayout::sign_spaced},
    {"en", "English", "latn", "USD", MoneyLayout::symbol_first, PercentLayout::sign_attached},
    {"es", "espa\u00F1ol", "latn", "EUR", MoneyLayout::symbol_last, PercentLayout::sign_spaced},
    {"fr", "fran\u00E7ais", "latn", "EUR", MoneyLayout::symbol_last_parens,
     PercentLayout::sign_spaced},
    {"ru", "\u0440\u0443\u0441\u0441\u043A\u0438\u0439", "latn", "RUB", MoneyLayout::symbol_last,
     PercentLayout::sign_spaced},
    {"zh", "\u4E2D\u6587", "latn", "CNY", MoneyLayout::symbol_first, PercentLayout::sign_attached},
};

// The masks between the amount and a trailing currency use U+00A0 NO-BREAK SPACE, which the
// mask language keeps as text, unlike the space that stands for a group separator.
constexpr std::string_view kMoneyAfter = "# ##0.00\u00A0$$";
constexpr std::string_view kMoneyBefore = "$$# ##0.00";

// "(" mask ")": the accounting form that shows a negative amount in parentheses.
std::string parenthesized(std::string_view mask) {
  std::string out;
  out.reserve(mask.size() + 2);
  out.push_back('(');
  out.append(mask);
  out.push_back(')');
  return out;
}

FormatTable formats_for(MoneyLayout layout, PercentLayout percent) {
  FormatTable formats;
  formats.set(FormatGroup::number, "dec", "# ##0.###");
  formats.set(FormatGroup::number, "sci", "0.##############E0");
  formats.set(FormatGroup::number, "eng", "0.##############E3");
  // `percent` stays the empty mask of the locale tables; `pct` is the usable percent format.
  formats.set(FormatGroup::number, "percent", "");
  formats.set(FormatGroup::number, "pct",
              percent == PercentLayout::sign_spaced ? "# ##0.\u00A0%" : "# ##0.%");
  switch (layout) {
    case MoneyLayout::symbol_first:
      formats.set(FormatGroup::money, "std", std::string(kMoneyBefore));
      formats.set(FormatGroup::money, "acct", parenthesized(kMoneyBefore));
      break;
    case MoneyLayout::symbol_last:
      formats.set(FormatGroup::money, "std", std::string(kMoneyAfter));
      formats.set(FormatGroup::money, "acct", std::string(kMoneyAfter));
      break;
    case MoneyLayout::symbol_last_parens:
      formats.set(FormatGroup::money, "std", std::string(kMoneyAfter));
      formats.set(FormatGroup::money, "acct", parenthesized(kMoneyAfter));
      break;
  }
  return formats;
}

LocaleEntry builtin_entry(const BuiltinLocale& locale) {
  LocaleEntry entry;
  entry.key = std::string(locale.key);
  entry.lang_name = locale.lang_name;
  entry.numbering_system = locale.numbering_system;
  entry.currency = locale.currency;
  entry.currency_names = detail::builtin_currency_names(locale.key);
  const detail::RawSymbols* symbols = detail::builtin_symbols(locale.key);
  SystemTables tables{symbols ? SymbolTable(symbols->values) : SymbolTable(),
                      formats_for(locale.money, locale.percent)};
  entry.systems.emplace(std::string(locale.numbering_system), std::move(tables));
  return entry;
}

// The list of the seven built-in locales, then quv: en with an independent latn sub-table in
// which three symbols differ. The other fields are en's own, including its currency table.
std::shared_ptr<LocaleList> builtin_list() {
  auto list = std::make_shared<LocaleList>();
  for (const BuiltinLocale& locale : kBuiltinLocales) list->add(builtin_entry(locale));
  return list;
}

void add_quv(LocaleList& list) {
  const LocaleEntry* en = list.find("en");
  if (en == nullptr) return;
  LocaleEntry quv = *en;  // the sub-tables are held by value: this copy is deep
  quv.key = "quv";
  if (SystemTables* latn = quv.system("latn")) {
    latn->symbols.set(SymbolKey::group, "'");
    latn->symbols.set(SymbolKey::infinity, "1.#INF");
    latn->symbols.set(SymbolKey::nan, "1.#NAN");
  }
  list.add(std::move(quv));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Locale data

LocaleData locale_data_of(const LocaleEntry& entry) {
  LocaleData d;
  d.key = entry.key;
  d.lang_name = std::string(entry.lang_name);
  d.numbering_system = std::string(entry.numbering_system);
  d.currency = std::string(entry.currency);
  const NumberingSystems& systems = builtin_numbering_systems();
  d.digits = systems.find(entry.numbering_system);
  d.fin_digits = systems.finance(entry.numbering_system);
  if (const SystemTables* tables = entry.default_system()) {
    d.symbols = tables->symbols;
    d.formats = tables->formats;
  }
  d.currency_names = entry.currency_names;
  d.plural = builtin_cardinal_rules().find(entry.key);
  return d;
}

const LocaleList& builtin_locales() {
  static const LocaleList list = [] {
    const std::shared_ptr<LocaleList> made = builtin_list();
    add_quv(*made);
    return std::move(*made);
  }();
  return list;
}

std::optional<LocaleData> builtin_locale_data(std::string_view key) {
  const LocaleEntry* entry = builtin_locales().find(key);
  if (entry == nullptr) return std::nullopt;
  return locale_data_of(*entry);
}

// ---------------------------------------------------------------------------------------------
// LocaleRecord

void LocaleRecord::set_locale(std::string value) {
  locale_ = std::move(value);
  notify(LocaleField::locale);
}
void LocaleRecord::set_language(std::string value) {
  language_ = std::move(value);
  notify(LocaleField::language);
}
void LocaleRecord::set_lang_name(std::string_view value) {
  lang_name_ = value;
  notify(LocaleField::lang_name);
}
void LocaleRecord::set_numbering_system(std::string_view value) {
  numbering_system_ = value;
  notify(LocaleField::numbering_system);
}
void LocaleRecord::set_currency(std::string_view value) {
  currency_ = value;
  notify(LocaleField::currency);
}
void LocaleRecord::set_currency_names(const CurrencyNames* value) {
  currency_names_ = value;
  notify(LocaleField::currency_names);
}
void LocaleRecord::set_symbols(const SymbolTable* value) {
  symbols_ = value;
  notify(LocaleField::symbols);
}
void LocaleRecord::set_formats(const FormatTable* value) {
  formats_ = value;
  notify(LocaleField::formats);
}
void LocaleRecord::set_digits(std::string_view value) {
  digits_ = value;
  notify(LocaleField::digits);
}
void LocaleRecord::set_fin_digits(std::string_view value) {
  fin_digits_ = value;
  notify(LocaleField::fin_digits);
}
void LocaleRecord::set_list(std::shared_ptr<LocaleList> value) {
  list_ = std::move(value);
  notify(LocaleField::list);
}
void LocaleRecord::set_numbering_systems(const NumberingSystems* value) {
  numbering_systems_ = value;
  notify(LocaleField::numbering_systems);
}
void LocaleRecord::set_cardinal(const PluralRules* value) {
  cardinal_ = value;
  notify(LocaleField::cardinal);
}
void LocaleRecord::set_ordinal(const PluralRules* value) {
  ordinal_ = value;
  notify(LocaleField::ordinal);
}

int LocaleRecord::observe(LocaleField field, Observer observer) {
  const int id = next_id_++;
  observers_.push_back(Registration{id, field, std::move(observer)});
  return id;
}

void LocaleRecord::unobserve(int id) {
  std::erase_if(observers_, [id](const Registration& r) { return r.id == id; });
}

void LocaleRecord::notify(LocaleField field) {
  // A snapshot, so that an observer may register or remove observers while it runs.
  std::vector<Observer> due;
  for (const Registration& r : observers_) {
    if (r.field == field) due.push_back(r.observer);
  }
  for (const Observer& observer : due) observer(field);
}

LocaleRecord& locale_record() {
  static LocaleRecord record;
  return record;
}

// ---------------------------------------------------------------------------------------------
// Installation and loading

void install_locale_data() {
  LocaleRecord& record = locale_record();
  if (record.cldr) return;  // data provided by an outer layer stays in place

  // A new record: the current-locale fields keep their values, the tables start empty and no
  // observer of the previous record is carried over.
  record.observers_.clear();
  record.lang_name_ = {};
  // The previous list stays alive: tables cached by a reader (character maps, say) keep
  // pointing at valid entries. Installation runs once per program, so this costs nothing.
  static std::vector<std::shared_ptr<LocaleList>> retired;
  if (record.list_) retired.push_back(std::move(record.list_));
  record.list_.reset();
  record.numbering_systems_ = nullptr;
  record.cardinal_ = nullptr;
  record.ordinal_ = &builtin_ordinal_rules();
  record.digits_ = {};
  record.fin_digits_ = {};
  record.symbols_ = nullptr;
  record.formats_ = nullptr;

  record.set_numbering_systems(&builtin_numbering_systems());
  std::shared_ptr<LocaleList> list = builtin_list();
  record.set_list(list);
  add_quv(*list);  // a change inside the list: nobody is notified
  record.set_cardinal(&builtin_cardinal_rules());
  load_builtin_locale("en");
}

void load_builtin_locale(std::string_view name) {
  LocaleRecord& record = locale_record();
  // A program that uses the library without the start-up sequence has installed nothing yet.
  if (record.list() == nullptr && !record.cldr) install_locale_data();
  // Keeps the entry alive even if an observer replaces the list.
  const std::shared_ptr<LocaleList> list = record.shared_list();
  const LocaleEntry* entry = list ? list->find(name) : nullptr;
  if (entry == nullptr) {
    std::string message = "Locale ";
    message.append(name);
    message.append(" is not supported");
    raise(ErrorCode::unknown_locale, Category::user, std::move(message));
  }

  record.set_numbering_system(entry->numbering_system);
  record.set_currency(entry->currency);
  record.set_currency_names(entry->currency_names);
  record.set_locale(std::string(name));
  record.set_language(std::string(name));
  record.set_lang_name(entry->lang_name);

  const std::string_view sys = entry->numbering_system;
  const SystemTables* tables = entry->system(sys);
  record.set_symbols(tables ? &tables->symbols : nullptr);
  record.set_formats(tables ? &tables->formats : nullptr);

  const NumberingSystems* systems = record.numbering_systems();
  const NumberingSystem* digits = systems ? systems->find(sys) : nullptr;
  record.set_digits(digits ? digits->value : std::string_view());
  const NumberingSystem* fin = systems ? systems->finance(sys) : nullptr;
  record.set_fin_digits(fin ? fin->value : std::string_view());
}

void load_locale_data(const LocaleData& data) {
  LocaleRecord& record = locale_record();
  if (record.list() == nullptr && !record.cldr) install_locale_data();
  record.set_numbering_system(data.numbering_system);
  record.set_currency(data.currency);
  record.set_currency_names(data.currency_names);
  record.set_locale(data.key);
  record.set_language(data.key);
  record.set_lang_name(data.lang_name);
  record.set_symbols(&data.symbols);
  record.set_formats(&data.formats);
  record.set_digits(data.digits != nullptr ? data.digits->value : std::string_view());
  record.set_fin_digits(data.fin_digits != nullptr ? data.fin_digits->value : std::string_view());
}

const LocaleEntry* find_locale(std::string_view key) {
  const LocaleList* list = locale_record().list();
  return list ? list->find(key) : nullptr;
}

}  // namespace maskfmt

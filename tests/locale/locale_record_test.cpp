// The locale record: state after installation, load_builtin_locale, quv, observers.
#include <string>
#include <vector>

#include "locale_test_util.h"
#include "maskfmt/number.h"

namespace maskfmt::testing {
namespace {

using Record = InstalledLocales;

// The fixture's installation leaves en current, with latn digits in both digit fields and USD as
// currency.
TEST_F(Record, AfterInstallationEnglishIsCurrent) {
  const LocaleRecord& r = record();
  EXPECT_EQ(r.locale(), "en");
  EXPECT_EQ(r.language(), "en");
  EXPECT_EQ(r.lang_name(), "English");
  EXPECT_EQ(r.numbering_system(), "latn");
  EXPECT_EQ(r.currency(), "USD");
  EXPECT_EQ(r.digits(), "0123456789");
  EXPECT_EQ(r.fin_digits(), "0123456789");
  ASSERT_NE(r.symbols(), nullptr);
  EXPECT_EQ(r.symbols()->find("decimal"), ".");
  EXPECT_EQ(r.symbols()->find("group"), ",");
  ASSERT_NE(r.formats(), nullptr);
  // find takes a format group and a key; en's money std mask puts "$$" before a space-grouped
  // amount.
  EXPECT_EQ(r.formats()->find(FormatGroup::money, "std"), "$$# ##0.00");
  ASSERT_NE(r.currency_names(), nullptr);
  EXPECT_EQ(r.currency_names()->size(), 303u);
  ASSERT_NE(r.cardinal(), nullptr);
  EXPECT_EQ(r.cardinal()->size(), 7u);
  ASSERT_NE(r.ordinal(), nullptr);
  EXPECT_EQ(r.ordinal()->size(), 0u);
  ASSERT_NE(r.numbering_systems(), nullptr);
  EXPECT_EQ(r.numbering_systems()->size(), 86u);
}

// The record holds the entry's own tables: a change made inside them after load_locale shows
// through the record, as it would not through a copy.
TEST_F(Record, FieldsReferToTheEntryTablesNotCopies) {
  // Loads de, then edits de's latn tables through the locale list; the record, which points into
  // those tables, must show the edits.
  load_builtin_locale("de");
  const LocaleRecord& r = record();
  LocaleEntry* de = record().list()->find("de");
  ASSERT_NE(de, nullptr);
  de->system("latn")->symbols.set(SymbolKey::decimal, "!");
  de->system("latn")->formats.set(FormatGroup::number, "dec", "0.0");
  EXPECT_EQ(r.symbols()->get(SymbolKey::decimal), "!");
  EXPECT_EQ(r.formats()->find("dec"), "0.0");
  // Compared by pointer: the record hands out the entry's own currency table.
  EXPECT_EQ(r.currency_names(), de->currency_names);  // constant tables: the entry's pointer
  // Both digit fields equal the latn numbering system's digit string.
  const NumberingSystem* latn = builtin_numbering_systems().find("latn");
  EXPECT_EQ(r.digits(), latn->value);
  EXPECT_EQ(r.fin_digits(), latn->value);
}

TEST_F(Record, ListHoldsTheLocalesInOrder) {
  // The seven built-in locales in alphabetical order, then quv last.
  const std::vector<std::string_view> want = {"ar", "de", "en", "es", "fr", "ru", "zh", "quv"};
  EXPECT_EQ(record().list()->keys(), want);
}

TEST_F(Record, BuiltinEntries) {
  struct Case {
    const char* key;
    const char* lang_name;
    const char* system;
    const char* currency;
  };
  const Case cases[] = {
      {"ar", "العربية", "arab", "ARS"},  {"de", "Deutsch", "latn", "EUR"},
      {"en", "English", "latn", "USD"},  {"es", "español", "latn", "EUR"},
      {"fr", "français", "latn", "EUR"}, {"ru", "русский", "latn", "RUB"},
      {"zh", "中文", "latn", "CNY"},     {"quv", "English", "latn", "USD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const LocaleEntry* e = find_locale(c.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->lang_name, c.lang_name);
    EXPECT_EQ(e->numbering_system, c.system);
    EXPECT_EQ(e->currency, c.currency);
    // Each entry holds only the sub-table of its own numbering system, so ar's single sub-table is
    // arab's.
    EXPECT_EQ(e->systems.size(), 1u);  // only the own system's sub-table
    EXPECT_NE(e->default_system(), nullptr);
    EXPECT_NE(e->currency_names, nullptr);
  }
}

// Names match regardless of case ("EN", "Fr"), yet locale and language keep the spelling that was
// passed.
TEST_F(Record, LoadLocale) {
  struct Case {
    const char* name;
    const char* lang_name;
    const char* system;
    const char* currency;
    const char* digits;
    const char* decimal;
    const char* group;
    const char* std_mask;
  };
  // Worked row: fr writes "," as decimal and U+202F as group, and its std mask puts "$$" after the
  // amount behind a no-break space.
  const Case cases[] = {
      {"ar", "العربية", "arab", "ARS", "٠١٢٣٤٥٦٧٨٩", "٫", "٬", "# ##0.00\u00A0$$"},
      {"EN", "English", "latn", "USD", "0123456789", ".", ",", "$$# ##0.00"},
      {"Fr", "français", "latn", "EUR", "0123456789", ",", "\u202F", "# ##0.00\u00A0$$"},
      {"quv", "English", "latn", "USD", "0123456789", ".", "'", "$$# ##0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_builtin_locale(c.name);
    const LocaleRecord& r = record();
    EXPECT_EQ(r.locale(), c.name);  // kept as passed
    EXPECT_EQ(r.language(), c.name);
    EXPECT_EQ(r.lang_name(), c.lang_name);
    EXPECT_EQ(r.numbering_system(), c.system);
    EXPECT_EQ(r.currency(), c.currency);
    EXPECT_EQ(r.digits(), c.digits);
    EXPECT_EQ(r.fin_digits(), c.digits);
    EXPECT_EQ(r.symbols()->get(SymbolKey::decimal), c.decimal);
    EXPECT_EQ(r.symbols()->get(SymbolKey::group), c.group);
    // "STD" shows that format keys also match regardless of case.
    EXPECT_EQ(r.formats()->find("STD"), c.std_mask);
  }
}

TEST_F(Record, ArabicUsesTheArabSymbols) {
  load_builtin_locale("ar");
  // For ar the record's symbols are the arab sub-table's own, compared by address.
  EXPECT_EQ(record().symbols(), &find_locale("ar")->system("arab")->symbols);
  EXPECT_EQ(record().symbols()->get(SymbolKey::minus_sign), "\u061C-");
}

// A refused name must leave every field untouched and notify no observer.
TEST_F(Record, UnknownLocaleFailsAndChangesNothing) {
  load_builtin_locale("de");
  const LocaleRecord& r = record();
  const SymbolTable* symbols = r.symbols();
  int notified = 0;
  // One observer on every field, to show that no assignment at all happens before the failure.
  for (std::size_t f = 0; f < locale_field_count; ++f) {
    record().observe(static_cast<LocaleField>(f), [&](LocaleField) { ++notified; });
  }
  // "en-US" is refused here although resolve_locale_key maps "de-AT" to "de", so
  // load_builtin_locale does not resolve names the way resolve_locale_key does.
  for (const char* name : {"xx", "", "english", "en-US"}) {
    SCOPED_TRACE(name);
    try {
      load_builtin_locale(name);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // This message carries no list of available locales, unlike resolve_locale_key's; for "" it
      // reads with two spaces between the words.
      EXPECT_EQ(e.message(), "Locale " + std::string(name) + " is not supported");
      EXPECT_EQ(e.category(), Category::user);
    }
    EXPECT_EQ(r.locale(), "de");
    EXPECT_EQ(r.currency(), "EUR");
    EXPECT_EQ(r.symbols(), symbols);
  }
  EXPECT_EQ(notified, 0);
}

// Resolution drops region, script, encoding, modifier and extension parts after the language,
// matches regardless of case, maps C and POSIX to en, and accepts "testing".
TEST_F(Record, LocaleNamesResolveToTheNearestAvailableLocale) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"de", "de"},           {"DE", "de"},         {"de_DE", "de"},        {"de_DE.UTF-8", "de"},
      {"de-AT", "de"},        {"fr_FR@euro", "fr"}, {"zh-Hant-TW", "zh"},   {"de-u-nu-latn", "de"},
      {"en-x-private", "en"}, {"QUV", "quv"},       {"quv-XX", "quv"},      {"C", "en"},
      {"POSIX", "en"},        {"C.UTF-8", "en"},    {"testing", "testing"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_locale_key(c.name), c.key) << c.name;

  // The available list follows the locale list order, with quv last, and ends every refusal.
  const std::string available = " (available: ar de en es fr ru zh quv)";
  struct Bad {
    const char* name;
    std::string message;
  };
  // A region does not rescue an unknown language ("xx_DE"), and a name that starts with a
  // separator is refused.
  const Bad bad[] = {
      {"xx", "Locale xx is not supported" + available},
      {"xx_DE", "Locale xx_DE is not supported" + available},
      {"english", "Locale english is not supported" + available},
      {"-de", "Locale -de is not supported" + available},
      {"", "Locale name is empty" + available},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    try {
      resolve_locale_key(b.name);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), b.message);
      EXPECT_EQ(e.category(), Category::user);
    }
  }
}

// quv's symbols equal en's in every key except group, infinity and nan.
TEST_F(Record, QuvIsEnglishWithThreeSymbolsChanged) {
  const LocaleEntry* en = find_locale("en");
  const LocaleEntry* quv = find_locale("quv");
  ASSERT_NE(quv, nullptr);
  const SymbolTable& q = quv->system("latn")->symbols;
  const SymbolTable& e = en->system("latn")->symbols;
  for (std::size_t k = 0; k < symbol_key_count; ++k) {
    const auto key = static_cast<SymbolKey>(k);
    SCOPED_TRACE(std::string(symbol_key_name(key)));
    if (key == SymbolKey::group) {
      EXPECT_EQ(q.get(key), "'");
    } else if (key == SymbolKey::infinity) {
      EXPECT_EQ(q.get(key), "1.#INF");
    } else if (key == SymbolKey::nan) {
      EXPECT_EQ(q.get(key), "1.#NAN");
    } else {
      EXPECT_EQ(q.get(key), e.get(key));
    }
  }
  EXPECT_EQ(e.get(SymbolKey::group), ",");
  // quv shares en's currency table by pointer, while its symbol and format tables are its own, as
  // the next test shows.
  EXPECT_EQ(quv->currency_names, en->currency_names);  // English's table itself
  EXPECT_EQ(quv->lang_name, en->lang_name);
  EXPECT_EQ(quv->system("latn")->formats.find("acct"), "($$# ##0.00)");
  // The cardinal table holds no rules under quv, so find gives nullptr.
  EXPECT_EQ(record().cardinal()->find("quv"), nullptr);
}

// Edits to quv's tables must not reach en's, and must be what loading quv then shows.
TEST_F(Record, QuvTablesAreIndependentOfEnglish) {
  LocaleEntry* quv = record().list()->find("quv");
  ASSERT_NE(quv, nullptr);
  quv->system("latn")->symbols.set(SymbolKey::decimal, "!");
  quv->system("latn")->formats.set(FormatGroup::number, "dec", "0");
  const SystemTables& en = own_tables("en");
  EXPECT_EQ(en.symbols.get(SymbolKey::decimal), ".");
  EXPECT_EQ(en.formats.find("dec"), "# ##0.###");
  load_builtin_locale("quv");
  EXPECT_EQ(record().symbols()->get(SymbolKey::decimal), "!");
}

// Observers fire in the order the load assigns fields, not in the order they were registered.
TEST_F(Record, ObserversRunInTheOrderOfTheSteps) {
  std::vector<std::string_view> seen;
  // Registered in reverse order: the notification order follows the assignments.
  for (std::size_t f = locale_field_count; f-- > 0;) {
    record().observe(static_cast<LocaleField>(f),
                     [&](LocaleField field) { seen.push_back(locale_field_name(field)); });
  }
  load_builtin_locale("ru");
  // The order in which load_builtin_locale assigns the record's fields.
  const std::vector<std::string_view> want = {
      "numbering-system", "currency", "currency-names", "locale", "language",
      "lang-name",        "symbols",  "formats",        "digits", "fin-digits"};
  EXPECT_EQ(seen, want);
}

TEST_F(Record, ObserversSeeTheNewValueAndEveryAssignment) {
  std::vector<std::string> locales;
  const int id = record().observe(LocaleField::locale,
                                  [&](LocaleField) { locales.push_back(record().locale()); });
  int group_changes = 0;
  record().observe(LocaleField::symbols, [&](LocaleField) { ++group_changes; });
  load_builtin_locale("de");
  load_builtin_locale("de");  // the same value again still notifies
  // A change inside a table notifies nobody.
  record().list()->find("quv")->system("latn")->symbols.set(SymbolKey::group, "_");
  // After this only the symbols observer remains, so loading fr counts toward group_changes but
  // adds nothing to locales.
  record().unobserve(id);
  load_builtin_locale("fr");
  EXPECT_EQ(locales, (std::vector<std::string>{"de", "de"}));
  // Three symbols assignments: de, de again and fr; the table edit adds none.
  EXPECT_EQ(group_changes, 3);
}

// install_locale_data replaces the record: fresh tables, en current, and none of the old
// observers.
TEST_F(Record, InstallationBuildsANewRecord) {
  load_builtin_locale("zh");
  const SymbolTable* old_symbols = record().symbols();
  int calls = 0;
  record().observe(LocaleField::locale, [&](LocaleField) { ++calls; });
  install_locale_data();
  EXPECT_EQ(calls, 0);  // the old record's observers are gone
  EXPECT_EQ(record().locale(), "en");
  EXPECT_EQ(record().list()->size(), 8u);
  // zh's symbols, taken before installation, must still read, as the next line checks with zh's
  // decimal ".".
  EXPECT_NE(record().symbols(), old_symbols);
  // Tables handed out before stay readable.
  EXPECT_EQ(old_symbols->get(SymbolKey::decimal), ".");
}

// A record with cldr set survives install_locale_data, keeping its current locale.
TEST_F(Record, InstallationKeepsARecordThatCarriesCldr) {
  load_builtin_locale("es");
  record().cldr = std::make_shared<int>(1);
  install_locale_data();
  EXPECT_EQ(record().locale(), "es");
  // Clears cldr so the record no longer carries it and a later install_locale_data builds a new
  // one.
  record().cldr.reset();
}

}  // namespace
}  // namespace maskfmt::testing

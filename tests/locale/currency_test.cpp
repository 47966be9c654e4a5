// Currency-names tables: counts, missing codes, telling rows, inheritance markers.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "locale_test_util.h"

namespace maskfmt::testing {
namespace {

using Currencies = InstalledLocales;

// The inheritance marker as the tables store it; InheritanceMarkersAreOrdinaryValues compares
// entry values against it exactly.
constexpr const char* kArrows = "↑↑↑";

// Every currency code the tables may hold, separated by spaces; CountsPerLocale requires 303
// distinct codes here, and MissingCodes lists absent codes in this string's order.
const char* const kAllCodes =
    "ADP AED AFA AFN ALK ALL AMD ANG AOA AOK AON AOR ARA ARL ARM ARP ARS ATS AUD AWG AZM AZN BAD "
    "BAM BAN BBD BDT BEC BEF BEL BGL BGM BGN BGO BHD BIF BMD BND BOB BOL BOP BOV BRB BRC BRE BRL "
    "BRN BRR BRZ BSD BTN BUK BWP BYB BYN BYR BZD CAD CDF CHE CHF CHW CLE CLF CLP CNH CNX CNY COP "
    "COU CRC CSD CSK CUC CUP CVE CYP CZK DDM DEM DJF DKK DOP DZD ECS ECV EEK EGP ERN ESA ESB ESP "
    "ETB EUR FIM FJD FKP FRF GBP GEK GEL GHC GHS GIP GMD GNF GNS GQE GRD GTQ GWE GWP GYD HKD HNL "
    "HRD HRK HTG HUF IDR IEP ILP ILR ILS INR IQD IRR ISJ ISK ITL JMD JOD JPY KES KGS KHR KMF KPW "
    "KRH KRO KRW KWD KYD KZT LAK LBP LKR LRD LSL LTL LTT LUC LUF LUL LVL LVR LYD MAD MAF MCF MDC "
    "MDL MGA MGF MKD MKN MLF MMK MNT MOP MRO MRU MTL MTP MUR MVP MVR MWK MXN MXP MXV MYR MZE MZM "
    "MZN NAD NGN NIC NIO NLG NOK NPR NZD OMR PAB PEI PEN PES PGK PHP PKR PLN PLZ PTE PYG QAR RHD "
    "ROL RON RSD RUB RUR RWF SAR SBD SCR SDD SDG SDP SEK SGD SHP SIT SKK SLL SOS SRD SRG SSP STD "
    "STN SUR SVC SYP SZL THB TJR TJS TMM TMT TND TOP TPE TRL TRY TTD TWD TZS UAH UAK UGS UGX USD "
    "USN USS UYI UYP UYU UYW UZS VEB VEF VES VND VNN VUV WST XAF XAG XAU XBA XBB XBC XBD XCD XDR "
    "XEU XFO XFU XOF XPD XPF XPT XRE XSU XTS XUA XXX YDD YER YUD YUM YUN YUR ZAL ZAR ZMK ZMW ZRN "
    "ZRZ ZWD ZWL ZWR";

// Splits on any whitespace by stream extraction, so runs of spaces give no empty words, and empty
// text gives an empty vector.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Joins with single spaces; an empty vector gives "", which is how a row expecting no codes is
// written.
std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

// Looks the locale up among the installed entries and returns its currency table; a missing locale
// is reported as a test failure naming it.
const CurrencyNames& names_of(std::string_view locale) {
  const LocaleEntry* entry = find_locale(locale);
  EXPECT_NE(entry, nullptr) << locale;
  return *entry->currency_names;
}

// The plural keys that a locale's entries carry, as listed in the counts table.
std::vector<CurrencyKey> plural_keys_of(std::string_view locale) {
  using K = CurrencyKey;
  // ar entries carry all six plural keys; this list decides what CountsPerLocale and TellingRows
  // accept, since any key outside it fails them.
  if (locale == "ar") return {K::zero, K::one, K::two, K::few, K::many, K::other};
  if (locale == "ru") return {K::one, K::few, K::many, K::other};
  if (locale == "zh") return {K::other};
  // The fallback covers de, en, es and fr, whose entries carry only one and other.
  return {K::one, K::other};
}

// For each locale, checks every entry against the code list, the order of codes, which symbol keys
// go together and the all-or-none rule for plural keys, then compares the totals.
TEST_F(Currencies, CountsPerLocale) {
  struct Case {
    const char* locale;
    std::size_t entries;
    std::size_t char_and_std;
    std::size_t std_only;
    std::size_t without_plurals;
  };
  // Columns: entries in the table, entries with both char and std, entries with std but no char,
  // entries with no plural key. Worked: ar's 260 is 303 codes minus the 43 that MissingCodes lists
  // for ar, and de's 302 is 303 minus UYW.
  const Case cases[] = {
      {"ar", 260, 105, 61, 53},  {"de", 302, 106, 186, 0}, {"en", 303, 103, 0, 0},
      {"es", 280, 105, 60, 29},  {"fr", 303, 106, 197, 0}, {"ru", 279, 106, 60, 110},
      {"zh", 303, 106, 197, 14},
  };
  // Built by an immediately invoked lambda so the set can be const.
  const std::set<std::string> all = [] {
    const auto w = words(kAllCodes);
    return std::set<std::string>(w.begin(), w.end());
  }();
  // A repeated code in kAllCodes would make the set smaller than the 303 words.
  ASSERT_EQ(all.size(), 303u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const CurrencyNames& names = names_of(c.locale);
    const std::vector<CurrencyKey> plurals = plural_keys_of(c.locale);
    std::size_t char_and_std = 0, std_only = 0, without_plurals = 0;
    std::string previous;
    for (const CurrencyEntry& e : names) {
      const std::string code(e.code());
      EXPECT_TRUE(all.count(code)) << code;
      // Strictly increasing codes mean the table is sorted and holds each code once.
      EXPECT_LT(previous, code);  // sorted, no duplicates
      previous = code;
      // A char symbol never comes without a std symbol; the reverse is allowed and counted as
      // std_only.
      if (e.has(CurrencyKey::char_)) {
        EXPECT_TRUE(e.has(CurrencyKey::std_)) << code;
      }
      // A bool adds as 0 or 1, so each of these lines counts the entries meeting its condition.
      char_and_std += e.has(CurrencyKey::char_) && e.has(CurrencyKey::std_);
      std_only += !e.has(CurrencyKey::char_) && e.has(CurrencyKey::std_);
      // All the language's plural keys or none; never another one.
      std::size_t present = 0;
      // Walks every plural category the library knows, not just the locale's, so a stray key such
      // as few in an en entry is caught.
      for (std::size_t k = 0; k < plural_count; ++k) {
        const CurrencyKey key = plural_key(static_cast<Plural>(k));
        const bool used = std::find(plurals.begin(), plurals.end(), key) != plurals.end();
        if (e.has(key)) {
          EXPECT_TRUE(used) << code << " " << currency_key_name(key);
          ++present;
        }
      }
      // An entry carries either every plural key of its locale or none; for ru that means 4 or 0,
      // and none counts toward without_plurals.
      EXPECT_TRUE(present == 0 || present == plurals.size()) << code;
      without_plurals += present == 0;
      // ar BGL is the one entry let off having a name: it holds nothing but its std marker, as
      // InheritanceMarkersAreOrdinaryValues checks.
      if (!(c.locale == std::string_view("ar") && code == "BGL")) {
        EXPECT_TRUE(e.has(CurrencyKey::name)) << code;
      }
    }
    EXPECT_EQ(names.size(), c.entries);
    EXPECT_EQ(char_and_std, c.char_and_std);
    EXPECT_EQ(std_only, c.std_only);
    EXPECT_EQ(without_plurals, c.without_plurals);
  }
}

// Compares, per locale, the codes of kAllCodes that the table lacks; the lengths agree with
// CountsPerLocale, for example 303 minus ru's 24 gives its 279 entries.
TEST_F(Currencies, MissingCodes) {
  // es's list, which is ru's list without UYW.
  const std::string es_missing =
      "ALK ARL ARM BAN BGM BGO BOL BRZ CLE CNX ILR ISJ KRH KRO MCF MDC MKN MVP VNN XSU XUA YUR "
      "ZWR";
  struct Case {
    const char* locale;
    std::string missing;
  };
  const Case cases[] = {
      {"ar",
       "ALK ARL ARM BAN BGM BGO BOL BRN BRR BRZ CHE CHW CLE CLF CNX COU ECS ECV ESA ESB GEK ILR "
       "ISJ KRH KRO MCF MDC MKN MVP MXV MZM PEI PES UAK UYI UYW VNN XRE XSU XUA YUM YUR ZWR"},
      {"de", "UYW"},
      {"en", ""},
      {"es", es_missing},
      {"fr", ""},
      {"ru",
       "ALK ARL ARM BAN BGM BGO BOL BRZ CLE CNX ILR ISJ KRH KRO MCF MDC MKN MVP UYW VNN XSU XUA "
       "YUR ZWR"},
      {"zh", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> missing;
    for (const std::string& code : words(kAllCodes)) {
      // find gives nullptr for a code the table lacks, so this gathers the gaps in kAllCodes
      // order.
      if (names_of(c.locale).find(code) == nullptr) missing.push_back(code);
    }
    EXPECT_EQ(join(missing), c.missing) << c.locale;
  }
}

// Checks both symbols, the name and every plural form of chosen entries, with the forms read from
// a compact spec in each row.
TEST_F(Currencies, TellingRows) {
  // forms: "*=text" gives every plural key of the locale the same text; otherwise
  // "keys=text;keys=text" with keys separated by commas. nullptr marks a missing key.
  struct Case {
    const char* locale;
    const char* code;
    // char_ and std_ are the two symbol keys and name the display name; each may be nullptr where
    // the entry lacks the key, as for en TRY.
    const char* char_;
    const char* std_;
    const char* name;
    const char* forms;
  };
  // Worked row: ru USD "one=доллар США;few,other=доллара США;many=долларов США" gives few and
  // other the same text and expects zero and two to be absent.
  const Case cases[] = {
      {"ar", "EUR", "€", "€", "يورو", "*=يورو"},
      {"de", "EUR", "€", "€", "Euro", "*=Euro"},
      {"en", "EUR", "€", "€", "Euro", "one=euro;other=euros"},
      {"es", "EUR", "€", "€", "euro", "one=euro;other=euros"},
      {"fr", "EUR", "€", "€", "euro", "one=euro;other=euros"},
      {"ru", "EUR", "€", "€", "евро", "*=евро"},
      {"zh", "EUR", "€", "€", "欧元", "*=欧元"},

      {"ar", "USD", "US$", "US$", "دولار أمريكي", "*=دولار أمريكي"},
      {"de", "USD", "$", "$", "US-Dollar", "*=US-Dollar"},
      {"en", "USD", "$", "$", "US Dollar", "one=US dollar;other=US dollars"},
      {"es", "USD", "$", "US$", "dólar estadounidense",
       "one=dólar estadounidense;other=dólares estadounidenses"},
      {"fr", "USD", "$", "$US", "dollar des États-Unis",
       "one=dollar des États-Unis;other=dollars des États-Unis"},
      {"ru", "USD", "$", "$", "доллар США",
       "one=доллар США;few,other=доллара США;many=долларов США"},
      {"zh", "USD", "$", "US$", "美元", "*=美元"},

      {"ar", "CNY", "CN¥", "CN¥", "يوان صيني", "*=يوان صيني"},
      {"de", "CNY", "¥", "CN¥", "Renminbi Yuan", "one=Chinesischer Yuan;other=Renminbi Yuan"},
      {"en", "CNY", "¥", "CN¥", "Chinese Yuan", "*=Chinese yuan"},
      {"es", "CNY", "¥", "CNY", "yuan", "one=yuan;other=yuanes"},
      {"fr", "CNY", "¥", "CNY", "yuan renminbi chinois",
       "one=yuan renminbi chinois;other=yuans renminbi chinois"},
      {"ru", "CNY", "¥", "CN¥", "китайский юань",
       "one=китайский юань;few=китайских юаня;many=китайских юаней;other=китайского юаня"},
      {"zh", "CNY", "¥", "¥", "人民币", "*=人民币"},

      {"ar", "JPY", "JP¥", "JP¥", "ين ياباني", "*=ين ياباني"},
      {"de", "JPY", "¥", "¥", "Japanischer Yen", "one=Japanischer Yen;other=Japanische Yen"},
      {"en", "JPY", "¥", "¥", "Japanese Yen", "*=Japanese yen"},
      {"es", "JPY", "¥", "JPY", "yen", "one=yen;other=yenes"},
      {"fr", "JPY", "¥", "JPY", "yen japonais", "one=yen japonais;other=yens japonais"},
      {"ru", "JPY", "¥", "¥", "японская иена",
       "one=японская иена;few=японские иены;many=японских иен;other=японской иены"},
      {"zh", "JPY", "¥", "JP¥", "日元", "*=日元"},

      {"ar", "RUB", "₽", "RUB", "روبل روسي", "*=روبل روسي"},
      {"de", "RUB", "₽", "RUB", "Russischer Rubel", "one=Russischer Rubel;other=Russische Rubel"},
      {"en", "RUB", "₽", "₽", "Russian Ruble", "one=Russian ruble;other=Russian rubles"},
      {"es", "RUB", "₽", "RUB", "rublo ruso", "one=rublo ruso;other=rublos rusos"},
      {"fr", "RUB", "₽", "RUB", "rouble russe", "one=rouble russe;other=roubles russes"},
      {"ru", "RUB", "₽", "₽", "российский рубль",
       "one=российский рубль;few=российских рубля;many=российских рублей;"
       "other=российского рубля"},
      {"zh", "RUB", "₽", "RUB", "俄罗斯卢布", "*=俄罗斯卢布"},

      {"ar", "GBP", "UK£", "UK£", "جنيه إسترليني", "*=جنيه إسترليني"},
      {"de", "GBP", "£", "£", "Britisches Pfund", "one=Britisches Pfund;other=Britische Pfund"},
      {"en", "GBP", "£", "£", "British Pound", "one=British pound;other=British pounds"},
      {"es", "GBP", "£", "GBP", "libra esterlina", "one=libra esterlina;other=libras esterlinas"},
      {"fr", "GBP", "£", "£GB", "livre sterling", "one=livre sterling;other=livres sterling"},
      {"ru", "GBP", "£", "£", "британский фунт стерлингов",
       "one=британский фунт стерлингов;few=британских фунта стерлингов;"
       "many=британских фунтов стерлингов;other=британского фунта стерлингов"},
      {"zh", "GBP", "£", "£", "英镑", "*=英镑"},

      {"ar", "XXX", "↑↑↑", "↑↑↑", "عملة غير معروفة", "*=(عملة غير معروفة)"},
      {"de", "XXX", "XXX", "XXX", "Unbekannte Währung", "*=(unbekannte Währung)"},
      {"en", "XXX", "¤", "¤", "Unknown Currency",
       "one=(unknown unit of currency);other=(unknown currency)"},
      {"es", "XXX", "¤", "¤", "moneda desconocida", "*=(moneda desconocida)"},
      {"fr", "XXX", "XXX", "XXX", "devise inconnue ou non valide",
       "one=devise inconnue;other=devises inconnues"},
      {"ru", "XXX", "XXXX", "XXXX", "неизвестная валюта",
       "one=единица неизвестной валюты;few,other=единицы неизвестной валюты;"
       "many=единиц неизвестной валюты"},
      {"zh", "XXX", "XXX", "XXX", "未知货币", "*=（未知货币）"},

      {"ar", "TRY", "₺", "TRY", "ليرة تركية", "*=ليرة تركية"},
      {"de", "TRY", "₺", "TRY", "Türkische Lira", "*=Türkische Lira"},
      {"en", "TRY", nullptr, nullptr, "Turkish Lira", "one=Turkish lira;other=Turkish Lira"},
      {"es", "TRY", "₺", "TRY", "lira turca", "one=lira turca;other=liras turcas"},
      {"fr", "TRY", "₺", "TRY", "livre turque", "one=livre turque;other=livres turques"},
      {"ru", "TRY", "₺", "TRY", "турецкая лира",
       "one=турецкая лира;few=турецкие лиры;many=турецких лир;other=турецкой лиры"},
      {"zh", "TRY", "₺", "TRY", "土耳其里拉", "*=土耳其里拉"},
  };
  // A nullptr expectation means the key must be missing, which get reports as std::nullopt;
  // otherwise the returned optional is compared with the text.
  auto expect_value = [](const CurrencyEntry& e, CurrencyKey key, const char* want) {
    if (want == nullptr) {
      EXPECT_EQ(e.get(key), std::nullopt) << currency_key_name(key);
    } else {
      EXPECT_EQ(e.get(key), want) << currency_key_name(key);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.code);
    const CurrencyEntry* e = names_of(c.locale).find(c.code);
    ASSERT_NE(e, nullptr);
    expect_value(*e, CurrencyKey::char_, c.char_);
    expect_value(*e, CurrencyKey::std_, c.std_);
    expect_value(*e, CurrencyKey::name, c.name);
    std::map<CurrencyKey, std::string> forms;
    const std::string spec = c.forms;
    // rfind from position 0 tests only for the "*=" prefix.
    if (spec.rfind("*=", 0) == 0) {
      // "*=" spreads one text over the keys plural_keys_of gives, so for zh it sets only other and
      // for ar all six.
      for (CurrencyKey k : plural_keys_of(c.locale)) forms[k] = spec.substr(2);
    } else {
      std::istringstream parts(spec);
      for (std::string part; std::getline(parts, part, ';');) {
        const std::size_t eq = part.find('=');
        // Only the first "=" splits keys from text, so the text itself may contain "=".
        std::istringstream keys(part.substr(0, eq));
        for (std::string key; std::getline(keys, key, ',');) {
          // The result of currency_key is dereferenced unchecked, so every key name in a spec must
          // be one currency_key knows.
          forms[*currency_key(key)] = part.substr(eq + 1);
        }
      }
    }
    // Every plural category is checked, so any the spec leaves out must be absent from the entry;
    // en USD, for instance, must have no few.
    for (std::size_t k = 0; k < plural_count; ++k) {
      const CurrencyKey key = plural_key(static_cast<Plural>(k));
      const auto it = forms.find(key);
      expect_value(*e, key, it == forms.end() ? nullptr : it->second.c_str());
    }
  }
}

// Finds every value equal to the marker, which the tables hold as plain text under its key, and
// lists where it occurs.
TEST_F(Currencies, InheritanceMarkersAreOrdinaryValues) {
  struct Case {
    const char* locale;
    const char* occurrences;  // "key:CODE ..." in key order, codes sorted
  };
  const Case cases[] = {
      {"ar", "char:AFN char:AMD char:AZN char:GHS char:XXX std:BGL std:LSL std:XXX std:ZMK"},
      {"de", "char:AMD char:AZN other:PGK"},
      {"en", ""},
      {"es", "char:AFN char:AMD char:AZN char:GHS std:LSL"},
      {"fr", "char:AFN char:AMD char:AZN char:GHS std:LSL"},
      {"ru", "char:AFN char:AMD char:AZN char:GHS std:LSL"},
      {"zh",
       "char:AFN char:AMD char:AZN char:GHS char:LTL char:LVL std:ALK std:CNX std:MVP std:UYW "
       "std:XSU std:XUA other:BUK other:KRH other:KRO other:TPE other:VNN"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    // Keys in the outer loop and entries in the inner one give the "key order, codes sorted"
    // layout of the expected strings, since entries come in code order.
    for (std::size_t k = 0; k < currency_key_count; ++k) {
      for (const CurrencyEntry& e : names_of(c.locale)) {
        if (e.get(static_cast<CurrencyKey>(k)) == kArrows) {
          found.push_back(std::string(currency_key_name(static_cast<CurrencyKey>(k))) + ":" +
                          std::string(e.code()));
        }
      }
    }
    EXPECT_EQ(join(found), c.occurrences) << c.locale;
  }
  // ar BGL holds nothing but its std marker.
  const CurrencyEntry* bgl = names_of("ar").find("BGL");
  ASSERT_NE(bgl, nullptr);
  for (std::size_t k = 0; k < currency_key_count; ++k) {
    const auto key = static_cast<CurrencyKey>(k);
    EXPECT_EQ(bgl->has(key), key == CurrencyKey::std_) << currency_key_name(key);
  }
}

// Checks which values carry invisible direction or spacing marks, at their end or inside.
TEST_F(Currencies, InvisibleMarks) {
  const std::string rlm = "\u200F";
  // False for a missing value and for one shorter than the mark's three UTF-8 bytes, so substr is
  // never given an offset below zero.
  auto ends_with_rlm = [&](std::optional<std::string_view> v) {
    return v && v->size() >= rlm.size() && v->substr(v->size() - rlm.size()) == rlm;
  };
  std::vector<std::string> std_marked, name_marked;
  for (const CurrencyEntry& e : names_of("ar")) {
    if (ends_with_rlm(e.get(CurrencyKey::std_))) std_marked.emplace_back(e.code());
    if (ends_with_rlm(e.get(CurrencyKey::name))) name_marked.emplace_back(e.code());
  }
  // In ar the mark ends std for these codes, and ends name only for USN and USS.
  EXPECT_EQ(join(std_marked),
            "AED BHD DZD EGP IQD JOD KWD LBP LYD MAD OMR QAR SAR SDD SYP TND YER");
  EXPECT_EQ(join(name_marked), "USN USS");
  EXPECT_EQ(names_of("ar").find("SAR")->get(CurrencyKey::std_), "ر.س.\u200F");
  for (const char* locale : {"ar", "de", "en", "es", "fr", "ru", "zh"}) {
    // es alone writes XOF as its code; the six other locales use F, a narrow no-break space
    // (U+202F), then CFA, for both symbols.
    const bool es = std::string_view(locale) == "es";
    const CurrencyEntry* xof = names_of(locale).find("XOF");
    ASSERT_NE(xof, nullptr) << locale;
    EXPECT_EQ(xof->get(CurrencyKey::char_), es ? "XOF" : "F\u202FCFA") << locale;
    EXPECT_EQ(xof->get(CurrencyKey::std_), es ? "XOF" : "F\u202FCFA") << locale;
  }
}

TEST_F(Currencies, LookupIgnoresCase) {
  const CurrencyNames& en = names_of("en");
  // Both spellings return the same entry pointer, not equal copies.
  EXPECT_EQ(en.find("eur"), en.find("EUR"));
  // Key names given as text are also matched regardless of case.
  EXPECT_EQ(en.find("Usd")->get("NAME"), "US Dollar");
  EXPECT_EQ(en.find("usd")->get("Other"), "US dollars");
  // A missing key and an unknown key name both give nullopt, so the result alone cannot tell them
  // apart.
  EXPECT_EQ(en.find("usd")->get("few"), std::nullopt);     // a key the entry lacks
  EXPECT_EQ(en.find("usd")->get("symbol"), std::nullopt);  // not a key at all
  // Empty, short, long, unknown or non-ASCII codes all give nullptr rather than an error.
  for (const char* code : {"", "EU", "EURO", "QQQ", "€"}) EXPECT_EQ(en.find(code), nullptr) << code;
  EXPECT_EQ(names_of("quv").find("USD"), en.find("USD"));  // quv shares en's table
}

}  // namespace
}  // namespace maskfmt::testing

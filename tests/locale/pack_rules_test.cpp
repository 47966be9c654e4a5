// The rules of CLDR as pack locales apply them, each checked against CLDR's own XML (the folder
// the pack was generated from): the digits of the currency formatted, the currency spacing,
// the plural rules of every tag, the minimum grouping digits and a currency's own separators.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/plural_text.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Locale;
using maskfmt::LocalePack;
using maskfmt::Number;
using maskfmt::Plural;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string cldr(const std::string& relative) {
  return file_text(std::string(MASKFMT_CLDR_COMMON) + "/" + relative);
}

// The digits CLDR gives a currency (supplemental currencyData), DEFAULT's when it has none.
int cldr_digits(const std::string& supplemental, const std::string& code, bool cash) {
  std::smatch m;
  for (const std::string& c : {code, std::string("DEFAULT")}) {
    const std::regex info("<info iso4217=\"" + c + "\"([^>]*)/>");
    if (!std::regex_search(supplemental, m, info)) continue;
    const std::string attrs = m[1];
    std::smatch d;
    if (cash && std::regex_search(attrs, d, std::regex("cashDigits=\"(\\d+)\"")))
      return std::stoi(d[1]);
    if (std::regex_search(attrs, d, std::regex(" digits=\"(\\d+)\""))) return std::stoi(d[1]);
  }
  return 2;
}

// The digits of a text: "CHF 1’234.50" → "123450".
std::string digits_of(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

TEST(PackRules, MoneyFormatsTakeTheDigitsOfTheCurrencyFormatted) {
  ASSERT_NE(LocalePack::instance(), nullptr);
  const std::string supplemental = cldr("supplemental/supplementalData.xml");
  ASSERT_FALSE(supplemental.empty());
  // Locales with latn digits, whose own currencies have 0, 2 and 3 digits.
  const char* const tags[] = {"ja", "bg", "de-CH", "es-MX", "ar-BH", "en-IN", "ko", "fr-CH"};
  const char* const codes[] = {"JPY", "EUR", "BHD", "KWD", "CLP", "USD", "CHF", "KRW", "TND"};
  for (const char* tag : tags) {
    const Locale locale = Locale::get(tag);
    if (locale.digits() != "0123456789") continue;  // ar-BH writes Arabic-Indic digits
    for (const char* code : codes) {
      // 1.25 in units of 0.00001; rounded half to even it shows "1", "1.2", "1.25" or "1.250".
      const Number value(maskfmt::Money(125000, code));
      for (const char* name : {"std", "acct"}) {
        const std::string text = locale.format(value, name);
        const int want = cldr_digits(supplemental, code, false);
        EXPECT_EQ(static_cast<int>(digits_of(text).size()) - 1, want)
            << tag << " " << name << " " << code << ": " << text;
      }
    }
  }
  // Cash digits and rounding where the locale has a cash format: CHF 0.05, other currencies
  // their own cash digits.
  const Locale ch = Locale::get("de-CH");
  EXPECT_EQ(digits_of(ch.format(Number(maskfmt::Money(123000, "CHF")), "cash")), "125");
  EXPECT_EQ(digits_of(ch.format(Number(maskfmt::Money(123000, "EUR")), "cash")), "123");
  EXPECT_EQ(
      static_cast<int>(digits_of(ch.format(Number(maskfmt::Money(125000, "JPY")), "cash")).size()) -
          1,
      cldr_digits(supplemental, "JPY", true));
  // The built-in locales keep their fixed formats.
  EXPECT_EQ(Locale::get("de").format(Number(maskfmt::Money(123400000, "JPY")), "std"),
            "1.234,00\u00A0\u00A5");
}

TEST(PackRules, CurrencySpacingBetweenLettersAndDigits) {
  const std::string root = cldr("main/root.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(root, m, std::regex("<insertBetween>([^<]*)</insertBetween>")));
  const std::string between = m[1];
  struct Case {
    const char* tag;
    const char* mask;
    const char* code;
    std::string want;
  };
  const Case cases[] = {
      {"es-MX", "std", "EUR", "EUR" + between + "1,234.50"},  // a code before the digits
      {"es-MX", "std", "MXN", "$1,234.50"},                   // a symbol: no spacing
      {"en-CA", "$$$0.00", "EUR", "EUR" + between + "1234.50"},
      {"en-CA", "0.00$$$", "EUR", "1234.50" + between + "EUR"},  // after the digits too
      {"en-CA", "$$$ 0.00", "EUR", "EUR 1234.50"},               // a space there already
      {"en-CA", "$$0.00", "USD", "US$1234.50"},
      {"en", "$$$0.00", "EUR", "EUR1234.50"},  // built-in: as its masks say
  };
  for (const Case& c : cases) {
    const Number value(maskfmt::Money(123450000, c.code));
    EXPECT_EQ(Locale::get(c.tag).format(value, c.mask), c.want) << c.tag << " " << c.mask;
  }
}

// The rule sets of plurals.xml by locale id: "sr" → the sr rules' text, per category.
std::map<std::string, std::vector<std::pair<Plural, std::string>>> cldr_plural_rules() {
  const std::string xml = cldr("supplemental/plurals.xml");
  std::map<std::string, std::vector<std::pair<Plural, std::string>>> out;
  const std::regex set("<pluralRules locales=\"([^\"]*)\">([\\s\\S]*?)</pluralRules>");
  const std::regex rule("<pluralRule count=\"(\\w+)\">([^<]*)</pluralRule>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), set); it != std::sregex_iterator();
       ++it) {
    std::vector<std::pair<Plural, std::string>> rules;
    const std::string body = (*it)[2];
    for (auto r = std::sregex_iterator(body.begin(), body.end(), rule); r != std::sregex_iterator();
         ++r) {
      rules.emplace_back(*maskfmt::plural_of((*r)[1].str()), (*r)[2].str());
    }
    std::istringstream ids((*it)[1].str());
    std::string id;
    while (ids >> id) out[id] = rules;
  }
  return out;
}

// The samples of a rule ("@integer 2~4, 22~24, … @decimal 0.2~0.4"): both ends of each range.
std::vector<std::string> samples_of(const std::string& rule) {
  std::vector<std::string> out;
  const std::size_t at = rule.find('@');
  if (at == std::string::npos) return out;
  const std::regex sample("[0-9][0-9.ce]*");
  const std::string list = rule.substr(at);
  for (auto it = std::sregex_iterator(list.begin(), list.end(), sample);
       it != std::sregex_iterator(); ++it) {
    out.push_back(it->str());
  }
  return out;
}

TEST(PackRules, EveryLocaleUsesThePluralRulesOfItsLanguage) {
  const LocalePack* pack = LocalePack::instance();
  ASSERT_NE(pack, nullptr);
  const auto sets = cldr_plural_rules();
  ASSERT_GT(sets.size(), 100u);
  int checked = 0;
  for (const std::string_view tag : pack->tags()) {
    // The nearest truncation with rules of its own: sr-Latn → sr, pt-PT → pt-PT, pt-AO → pt.
    std::string id(tag);
    std::replace(id.begin(), id.end(), '-', '_');
    auto found = sets.find(id);
    while (found == sets.end() && id.find('_') != std::string::npos) {
      id.resize(id.rfind('_'));
      found = sets.find(id);
    }
    const maskfmt::LocaleData data = pack->load(tag);
    ASSERT_NE(data.plural_rules, nullptr) << tag;
    if (found == sets.end()) {
      // No rules for the language (root): every number is other.
      EXPECT_EQ(data.plural_rules->select(maskfmt::operands_of(1, 0)), Plural::other) << tag;
      continue;
    }
    for (const auto& [category, rule] : found->second) {
      for (const std::string& sample : samples_of(rule)) {
        const auto op = maskfmt::plural_operands_of_text(sample);
        ASSERT_TRUE(op) << sample;
        EXPECT_EQ(data.plural_rules->select(*op), category)
            << tag << ": " << sample << " is " << maskfmt::plural_name(category);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 10000);
  // Through format: sr-Latn shows 2 dollars in its few form, also when 1.96 rounds to 2.
  const Locale sr = Locale::get("sr-Latn");
  EXPECT_EQ(sr.format(Number(maskfmt::Money(200000, "USD")), "0. $$$$"),
            sr.format(Number(maskfmt::Money(196000, "USD")), "0. $$$$"));
  EXPECT_NE(sr.format(Number(maskfmt::Money(200000, "USD")), "0. $$$$"),
            sr.format(Number(maskfmt::Money(500000, "USD")), "0. $$$$"));
}

// minimumGroupingDigits of a locale id: its own file's, else its parent's (parentLocales,
// else truncation), else 1.
int cldr_min_grouping(std::string id) {
  const std::string supplemental = cldr("supplemental/supplementalData.xml");
  for (;;) {
    const std::string xml = cldr("main/" + id + ".xml");
    std::smatch m;
    if (std::regex_search(xml, m, std::regex("<minimumGroupingDigits[^>]*>(\\d)<")))
      return std::stoi(m[1]);
    if (std::regex_search(
            supplemental, m,
            std::regex("<parentLocale parent=\"(\\w+)\" locales=\"[^\"]*\\b" + id + "\\b"))) {
      id = m[1];
      if (id == "root") return 1;
      continue;
    }
    if (id.find('_') == std::string::npos) return 1;
    id.resize(id.rfind('_'));
  }
}

TEST(PackRules, MinimumGroupingDigits) {
  for (const char* tag : {"pl", "pt-PT", "ee", "es-MX", "hu", "de-CH", "lv"}) {
    std::string id(tag);
    std::replace(id.begin(), id.end(), '-', '_');
    const int min = cldr_min_grouping(id);
    const Locale locale = Locale::get(tag);
    for (const double value : {1234.0, 12345.0, 123456.0, 1234567.0}) {
      const std::string text = locale.format(Number(value), "# ##0.");
      const std::size_t digits = digits_of(text).size();
      const bool grouped = text.size() != digits;
      EXPECT_EQ(grouped, static_cast<int>(digits) >= 3 + min)
          << tag << " (minimum " << min << "): " << text;
    }
  }
  // Grouping comes back once the number is long enough, in every named format.
  EXPECT_EQ(Locale::get("ee").format(Number(123.456), "pct"), "12346%");
  EXPECT_EQ(Locale::get("ee").format(Number(12345.67), "pct"), "1,234,567%");
}

TEST(PackRules, SeparatorsOfACurrency) {
  // pt-CV writes amounts of CVE with CLDR's <decimal> of that currency; other currencies keep
  // the locale's separators.
  const std::string xml = cldr("main/pt_CV.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      xml, m, std::regex("<currency type=\"CVE\">[\\s\\S]*?<decimal>([^<]*)</decimal>")));
  const Locale cv = Locale::get("pt-CV");
  const std::string cve = cv.format(Number(maskfmt::Money(1234550000, "CVE")), "std");
  EXPECT_NE(cve.find("345" + m[1].str() + "50"), std::string::npos) << cve;
  const std::string eur = cv.format(Number(maskfmt::Money(1234550000, "EUR")), "std");
  EXPECT_NE(eur.find("345,50"), std::string::npos) << eur;
}

}  // namespace

// The rules of CLDR as pack locales apply them, each checked against CLDR's own XML (the folder
// the pack was generated from): the digits of the currency formatted, the currency spacing,
// the plural rules of every tag, the minimum grouping digits and a currency's own separators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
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

// A value through a mask or a named format of a locale, and the text it gives.
struct TextCase {
  const char* tag;
  const char* mask_or_name;
  Number value;
  const char* want;
};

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
  // pt-CV's own currency CVE has CLDR's <decimal> of its own: the locale writes every amount of
  // money with it, CVE's and other currencies' alike.
  const std::string xml = cldr("main/pt_CV.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      xml, m, std::regex("<currency type=\"CVE\">[\\s\\S]*?<decimal>([^<]*)</decimal>")));
  const Locale cv = Locale::get("pt-CV");
  ASSERT_EQ(cv.currency(), "CVE");
  for (const char* code : {"CVE", "EUR", "USD"}) {
    const std::string text = cv.format(Number(maskfmt::Money(1234550000, code)), "std");
    EXPECT_NE(text.find("345" + m[1].str() + "50"), std::string::npos) << code << ": " << text;
  }
  // Numbers without currency keep the locale's decimal sign.
  EXPECT_EQ(cv.format(Number(12345.5), "dec"), "12\u00A0345,5");
}

// A currency's own pattern and separators (CLDR's <pattern>, <decimal> and <group> of a
// <currency>) as ICU 72 applies them, the same bytes with CLDR 41's data: a currency with its
// own writes every money format through them, and the locale's own currency's stand for every
// currency without. Each text reads back strictly.
TEST(PackRules, PatternOfACurrencyAsIcuAppliesIt) {
  struct Case {
    const char* tag;
    const char* format;
    std::int64_t units;  // 1/100000 of the currency
    const char* code;
    const char* icu;
  };
  const Case cases[] = {
      // pt-CV: CVE "#,##0.00 ¤" with "$", also in accounting, and for EUR and USD.
      {"pt-CV", "acct", -123456789100, "CVE", "-1\u00A0234\u00A0567$89\u00A0\u200B"},
      {"pt-CV", "std", 1234550000, "EUR", "12\u00A0345$50\u00A0€"},
      {"pt-CV", "acct", -123456789100, "EUR", "-1\u00A0234\u00A0567$89\u00A0€"},
      {"pt-CV", "acct", 1234550000, "USD", "12\u00A0345$50\u00A0US$"},
      // pt-PT: no currency pattern of its own; accounting keeps its brackets.
      {"pt-PT", "acct", -123456789100, "EUR", "(1\u00A0234\u00A0567,89\u00A0€)"},
      {"pt-PT", "std", 1234550000, "CVE", "12\u00A0345,50\u00A0CVE"},
      // kea (CVE, its likely region's currency) as pt-CV.
      {"kea", "acct", -123456789100, "EUR", "-1\u00A0234\u00A0567$89\u00A0€"},
      {"kea", "std", 1234550000, "CVE", "12\u00A0345$50\u00A0\u200B"},
      // en-150: EUR "¤#,##0.00", other currencies its "#,##0.00 ¤"; en-DE (EUR) all "¤#,##0.00".
      {"en-150", "std", 1234550000, "EUR", "€12,345.50"},
      {"en-150", "acct", -1234550000, "EUR", "-€12,345.50"},
      {"en-150", "std", 1234550000, "USD", "12,345.50\u00A0US$"},
      {"en-DE", "std", 1234550000, "USD", "US$12,345.50"},
      {"en-DE", "acct", -1234550000, "EUR", "-€12,345.50"},
      // tr: TRY "¤#,##0.00": no brackets in accounting, for any currency.
      {"tr", "acct", -123456789100, "TRY", "-₺1.234.567,89"},
      {"tr", "acct", -123456789100, "USD", "-$1.234.567,89"},
  };
  maskfmt::ParseOptions strict;
  strict.strict = true;
  for (const Case& c : cases) {
    const Locale locale = Locale::get(c.tag);
    const Number value(maskfmt::Money(c.units, c.code));
    const std::string text = locale.format(value, c.format);
    EXPECT_EQ(text, c.icu) << c.tag << " " << c.format << " " << c.code;
    EXPECT_EQ(maskfmt::format(value, c.format, c.tag), text) << c.tag;
    const Number back = maskfmt::parse(text, c.format, c.tag, strict);
    EXPECT_EQ(locale.format(back, c.format), text) << c.tag << " " << c.format << " " << c.code;
    EXPECT_EQ(back.money().code(), c.code) << text;
  }
}

// The currency patterns (standard, accounting) of the latn numbers that a locale's own file
// states with an explicit negative subpattern: {"std", "¤ #,##0.00;¤-#,##0.00"} for de_CH.
std::vector<std::pair<std::string, std::string>> cldr_negative_patterns(const std::string& xml) {
  std::vector<std::pair<std::string, std::string>> out;
  std::smatch formats;
  if (!std::regex_search(xml, formats,
                         std::regex("<currencyFormats numberSystem=\"latn\">([\\s\\S]*?)"
                                    "</currencyFormats>")))
    return out;
  const std::string body = formats[1];
  std::smatch length;
  if (!std::regex_search(body, length,
                         std::regex("<currencyFormatLength>([\\s\\S]*?)</currencyFormatLength>")))
    return out;
  const std::string lengths = length[1];
  const std::regex pattern(
      "<currencyFormat type=\"(standard|accounting)\">\\s*<pattern>([^<]*;[^<]*)</pattern>");
  for (auto it = std::sregex_iterator(lengths.begin(), lengths.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    out.emplace_back((*it)[1] == "standard" ? "std" : "acct", (*it)[2]);
  }
  return out;
}

// Whether CLDR gives a currency a pattern or separators of its own in a locale or one of the
// locales it inherits from (parentLocales, else truncation): amounts of money are then written
// through that pattern (en-NL inherits en-150's EUR "¤#,##0.00").
bool currency_has_pattern(std::string id, const std::string& code) {
  // parentLocales: locale → parent.
  static const std::map<std::string, std::string> parents = [] {
    std::map<std::string, std::string> out;
    const std::string xml = cldr("supplemental/supplementalData.xml");
    const std::regex element("<parentLocale parent=\"(\\w+)\" locales=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
         it != std::sregex_iterator(); ++it) {
      std::istringstream ids((*it)[2].str());
      for (std::string child; ids >> child;) out[child] = (*it)[1];
    }
    return out;
  }();
  while (!id.empty() && id != "root") {
    const std::string xml = cldr("main/" + id + ".xml");
    const std::size_t at = xml.find("<currency type=\"" + code + "\">");
    if (at != std::string::npos) {
      const std::string element = xml.substr(at, xml.find("</currency>", at) - at);
      for (const char* tag : {"<pattern>", "<decimal>", "<group>"}) {
        if (element.find(tag) != std::string::npos) return true;
      }
    }
    if (const auto parent = parents.find(id); parent != parents.end())
      id = parent->second;
    else
      id = id.substr(0, id.find_last_of('_') == std::string::npos ? 0 : id.find_last_of('_'));
  }
  return false;
}

// Prefix and suffix of a subpattern around its number: "¤-#,##0.00" → {"¤-", ""}.
std::pair<std::string, std::string> affixes(const std::string& sub) {
  const std::size_t first = sub.find_first_of("#0123456789,.");
  const std::size_t last = sub.find_last_of("#0123456789,.");
  return {sub.substr(0, first), sub.substr(last + 1)};
}

// An affix as a formatter writes it: "¤" the currency symbol, "-" the locale's minus sign.
std::string rendered(const std::string& affix, const std::string& symbol, const Locale& locale) {
  std::string out;
  for (std::size_t i = 0; i < affix.size(); ++i) {
    if (affix.compare(i, 2, "\u00A4") == 0) {
      out += symbol;
      ++i;
    } else if (affix[i] == '-') {
      out += locale.symbol(maskfmt::SymbolKey::minus_sign);
    } else if (affix[i] != '\'') {
      out += affix[i];
    }
  }
  return out;
}

TEST(PackRules, ExplicitNegativePatternsOfEveryLocale) {
  // Every locale of the pack whose own file gives a currency pattern a negative subpattern:
  // the negative amount is that subpattern's prefix and suffix around the digits the positive
  // pattern writes (de-CH: "CHF 1’234.50", "CHF-1’234.50"), with root's currency spacing where
  // a letter of the symbol meets a digit, and it reads back, strictly too.
  std::smatch m;
  const std::string root = cldr("main/root.xml");
  ASSERT_TRUE(std::regex_search(root, m, std::regex("<insertBetween>([^<]*)</insertBetween>")));
  const std::string between = m[1];
  // Whether a currency symbol gets the spacing at one end: a character there that is neither a
  // symbol nor a space (categories S and Z).
  const auto spaced = [](const std::string& symbol, bool at_end) {
    std::size_t at = at_end ? symbol.size() - 1 : 0;
    while (at_end && at > 0 && (static_cast<unsigned char>(symbol[at]) & 0xC0) == 0x80) --at;
    const auto byte = [&](std::size_t k) { return static_cast<char32_t>(symbol[at + k] & 0x3F); };
    const auto lead = static_cast<unsigned char>(symbol[at]);
    const char32_t cp = lead < 0x80   ? lead
                        : lead < 0xE0 ? (lead & 0x1Fu) << 6 | byte(1)
                        : lead < 0xF0
                            ? (lead & 0x0Fu) << 12 | byte(1) << 6 | byte(2)
                            : (lead & 0x07u) << 18 | byte(1) << 12 | byte(2) << 6 | byte(3);
    return !LocalePack::instance()->symbol_or_space(cp);
  };
  int checked = 0;
  for (const std::string_view tag : LocalePack::instance()->tags()) {
    std::string id(tag);
    std::replace(id.begin(), id.end(), '-', '_');
    const auto patterns = cldr_negative_patterns(cldr("main/" + id + ".xml"));
    if (patterns.empty()) continue;
    const Locale locale = Locale::get(tag);
    const std::string code(locale.currency());
    if (locale.key() != tag || locale.digits() != "0123456789" || code == "XXX") continue;
    if (currency_has_pattern(id, code)) continue;
    const std::string marked = locale.format(Number(maskfmt::Money(0, code)), "$$'|'0");
    const std::string symbol = marked.substr(0, marked.find('|'));
    for (const auto& [name, pattern] : patterns) {
      const std::string positive = pattern.substr(0, pattern.find(';'));
      const std::string negative = pattern.substr(pattern.find(';') + 1);
      const auto [pos_prefix, pos_suffix] = affixes(positive);
      const auto [neg_prefix, neg_suffix] = affixes(negative);
      const std::string plus = locale.format(Number(maskfmt::Money(123450000, code)), name);
      const std::string before = rendered(pos_prefix, symbol, locale);
      const std::string after = rendered(pos_suffix, symbol, locale);
      ASSERT_TRUE(plus.starts_with(before) && plus.ends_with(after))
          << tag << " " << name << " " << pattern << ": " << plus;
      // The digits with their separators, without the currency spacing of the positive text.
      std::string digits = plus.substr(before.size(), plus.size() - before.size() - after.size());
      if (digits.starts_with(between)) digits.erase(0, between.size());
      if (digits.ends_with(between)) digits.resize(digits.size() - between.size());
      std::string want_before = rendered(neg_prefix, symbol, locale);
      std::string want_after = rendered(neg_suffix, symbol, locale);
      if (neg_prefix.ends_with("\u00A4") && spaced(symbol, true)) want_before += between;
      if (neg_suffix.starts_with("\u00A4") && spaced(symbol, false))
        want_after = between + want_after;
      const std::string text = locale.format(Number(maskfmt::Money(-123450000, code)), name);
      EXPECT_EQ(text, want_before + digits + want_after) << tag << " " << name << " " << pattern;
      maskfmt::ParseOptions strict;
      strict.strict = true;
      for (const maskfmt::ParseOptions& options : {maskfmt::ParseOptions{}, strict}) {
        EXPECT_EQ(locale.format(maskfmt::parse(text, name, tag, options), name), text)
            << tag << " " << name;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST(PackRules, NegativeMasksAsCldrAndIcuWriteThem) {
  // Texts of CLDR 41's patterns as ICU 72 writes them.
  const TextCase cases[] = {
      {"de-CH", "std", Number(-1234567.891), "CHF-1\u2019234\u2019567.89"},  // ¤-#,##0.00
      {"de-CH", "std", Number::from_decimal("-1234567.891"), "CHF-1\u2019234\u2019567.89"},
      {"de-CH", "std", Number(-1234567), "CHF-1\u2019234\u2019567.00"},
      {"de-CH", "std", Number(1234567.891), "CHF\u00A01\u2019234\u2019567.89"},
      {"de-CH", "std", Number(maskfmt::Money(-123450000, "EUR")), "EUR-1\u2019234.50"},
      {"de-CH", "std", Number(maskfmt::Money(-123450000, "JPY")), "\u00A5-1\u2019234"},
      {"de-CH", "cash", Number(-1234.567), "CHF-1\u2019234.55"},
      // A negative value that rounds to zero keeps its minus (-0.0 too): the negative mask.
      {"de-CH", "std", Number(-0.001), "CHF-0.00"},
      {"de-CH", "std", Number(-0.0), "CHF-0.00"},
      {"de-CH", "std", Number(maskfmt::Money(-100, "CHF")), "CHF-0.00"},
      {"de-CH", "std", Number::from_decimal("-0.004"), "CHF-0.00"},
      {"de-CH", "std", Number::from_decimal("-0.00"), "CHF-0.00"},
      {"de-CH", "acct", Number(-0.001), "-0.00\u00A0CHF"},
      {"de-CH", "dec", Number(-0.0001), "-0"},
      {"de-CH", "pct", Number(-0.00001), "-0%"},
      {"fr-CH", "acct", Number(-0.001), "(0.00\u00A0CHF)"},
      {"fy", "std", Number(-0.001), "\u20AC\u00A00,00-"},
      {"sv", "std", Number(-0.001), "\u22120,00\u00A0kr"},
      {"de-CH", "std", Number(0.0), "CHF\u00A00.00"},
      {"luy", "std", Number(-5.0), "Ksh-\u00A05.00"},    // ¤-\u00A0#,##0.00
      {"fy", "std", Number(-5.0), "\u20AC\u00A05,00-"},  // ¤ #,##0.00-
      {"nl", "std", Number(-5.0), "\u20AC\u00A0-5,00"},  // ¤ -#,##0.00
      {"en-CH", "acct", Number(-5.0), "CHF-5.00"},       // ¤-#,##0.00
      {"en", "acct", Number(-5.0), "($5.00)"},           // built-in: unchanged
      {"de-CH", "std", Number(-std::numeric_limits<double>::infinity()), "CHF-\u221E"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Locale::get(c.tag).format(c.value, c.mask_or_name), c.want)
        << c.tag << " " << c.mask_or_name;
    EXPECT_EQ(maskfmt::format(c.value, c.mask_or_name, c.tag), c.want)
        << c.tag << " " << c.mask_or_name;
  }
  // The built-in de keeps its one mask for both signs, and writes a rounded zero unsigned.
  EXPECT_EQ(Locale::get("de").format(Number(-5.0), "std"), "-5,00\u00A0\u20AC");
  EXPECT_EQ(Locale::get("de").format(Number(-0.001), "std"), "0,00\u00A0\u20AC");
}

TEST(PackRules, ARoundedNegativeZeroReadsBackAsTheZeroItShows) {
  // Through masks too, and read back in both modes to a zero that writes the same text: a float
  // -0.0, or an amount of zero whose sign flag format honours.
  const TextCase cases[] = {
      {"de-CH", "0.0", Number(-0.01), "-0.0"},
      {"de-CH", "# ##0.", Number(-0.4), "-0"},
      {"de-CH", "0.0E0", Number(-0.0), "-0.0E0"},
      {"de-CH", "0.00", Number::from_decimal("-0.004"), "-0.00"},
      {"de-CH", "$$$ 0.00", Number(maskfmt::Money(-100, "EUR")), "EUR -0.00"},
      {"de-CH", "std", Number(-0.001), "CHF-0.00"},
      {"de-CH", "std", Number(maskfmt::Money(-100, "EUR")), "EUR-0.00"},
      {"fr-CH", "acct", Number(-0.001), "(0.00\u00A0CHF)"},
      {"nl", "std", Number(-0.001), "\u20AC\u00A0-0,00"},
  };
  maskfmt::ParseOptions strict;
  strict.strict = true;
  for (const TextCase& c : cases) {
    const std::string text = maskfmt::format(c.value, c.mask_or_name, c.tag);
    EXPECT_EQ(text, c.want) << c.tag << " " << c.mask_or_name;
    for (const maskfmt::ParseOptions& options : {maskfmt::ParseOptions{}, strict}) {
      const Number back = maskfmt::parse(text, c.mask_or_name, c.tag, options);
      EXPECT_EQ(maskfmt::format(back, c.mask_or_name, c.tag), text) << c.tag << " " << text;
    }
  }
}

TEST(PackRules, AFloatRoundsAsItsShortestTextReads) {
  // A tie of the decimal the float's text reads goes to the even digit, also where the float
  // itself lies just below or above the tie (39023.895 is 39023.894999…, 2.345 is 2.34500…02);
  // the built-in locales round the float's value.
  const TextCase cases[] = {
      {"de-CH", "0.00", Number(39023.895), "39023.90"},
      {"en", "0.00", Number(39023.895), "39023.89"},
      {"de-CH", "0.00", Number(2.345), "2.34"},
      {"en", "0.00", Number(2.345), "2.35"},
      {"de-CH", "std", Number(-8328.755), "CHF-8\u2019328.76"},
      {"de-CH", "0.000", Number(8249.0025), "8249.002"},
      {"en-VC", "pct", Number(-71299.725), "-7,129,972%"},  // scaled as decimal digits, then a tie
      {"en", "# ##0.%", Number(-71299.725), "-7,129,973%"},
      {"de-CH", "0.00", Number(0.125), "0.12"},  // a tie of the float itself, as before
      // All of the shortest digits (up to 17), where the built-in locales keep 15.
      {"de-CH", "dec", Number(6752177099999.999), "6\u2019752\u2019177\u2019099\u2019999.999"},
      {"en", "dec", Number(6752177099999.999), "6,752,177,100,000"},
      {"de-CH", "std", Number(66536017000000.01),
       "CHF\u00A066\u2019536\u2019017\u2019000\u2019000.01"},
      {"de-CH", "0.0", Number(3728607610656164.0), "3728607610656164.0"},
      {"de-CH", "0.00", Number(0.30000000000000004), "0.30"},
      {"de-CH", "0.0000000000000000000", Number(0.30000000000000004), "0.3000000000000000400"},
      {"de-CH", "0.", Number(1.2345678901234566e25), "12345678901234566000000000"},
      {"en-VC", "pct", Number(69347051000000.01), "6,934,705,100,000,001%"},
  };
  maskfmt::ParseOptions strict;
  strict.strict = true;
  for (const TextCase& c : cases) {
    const std::string text = maskfmt::format(c.value, c.mask_or_name, c.tag);
    EXPECT_EQ(text, c.want) << c.tag << " " << c.mask_or_name << " "
                            << maskfmt::number_text(c.value);
    // The text reads back to a value that writes it again.
    const Number back = maskfmt::parse(text, c.mask_or_name, c.tag, strict);
    EXPECT_EQ(maskfmt::format(back, c.mask_or_name, c.tag), text) << c.tag << " " << text;
  }
}

TEST(PackRules, UnconfirmedDataIsLeftOut) {
  // eo states its minus sign and nds its separators as unconfirmed drafts: the locales inherit
  // root's, as CLDR's data is applied by default.
  ASSERT_TRUE(std::regex_search(cldr("main/eo.xml"),
                                std::regex("<minusSign draft=\"unconfirmed\">\u2212<")));
  ASSERT_TRUE(
      std::regex_search(cldr("main/nds.xml"), std::regex("<decimal draft=\"unconfirmed\">,<")));
  EXPECT_EQ(Locale::get("eo").format(Number(-1.5), "dec"), "-1,5");
  EXPECT_EQ(Locale::get("nds").format(Number(1234.5), "dec"), "1,234.5");
}

TEST(PackRules, ACurrencyWithoutNamesShowsItsCode) {
  // CLDR names IRR nowhere in lrc (nor in root): its own currency shows the ISO code in every
  // run size and reads back, as does an amount in a currency no locale names.
  const Locale lrc = Locale::get("lrc");
  ASSERT_EQ(lrc.currency(), "IRR");
  const std::string text = lrc.format(Number(1234.5), "std");
  EXPECT_EQ(text, "IRR\u00A0\u06F1\u066C\u06F2\u06F3\u06F4");
  maskfmt::ParseOptions strict;
  strict.strict = true;
  EXPECT_EQ(lrc.format(maskfmt::parse(text, "std", "lrc", strict), "std"), text);
  const Number btc(maskfmt::Money::parse("BTC$12.5"));
  for (const char* mask : {"$ 0.00", "$$ 0.00", "$$$ 0.00", "$$$$ 0.00"}) {
    EXPECT_EQ(Locale::get("de-CH").format(btc, mask), "BTC 12.50") << mask;
    EXPECT_EQ(maskfmt::parse("BTC 12.50", mask, "de-CH", strict), btc) << mask;
  }
  // The built-in locales refuse a currency they have no names for.
  EXPECT_THROW(Locale::get("en").format(btc, "$$ 0.00"), maskfmt::Error);
}

TEST(PackRules, AccountingFormatOfArabDigitsIsTheirStandardOne) {
  // Root aliases the accounting currency format of arab digits to the standard one of the same
  // digits, resolved in the locale: ar-SA writes no brackets, unlike ar's latn accounting.
  const std::string root = cldr("main/root.xml");
  ASSERT_TRUE(std::regex_search(
      root, std::regex("<currencyFormats numberSystem=\"arab\">[\\s\\S]*?<currencyFormat "
                       "type=\"accounting\">\\s*<alias source=\"locale\" "
                       "path=\"../currencyFormat\\[@type='standard'\\]\"/>")));
  for (const char* tag : {"ar-SA", "ar-BH", "ar-IQ"}) {
    const Locale locale = Locale::get(tag);
    ASSERT_EQ(locale.numbering_system(), "arab") << tag;
    for (const double value : {-1234.5, 0.5}) {
      EXPECT_EQ(locale.format(Number(value), "acct"), locale.format(Number(value), "std")) << tag;
    }
  }
}

TEST(PackRules, ParseReadsTheSeparatorsOfEachCurrency) {
  // pt-CV writes CVE with its own decimal sign "$", also for a number without currency through
  // a money format (the locale's own currency shows), and reads those texts back.
  const Locale cv = Locale::get("pt-CV");
  const Number cve(maskfmt::Money(1234550000, "CVE"));
  const std::string text = cv.format(cve, "std");
  EXPECT_EQ(text, "12\u00A0345$50\u00A0\u200B");
  EXPECT_EQ(cv.format(Number(12345.5), "std"), text);
  maskfmt::ParseOptions strict;
  strict.strict = true;
  for (const maskfmt::ParseOptions& options : {maskfmt::ParseOptions{}, strict}) {
    EXPECT_EQ(maskfmt::parse(text, "std", "pt-CV", options), cve);
    EXPECT_EQ(maskfmt::parse("-" + text, "std", "pt-CV", options),
              Number(maskfmt::Money(-1234550000, "CVE")));
    EXPECT_EQ(maskfmt::parse(cv.format(Number(maskfmt::Money(1234550000, "EUR")), "std"), "std",
                             "pt-CV", options),
              Number(maskfmt::Money(1234550000, "EUR")));
  }
  // The locale's decimal sign of numbers for CVE is not what format writes.
  EXPECT_THROW(maskfmt::parse("12\u00A0345,50\u00A0\u200B", "std", "pt-CV", strict),
               maskfmt::ParseError);
  // de-CH: "CHF -5.00" is not what format writes for -5; leniently it still reads.
  EXPECT_EQ(maskfmt::parse("CHF\u00A0-5.00", "std", "de-CH"),
            Number(maskfmt::Money(-500000, "CHF")));
  EXPECT_THROW(maskfmt::parse("CHF\u00A0-5.00", "std", "de-CH", strict), maskfmt::ParseError);
}

}  // namespace

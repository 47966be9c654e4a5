// The CLDR locale pack: plural rules against every sample of CLDR's plurals.xml, locales found by
// tag with fallback, their symbols and masks, currency digits, and the built-in locales kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
using maskfmt::PluralRuleSet;
using maskfmt::SymbolKey;

// Runs f and returns the message of the maskfmt::Error it throws, or the literal "no error" when
// it returns normally. This lets a test compare an error's exact wording with one EXPECT_EQ. An
// exception of any other type is not caught here and leaves the test.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const maskfmt::Error& e) {
    return e.message();
  }
  return "no error";
}

// The text between the first `open` at or after `from` and the next `close`; npos-safe.
std::string between(const std::string& text, std::size_t& from, std::string_view open,
                    std::string_view close) {
  // Callers loop until `from` becomes npos, so a missing `open` both ends their loop and returns
  // an empty string. Example: text `count="one">`, from 0, open `count="` and close `"` give a = 0
  // and b = 10, return "one" and move from to 11.
  const std::size_t a = text.find(open, from);
  if (a == std::string::npos) {
    from = std::string::npos;
    return {};
  }
  // If `close` is missing, b is npos, so from becomes npos and the caller stops. The length b - a
  // - open.size() then wraps to a huge value, which substr clamps, returning everything after
  // `open`.
  const std::size_t b = text.find(close, a + open.size());
  from = b == std::string::npos ? b : b + close.size();
  return text.substr(a + open.size(), b - a - open.size());
}

// One sample list ("@integer 0, 2~16, …") split into the values it names: both ends of a range.
std::vector<std::string> samples_of(std::string_view list) {
  std::vector<std::string> out;
  std::istringstream in{std::string(list)};
  std::string item;
  // Each comma-separated item is trimmed of spaces, "…" or "..." entries are dropped, and a range
  // "2~16" yields its two ends; for " 0, 2~16, …" the result is {"0", "2", "16"}.
  while (std::getline(in, item, ',')) {
    const std::size_t a = item.find_first_not_of(' ');
    const std::size_t b = item.find_last_not_of(' ');
    // An item of only spaces leaves a at npos; skipping it keeps substr from being called with
    // npos as its start, which would throw std::out_of_range.
    if (a == std::string::npos) continue;
    item = item.substr(a, b - a + 1);
    if (item == "\u2026" || item == "...") continue;
    const std::size_t tilde = item.find('~');
    if (tilde == std::string::npos) {
      out.push_back(item);
    } else {
      out.push_back(item.substr(0, tilde));
      out.push_back(item.substr(tilde + 1));
    }
  }
  return out;
}

// Reads the plurals file named by MASKFMT_CLDR_PLURALS with plain string searches. Each
// pluralRules element becomes one PluralRuleSet, and the whole set must select each rule's own
// category for every sample named in that rule's @integer or @decimal list.
TEST(PluralText, EveryCldrSampleFallsInItsCategory) {
  std::ifstream in(MASKFMT_CLDR_PLURALS);
  ASSERT_TRUE(in) << MASKFMT_CLDR_PLURALS;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string xml = buffer.str();
  std::size_t at = 0;
  int rule_sets = 0, sample_lists = 0, checked = 0;
  for (;;) {
    std::string locales = between(xml, at, "<pluralRules locales=\"", "\"");
    // between sets at to npos when no further pluralRules element starts, which ends the scan;
    // otherwise at now sits just past the closing quote of the locales attribute.
    if (at == std::string::npos) break;
    // The body runs from there to the element's closing tag, and at moves to that tag so the next
    // search starts after this element.
    const std::size_t end = xml.find("</pluralRules>", at);
    const std::string body = xml.substr(at, end - at);
    at = end;
    PluralRuleSet rules;
    std::vector<std::pair<Plural, std::string>> texts;
    std::size_t pos = 0;
    for (;;) {
      // Within the body, each rule is a count attribute followed by the element text up to
      // </pluralRule>; that text holds both the condition and its sample lists, and rules.add must
      // accept it whole.
      const std::string count = between(body, pos, "count=\"", "\"");
      if (pos == std::string::npos) break;
      const std::string text = between(body, pos, ">", "</pluralRule>");
      // An unknown count name stops this test rather than being skipped, so every category name in
      // the file must be one plural_of knows.
      const std::optional<Plural> category = maskfmt::plural_of(count);
      ASSERT_TRUE(category) << count;
      ASSERT_NO_THROW(rules.add(*category, text)) << locales << " " << count << ": " << text;
      texts.emplace_back(*category, text);
    }
    // Counted once per parsed element so it can be checked against the file's own count of
    // elements at the end.
    ++rule_sets;
    for (const auto& [category, text] : texts) {
      for (const std::string_view tag : {"@integer", "@decimal"}) {
        const std::size_t s = text.find(tag);
        if (s == std::string::npos) continue;
        // The list runs from the tag to the next '@' or to the end of the text, so an @integer
        // list stops where a following @decimal list begins.
        std::string list = text.substr(s + tag.size());
        list = list.substr(0, list.find('@'));
        ++sample_lists;
        // An empty list would leave its category unchecked, so each list must yield at least one
        // sample.
        EXPECT_FALSE(samples_of(list).empty()) << locales << ": " << text;
        for (const std::string& sample : samples_of(list)) {
          // Samples use the same text parser that OperandsAndErrors covers, including exponent
          // forms such as "1.2c6"; a sample it cannot read ends the test.
          const std::optional<maskfmt::PluralOperands> op =
              maskfmt::plural_operands_of_text(sample);
          ASSERT_TRUE(op) << sample;
          // select is asked of the whole set, so this checks the set's choice, not merely that
          // this one rule's condition holds.
          EXPECT_EQ(rules.select(*op), category)
              << locales << ": " << sample << " should be " << maskfmt::plural_name(category);
          ++checked;
        }
      }
    }
  }
  // Every rule set of the file was read, and every sample list gave samples.
  std::size_t sets_in_file = 0;
  // Counts the elements by their opening tag alone; if the parse loop stopped early or skipped an
  // element, rule_sets would fall short of this number.
  for (std::size_t p = xml.find("<pluralRules "); p != std::string::npos;
       p = xml.find("<pluralRules ", p + 1)) {
    ++sets_in_file;
  }
  EXPECT_EQ(static_cast<std::size_t>(rule_sets), sets_in_file);
  EXPECT_GT(sample_lists, 0);
  // Each list gave at least one sample, so the number of samples checked can never be below the
  // number of lists.
  EXPECT_GE(checked, sample_lists);
}

TEST(PluralText, OperandsAndErrors) {
  // "1.50" keeps its trailing zero as a shown digit, so i = 1 and v = 2. f = 50 is the fraction
  // digits as an integer, t = 5 is the same with trailing zeros removed, and w = 1 counts the
  // digits of t.
  const auto op = maskfmt::plural_operands_of_text("1.50");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->i, 1);
  EXPECT_EQ(op->v, 2);
  EXPECT_EQ(*op->f, 50);
  EXPECT_EQ(*op->t, 5);
  EXPECT_EQ(*op->w, 1);
  // The c suffix is an exponent: 1.2c6 is 1.2 × 10^6, so n = 1200000, no fraction digits remain (v
  // = 0), and c = 6.
  const auto c = maskfmt::plural_operands_of_text("1.2c6");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->n, 1200000);
  EXPECT_EQ(c->v, 0);
  EXPECT_EQ(c->c, 6);
  // Text that is not a number gives empty operands rather than an error.
  EXPECT_FALSE(maskfmt::plural_operands_of_text("1x"));

  // The engine supplies n i v only: f, t and w follow from them ("1.50" shown: t = 5).
  PluralRuleSet rules;
  rules.add(Plural::one, "t = 5");
  EXPECT_EQ(rules.select(maskfmt::operands_of(1.5, 2)), Plural::one);
  // 1.25 shown with two digits has t = 25, which the single rule does not match, so select gives
  // the fallback category other.
  EXPECT_EQ(rules.select(maskfmt::operands_of(1.25, 2)), Plural::other);

  PluralRuleSet bad;
  // Each of these is refused with std::invalid_argument, not maskfmt::Error. q is not an operand,
  // xor is not a connective the rules accept, and mod needs a divisor before the relation.
  EXPECT_THROW(bad.add(Plural::one, "q = 1"), std::invalid_argument);
  EXPECT_THROW(bad.add(Plural::one, "n = 1 xor n = 2"), std::invalid_argument);
  EXPECT_THROW(bad.add(Plural::one, "n mod = 1"), std::invalid_argument);
}

// The pack states the CLDR release it was made from and holds every locale of that release's
// main/ folder (root is the base of the others, not a locale of its own).
TEST(LocalePack, IsInstalledCompleteAndSmall) {
  // A null pointer ends the test here, since every later check reads from the pack.
  const LocalePack* pack = LocalePack::instance();
  ASSERT_NE(pack, nullptr);
  // The release comes from the cldrVersion attribute declared in the source's ldml.dtd, so the
  // pack must state exactly the release of the CLDR source it is checked against.
  std::ifstream dtd(std::string(MASKFMT_CLDR_SOURCE) + "/dtd/ldml.dtd");
  ASSERT_TRUE(dtd) << MASKFMT_CLDR_SOURCE;
  std::stringstream dtd_text;
  dtd_text << dtd.rdbuf();
  std::size_t at = 0;
  const std::string release = between(dtd_text.str(), at, "cldrVersion CDATA #FIXED \"", "\"");
  ASSERT_FALSE(release.empty());
  EXPECT_EQ(pack->release(), release);

  std::size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MASKFMT_CLDR_SOURCE) + "/main")) {
    std::string tag = entry.path().stem().string();
    if (entry.path().extension() != ".xml" || tag == "root") continue;
    ++files;
    std::replace(tag.begin(), tag.end(), '_', '-');
    EXPECT_EQ(pack->find(tag), tag);
  }
  EXPECT_GT(files, 0u);
  // Equal counts, together with the finds above, mean the pack holds no tag beyond the source's
  // files.
  EXPECT_EQ(pack->tags().size(), files);
  // Opening with ate puts the position at the end, so tellg gives the pack file's size in bytes,
  // which must stay within 8 MiB.
  std::ifstream file(pack->path(), std::ios::binary | std::ios::ate);
  EXPECT_LE(static_cast<long long>(file.tellg()), 8LL * 1024 * 1024);
}

TEST(LocalePack, GetFindsTheNearestLocale) {
  struct Case {
    const char* name;
    const char* key;
  };
  // Case and underscores are normalised, and private-use (-x-) and extension (-u-) parts and a
  // ".UTF-8" suffix are dropped. A tag with no data of its own falls back to a shorter one
  // (de-AT-x-foo to de-AT, de-Latn-DE to de), and some tags resolve to another key (zh-TW to
  // zh-Hant-TW, iw to he).
  const Case cases[] = {
      {"de-CH", "de-CH"},     {"DE_ch", "de-CH"},   {"de-AT-x-foo", "de-AT"}, {"de-AT", "de-AT"},
      {"de_DE.UTF-8", "de"},  {"de-Latn-DE", "de"}, {"pt-BR", "pt-BR"},       {"pt", "pt"},
      {"sr-Latn", "sr-Latn"}, {"hi-IN", "hi-IN"},   {"zh-TW", "zh-Hant-TW"},  {"iw", "he"},
      {"ja-u-nu-latn", "ja"}, {"en", "en"},         {"quv", "quv"},
  };
  for (const Case& c : cases) EXPECT_EQ(Locale::get(c.name).key(), c.key) << c.name;
  // get yields one object per locale, so names that differ only in case compare equal, while a
  // region locale is a different object from its language.
  EXPECT_EQ(Locale::get("de-ch"), Locale::get("de-CH"));  // one object per locale
  EXPECT_NE(Locale::get("de-CH"), Locale::get("de"));
  // A tag that matches nothing, not even by its language, throws maskfmt::Error whose message
  // lists the built-in locales.
  EXPECT_EQ(error_of([] { Locale::get("zz-QQ"); }),
            "Locale zz-QQ is not supported (available: ar de en es fr ru zh quv)");
}

// Each case formats through a named format (dec, std, cash, pct) of the located locale, checking
// that separators, grouping, currency and rounding come from that locale's data.
TEST(LocalePack, LocalesFormatWithTheirData) {
  struct Case {
    const char* tag;
    const char* format;
    double value;
    const char* want;
  };
  // Worked numbers: 1234.567 lies nearer 1234.55 than 1234.60, so cash rounding gives 1234.55, and
  // ja's 1234.56 becomes 1,235.
  const Case cases[] = {
      {"de-CH", "dec", -1234567.891, "-1\u2019234\u2019567.891"},
      {"de-CH", "std", 1234.5, "CHF\u00A01\u2019234.50"},
      {"de-CH", "cash", 1234.567, "CHF\u00A01\u2019234.55"},  // cash rounding to 0.05
      {"pt-BR", "std", 1234.5, "R$\u00A01.234,50"},
      {"hi-IN", "dec", 1234567.891, "12,34,567.891"},  // Indian grouping
      {"ja", "std", 1234.56, "\uFFE51,235"},           // JPY has no fraction digits
      {"ar-BH", "std", 1.5, "\u0661\u066B\u0665\u0660\u0660\u00A0\u062F.\u0628.\u200F"},  // 3
      {"sr-Latn", "pct", 0.256, "26%"},
      {"fr-CH", "dec", 1234.5, "1\u202F234,5"},
      {"fr-CH", "std", 1234.5, "1\u202F234.50\u00A0CHF"},  // money has its own separators
      {"de-AT", "dec", 1234.5, "1\u00A0234,5"},
      {"de-AT", "std", 1234.5, "\u20AC\u00A01.234,50"},
  };
  for (const Case& c : cases) {
    const Locale locale = Locale::get(c.tag);
    EXPECT_EQ(locale.format(Number(c.value), c.format), c.want) << c.tag << " " << c.format;
  }
  // A pack locale also gives its currency code, its language's name in that language, and single
  // symbols by key.
  const Locale hi = Locale::get("hi-IN");
  EXPECT_EQ(hi.currency(), "INR");
  EXPECT_EQ(hi.language_name(), "\u0939\u093F\u0928\u094D\u0926\u0940");
  EXPECT_EQ(Locale::get("de-CH").symbol(SymbolKey::group), "\u2019");
  EXPECT_EQ(Locale::get("ar-EG").key(), "ar");  // no data of its own: the built-in locale
}

TEST(LocalePack, CurrencyNamesFollowThePluralRules) {
  const Locale pt = Locale::get("pt-BR");
  // "$$$$" in a mask writes the currency's long name in the plural form that the locale's rules
  // choose for the number, so 1 and 2 get the singular and the plural name.
  EXPECT_EQ(pt.format(Number(1), "#0 $$$$"), "1 Real brasileiro");
  EXPECT_EQ(pt.format(Number(2), "#0 $$$$"), "2 Reais brasileiros");
  // ru's rules read from their text: few for 3, many for 5 (ru-UA's currency is UAH).
  const Locale ru = Locale::get("ru-UA");
  EXPECT_EQ(ru.format(Number(3), "#0 $$$$"),
            "3 \u0443\u043A\u0440\u0430\u0438\u043D\u0441\u043A\u0438\u0435 "
            "\u0433\u0440\u0438\u0432\u043D\u044B");
  EXPECT_EQ(ru.format(Number(5), "#0 $$$$"),
            "5 \u0443\u043A\u0440\u0430\u0438\u043D\u0441\u043A\u0438\u0445 "
            "\u0433\u0440\u0438\u0432\u0435\u043D");
}

// Four threads ask for nl-BE at the same time, and each writes only its own slot of seen. Equal
// addresses of the key text mean all of them got one shared loaded locale rather than each
// building its own.
TEST(LocalePack, ThreadsLoadOneLocaleOnce) {
  std::vector<const void*> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&seen, t] {
      const Locale l = Locale::get("nl-BE");
      seen[t] = l.key().data();
    });
  }
  for (std::thread& t : threads) t.join();
  for (const void* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace

namespace {

using maskfmt::LocaleOverrides;

// A defined locale starts from the base's data and replaces only what the overrides set. Here de's
// separators become ’ and ".", the currency code is upper-cased from "chf", and CHF gets its own
// name texts.
TEST(LocaleDefine, ABankLocaleFromABase) {
  LocaleOverrides bank;
  bank.symbols = {{SymbolKey::group, "\u2019"}, {SymbolKey::decimal, "."}};
  bank.currency = "chf";
  bank.currency_names = {{"CHF", "CHF", "Fr.", "Schweizer Franken"}};
  const Locale ch = Locale::define("de-CH-x-bank", Locale::get("de"), bank);
  EXPECT_EQ(ch.key(), "de-CH-x-bank");
  EXPECT_EQ(ch.currency(), "CHF");
  EXPECT_EQ(ch.format(Number(1234567.5), "dec"), "1\u2019234\u2019567.5");
  // std still uses de's money mask, with the code after the amount, but with the overridden
  // separators.
  EXPECT_EQ(ch.format(Number(1234.5), "std"), "1\u2019234.50\u00A0CHF");
  EXPECT_EQ(ch.format(Number(2), "#0 $$$$"), "2 Schweizer Franken");
  EXPECT_EQ(ch.format(Number(2), "#0 $"), "2 Fr.");
  // Other currencies keep the base's texts; the base itself is untouched.
  EXPECT_EQ(ch.format(Number(1), "#0 $$$"), "1 CHF");
  // Defining left de unchanged: it still groups with "." and uses "," as its decimal.
  EXPECT_EQ(Locale::get("de").format(Number(1234567.5), "dec"), "1.234.567,5");
  // The defined tag is found by get in any case and gives the same object that define returned.
  EXPECT_EQ(Locale::get("DE-ch-X-BANK"), ch);
}

TEST(LocaleDefine, GroupSizesAndDigits) {
  LocaleOverrides indian;
  // {3, 2} means a first group of three digits and then groups of two, which rewrites the dec
  // mask; 1234567 then reads 12,34,567, written in the deva digits.
  indian.group_sizes = {3, 2};
  indian.numbering_system = "deva";
  const Locale l = Locale::define("x-indian-test", Locale::get("en"), indian);
  EXPECT_EQ(l.named_format("dec"), "# ## ##0.###");
  EXPECT_EQ(l.format(Number(1234567), "dec"), "\u0967\u0968,\u0969\u096A,\u096B\u096C\u096D");
  // sci has no grouping, so group sizes leave it as en has it.
  EXPECT_EQ(l.named_format("sci"), Locale::get("en").named_format("sci"));  // no groups there
}

TEST(LocaleDefine, Errors) {
  const Locale en = Locale::get("en");
  LocaleOverrides none;
  struct Case {
    const char* tag;
    LocaleOverrides overrides;
    const char* message;
  };
  LocaleOverrides spell;
  spell.numbering_system = "hans";
  LocaleOverrides sizes;
  sizes.group_sizes = {0};
  LocaleOverrides code;
  code.currency = "EURO";
  // Each case is refused with the exact message shown: empty or non-alphanumeric tags, built-in
  // tags, a numbering system without digits, a group size outside 1 to 9, and a currency code that
  // is not three letters.
  const Case cases[] = {
      {"", none, "Locale tag \"\" is not valid (letters, digits and \"-\" only)"},
      {"a b", none, "Locale tag \"a b\" is not valid (letters, digits and \"-\" only)"},
      {"de", none, "Locale de is a built-in locale and cannot be defined"},
      {"testing", none, "Locale testing is a built-in locale and cannot be defined"},
      {"x-err-1", spell, "Numbering system hans has no digits"},
      {"x-err-2", sizes, "Group size 0 is not 1 to 9"},
      {"x-err-3", code, "Currency code EURO is not three letters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { Locale::define(c.tag, en, c.overrides); }), c.message) << c.tag;
  }
  // Tags are compared without case, so X-TWICE clashes with x-twice, and the message names the
  // stored lower-case form.
  Locale::define("x-twice", en, none);
  EXPECT_EQ(error_of([&] { Locale::define("X-TWICE", en, none); }),
            "Locale x-twice is already defined or in use");
  // get loads nl-BE from the pack and puts it in use, after which define refuses that tag just as
  // it refuses one defined before.
  Locale::get("nl-BE");  // loaded from the pack: in use
  EXPECT_EQ(error_of([&] { Locale::define("nl-BE", en, none); }),
            "Locale nl-BE is already defined or in use");
}

// Symbols that would make texts unreadable or ambiguous are refused, naming the symbol.
TEST(LocaleDefine, RefusesUnreadableSymbols) {
  struct Case {
    std::vector<std::pair<SymbolKey, std::string>> symbols;
    std::string numbering_system;
    const char* message;
  };
  // en's group is ",", so a lone decimal override of "," clashes with the inherited group rather
  // than with one set in the same overrides.
  const Case cases[] = {
      {{{SymbolKey::group, ""}}, "", "Symbol group of locale x-sym is empty"},
      {{{SymbolKey::plus_sign, ""}}, "", "Symbol plusSign of locale x-sym is empty"},
      {{{SymbolKey::decimal, ","}},
       "",
       "Symbol decimal \",\" of locale x-sym equals symbol group: numbers would read ambiguously"},
      {{{SymbolKey::group, "."}, {SymbolKey::decimal, "."}},
       "",
       "Symbol decimal \".\" of locale x-sym equals symbol group: numbers would read ambiguously"},
      {{{SymbolKey::minus_sign, "1"}},
       "",
       "Symbol minusSign \"1\" of locale x-sym is made of digits"},
      {{{SymbolKey::group, "00"}}, "", "Symbol group \"00\" of locale x-sym is made of digits"},
      // The digits of the locale's numbering system are digits too.
      {{{SymbolKey::group, "\u0661"}},
       "arab",
       "Symbol group \"\u0661\" of locale x-sym is made of digits"},
  };
  const Locale en = Locale::get("en");
  for (const Case& c : cases) {
    LocaleOverrides o;
    o.symbols = c.symbols;
    o.numbering_system = c.numbering_system;
    // Every case uses the same tag, so each refusal must leave nothing registered; otherwise the
    // next define would report the tag as in use instead of naming the symbol.
    EXPECT_EQ(error_of([&] { Locale::define("x-sym", en, o); }), c.message) << c.message;
  }
  // After all the refusals, x-sym is still unknown, so get throws.
  EXPECT_THROW(Locale::get("x-sym"), maskfmt::Error);  // nothing was registered
  // Symbols that only contain digits beside other text are readable.
  LocaleOverrides fine;
  // Digits among other characters, as in "x10^", are accepted; only a symbol made wholly of digits
  // is refused.
  fine.symbols = {{SymbolKey::group, "\u2019"}, {SymbolKey::exponential, "x10^"}};
  const Locale l = Locale::define("x-sym-fine", en, fine);
  // Parsing by the defined locale's name reads ’ as the group separator, so "1’234.50" becomes the
  // money value whose text is "$1234.50000".
  EXPECT_EQ(maskfmt::parse("1\u2019234.50", "# ##0.00", "x-sym-fine").money().text(),
            "$1234.50000");
  // The exponential symbol takes the place of E: 12345 in the 0.0E0 mask is 1.2 times ten to the
  // fourth, written 1.2x10^4.
  EXPECT_EQ(l.format(Number(12345.0), "0.0E0"), "1.2x10^4");
}

// Four threads define locales at once, each with its own tag and decimal sign 'a' + t; thread 2's
// x-thread-2 formats 1.5 as "1c5". Four distinct results show that no definition was lost or mixed
// with another.
TEST(LocaleDefine, ThreadsDefineDistinctLocales) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      LocaleOverrides o;
      o.symbols = {{SymbolKey::decimal, std::string(1, static_cast<char>('a' + t))}};
      Locale::define("x-thread-" + std::to_string(t), Locale::get("fr-CH"), o);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(Locale::get("x-thread-" + std::to_string(t)).format(Number(1.5), "dec"),
              std::string("1") + static_cast<char>('a' + t) + "5");
  }
}

}  // namespace

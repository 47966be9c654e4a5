// Locale objects: finding a locale by the names users write, what a locale holds, its own named
// formats, independence from the current locale, the non-throwing form, and error codes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::ErrorCode;
using maskfmt::Locale;
using maskfmt::Number;
using maskfmt::SymbolKey;

// The code and message of the Error that f throws.
std::string error_of(const std::function<void()>& f) {
  // Only maskfmt::Error is caught, as "code_name: message"; any other exception propagates, and a
  // call that returns normally gives "no error".
  try {
    f();
  } catch (const maskfmt::Error& e) {
    return std::string(maskfmt::error_code_name(e.code())) + ": " + e.message();
  }
  return "no error";
}

TEST(LocaleObject, GetFindsTheNearestAvailableLocale) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"de", "de"},          {"DE", "de"},           {"de-DE", "de"},
      {"de_DE.UTF-8", "de"}, {"de_DE@euro", "de"},   {"zh-CN", "zh"},
      {"C", "en"},           {"POSIX", "en"},        {"en-u-nu-arab", "en"},
      {"quv", "quv"},        {"testing", "testing"},
  };
  // Case, region, encoding and modifier suffixes all resolve to an available key; "C" and "POSIX"
  // map to en.
  for (const Case& c : cases) EXPECT_EQ(Locale::get(c.name).key(), c.key) << c.name;
  EXPECT_EQ(Locale::get("de-DE"), Locale::get("de"));  // one object per locale
  // A default-constructed Locale equals the en one.
  EXPECT_EQ(Locale(), Locale::get("en"));
}

TEST(LocaleObject, UnknownNamesFail) {
  EXPECT_EQ(error_of([] { Locale::get("xx-YY"); }),
            "unknown_locale: Locale xx-YY is not supported (available: ar de en es fr ru zh quv)");
  EXPECT_EQ(error_of([] { Locale::get(""); }),
            "unknown_locale: Locale name is empty (available: ar de en es fr ru zh quv)");
  // Every locale once, each by the name get() accepts and key() gives back.
  const std::vector<std::string_view> all = Locale::available();
  // The eight base locales come first in this order; further tags such as de-CH follow and are
  // checked below.
  EXPECT_EQ(std::vector<std::string_view>(all.begin(), all.begin() + 8),
            (std::vector<std::string_view>{"ar", "de", "en", "es", "fr", "ru", "zh", "quv"}));
  std::set<std::string> seen;
  for (const std::string_view name : all) {
    // Each key round-trips through get, and the set catches a key listed twice.
    EXPECT_EQ(Locale::get(name).key(), name);
    EXPECT_TRUE(seen.insert(std::string(name)).second) << name << " twice";
  }
  for (const char* tag : {"de-CH", "pt-BR", "sr-Latn", "zh-Hant"}) {
    EXPECT_TRUE(seen.count(tag)) << tag;
  }
  // de-DE resolves to de, so it is not a key of its own.
  EXPECT_FALSE(seen.count("de-DE"));  // de itself
}

TEST(LocaleObject, HoldsTheLocaleData) {
  struct Case {
    const char* key;
    const char* language;
    const char* system;
    const char* digits;
    const char* currency;
    const char* decimal;
    const char* group;
  };
  const Case cases[] = {
      {"ar", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "arab",
       "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "ARS", "\u066B", "\u066C"},
      {"de", "Deutsch", "latn", "0123456789", "EUR", ",", "."},
      {"fr", "fran\u00E7ais", "latn", "0123456789", "EUR", ",", "\u202F"},
      {"quv", "English", "latn", "0123456789", "USD", ".", "'"},
      {"testing", "", "latn", "0123456789", "USD", ".", "'"},
  };
  // The testing locale has an empty language name but, in this table, the same digits, currency
  // and separators as quv.
  for (const Case& c : cases) {
    const Locale l = Locale::get(c.key);
    EXPECT_EQ(l.language_name(), c.language) << c.key;
    EXPECT_EQ(l.numbering_system(), c.system) << c.key;
    EXPECT_EQ(l.digits(), c.digits) << c.key;
    EXPECT_EQ(l.currency(), c.currency) << c.key;
    EXPECT_EQ(l.symbol(SymbolKey::decimal), c.decimal) << c.key;
    EXPECT_EQ(l.symbol(SymbolKey::group), c.group) << c.key;
  }
  EXPECT_EQ(Locale::get("quv").symbol(SymbolKey::infinity), "1.#INF");
  EXPECT_EQ(Locale::get("testing").symbol(SymbolKey::superscripting_exponent), "\u00D7");
}

// Named formats are the formatting locale's own, through a locale object and through the free
// functions with a locale name alike.
TEST(LocaleObject, NamedFormatsAreTheLocalesOwn) {
  const Locale de = Locale::get("de");
  EXPECT_EQ(de.format(Number(1234.5), "std"), "1.234,50\u00A0\u20AC");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "std", "de"), de.format(Number(1234.5), "std"));
  EXPECT_EQ(Locale::get("fr").format(Number(-1234.5), "acct"), "(1\u202F234,50\u00A0\u20AC)");
  // Name lookup ignores case: "ACCT" here and "STD" below.
  EXPECT_EQ(Locale::get("en").format(Number(-1234.5), "ACCT"), "($1,234.50)");
  // One name in turn through two locales: each call takes its own locale's masks.
  EXPECT_EQ(Locale::get("fr").format(Number(1234.5), "std"), "1\u202F234,50\u00A0\u20AC");
  // de is asked again after fr to show that the fr call left de's masks as they were.
  EXPECT_EQ(de.format(Number(1234.5), "std"), "1.234,50\u00A0\u20AC");
  EXPECT_EQ(de.format(Number(maskfmt::percent(0.125)), "pct"), "12\u00A0%");
  EXPECT_EQ(de.format(Number(1234.5), "# ##0.00"), "1.234,50");
  EXPECT_EQ(de.named_format("STD"), "# ##0.00\u00A0$$");
  // named_format reports an unknown name as nullopt, while format throws unknown_format for it
  // below.
  EXPECT_EQ(de.named_format("xyz"), std::nullopt);
  EXPECT_EQ(de.named_formats(),
            (std::vector<std::string_view>{"dec", "eng", "pct", "percent", "sci", "acct", "std"}));
  EXPECT_TRUE(Locale::get("testing").named_formats().empty());
  EXPECT_EQ(error_of([&] { de.format(Number(1), "xyz"); }),
            "unknown_format: Unknown format name: xyz");
  // "percent" is among de's names, yet its mask is empty, so formatting with it fails as a bad
  // mask rather than as an unknown name.
  EXPECT_EQ(error_of([&] { de.format(Number(1), "percent"); }),
            "bad_mask: Mask \"\" has no place for digits");
}

TEST(LocaleObject, IgnoresTheCurrentLocale) {
  const Locale en = Locale::get("en");
  // The compiled mask holds no locale; the locale passed to format supplies the symbols, so making
  // ar current changes neither result.
  const maskfmt::Mask mask = maskfmt::Mask::compile("$$# ##0.00");
  maskfmt::load_locale("ar");
  EXPECT_EQ(mask.format(Number(1234.5), en), "$1,234.50");
  EXPECT_EQ(en.format(Number(1234.5), "dec"), "1,234.5");
  // Restoring en keeps the current locale from leaking into later tests.
  maskfmt::load_locale("en");
}

// load_locale takes every name Locale::get takes and makes that locale current.
TEST(LoadLocale, TakesEveryNameThatGetTakes) {
  struct Case {
    const char* name;
    const char* key;      // the key Locale::get gives
    const char* decimal;  // what the current locale's "dec" writes for 1234.5
  };
  const Case cases[] = {
      {"de-CH", "de-CH", "1\u2019234.5"}, {"de_DE.UTF-8", "de", "1.234,5"},
      {"pt-BR", "pt-BR", "1.234,5"},      {"C", "en", "1,234.5"},
      {"FR", "fr", "1\u202F234,5"},
  };
  for (const Case& c : cases) {
    maskfmt::load_locale(c.name);
    // The free format with no locale argument uses the current locale, and it must match
    // Locale::get of the same name.
    EXPECT_EQ(maskfmt::format(Number(1234.5), "dec"), c.decimal) << c.name;
    EXPECT_EQ(Locale::get(c.name).key(), c.key) << c.name;
    EXPECT_EQ(maskfmt::format(Number(1234.5), "dec"),
              Locale::get(c.name).format(Number(1234.5), "dec"))
        << c.name;
  }
  // A locale of the pack brings its named formats and currency with it.
  maskfmt::load_locale("de-CH");
  EXPECT_EQ(maskfmt::format(Number(1234.5), "std"),
            Locale::get("de-CH").format(Number(1234.5), "std"));
  EXPECT_EQ(maskfmt::named_format("std"), *Locale::get("de-CH").named_format("std"));
  // A defined locale becomes current by its tag.
  maskfmt::LocaleOverrides o;
  o.symbols = {{SymbolKey::group, "_"}};
  // define registers a new tag built on en with only the group symbol changed; load_locale then
  // finds it whatever its case.
  Locale::define("x-load-test", Locale::get("en"), o);
  maskfmt::load_locale("X-LOAD-TEST");
  EXPECT_EQ(maskfmt::format(Number(1234567), "# ##0."), "1_234_567");
  // An unknown name changes nothing.
  EXPECT_EQ(error_of([] { maskfmt::load_locale("xx"); }),
            "unknown_locale: Locale xx is not supported (available: ar de en es fr ru zh quv)");
  // The failed load leaves x-load-test current, so the same text comes back.
  EXPECT_EQ(maskfmt::format(Number(1234567), "# ##0."), "1_234_567");
  maskfmt::load_locale("en");
}

TEST(LocaleObject, TryFormatToReportsInsteadOfThrowing) {
  const maskfmt::Mask mask = maskfmt::Mask::compile("0.00 $$$$");
  const Locale en = Locale::get("en");
  std::string out = "a: ";
  maskfmt::Error err;
  // On success the text is appended after the existing "a: ".
  EXPECT_TRUE(mask.try_format_to(out, Number(1.5), en, &err));
  EXPECT_EQ(out, "a: 1.50 US dollars");
  EXPECT_FALSE(mask.try_format_to(out, Number(maskfmt::Money::parse("BTC$1")), en, &err));
  // On failure out keeps its earlier contents and err receives the code and message.
  EXPECT_EQ(out, "a: 1.50 US dollars");
  EXPECT_EQ(err.code(), ErrorCode::unknown_currency);
  EXPECT_EQ(err.message(), "Currency BTC has no names in locale en");
  const maskfmt::Mask percent = maskfmt::Mask::compile("0%");
  // 1e307 as a percent overflows, as the error-code test below shows; with no error pointer the
  // call still returns false and leaves out alone.
  EXPECT_FALSE(percent.try_format_to(out, Number(1e307), en));  // no error asked for
  EXPECT_EQ(out, "a: 1.50 US dollars");
}

// Every failure of the core carries its code beside its category and message.
TEST(LocaleObject, ErrorsCarryAStableCode) {
  const Locale en = Locale::get("en");
  struct Case {
    std::function<void()> f;
    const char* code;
  };
  const Case cases[] = {
      {[] { maskfmt::Mask::compile("0.0.0"); }, "bad_mask"},
      {[] { maskfmt::Mask::compile("0#"); }, "bad_mask"},
      {[] { maskfmt::format(Number(1), "permille"); }, "unknown_format"},
      {[] { maskfmt::format(Number(1), "0", "xx"); }, "unknown_locale"},
      {[] { maskfmt::load_locale("xx"); }, "unknown_locale"},
      {[&] { en.format(Number(maskfmt::Money::parse("BTC$1")), "0 $$"); }, "unknown_currency"},
      {[] { maskfmt::Money(1, "XYZ"); }, "unknown_currency"},
      {[] { maskfmt::read_number("1''0"); }, "bad_number_text"},
      {[] { maskfmt::Money::parse("12"); }, "bad_number_text"},
      {[&] { en.format(Number(1e307), "0%"); }, "overflow"},
      {[] { maskfmt::multiply(Number(50000000), 100); }, "overflow"},
      {[] { maskfmt::Money::from_double(1e17); }, "overflow"},
      {[] { maskfmt::to_money(0.000001); }, "not_money"},
      {[] { maskfmt::compare(maskfmt::Money::parse("EUR$1"), maskfmt::Money::parse("USD$1")); },
       "different_currencies"},
      {[] { maskfmt::Money::from_double(NAN); }, "bad_argument"},
  };
  for (const Case& c : cases) {
    const std::string got = error_of(c.f);
    // Only the code, the text before the first colon, is compared, so message wording can change
    // without breaking these cases.
    EXPECT_EQ(got.substr(0, got.find(':')), c.code) << got;
  }
}

}  // namespace

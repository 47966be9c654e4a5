// Parsing, feature by feature: the texts each feature accepts and refuses (with the exact
// message and offset), lenient and strict; the kinds of the results; the two entry points; and
// hostile texts, which give a value or an error, never a crash.
#include <gtest/gtest.h>
#include <cmath>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "format_samples.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Number;
using maskfmt::ParseOptions;

struct Case {
  const char* text;
  const char* mask;
  const char* locale;
  bool strict;
  // number_text of the result, or "error: " and the message.
  const char* result;
};

std::string outcome(const Case& c) {
  try {
    return maskfmt::number_text(
        maskfmt::parse(c.text, c.mask, c.locale, ParseOptions{.strict = c.strict}));
  } catch (const maskfmt::Error& e) {
    return "error: " + e.message();
  }
}

void run(const std::vector<Case>& cases) {
  maskfmt::install_locale_data();
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c), c.result) << "text \"" << c.text << "\", mask \"" << c.mask << "\" in "
                                    << c.locale << (c.strict ? " (strict)" : "");
  }
}

TEST(Parse, DigitsAndGroupSeparators) {
  run({
      {"1,234.50", "# ##0.00", "en", false, "$1234.50000"},
      {"1.234,50", "# ##0.00", "de", false, "$1234.50000"},
      {"1'234.50", "# ##0.00", "quv", false, "$1234.50000"},
      // fr groups with U+202F; a space or U+00A0 stands for it.
      {"1\u202F234,5", "# ##0.00", "fr", false, "$1234.50000"},
      {"1 234,5", "# ##0.00", "fr", false, "$1234.50000"},
      {"1\u00A0234,5", "# ##0.00", "fr", false, "$1234.50000"},
      {"1 234,5", "# ##0.00", "fr", true,
       "error: parse error at 1: expected the group separator U+202F"},
      // The locale's digits, and ASCII digits too unless strict.
      {"١٬٢٣٤٫٥", "# ##0.0", "ar", true, "$1234.50000"},
      {"1٬234٫5", "# ##0.0", "ar", false, "$1234.50000"},
      {"1٬234٫5", "# ##0.0", "ar", true, "error: parse error at 0: expected the digit '١'"},
      // Group separators may be left out, never put where format puts none.
      {"1234.5", "# ##0.00", "en", false, "$1234.50000"},
      {"1234.5", "# ##0.00", "en", true,
       "error: parse error at 1: expected the group separator ','"},
      {"12,34.5", "# ##0.00", "en", false, "error: parse error at 2: expected the digit '3'"},
      {"1,2345.00", "# ##0.00", "en", false, "error: parse error at 1: expected the digit '2'"},
      {"1.234.5,00", "# ##0.00", "de", false, "error: parse error at 1: expected the digit '2'"},
      // Groups of the mask's own sizes, and beyond the mask's figures.
      {"1'00'0000'00'000'0", "#### ## #00 0.# ## ###", "testing", false, "$1000000000000.00000"},
      {"  12'''34 . 6 ", "  #  00   00 . 0 ", "testing", true, "$1234.60000"},
  });
}

TEST(Parse, DecimalSeparatorAndPaddingDigits) {
  run({
      {"1234", "# ##0.00", "en", false, "$1234.00000"},
      {"1234", "# ##0.00", "en", true, "error: parse error at 1: expected the group separator ','"},
      {".5", "0.0", "en", false, "$0.50000"},
      {"5.", "0.0", "en", false, "$5.00000"},
      {"5", "00.00", "en", false, "$5.00000"},
      {"5", "00.00", "en", true, "error: parse error at 0: expected the digit '0'"},
      {"1.234", "0.00", "en", false,
       "error: parse error at 4: expected no more than 2 fraction digits"},
      // Not a value the mask writes: it rounds to halves.
      {"1.3", "0.5", "en", false, "error: parse error at 2: expected the digit '5'"},
      {"1.5", "0.5", "en", true, "$1.50000"},
      {"", "0.00", "en", false, "error: parse error at 0: expected a digit"},
      {"abc", "0.00", "en", false,
       "error: parse error at 0: expected the minus sign '-', a digit, the decimal separator '.' "
       "or the end of the text"},
  });
}

TEST(Parse, SignsAndBrackets) {
  run({
      {"-5.0", "0.0", "en", false, "-$5.00000"},
      {"\u22125.0", "0.0", "en", false, "-$5.00000"},
      {"\u22125.0", "0.0", "en", true, "error: parse error at 0: expected the minus sign '-'"},
      {"+5.0", "+0.0", "en", true, "$5.00000"},
      {"5.0", "+0.0", "en", false, "$5.00000"},
      {"5.0", "+0.0", "en", true, "error: parse error at 0: expected the plus sign '+'"},
      {"-5.0-", "-0.0-", "en", true, "-$5.00000"},
      {"5.0-", "0.0-", "en", false, "-$5.00000"},
      {"(5.00)", "(0.00)", "en", false, "-$5.00000"},
      {"5.00", "(0.00)", "en", false, "$5.00000"},
      {"(5.00", "(0.00)", "en", false, "error: parse error at 5: expected ')'"},
      {"+2.60E-2-", "+000E+0+", "testing", true, "0.026"},
      // ar writes its signs with a bidi mark; without it, or with "-", they read too.
      {"\u061C-١٬٢٣٤٫٥", "# ##0.0", "ar", true, "-$1234.50000"},
      {"-١٬٢٣٤٫٥", "# ##0.0", "ar", false, "-$1234.50000"},
  });
}

TEST(Parse, PercentAndPermille) {
  run({
      {"12.5%", "0.0%", "en", false, "$0.12500"},
      {"1234.6‰", "0.0%o", "en", false, "$1.23460"},
      {"3.0%", "00%", "testing", true, "0.03"},
      {"٪؜١٢", "%00", "ar", true, "0.12"},
      {"%12", "%00", "ar", false, "0.12"},
      {"12", "0.0%", "en", false,
       "error: parse error at 2: expected a digit, the decimal separator '.' or the percent sign "
       "'%'"},
  });
}

TEST(Parse, Exponents) {
  run({
      {"1.2E3", "0.0E0", "en", true, "1200.0"},
      {"1.2e3", "0.0E0", "en", false, "1200.0"},
      {"1.2E+3", "0.0E+0", "en", true, "1200.0"},
      {"1.2E3", "0.0E00", "en", false, "1200.0"},
      {"1.2E3", "0.0E00", "en", true, "error: parse error at 4: expected the digit '0'"},
      {"-2.60E-2", "000E0", "testing", true, "-0.026"},
      {"١٫٢اس٣", "0.0E0", "ar", true, "1200.0"},
      // The superscript form, with the locale's multiplication sign.
      {"1.2×10³", "0.0x0", "en", true, "1200.0"},
      {"1,2·10³", "0.0x0", "de", true, "1200.0"},
      {"-123.457×10⁻⁵", "###.0##x5", "testing", true, "-0.00123457"},
      {"(- 123.457×10⁻⁵ )", "(- ###.0##x-5 )", "testing", true, "-0.00123457"},
      {"1.2× \u300010³", "0.0x \u30000", "testing", true, "1200.0"},
      // Grouped exponents.
      {"1'00'0000'00'000'0E00", "###0 00 000 0E13", "testing", true, "1000000000000.0"},
      {"1.2E", "0.0E0", "en", false, "error: parse error at 4: expected the digit '0'"},
      // The exponent a value rounded to zero keeps ("0E1" is 35 through "9E0").
      {"0E1", "9E0", "testing", true, "0.0"},
      // Rounded up into the next decade: 801 shows "1000" through "5", 1000 itself "0".
      {"1000", "5", "testing", true, "1000.0"},
  });
}

TEST(Parse, NotANumberAndInfinity) {
  run({
      {"NaN", "0.00", "en", true, "1.#NaN"},
      {"+∞", "0.00", "en", true, "1.#INF"},
      {"-∞", "0.00", "en", true, "-1.#INF"},
      {"∞", "0.00", "en", false, "1.#INF"},
      {"∞", "0.00", "en", true, "error: parse error at 0: expected '+∞'"},
      {"не\u00A0число", "0", "ru", true, "1.#NaN"},
      {"не число", "0", "ru", false, "1.#NaN"},
      {"1.#INF", "0.00", "quv", false, "1.#INF"},
      {"<< +INF >>", "<< #0.00E+0 >>", "testing", true, "1.#INF"},
      {"<< NaN >>", "<< #0.00E+0 >>", "testing", true, "1.#NaN"},
      {"(INF)", "(0)", "testing", true, "-1.#INF"},
      // A mask that formats no number still reads the special values.
      {"NaN", "0#", "testing", true, "1.#NaN"},
      {"1.5", "0#", "testing", false, "error: # cannot follow digit! in the whole part of \"0#\""},
  });
}

TEST(Parse, CurrencyTexts) {
  run({
      {"€1,234.50", "std", "en", true, "EUR$1234.50000"},
      {"$1,234.50", "std", "en", true, "USD$1234.50000"},
      {"($1,234.50)", "acct", "en", true, "-USD$1234.50000"},
      {"1.234,50\u00A0€", "# ##0.00\u00A0$$", "de", true, "EUR$1234.50000"},
      {"1.234,50 €", "# ##0.00\u00A0$$", "de", false, "EUR$1234.50000"},
      {"EUR 5", "$$$ 0", "en", true, "EUR$5.00000"},
      {"00123.4560 euros", "00000.0000 $$$$", "en", true, "EUR$123.45600"},
      // Strict mode wants the plural form of the number shown; lenient mode takes any form.
      {"1 US dollar", "0 $$$$", "en", true, "USD$1.00000"},
      {"1 US dollars", "0 $$$$", "en", true,
       "error: parse error at 11: expected the end of the text"},
      {"1 US dollars", "0 $$$$", "en", false, "USD$1.00000"},
      {"1.00 US dollars", "0.00 $$$$", "en", true, "USD$1.00000"},
      {"20 долларов США", "0 $$$$", "ru", true, "USD$20.00000"},
      {"2 доллара США", "0 $$$$", "ru", true, "USD$2.00000"},
      {"ARS١", "$$$0", "ar", true, "ARS$1.00000"},
      // The currency run as the decimal separator.
      {"123€46", "0$00", "en", true, "EUR$123.46000"},
      // The test locale writes the same texts for every currency: they name none.
      {"¥𝟙𝟚𝟛,𝟜𝟝𝟟", "$0.000", "testing", true, "$123.45700"},
      // A shared symbol is the locale's own currency when it is one of them.
      {"¥5", "$0", "zh", true, "CNY$5.00000"},
      {"¥5", "$0", "en", false,
       "error: parse error at 0: the currency text '¥' is ambiguous: CNY or JPY"},
      {"XYZ 5", "$$$ 0", "en", false, "error: parse error at 0: expected a currency code"},
      {"€5 USD", "$0 $$$", "en", false,
       "error: parse error at 5: expected a text of the same currency as at 0"},
  });
}

TEST(Parse, LiteralAndQuotedText) {
  run({
      {"its 5", "'it''s' 0", "testing", true, "5.0"},
      {"it's 5", "'it'''s 0", "testing", true, "5.0"},
      {"1'2'3]'[4.6:", "#] [0.0:", "testing", true, "$1234.60000"},
      {"12#3.457E5", "#'#'#.0##E5", "testing", true, "12345700.0"},
      {"~12~3.457E5", "~#~#.0##E5", "testing", true, "12345700.0"},
      {"1'2'3'[]'4.6!", "# [] 0.0!", "testing", true, "$1234.60000"},
      {"1'2'3'[]4.6!", "# [] 0.0!", "testing", false, "$1234.60000"},
      {"1'2'3'[]4.6!", "# [] 0.0!", "testing", true,
       "error: parse error at 8: expected the group separator '''"},
      // A literal that is a digit of the locale, where lenient mode's missing padding zeros
      // let the text read as two values: the exact reading wins, as in strict mode.
      {"\u0660\u066B\u0660z\u0660\u0669\u0660", "#z#\u066090", "ar", true, "0.09"},
      {"\u0660\u066B\u0660z\u0660\u0669\u0660", "#z#\u066090", "ar", false, "0.09"},
      {"\u0660\u066B\u0660\u0660\u0660\u0660z\u0660\u0669\u0660", "#z#\u066090", "ar", false,
       "9e-05"},
      // Literal bytes on both sides of a sign place that together make a blank (U+00A0): the
      // blank that lenient mode drops at the end of the text belongs to the mask.
      {"5\xC2\xA0", "# ##0\xC2-\xA0", "ru", true, "5.0"},
      {"5\xC2\xA0", "# ##0\xC2-\xA0", "ru", false, "5.0"},
  });
}

TEST(Parse, KindsOfResults) {
  run({
      // Fixed-point masks without fraction digits: integers while they fit.
      {"0124", "0000.", "en", true, "124"},
      {"1,000", "# ##0.", "en", true, "1000"},
      {"3000000000", "0.", "en", true, "$3000000000.00000"},
      // Fixed-point masks with fraction digits: exact money without currency.
      {"0.00", "0.00", "en", true, "$0.00000"},
      {"1.5", "dec", "en", true, "$1.50000"},
      // Significant mode and exponents: floats.
      {"96", "00", "en", true, "96.0"},
      {"1.2345678E4", "sci", "en", true, "12345.678"},
      // More digits than a float shows: money.
      {"12345678901234567.89012 EUR", "00000.00000 $$$", "en", true, "EUR$12345678901234567.89012"},
      {"-443.89867707073799E12", "0.##############E3", "en", true, "-$443898677070737.99000"},
      // The largest float, which shows rounded up beyond the float range.
      {"1.8E308", "0.0E0", "en", false,
       "error: parse error at 0: the value is beyond the range of a float"},
      // A named format is the reading locale's own, as for format.
      {"26%", "pct", "en", false, "$0.26000"},
      {"26\u00A0%", "pct", "de", true, "$0.26000"},
      {"1.234,50\u00A0\u20AC", "STD", "de", true, "EUR$1234.50000"},
  });
  // The largest float shows rounded up beyond the float range, and reads back as itself.
  const std::string largest = std::string("179769313486232") + std::string(294, '0');
  EXPECT_EQ(maskfmt::number_text(maskfmt::parse(largest, "0.", "en")), "1.7976931348623157e+308");
}

TEST(Parse, BlanksAroundTheText) {
  run({
      {"  1,234.50 \t\n", "# ##0.00", "en", false, "$1234.50000"},
      {"\u00A01,234.50\u202F", "# ##0.00", "en", false, "$1234.50000"},
      {" 1,234.50", "# ##0.00", "en", true,
       "error: parse error at 0: expected the minus sign '-', a digit, the group separator ',', "
       "the decimal separator '.' or the end of the text"},
      {"1,234.50 x", "# ##0.00", "en", false,
       "error: parse error at 8: expected a digit or the end of the text"},
  });
}

TEST(Parse, ErrorsCarryTheOffset) {
  maskfmt::install_locale_data();
  try {
    maskfmt::parse("1.234,5x", "# ##0.00", "de");
    FAIL() << "no error";
  } catch (const maskfmt::ParseError& e) {
    EXPECT_EQ(e.offset(), 7u);
    EXPECT_EQ(e.category(), maskfmt::Category::syntax);
    EXPECT_EQ(e.reason(), "expected a digit or the end of the text");
    EXPECT_EQ(e.message(), "parse error at 7: expected a digit or the end of the text");
  }
  // A bad mask and an unknown locale keep their own errors.
  EXPECT_THROW(
      {
        try {
          maskfmt::parse("1", "0.0.0", "en");
        } catch (const maskfmt::Error& e) {
          EXPECT_EQ(e.message(), "Extra decimal separator detected in \"0.0.0\"");
          throw;
        }
      },
      maskfmt::Error);
  EXPECT_THROW(maskfmt::parse("1", "0", "xx"), maskfmt::Error);
}

TEST(Parse, CompiledMaskAndCurrentLocale) {
  maskfmt::install_locale_data();
  const maskfmt::Mask mask = maskfmt::Mask::compile("$$# ##0.00");
  EXPECT_EQ(maskfmt::number_text(mask.parse("€1.234,50", "de")), "EUR$1234.50000");
  EXPECT_EQ(maskfmt::number_text(mask.parse("$1,234.50")), "USD$1234.50000");  // en current
  maskfmt::load_locale("de");
  EXPECT_EQ(maskfmt::number_text(maskfmt::parse("1.234,5", "# ##0.0")), "$1234.50000");
  maskfmt::load_locale("en");
}

// Texts of any content and size give a value or a maskfmt::Error: random bytes, valid texts
// with bytes changed, inserted or removed, markers of the private use area the parser uses
// inside, and very long digit runs.
TEST(Parse, HostileTextsGiveAValueOrAnError) {
  maskfmt::install_locale_data();
  const char* const masks[] = {"# ##0.00", "$$# ##0.00", "# ##0.00 $$$$", "0.##############E0",
                               "0.0x0",    "(#] [0.0:)", "0'1'0",         "#'#'#.0##E5",
                               "# ###",    "5",          "+000E+0+",      "  #  00   00 . 0 "};
  const char* const locales[] = {"en", "de", "fr", "ar", "ru", "testing"};
  const std::string pieces[] = {"0",
                                "1",
                                "9",
                                ",",
                                ".",
                                " ",
                                "-",
                                "+",
                                "E",
                                "×",
                                "10",
                                "⁵",
                                "⁻",
                                "€",
                                "$",
                                "(",
                                ")",
                                "%",
                                "‰",
                                "١",
                                "٫",
                                "٬",
                                "\u00A0",
                                "\u202F",
                                "\xF3\xB0\x80\x8C",
                                "\xF3\xB0\x81\xA0",
                                "\xFF",
                                "\xC2",
                                "'",
                                "NaN",
                                "∞",
                                "US dollars"};
  format_samples::Rng rng{77};
  int values = 0, errors = 0;
  for (const char* mask : masks) {
    for (const char* locale : locales) {
      for (int i = 0; i < 300; ++i) {
        std::string text;
        if (i % 3 == 0) {
          // A text the mask writes, then mangled.
          try {
            text = maskfmt::format(format_samples::random_value(rng), mask, locale);
          } catch (const maskfmt::Error&) {
          }
          for (int k = rng.in(1, 3); k > 0 && !text.empty(); --k) {
            const std::size_t at = rng.below(text.size());
            switch (rng.below(3)) {
              case 0:
                text.erase(at, 1);
                break;
              case 1:
                text.insert(at, pieces[rng.below(std::size(pieces))]);
                break;
              default:
                text[at] = static_cast<char>(rng.below(256));
            }
          }
        } else if (i % 3 == 1) {
          for (int k = rng.in(0, 12); k > 0; --k) text += pieces[rng.below(std::size(pieces))];
        } else {
          for (int k = rng.in(0, 20); k > 0; --k) text += static_cast<char>(rng.below(256));
        }
        for (bool strict : {false, true}) {
          try {
            maskfmt::parse(text, mask, locale, ParseOptions{.strict = strict});
            ++values;
          } catch (const maskfmt::Error&) {
            ++errors;
          }
        }
      }
    }
  }
  EXPECT_GT(values, 100);
  EXPECT_GT(errors, 1000);

  // Long texts: digit runs that the matcher must try at every length, and the size limit.
  const std::string digits(200000, '1');
  for (const char* mask : {"# ##0.00", "0'1'0", "#'#'#.0##E5", "0.0E0"}) {
    EXPECT_THROW(maskfmt::parse(digits + "x", mask, "en"), maskfmt::Error) << mask;
  }
  EXPECT_THROW(maskfmt::parse(std::string(400, '1'), "0", "en"), maskfmt::ParseError);
  try {
    maskfmt::parse(std::string((1u << 20) + 1, '1'), "0", "en");
    FAIL() << "no error";
  } catch (const maskfmt::ParseError& e) {
    EXPECT_EQ(e.offset(), 1u << 20);
  }
}

}  // namespace

// Every exponent form format writes reads back, in strict mode too: the sign after the exponent
// digits, leading zeros of a superscript exponent, the locale's digits in the exponent, and an
// exponent followed by currency text.
TEST(Parse, EveryExponentFormFormatWrites) {
  maskfmt::install_locale_data();
  struct Form {
    const char* mask;
    const char* value;
  };
  const Form forms[] = {
      {"0.0000E 1-", "0.00012345"}, {"0.0000E 1-", "-12345"}, {"0x00", "0.00012345"},
      {"0x000", "-12345"},          {"0.0E 0", "12345"},      {"/0E5$$", "EUR$12345"},
      {"0.0E0$$", "EUR$12345"},     {"0E0 $$$$", "EUR$12"},   {"+0.0E-0", "-0.000123"},
  };
  for (const char* locale : {"en", "ar", "testing", "fa", "de-CH", "es-MX"}) {
    for (const Form& f : forms) {
      const std::string text = maskfmt::format(maskfmt::read_number(f.value), f.mask, locale);
      for (const bool strict : {false, true}) {
        try {
          const maskfmt::Number back =
              maskfmt::parse(text, f.mask, locale, ParseOptions{.strict = strict});
          EXPECT_EQ(maskfmt::format(back, f.mask, locale), text)
              << f.mask << " in " << locale << (strict ? " (strict)" : "");
        } catch (const maskfmt::Error& e) {
          ADD_FAILURE() << f.mask << " in " << locale << ": \"" << text << "\": " << e.message();
        }
      }
    }
  }
}

// Any code point or byte in a mask or a locale's symbols is data: texts the parser uses inside
// (private-use code points, invalid bytes) round-trip like any other literal text, strict and
// lenient, in built-in and pack locales.
TEST(Parse, LiteralsOfAnyCodePointRoundTrip) {
  maskfmt::install_locale_data();
  const std::string masks[] = {
      "\U000F0012"
      "1$",
      "\U000F001E"
      "1$",
      "\U000F0000# ##0.00\U000F007F",
      "\U000F0060$$ 0.0\U000F0063",
      "\U0010FFFF 0.0E0",
      "\xFF# ##0.00\xFF\xFF",
      "\xFF\x85 0.0 \xFF\x80",
      "0.0 \xF3",
      "\xF3\xB0\x80 0.00"};
  const char* const locales[] = {"my", "fa", "en", "ar", "testing"};
  const double values[] = {0, 1, -12.5, 1234567.25};
  for (const std::string& mask : masks) {
    for (const char* name : locales) {
      const maskfmt::Locale locale = maskfmt::Locale::get(name);
      for (const double v : values) {
        const std::string text = locale.format(Number(v), mask);
        for (const bool strict : {false, true}) {
          try {
            const Number back =
                maskfmt::parse(text, mask, locale.key(), ParseOptions{.strict = strict});
            EXPECT_EQ(locale.format(back, mask), text)
                << "mask \"" << mask << "\" in " << name << (strict ? " (strict)" : "");
          } catch (const maskfmt::Error& e) {
            ADD_FAILURE() << "\"" << text << "\" through \"" << mask << "\" in " << name
                          << (strict ? " (strict)" : "") << ": " << e.message();
          }
        }
      }
    }
  }
}

// The same for a defined locale whose symbols hold such texts.
TEST(Parse, SymbolsOfAnyCodePointRoundTrip) {
  maskfmt::install_locale_data();
  maskfmt::LocaleOverrides o;
  o.symbols = {{maskfmt::SymbolKey::nan, "\U000F0005\xFF"},
               {maskfmt::SymbolKey::infinity, "\xFF\x81\U000F0060"},
               {maskfmt::SymbolKey::group, "\U000F0010"},
               {maskfmt::SymbolKey::decimal, "\xFF\x8A"}};
  const maskfmt::Locale locale =
      maskfmt::Locale::define("en-x-markers", maskfmt::Locale::get("en"), o);
  const Number values[] = {Number(1234.5), Number(-0.25), Number(std::nan("")),
                           Number(-std::numeric_limits<double>::infinity())};
  for (const char* mask : {"# ##0.00", "+# ##0.0 \U000F0061$", "0.0E0"}) {
    for (const Number& v : values) {
      const std::string text = locale.format(v, mask);
      for (const bool strict : {false, true}) {
        try {
          const Number back =
              maskfmt::parse(text, mask, "en-x-markers", ParseOptions{.strict = strict});
          EXPECT_EQ(locale.format(back, mask), text) << mask;
        } catch (const maskfmt::Error& e) {
          ADD_FAILURE() << "\"" << text << "\" through \"" << mask << "\""
                        << (strict ? " (strict)" : "") << ": " << e.message();
        }
      }
    }
  }
}

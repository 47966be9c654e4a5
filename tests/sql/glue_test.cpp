// The C interface of the database extensions: results, the status and message of each failure,
// UTF-8 checks by role, parse results by kind, the per-thread caches and the locale rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt_sql.h"

namespace {

maskfmt_sql_str s(const std::string& text) {
  return maskfmt_sql_str{text.data(), text.size()};
}
std::string text(maskfmt_sql_str out) {
  return std::string(out.data, out.size);
}

// The text of a successful call, or "STATUS: message" of a failed one.
template <class Call>
std::string answer(Call&& call) {
  maskfmt_sql_str out{nullptr, 0};
  const maskfmt_sql_status status = call(&out);
  if (status == MASKFMT_SQL_OK) return text(out);
  return std::to_string(static_cast<int>(status)) + ": " + maskfmt_sql_error();
}

std::string format_decimal(const std::string& value, const std::string& mask,
                           const std::string& locale) {
  return answer([&](maskfmt_sql_str* out) {
    return maskfmt_sql_format_decimal(s(value), s(mask), s(locale), out);
  });
}

TEST(SqlGlue, FormatsEachKind) {
  EXPECT_EQ(answer([](maskfmt_sql_str* out) {
              return maskfmt_sql_format_float(1234.5, s("# ##0.00"), s("de"), out);
            }),
            "1.234,50");
  EXPECT_EQ(answer([](maskfmt_sql_str* out) {
              return maskfmt_sql_format_int(INT64_MIN, s("# ##0."), s("en"), out);
            }),
            "-9,223,372,036,854,775,808");
  EXPECT_EQ(answer([](maskfmt_sql_str* out) {
              return maskfmt_sql_format_money(s("-1234.5"), s("eur"), s("$$# ##0.00"), s("de"),
                                              out);
            }),
            "€-1.234,50");
  EXPECT_EQ(format_decimal("1234.5", "std", "de"), "1.234,50\u00a0€");
}

TEST(SqlGlue, DecimalTexts) {
  struct Case {
    const char* value;
    const char* expected;
  } const cases[] = {
      {"1234.5", "1,234.50"},
      {"-0.015", "-0.02"},
      {"+12", "12.00"},
      {"1e3", "1,000.00"},
      {"1.5E-2", "0.02"},
      {".5", "0.50"},
      {"5.", "5.00"},
      {"NaN", "NaN"},
      {"-Infinity", "-∞"},
      {"", "2: invalid decimal at 0: empty text (write a number such as -1234.5)"},
      {"1,5",
       "2: invalid decimal at 1: unexpected ',' (write no group separators, and '.' as the "
       "decimal point)"},
      {" 1", "2: invalid decimal at 0: unexpected ' ' (write no blanks)"},
      {"1e", "2: invalid decimal at 2: expected the digits of the exponent"},
      // Every digit counts, on both sides of money's range.
      {"0.125", "0.12"},
      {"0.375", "0.38"},
      {"99999999999999.995", "100,000,000,000,000.00"},
      {"999999999999999.995", "1,000,000,000,000,000.00"},
      {"123456789012345678901234567890.125", "123,456,789,012,345,678,901,234,567,890.12"},
      {"0.00500000000000000000000000001", "0.01"},
      {"1e-400", "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_decimal(c.value, "# ##0.00", "en"), c.expected) << c.value;
  }
}

// Amounts with more fraction digits than money holds round as their whole decimal does.
TEST(SqlGlue, MoneyAmountsRoundAsTheirDecimal) {
  struct Case {
    const char *amount, *mask, *expected;
  } const cases[] = {
      {"1.005", "0.00 $$$", "1.00 EUR"},         // a tie: to the even cent
      {"1.0050000001", "0.00 $$$", "1.01 EUR"},  // above the tie
      {"1.0049999999", "0.00 $$$", "1.00 EUR"},  // below it
      {"1.015", "0.00 $$$", "1.02 EUR"},
      {"-2.0000000001", "0.00 $$$", "-2.00 EUR"},
      {"0.0000000001", "0.00 $$$", "0.00 EUR"},
      {"123456789012.5", "0. $$$", "123456789012 EUR"},
      {"1e2", "0.00 $$$", "100.00 EUR"},
      // Masks that show five fraction digits round the amount half to even at the fifth.
      {"1.000004", "0.00000 $$$", "1.00000 EUR"},
      {"1.000005", "0.00000 $$$", "1.00000 EUR"},
      {"1.0000051", "0.00000 $$$", "1.00001 EUR"},
      {"1.000015", "0.00000 $$$", "1.00002 EUR"},
      {"0.0049999999", "0.0000% $$$", "0.5000% EUR"},
      {"0.99999999", "0.00000 $$$", "1.00000 EUR"},
      {"123456789012345678", "0. $$$",
       "3: the amount has more than 17 digits before the point (money holds amounts below 10^17)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answer([&](maskfmt_sql_str* out) {
                return maskfmt_sql_format_money(s(c.amount), s("EUR"), s(c.mask), s("en"), out);
              }),
              c.expected)
        << c.amount;
  }
}

// Decimals that money holds take its path; the texts equal those of the library's decimals.
TEST(SqlGlue, DecimalsWriteWhatTheLibraryWrites) {
  const char* const masks[] = {"# ##0.00", "0.0E0", "std", "0.###", "# ##0.", "0.0%", "acct"};
  const char* const locales[] = {"en", "de", "fr", "ar"};
  std::vector<std::string> values = {"0",
                                     "-0.00001",
                                     "12.34567",
                                     "99999999999999.99999",
                                     "100000000000000",
                                     "-0.000005",
                                     "1234.5e3",
                                     "00000000000000001.5",
                                     "-0.00",
                                     "1.",
                                     ".5",
                                     "-7"};
  for (int i = 1; i < 40; ++i) {
    std::string digits = std::to_string(i * 7919LL * i * i);
    values.push_back(digits.substr(0, digits.size() / 2) + "." + digits.substr(digits.size() / 2));
    values.push_back("-" + digits + "." + std::string(i % 6, '5'));
  }
  for (const std::string& value : values) {
    for (const char* mask : masks) {
      for (const char* locale : locales) {
        const std::string expected =
            maskfmt::Locale::get(locale).format(maskfmt::Number::from_decimal(value), mask);
        EXPECT_EQ(format_decimal(value, mask, locale), expected)
            << value << " " << mask << " " << locale;
      }
    }
  }
}

TEST(SqlGlue, FailuresHaveTheirStatus) {
  struct Case {
    std::string mask, locale;
    maskfmt_sql_status status;
  } const cases[] = {
      {"", "en", MASKFMT_SQL_BAD_ARGUMENT},     {"0.0.0", "en", MASKFMT_SQL_BAD_ARGUMENT},
      {"abc", "en", MASKFMT_SQL_BAD_ARGUMENT},  // no such named format
      {"0.00", "xx", MASKFMT_SQL_BAD_ARGUMENT}, {"0.00", "", MASKFMT_SQL_BAD_ARGUMENT},
  };
  for (const Case& c : cases) {
    maskfmt_sql_str out{nullptr, 0};
    EXPECT_EQ(maskfmt_sql_format_float(1.5, s(c.mask), s(c.locale), &out), c.status)
        << c.mask << " " << c.locale;
    EXPECT_STRNE(maskfmt_sql_error(), "") << c.mask;
  }
  maskfmt_sql_str out{nullptr, 0};
  EXPECT_EQ(maskfmt_sql_format_money(s("1"), s("XYZ"), s("0 $$"), s("en"), &out),
            MASKFMT_SQL_BAD_ARGUMENT);
  EXPECT_STREQ(maskfmt_sql_error(),
               "unknown currency code \"XYZ\" (write a three-letter ISO 4217 code such as EUR)");
  EXPECT_EQ(maskfmt_sql_format_money(s("NaN"), s("EUR"), s("0 $$"), s("en"), &out),
            MASKFMT_SQL_BAD_ARGUMENT);
  EXPECT_EQ(maskfmt_sql_format_money(s("1x"), s("EUR"), s("0 $$"), s("en"), &out),
            MASKFMT_SQL_BAD_TEXT);
}

TEST(SqlGlue, InvalidUtf8IsRefusedByRole) {
  const std::string bad = "0.0\xff";
  const std::string truncated = "\xe2\x82";
  const std::string surrogate = "1\xed\xa0\x80";
  const std::string overlong = "\xc0\xaf";
  maskfmt_sql_str out{nullptr, 0};
  EXPECT_EQ(maskfmt_sql_format_float(1.5, s(bad), s("en"), &out), MASKFMT_SQL_BAD_ARGUMENT);
  EXPECT_STREQ(maskfmt_sql_error(), "the mask is not valid UTF-8 (byte 0xFF at offset 3)");
  EXPECT_EQ(maskfmt_sql_format_float(1.5, s("0.0"), s(truncated), &out), MASKFMT_SQL_BAD_ARGUMENT);
  EXPECT_STREQ(maskfmt_sql_error(), "the locale is not valid UTF-8 (byte 0xE2 at offset 0)");
  EXPECT_EQ(maskfmt_sql_format_money(s("1"), s(overlong), s("0"), s("en"), &out),
            MASKFMT_SQL_BAD_ARGUMENT);
  maskfmt_sql_value value;
  EXPECT_EQ(maskfmt_sql_parse(s(surrogate), s("0"), s("en"), 0, &value), MASKFMT_SQL_BAD_TEXT);
  EXPECT_STREQ(maskfmt_sql_error(), "the text is not valid UTF-8 (byte 0xED at offset 1)");
  EXPECT_EQ(maskfmt_sql_format_decimal(s(bad), s("0"), s("en"), &out), MASKFMT_SQL_BAD_TEXT);
  EXPECT_EQ(maskfmt_sql_explain(s(overlong), &out), MASKFMT_SQL_BAD_ARGUMENT);
  // Four-byte forms and the last code point are valid.
  EXPECT_EQ(
      maskfmt_sql_format_float(1.5, s("0.0 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"), s("en"), &out),
      MASKFMT_SQL_OK);
}

TEST(SqlGlue, ParseAnswersKindDecimalAndCurrency) {
  struct Case {
    const char *input, *mask, *locale;
    int strict;
    maskfmt_sql_kind kind;
    const char *decimal, *currency;
  } const cases[] = {
      {"1.234,50", "# ##0.00", "de", 1, MASKFMT_SQL_DECIMAL, "1234.5", ""},
      {"-42", "0.", "en", 0, MASKFMT_SQL_INTEGER, "-42", ""},
      {"1,5E-3", "0.0E0", "de", 0, MASKFMT_SQL_FLOAT, "0.0015", ""},
      {"1.234,50 €", "std", "de", 0, MASKFMT_SQL_DECIMAL, "1234.5", "EUR"},
      {"NaN", "0.0", "en", 0, MASKFMT_SQL_FLOAT, "NaN", ""},
      // Pack locales read what their named formats write: de-CH's negative pattern
      // "¤-#,##0.00", the digits of EUR in ja, CVE's own decimal sign in pt-CV.
      {"CHF-1\u2019234.50", "std", "de-CH", 1, MASKFMT_SQL_DECIMAL, "-1234.5", "CHF"},
      {"\u20AC1,234.50", "std", "ja", 1, MASKFMT_SQL_DECIMAL, "1234.5", "EUR"},
      {"12\u00A0345$50\u00A0\u200B", "std", "pt-CV", 1, MASKFMT_SQL_DECIMAL, "12345.5", "CVE"},
  };
  for (const Case& c : cases) {
    maskfmt_sql_value v;
    ASSERT_EQ(maskfmt_sql_parse(s(c.input), s(c.mask), s(c.locale), c.strict, &v), MASKFMT_SQL_OK)
        << c.input << ": " << maskfmt_sql_error();
    EXPECT_EQ(v.kind, c.kind) << c.input;
    EXPECT_EQ(text(v.decimal), c.decimal) << c.input;
    EXPECT_EQ(text(v.currency), c.currency) << c.input;
  }
  maskfmt_sql_value v;
  EXPECT_EQ(maskfmt_sql_parse(s("1234,5"), s("# ##0.00"), s("de"), 1, &v), MASKFMT_SQL_BAD_TEXT);
  EXPECT_EQ(maskfmt_sql_parse(s("1234,5"), s("# ##0.00"), s("de"), 0, &v), MASKFMT_SQL_OK);
  EXPECT_EQ(maskfmt_sql_parse(s("1"), s("0.0.0"), s("en"), 0, &v), MASKFMT_SQL_BAD_ARGUMENT);
}

// More masks than the cache holds, then the first ones again: results never come from an
// evicted entry.
TEST(SqlGlue, CacheEvictionKeepsResults) {
  // Mask i: 1 to 7 fraction digits and the letters of i as quoted text.
  const auto letters = [](std::size_t i) {
    std::string out;
    for (const char c : std::to_string(i)) out += static_cast<char>('a' + (c - '0'));
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < 600; ++i) {
      const std::string zeros(1 + i % 7, '0');
      const std::string mask = "0." + zeros + "'" + letters(i) + "'";
      ASSERT_EQ(format_decimal("1", mask, i % 2 ? "de-CH" : "en"), "1." + zeros + letters(i))
          << mask;
    }
  }
}

TEST(SqlGlue, ThreadsKeepTheirOwnResults) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::string mask = t % 2 ? "# ##0.00" : "0.0E0";
      const std::string locale = t < 2 ? "de" : "fr";
      const std::string expected = format_decimal("1234.5", mask, locale);
      for (int i = 0; i < 2000; ++i) {
        if (format_decimal("1234.5", mask, locale) != expected) ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(SqlGlue, LocaleRows) {
  const std::size_t n = maskfmt_sql_locale_count();
  ASSERT_GT(n, 8u);
  EXPECT_STREQ(maskfmt_sql_locale_at(0).key, "ar");
  EXPECT_EQ(maskfmt_sql_locale_at(0).builtin, 1);
  EXPECT_EQ(maskfmt_sql_locale_at(8).builtin, 0);
  std::set<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) keys.insert(maskfmt_sql_locale_at(i).key);
  EXPECT_EQ(keys.size(), n);
  EXPECT_STREQ(maskfmt_sql_locale_at(n).key, "");
}

}  // namespace

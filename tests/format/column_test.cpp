// The column API: Arrow offsets, null rows in and out, both error policies with row numbers and
// offsets, decimal texts, and parsing a formatted column back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "maskfmt/column.h"
#include "maskfmt/decimal.h"

namespace {

using maskfmt::ColumnError;
using maskfmt::ColumnOptions;
using maskfmt::Locale;
using maskfmt::Mask;
using maskfmt::OnError;
using maskfmt::TextColumn;

// Each row becomes its text, or "<null>" where is_null holds, so a whole column, nulls included,
// compares as one vector.
std::vector<std::string> texts_of(const TextColumn& c) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < c.size(); ++i)
    out.push_back(c.is_null(i) ? "<null>" : std::string(c.text(i)));
  return out;
}

// A column of texts in Arrow's layout.
struct Texts {
  // The texts of the non-null rows joined end to end; a null row adds no bytes.
  std::string data;
  // Starts at 0 and gets one entry per row, so row i spans offsets[i] to offsets[i+1], and a null
  // row spans zero bytes.
  std::vector<std::int64_t> offsets{0};
  // One byte per row: 1 for a text, 0 for a null.
  std::vector<std::uint8_t> valid;
  // For {"1.5", nullptr, "1,5"} this builds data "1.51,5", offsets {0, 3, 3, 6} and valid {1, 0,
  // 1}.
  explicit Texts(const std::vector<const char*>& rows) {
    for (const char* r : rows) {
      valid.push_back(r != nullptr);
      if (r != nullptr) data += r;
      offsets.push_back(static_cast<std::int64_t>(data.size()));
    }
  }
  maskfmt::TextColumnView view() const { return {data, offsets, valid.data()}; }
};

TEST(Column, FormatsDoublesIntegersAndNumbersWithOffsets) {
  const Mask mask = Mask::compile("# ##0.00");
  const Locale de = Locale::get("de");
  const double doubles[] = {1234.5, -0.125, NAN, 1e20};
  const TextColumn c = maskfmt::format_column(doubles, mask, de);
  EXPECT_EQ(texts_of(c), (std::vector<std::string>{"1.234,50", "-0,12", "NaN",
                                                   "100.000.000.000.000.000.000,00"}));
  // The offsets are running byte counts: "1.234,50" is 8 bytes, "-0,12" adds 5 (13), "NaN" adds 3
  // (16), and the 30 bytes of the long row reach 46.
  EXPECT_EQ(c.offsets, (std::vector<std::int64_t>{0, 8, 13, 16, 46}));
  // No validity bytes were given and no row failed, so the result carries no validity bytes at
  // all.
  EXPECT_TRUE(c.valid.empty());

  // Row 1 is marked null, so its 0 never gets formatted; INT64_MIN keeps all 19 digits.
  const std::int64_t ints[] = {INT64_MIN, 0, 42};
  const std::uint8_t valid[] = {1, 0, 1};
  const TextColumn i = maskfmt::format_column(ints, mask, de, valid);
  EXPECT_EQ(texts_of(i),
            (std::vector<std::string>{"-9.223.372.036.854.775.808,00", "<null>", "42,00"}));

  // The percent 0.5 comes out as "0.50" under a mask without '%'; the exact tie 0.005 rounds to
  // the even digit, giving "0.00".
  const maskfmt::Number numbers[] = {maskfmt::Number(maskfmt::percent(0.5)),
                                     maskfmt::Number::from_decimal("0.005")};
  EXPECT_EQ(texts_of(maskfmt::format_column(numbers, Mask::compile("0.00"), Locale())),
            (std::vector<std::string>{"0.50", "0.00"}));
}

TEST(Column, FailingRowsRaiseOrBecomeNull) {
  const Mask mask = Mask::compile("0.00");
  const Locale en = Locale::get("en");
  // The rows are 0 "1.5", 1 null, 2 "1,5", 3 "2.25" and 4 "x". A null row is not an error.
  const Texts texts({"1.5", nullptr, "1,5", "2.25", "x"});
  // Under the default options the first failing row throws. That is row 2, and offset 1 is its
  // comma.
  try {
    (void)maskfmt::format_decimal_column(texts.view(), mask, en);
    ADD_FAILURE() << "no error";
  } catch (const ColumnError& e) {
    EXPECT_EQ(e.row(), 2u);
    EXPECT_EQ(e.offset(), 1u);
    EXPECT_EQ(e.code(), maskfmt::ErrorCode::bad_number_text);
    EXPECT_EQ(std::string(e.what()),
              "row 2: invalid decimal at 1: unexpected ',' (write no group separators, and '.' as "
              "the decimal point)");
  }
  // With OnError::null each failing row becomes null and is recorded with its row and offset. Here
  // that is row 2, and row 4, whose "x" fails at offset 0.
  const TextColumn c =
      maskfmt::format_decimal_column(texts.view(), mask, en, ColumnOptions{OnError::null});
  EXPECT_EQ(texts_of(c), (std::vector<std::string>{"1.50", "<null>", "<null>", "2.25", "<null>"}));
  ASSERT_EQ(c.errors.size(), 2u);
  EXPECT_EQ(c.errors[0].row, 2u);
  EXPECT_EQ(c.errors[1].row, 4u);
  EXPECT_EQ(c.errors[1].offset, 0u);

  // An error of the value, not of its text: no offset.
  const double huge[] = {1.0, 1e308};  // beyond the float range once scaled
  try {
    (void)maskfmt::format_column(huge, Mask::compile("0%"), en);
    ADD_FAILURE() << "no error";
  } catch (const ColumnError& e) {
    EXPECT_EQ(e.row(), 1u);
    EXPECT_FALSE(e.offset().has_value());
    EXPECT_EQ(e.code(), maskfmt::ErrorCode::overflow);
  }
}

TEST(Column, ParsesWhatItFormats) {
  const Mask mask = Mask::compile("$$# ##0.00");
  const Locale de = Locale::get("de");
  const double values[] = {1234.5, -0.25, 1e6};
  const TextColumn formatted = maskfmt::format_column(values, mask, de);
  // view_of turns the formatted column back into a view, and parsing with the same mask and locale
  // gives back the doubles exactly.
  const maskfmt::NumberColumn back = maskfmt::parse_column(maskfmt::view_of(formatted), mask, de);
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(maskfmt::to_float(back.values[i]), values[i]);
  // The canonical decimal text drops the trailing zero that "1.234,50" showed.
  EXPECT_EQ(maskfmt::decimal_text(back.values[0]), "1234.5");

  // Under de, "1,5" reads with its decimal comma. "zwölf" fails at offset 0 and becomes null. The
  // null row stays null without an error, so there is one error, not two.
  const Texts texts({"1,5", "zwölf", nullptr});
  const maskfmt::NumberColumn p =
      maskfmt::parse_column(texts.view(), Mask::compile("0.0"), de, ColumnOptions{OnError::null});
  EXPECT_FALSE(p.is_null(0));
  EXPECT_TRUE(p.is_null(1));
  EXPECT_TRUE(p.is_null(2));
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].offset, 0u);
  // An infinite float has no decimal digits and is written as the word.
  EXPECT_EQ(maskfmt::decimal_text(maskfmt::Number(-INFINITY)), "-Infinity");
}

TEST(Column, NamedFormatsResolvePerValueAsLocaleFormatDoes) {
  // de-CH "std" has a negative mask ("¤ #,##0.00;¤-#,##0.00"), ja "std" takes the digits of
  // the currency formatted: every row equals Locale::format of its value, and reads back
  // strictly through the name.
  const Locale ch = Locale::get("de-CH");
  const Locale ja = Locale::get("ja");
  // -0.001 rounds to zero, yet the de-CH named format still writes it with the minus ("CHF-0.00").
  const double doubles[] = {5, -5, -0.001};
  EXPECT_EQ(texts_of(maskfmt::format_column(doubles, "std", ch)),
            (std::vector<std::string>{"CHF\u00A05.00", "CHF-5.00", "CHF-0.00"}));
  const std::int64_t ints[] = {-7, 7};
  EXPECT_EQ(texts_of(maskfmt::format_column(ints, "std", ch)),
            (std::vector<std::string>{"CHF-7.00", "CHF\u00A07.00"}));
  // Decimal texts resolve the named format per row just as doubles do; the null row passes
  // through.
  const Texts decimals({"-1234.5", nullptr, "-0.00"});
  EXPECT_EQ(texts_of(maskfmt::format_decimal_column(decimals.view(), "std", ch)),
            (std::vector<std::string>{"CHF-1\u2019234.50", "<null>", "CHF-0.00"}));
  // Through a mask too, where a built-in locale writes the zero unsigned.
  const maskfmt::Mask cents = maskfmt::Mask::compile("0.00");
  EXPECT_EQ(texts_of(maskfmt::format_decimal_column(decimals.view(), cents, ch))[2], "-0.00");
  EXPECT_EQ(texts_of(maskfmt::format_decimal_column(decimals.view(), cents, Locale::get("de")))[2],
            "0,00");
  // The same integer amount shows as 1,234.50 for EUR but 1,234 for JPY. Under ja's "std" the
  // digits follow the currency.
  const maskfmt::Number amounts[] = {maskfmt::Number(maskfmt::Money(123450000, "EUR")),
                                     maskfmt::Number(maskfmt::Money(123450000, "JPY")),
                                     maskfmt::Number(maskfmt::Money(-123450000, "EUR"))};
  const TextColumn money = maskfmt::format_column(amounts, "std", ja);
  EXPECT_EQ(texts_of(money),
            (std::vector<std::string>{"\u20AC1,234.50", "\uFFE51,234", "-\u20AC1,234.50"}));
  for (std::size_t i = 0; i < money.size(); ++i)
    EXPECT_EQ(money.text(i), ja.format(amounts[i], "std"));
  // Strict parsing through the name must accept every text the name produced. Each value
  // re-formats to the same text and keeps its currency code.
  ColumnOptions strict;
  strict.strict = true;
  const maskfmt::NumberColumn back =
      maskfmt::parse_column(maskfmt::view_of(money), "std", ja, strict);
  ASSERT_TRUE(back.errors.empty());
  for (std::size_t i = 0; i < money.size(); ++i) {
    EXPECT_EQ(ja.format(back.values[i], "std"), money.text(i));
    EXPECT_EQ(back.values[i].money().code(), amounts[i].money().code());
  }
  // A built-in locale's format is one mask; an unknown name fails before any row.
  EXPECT_EQ(
      texts_of(maskfmt::format_column(doubles, "std", Locale::get("de"))),
      (std::vector<std::string>{"5,00\u00A0\u20AC", "-5,00\u00A0\u20AC", "0,00\u00A0\u20AC"}));
  // The unknown name throws even under OnError::null, since the name is resolved before any row.
  EXPECT_THROW(maskfmt::format_column(doubles, "nope", ch, nullptr, {OnError::null}),
               maskfmt::Error);
}

}  // namespace

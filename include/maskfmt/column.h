// Whole columns in one call: doubles, 64-bit integers, decimal texts or Numbers through one
// compiled mask in one Locale (both resolved once for the call), written into one buffer of
// texts with offsets, the layout Arrow uses for strings; and texts parsed back into numbers.
//
//   const auto mask = maskfmt::Mask::compile("# ##0.00");
//   const auto de = maskfmt::Locale::get("de");
//   const double prices[] = {1234.5, -0.125, 1e30};
//   maskfmt::TextColumn out = maskfmt::format_column(prices, mask, de);
//   out.text(0) → "1.234,50"   out.text(1) → "-0,12"   out.offsets → {0, 8, 13, ...}
//
// Rows that fail (a value the mask cannot show, decimal text that does not read, a text that does
// not parse) follow ColumnOptions::on_error: OnError::raise throws a ColumnError for the first
// failing row; OnError::null makes the row null and records its error in `errors`, in row order.
// Null input rows (validity byte 0) give null output rows, never an error. Calls share no state:
// several threads may format columns at once (the Python package calls these without its GIL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt {

// What a failing row does.
enum class OnError {
  raise,  // throw ColumnError for the first failing row
  null,   // make the row null and record the error in the result's `errors`
};

struct ColumnOptions {
  OnError on_error = OnError::raise;
  // Parsing only: accept only the exact text format writes (ParseOptions::strict).
  bool strict = false;
};

// One failed row under OnError::null: its index and its error (the code, the message, and for a
// text that did not read the byte offset in that row's text).
struct RowError {
  std::size_t row = 0;
  Error error;
  std::optional<std::size_t> offset;
};

// The error of the first failing row under OnError::raise: the row's own error (code and
// category kept) with the message prefixed by "row N: ", and the byte offset in the row's text
// for texts that did not read (ParseError, DecimalError).
class ColumnError : public Error {
 public:
  ColumnError(std::size_t row, const Error& cause, std::optional<std::size_t> offset)
      : Error(cause.code(), cause.category(), "row " + std::to_string(row) + ": " + cause.message(),
              cause.id()),
        row_(row),
        offset_(offset),
        reason_(cause.message()) {}
  std::size_t row() const noexcept { return row_; }
  std::optional<std::size_t> offset() const noexcept { return offset_; }
  // The row's own message, without the row prefix.
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::size_t row_;
  std::optional<std::size_t> offset_;
  std::string reason_;
};

// Texts in Arrow's layout: row i is data[offsets[i], offsets[i + 1]); offsets has size() + 1
// entries starting at 0 (64-bit, as Arrow's large_string). `valid` has one byte per row, 1 for a
// value and 0 for null (a null row is empty in data); it is empty when no row is null.
struct TextColumn {
  std::string data;
  std::vector<std::int64_t> offsets{0};
  std::vector<std::uint8_t> valid;
  std::vector<RowError> errors;  // the rows made null by OnError::null, in row order

  std::size_t size() const { return offsets.size() - 1; }
  bool is_null(std::size_t row) const { return !valid.empty() && valid[row] == 0; }
  std::string_view text(std::size_t row) const {
    return std::string_view(data).substr(static_cast<std::size_t>(offsets[row]),
                                         static_cast<std::size_t>(offsets[row + 1] - offsets[row]));
  }
};

// A read-only view of texts in the same layout (rows + 1 offsets), with an optional validity
// byte per row (nullptr: every row valid).
struct TextColumnView {
  std::string_view data;
  std::span<const std::int64_t> offsets;
  const std::uint8_t* valid = nullptr;

  std::size_t size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  std::string_view text(std::size_t row) const {
    return data.substr(static_cast<std::size_t>(offsets[row]),
                       static_cast<std::size_t>(offsets[row + 1] - offsets[row]));
  }
};

// The view of a TextColumn.
inline TextColumnView view_of(const TextColumn& c) {
  return TextColumnView{c.data, c.offsets, c.valid.empty() ? nullptr : c.valid.data()};
}

// Formats each value through the mask in the locale. `valid` (optional) holds one byte per
// value, 0 for null. Doubles format as Number(double), integers as Number(int64) with every digit.
// format_column({1234.5, NaN}, "# ##0.00", de) → "1.234,50", "NaN" (the locale's text).
TextColumn format_column(std::span<const double> values, const Mask& mask, const Locale& locale,
                         const std::uint8_t* valid = nullptr, const ColumnOptions& options = {});
TextColumn format_column(std::span<const std::int64_t> values, const Mask& mask,
                         const Locale& locale, const std::uint8_t* valid = nullptr,
                         const ColumnOptions& options = {});
// Any numbers, percent and money included.
TextColumn format_column(std::span<const Number> values, const Mask& mask, const Locale& locale,
                         const std::uint8_t* valid = nullptr, const ColumnOptions& options = {});
// Decimal texts ("-1234.5", "1e-30", "NaN"), read as Number::from_decimal reads them and
// formatted exactly; a text that does not read is a failing row (ErrorCode::bad_number_text,
// with its offset).
TextColumn format_decimal_column(const TextColumnView& texts, const Mask& mask,
                                 const Locale& locale, const ColumnOptions& options = {});

// The same through a named format of the locale ("std", "acct", "pct", ...), as Locale::format
// and the free functions resolve it for each value: a pack locale's money format takes the digits
// and pattern of the value's currency, and a format with a negative mask (de-CH "std":
// "CHF-5.00") writes the values that show a minus through it. A format whose mask no value
// changes is compiled once for the call. An unknown name throws maskfmt::Error
// (ErrorCode::unknown_format) before any row.
// format_column({5.0, -5.0}, "std", Locale::get("de-CH")) → "CHF 5.00", "CHF-5.00".
TextColumn format_column(std::span<const double> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid = nullptr,
                         const ColumnOptions& options = {});
TextColumn format_column(std::span<const std::int64_t> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid = nullptr,
                         const ColumnOptions& options = {});
TextColumn format_column(std::span<const Number> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid = nullptr,
                         const ColumnOptions& options = {});
TextColumn format_decimal_column(const TextColumnView& texts, std::string_view format_name,
                                 const Locale& locale, const ColumnOptions& options = {});

// Numbers read back from texts: values[i] is the number of row i (the integer 0 for a null row).
struct NumberColumn {
  std::vector<Number> values;
  std::vector<std::uint8_t> valid;  // one byte per row, 0 for null; empty when no row is null
  std::vector<RowError> errors;     // the rows made null by OnError::null, in row order

  std::size_t size() const { return values.size(); }
  bool is_null(std::size_t row) const { return !valid.empty() && valid[row] == 0; }
};

// Parses each text as Mask::parse does with the locale (ColumnOptions::strict for strict mode).
// parse_column({"1.234,50", "x"}, "# ##0.00", de, {OnError::null}) → Money 1234.5, null (error
// at offset 0).
NumberColumn parse_column(const TextColumnView& texts, const Mask& mask, const Locale& locale,
                          const ColumnOptions& options = {});
// Parses each text as parse(text, format_name, locale) does: through every mask the named format
// writes (its negative mask, the digits of each currency), strictly only the one it writes for
// the value read.
NumberColumn parse_column(const TextColumnView& texts, std::string_view format_name,
                          const Locale& locale, const ColumnOptions& options = {});

// The exact decimal text of each number (Decimal::text of decimal_of), for columns that go on
// as decimals (SQL numeric, Python Decimal); not-a-number and the infinities give "NaN",
// "Infinity" and "-Infinity". decimal_text(Number(Money(125000, "EUR"))) → "1.25".
std::string decimal_text(const Number& n);

}  // namespace maskfmt

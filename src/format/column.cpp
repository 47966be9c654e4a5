// The column API: one mask analysis and one locale's maps for a whole column, results appended
// to one buffer with Arrow offsets, failing rows raised or made null as the caller chooses.
#include "maskfmt/column.h"

#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "format/engine.h"
#include "maskfmt/decimal.h"

namespace maskfmt {

namespace engine {

// The analysis inside a compiled mask, for the column loops.
struct MaskAccess {
  static const MaskAnalysis& analysis(const Mask& mask) {
    if (!mask.analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
    return *mask.analysis_;
  }
};

}  // namespace engine

namespace {

// The byte offset of an error about a text, when it has one.
std::optional<std::size_t> offset_of(const Error& e) {
  if (const auto* p = dynamic_cast<const ParseError*>(&e)) return p->offset();
  if (const auto* d = dynamic_cast<const DecimalError*>(&e)) return d->offset();
  return std::nullopt;
}

// Validity bytes made on the first null row: 1 for every row before it.
void mark_null(std::vector<std::uint8_t>& valid, std::size_t row) {
  if (valid.empty()) valid.assign(row, 1);
  valid.push_back(0);
}

void mark_valid(std::vector<std::uint8_t>& valid) {
  if (!valid.empty()) valid.push_back(1);
}

// A failing row: thrown under OnError::raise, else recorded.
void fail_row(std::vector<RowError>& errors, std::size_t row, const Error& e,
              const ColumnOptions& options) {
  if (options.on_error == OnError::raise) throw ColumnError(row, e, offset_of(e));
  errors.push_back(RowError{row, e, offset_of(e)});
}

// The loop shared by every value type: write(row, data) appends the row's text or throws.
template <class Write>
TextColumn format_rows(std::size_t rows, const std::uint8_t* valid, const ColumnOptions& options,
                       std::size_t bytes_per_row, Write write) {
  TextColumn out;
  out.offsets.reserve(rows + 1);
  out.data.reserve(rows * bytes_per_row);
  for (std::size_t row = 0; row < rows; ++row) {
    bool ok = false;
    if (valid == nullptr || valid[row] != 0) {
      try {
        write(row, out.data);
        ok = true;
      } catch (const Error& e) {
        fail_row(out.errors, row, e, options);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& e) {
        fail_row(out.errors, row, Error(ErrorCode::other, Category::script, e.what()), options);
      }
    }
    if (ok) {
      mark_valid(out.valid);
    } else {
      mark_null(out.valid, row);
    }
    out.offsets.push_back(static_cast<std::int64_t>(out.data.size()));
  }
  return out;
}

// A decimal text that names a special value ("NaN", "-Infinity"): Number::from_decimal reads it
// as a float.
bool names_special(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() &&
         ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

// The one mask of a named format of a locale when no value of the column changes it; none when
// values do. Values without currency (doubles, integers, decimal texts) change it only through
// a negative mask; amounts of money also through their currency's digits and pattern.
std::optional<Mask> fixed_mask(const Locale& locale, std::string_view name, bool money) {
  const engine::ResolvedLocale& resolved = engine::resolved_of(locale);
  const engine::NamedMasks own = engine::named_masks(resolved, name, Number(0));
  if (!own.negative.empty()) return std::nullopt;
  if (money && engine::named_mask_variants(resolved, name).size() > 1) return std::nullopt;
  return Mask::compile(own.mask);
}

// A named format over a column: through its one mask when it has one, else value by value.
template <class Value>
TextColumn format_named(std::span<const Value> values, std::string_view name, const Locale& locale,
                        const std::uint8_t* valid, const ColumnOptions& options) {
  if (const std::optional<Mask> mask = fixed_mask(locale, name, std::is_same_v<Value, Number>))
    return format_column(values, *mask, locale, valid, options);
  return format_rows(values.size(), valid, options, 16, [&](std::size_t row, std::string& data) {
    locale.format_to(data, Number(values[row]), name);
  });
}

}  // namespace

TextColumn format_column(std::span<const double> values, const Mask& mask, const Locale& locale,
                         const std::uint8_t* valid, const ColumnOptions& options) {
  const engine::MaskAnalysis& m = engine::MaskAccess::analysis(mask);
  const engine::CharMaps& maps = engine::resolved_of(locale).maps;
  return format_rows(values.size(), valid, options, 16, [&](std::size_t row, std::string& data) {
    engine::format_number_with_mask(Number(values[row]), m, maps, data);
  });
}

TextColumn format_column(std::span<const std::int64_t> values, const Mask& mask,
                         const Locale& locale, const std::uint8_t* valid,
                         const ColumnOptions& options) {
  const engine::MaskAnalysis& m = engine::MaskAccess::analysis(mask);
  const engine::CharMaps& maps = engine::resolved_of(locale).maps;
  return format_rows(values.size(), valid, options, 16, [&](std::size_t row, std::string& data) {
    engine::format_number_with_mask(Number(values[row]), m, maps, data);
  });
}

TextColumn format_column(std::span<const Number> values, const Mask& mask, const Locale& locale,
                         const std::uint8_t* valid, const ColumnOptions& options) {
  const engine::MaskAnalysis& m = engine::MaskAccess::analysis(mask);
  const engine::CharMaps& maps = engine::resolved_of(locale).maps;
  return format_rows(values.size(), valid, options, 16, [&](std::size_t row, std::string& data) {
    engine::format_number_with_mask(values[row], m, maps, data);
  });
}

TextColumn format_decimal_column(const TextColumnView& texts, const Mask& mask,
                                 const Locale& locale, const ColumnOptions& options) {
  const engine::MaskAnalysis& m = engine::MaskAccess::analysis(mask);
  const engine::CharMaps& maps = engine::resolved_of(locale).maps;
  Decimal decimal;  // its digit string keeps its capacity from row to row
  // Grouped output is about a third longer than the text read.
  const std::size_t per_row = texts.size() == 0 ? 0
                                                : texts.data.size() / texts.size() +
                                                      texts.data.size() / texts.size() / 3 + 4;
  return format_rows(texts.size(), texts.valid, options, per_row,
                     [&](std::size_t row, std::string& data) {
                       const std::string_view text = texts.text(row);
                       if (names_special(text)) {
                         engine::format_number_with_mask(Number::from_decimal(text), m, maps, data);
                         return;
                       }
                       read_decimal(text, decimal);
                       if (decimal.is_zero() && text.starts_with('-')) {
                         // A negative zero, as Number::from_decimal reads it.
                         engine::format_number_with_mask(Number(-0.0), m, maps, data);
                       } else {
                         engine::format_decimal_with_mask(decimal, m, maps, data);
                       }
                     });
}

TextColumn format_column(std::span<const double> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid,
                         const ColumnOptions& options) {
  return format_named(values, format_name, locale, valid, options);
}

TextColumn format_column(std::span<const std::int64_t> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid,
                         const ColumnOptions& options) {
  return format_named(values, format_name, locale, valid, options);
}

TextColumn format_column(std::span<const Number> values, std::string_view format_name,
                         const Locale& locale, const std::uint8_t* valid,
                         const ColumnOptions& options) {
  return format_named(values, format_name, locale, valid, options);
}

TextColumn format_decimal_column(const TextColumnView& texts, std::string_view format_name,
                                 const Locale& locale, const ColumnOptions& options) {
  if (const std::optional<Mask> mask = fixed_mask(locale, format_name, false))
    return format_decimal_column(texts, *mask, locale, options);
  return format_rows(texts.size(), texts.valid, options, 16,
                     [&](std::size_t row, std::string& data) {
                       locale.format_to(data, Number::from_decimal(texts.text(row)), format_name);
                     });
}

namespace {

// The rows of a text column read by parse(text): a failing row is raised or made null.
template <class Parse>
NumberColumn parse_rows(const TextColumnView& texts, const ColumnOptions& options, Parse parse) {
  NumberColumn out;
  const std::size_t rows = texts.size();
  out.values.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    bool ok = false;
    if (texts.valid == nullptr || texts.valid[row] != 0) {
      try {
        out.values.push_back(parse(texts.text(row)));
        ok = true;
      } catch (const Error& e) {
        fail_row(out.errors, row, e, options);
      }
    }
    if (ok) {
      mark_valid(out.valid);
    } else {
      out.values.emplace_back();
      mark_null(out.valid, row);
    }
  }
  return out;
}

}  // namespace

NumberColumn parse_column(const TextColumnView& texts, std::string_view format_name,
                          const Locale& locale, const ColumnOptions& options) {
  if (const std::optional<Mask> mask = fixed_mask(locale, format_name, true))
    return parse_column(texts, *mask, locale, options);
  ParseOptions parse_options;
  parse_options.strict = options.strict;
  const std::string key(locale.key());
  return parse_rows(texts, options, [&](std::string_view text) {
    return parse(text, format_name, key, parse_options);
  });
}

NumberColumn parse_column(const TextColumnView& texts, const Mask& mask, const Locale& locale,
                          const ColumnOptions& options) {
  ParseOptions parse_options;
  parse_options.strict = options.strict;
  return parse_rows(texts, options,
                    [&](std::string_view text) { return mask.parse(text, locale, parse_options); });
}

std::string decimal_text(const Number& n) {
  if (!n.is_integer() && !n.is_money() && !n.is_decimal()) {
    const double x = n.real();
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  }
  return decimal_of(n).text();
}

}  // namespace maskfmt

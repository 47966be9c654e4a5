// Columns of delimited lines for format and parse: which fields to convert (--field), what
// separates them (--delimiter) and how many header lines pass unchanged (--header[=N]).
//
//   FieldOptions fields;
//   if (std::optional<std::string> bad = field_options(parsed, fields)) ...;  // usage error
//   if (fields.active) answer_fields(results, fields, line, number, convert);
//
// Without --delimiter, fields are runs of non-blank characters and the blanks between them pass
// through. With --delimiter C, each C separates two fields, and a field in double quotes (CSV:
// "" for a quote inside) may hold C; its text without the quotes is converted, and the result is
// quoted again when the field was quoted or the result holds C or a quote. Every byte outside
// the converted fields is written as it came; a CR before the line feed stays at the line's end.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"
#include "cli/cli_options.h"

namespace maskfmt::cli {

// Fields first to last (1-based, inclusive); last 0: to the end of the line.
struct FieldRange {
  std::size_t first = 1;
  std::size_t last = 1;
};

struct FieldOptions {
  bool active = false;  // --field, --delimiter or --header was given
  std::vector<FieldRange> ranges{{1, 1}};
  std::optional<char> delimiter;  // none: runs of blanks
  long long header = 0;           // lines that pass unchanged
  long long lines_seen = 0;       // lines answered so far

  bool selected(std::size_t field) const;
};

// The option rows of field mode, for a command's OptionSpec table.
inline constexpr OptionSpec field_option{'\0', "field", true};
inline constexpr OptionSpec delimiter_option{'d', "delimiter", true};
inline constexpr OptionSpec header_option{'\0', "header", false, true};

// Reads --field, --delimiter and --header into `out`; gives the message of a bad value.
// Field lists: "2", "1,3", "2-4", "3-" (to the last field), "-2" (the first two), "-" (all).
std::optional<std::string> field_options(const ParsedArgs& parsed, FieldOptions& out);

// Answers one line in field mode: each selected field is replaced by convert(field text), which
// throws maskfmt::Error when the field cannot be converted; the line then gives
// "error: line N: field F: MESSAGE" (see LineResults). Header lines and empty lines pass
// unchanged; a selected field that the line lacks is an error.
void answer_fields(LineResults& results, FieldOptions& options, std::string_view line,
                   long long number, const std::function<std::string(std::string_view)>& convert);

}  // namespace maskfmt::cli

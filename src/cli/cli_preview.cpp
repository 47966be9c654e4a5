// maskfmt preview [-l LOCALES | --all] [--json | --csv] MASK [VALUE...]: one mask and a few
// values in many locales at once, as a table with one row per locale and one column per value.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/cli_parse.h"
#include "format/display_width.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt preview [-l LOCALES | --all] [--json | --csv] [--] MASK [VALUE...]\n"
    "\n"
    "Formats each VALUE through MASK in every built-in locale and prints a table: one row per\n"
    "locale, one column per value, aligned by display width (wide CJK characters take two\n"
    "columns; right-to-left text is isolated so that it keeps its direction). MASK is a mask or\n"
    "one of the names dec sci eng pct std acct, which take each locale's own named format.\n"
    "The cells hold the results as the mask makes them, its literal text as given.\n"
    "Default values: 1234567.891 -0.5 0 0.005 EUR$1234.5 1.#INF\n"
    "  -l, --locale LOCALES  comma-separated locales instead of the built-in ones (de,fr_CH,ZH)\n"
    "  -a, --all             every locale, the formatting engine's test locale included\n"
    "  --json                one JSON object: mask, values, and per locale its results\n"
    "  --csv                 comma-separated values with a header row\n"
    "A cell that fails shows \"error: MESSAGE\".\n"
    "  maskfmt preview '# ##0.00'\n"
    "  maskfmt preview -l de,fr std EUR\\$1234.5\n"
    "Exit status: 0 every cell formatted, 1 a cell failed or the mask is refused, 2 bad usage\n"
    "or unknown locale.\n";

constexpr OptionSpec options[] = {
    {'l', "locale", true}, {'a', "all", false}, {'\0', "json", false}, {'\0', "csv", false}};
constexpr CommandSpec spec{"preview", usage_text, options, 1, CommandSpec::any};

// Used when only MASK is given, one column each; they cover grouping, a negative, zero, rounding,
// a currency value and infinity.
constexpr std::string_view default_values[] = {"1234567.891", "-0.5",       "0",
                                               "0.005",       "EUR$1234.5", "1.#INF"};

// One result of the table; on failure text holds the bare error message, and each output form adds
// its own "error" marking.
struct Cell {
  std::string text;
  bool failed = false;
};

// key is the locale as resolved by locale_option or taken from the locale list; language is what
// the language column shows.
struct Row {
  std::string key, language;
  std::vector<Cell> cells;
};

void error_line(std::string_view message) {
  report_error("preview", message);
}

// The locales of the table: the list given with -l (each resolved), or the built-in list.
std::vector<std::string> locales_of(const ParsedArgs& parsed) {
  // Splits the -l list at commas and skips empty pieces: "de,,fr" gives de and fr, while "," alone
  // gives nothing and raises "no locale given". An unknown name throws from locale_option, which
  // preview_command turns into status 2.
  std::vector<std::string> keys;
  if (const std::optional<std::string_view> given = parsed.value("locale")) {
    std::string_view rest = *given;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string_view one = rest.substr(0, comma);
      if (!one.empty()) keys.push_back(locale_option(one));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (keys.empty()) raise(Category::user, "no locale given");
    return keys;
  }
  // Without -l the rows are the built-in locales in list order, and testing is appended when --all
  // is given; a missing list leaves only that.
  const LocaleList* list = locale_record().list();
  for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
    keys.emplace_back((*list)[i].key);
  }
  if (parsed.flag("all")) keys.emplace_back("testing");
  return keys;
}

// quv and testing get fixed names; any other key is looked up among the built-in entries first,
// then asked of the locale itself.
std::string language_of(std::string_view key) {
  if (key == "quv") return "Quv";
  if (key == "testing") return "testing";
  const LocaleEntry* entry = find_locale(key);
  if (entry != nullptr) return std::string(entry->lang_name);
  return std::string(Locale::get(key).language_name());
}

bool has_right_to_left(std::string_view s) {
  // next_code_point advances i past each code point, which is what moves the loop forward.
  for (std::size_t i = 0; i < s.size();) {
    if (engine::is_right_to_left(engine::next_code_point(s, i))) return true;
  }
  return false;
}

// Text for a terminal: right-to-left text inside first-strong isolates (U+2068 ... U+2069), so
// that a bidi terminal keeps it in its own direction without moving the columns around it.
std::string isolated(const std::string& s) {
  return has_right_to_left(s) ? "\xE2\x81\xA8" + s + "\xE2\x81\xA9" : s;
}

// Padding is measured in display width, not bytes, so a CJK cell of 4 characters counts 8 columns;
// text already as wide as the column gets no padding.
std::string padded(const std::string& s, std::size_t width, bool right) {
  const std::size_t w = engine::display_width(s);
  const std::string pad(w < width ? width - w : 0, ' ');
  return right ? pad + s : s + pad;
}

// Row 0 is the header and sets the column count; every row has one cell per value, so all grid
// lines have the same length.
std::string table(const std::vector<std::string_view>& values, const std::vector<Row>& rows) {
  std::vector<std::vector<std::string>> grid;
  grid.push_back({"locale", "language"});
  // Headers and cells are escaped the same way with line feeds as \x0A, so each row stays on one
  // terminal line and widths are measured on what is printed.
  for (std::string_view v : values) grid[0].push_back(printable(v, LineFeed::escape));
  for (const Row& r : rows) {
    std::vector<std::string> line{r.key, isolated(r.language)};
    for (const Cell& c : r.cells) line.push_back(isolated(printable(c.text, LineFeed::escape)));
    grid.push_back(std::move(line));
  }
  // Each column is as wide as its widest entry, header included.
  std::vector<std::size_t> widths(grid[0].size(), 0);
  for (const auto& line : grid) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      widths[i] = std::max(widths[i], engine::display_width(line[i]));
    }
  }
  std::string out;
  for (const auto& line : grid) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) text += "  ";
      // Locale and language to the left, results to the right, as numbers line up.
      text += padded(line[i], widths[i], i >= 2);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
std::string json_string(std::string_view s) {
  // A decoding failure also yields 0xFFFD, so the bytes are compared: a real U+FFFD (EF BF BD) in
  // the text is copied unchanged by the last branch, while an invalid byte is replaced.
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = engine::next_code_point(s, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else if (c == 0xFFFD && s.substr(start, 3) != "\xEF\xBF\xBD") {
      out += "\xEF\xBF\xBD";
    } else {
      out += s.substr(start, i - start);
    }
  }
  return out + "\"";
}

std::string json(std::string_view mask, const std::vector<std::string_view>& values,
                 const std::vector<Row>& rows) {
  // The output puts each locale's row on its own line for readability; the whole document stays
  // one JSON object.
  std::string out = "{\"mask\": " + json_string(mask) + ", \"values\": [";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i > 0 ? ", " : "") + json_string(values[i]);
  }
  out += "], \"rows\": [";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += r > 0 ? ",\n  " : "\n  ";
    out += "{\"locale\": " + json_string(rows[r].key) +
           ", \"language\": " + json_string(rows[r].language) + ", \"results\": [";
    for (std::size_t i = 0; i < rows[r].cells.size(); ++i) {
      const Cell& c = rows[r].cells[i];
      // A cell is {"text": ...} when formatted and {"error": ...} when it failed, so readers need
      // not parse an "error: " prefix.
      out += (i > 0 ? ", " : "") + std::string("{\"") + (c.failed ? "error" : "text") +
             "\": " + json_string(c.text) + "}";
    }
    out += "]}";
  }
  return out + "\n]}\n";
}

// A field is quoted only when it holds a comma, quote, CR or LF, or starts or ends with a space;
// quotes inside are doubled, so a"b becomes "a""b".
std::string csv_field(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos && !s.starts_with(' ') &&
      !s.ends_with(' ')) {
    return std::string(s);
  }
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Built by appending: g++ 12 warns (-Wrestrict, wrongly) on "literal" + std::string in
// optimised builds.
std::string csv(const std::vector<std::string_view>& values, const std::vector<Row>& rows) {
  // Rows end in CR LF, as CSV readers expect.
  std::string out = "locale,language";
  for (std::string_view v : values) {
    out += ',';
    out += csv_field(v);
  }
  out += "\r\n";
  for (const Row& r : rows) {
    out += csv_field(r.key);
    out += ',';
    out += csv_field(r.language);
    for (const Cell& c : r.cells) {
      out += ',';
      if (c.failed) {
        // The CSV form has no separate error marker, so the prefix is added here to the field
        // text.
        std::string text = "error: ";
        text += c.text;
        out += csv_field(text);
      } else {
        out += csv_field(c.text);
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace

int preview_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  // The conflicting choices are refused after parse_args, since the option parser knows nothing of
  // combinations.
  if (parsed.flag("json") && parsed.flag("csv")) {
    error_line("choose one of --json and --csv");
    return 2;
  }
  if (parsed.flag("all") && parsed.value("locale")) {
    error_line("choose one of --all and -l");
    return 2;
  }
  const std::string_view mask = parsed.operands[0];
  // operands[0] exists because the spec requires at least one operand.
  std::vector<std::string_view> values(parsed.operands.begin() + 1, parsed.operands.end());
  if (values.empty()) values.assign(std::begin(default_values), std::end(default_values));

  std::vector<std::string> keys;
  try {
    install_locale_data();
    keys = locales_of(parsed);
  } catch (const Error& e) {
    error_line(e.message());
    return 2;
  }
  bool named = false;
  // A named format has no mask text to check here; any other mask is compiled once up front so
  // that a refused mask gives one message and status 1 instead of the same error in every cell.
  for (std::string_view k : known()) named = named || k == mask;
  if (!named) {
    try {
      (void)Mask::compile(mask);
    } catch (const Error& e) {
      error_line(e.message() + " (maskfmt explain shows why)");
      return 1;
    }
  }

  std::vector<Row> rows;
  bool all_ok = true;
  for (const std::string& key : keys) {
    Row row{key, language_of(key), {}};
    std::optional<std::string> row_mask;
    std::string row_error;
    try {
      // A named format is the row locale's own, as format -l takes it.
      // The engine's test locale has no named formats: it takes English's.
      row_mask = resolve_mask(mask, key == "testing" ? "en" : key);
    } catch (const Error& e) {
      // The message is kept so that every cell of this row fails with it below, while other rows
      // still format.
      row_error = e.message();
    }
    for (std::string_view v : values) {
      Cell cell;
      try {
        if (!row_mask) raise(Category::user, row_error);
        // Each value is read inside the cell's try, so a value that cannot be read fails its
        // column in every row without stopping the table.
        const Number value = read_number(v);
        // A pack locale's money formats take the digits of each value's currency.
        cell.text = is_format_name(mask) && key != "testing" && !is_builtin_locale(key)
                        ? Locale::get(key).format(value, mask)
                        : format_number_with_mask(value, *row_mask, key);
      } catch (const Error& e) {
        cell = {e.message(), true};
        // One failed cell makes the exit status 1, but every other cell is still computed and
        // printed.
        all_ok = false;
      }
      row.cells.push_back(std::move(cell));
    }
    rows.push_back(std::move(row));
  }

  if (parsed.flag("json")) {
    write_out(json(mask, values, rows));
  } else if (parsed.flag("csv")) {
    write_out(csv(values, rows));
  } else {
    // Only the aligned table needs the prefix in the cell text itself; JSON and CSV mark failures
    // their own way, so it is added after those branches.
    for (Row& r : rows) {
      for (Cell& c : r.cells) {
        if (c.failed) c.text = "error: " + c.text;
      }
    }
    // write_out's result is not checked here; main's finish_output reports a failed write and sets
    // the status.
    write_out(table(values, rows));
  }
  return all_ok ? 0 : 1;
}

}  // namespace maskfmt::cli

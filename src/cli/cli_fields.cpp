// Columns of delimited lines for format and parse.
#include "cli/cli_fields.h"

#include <charconv>
#include <new>

#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

// A decimal number of 1 or more; none for anything else.
std::optional<std::size_t> positive(std::string_view text) {
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

std::optional<std::vector<FieldRange>> field_list(std::string_view text) {
  std::vector<FieldRange> ranges;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    FieldRange r;
    if (dash == std::string_view::npos) {
      const auto n = positive(item);
      if (!n) return std::nullopt;
      r = {*n, *n};
    } else {
      const std::string_view from = item.substr(0, dash), to = item.substr(dash + 1);
      const auto first = from.empty() ? std::optional<std::size_t>(1) : positive(from);
      const auto last = to.empty() ? std::optional<std::size_t>(0) : positive(to);
      if (!first || !last || (*last != 0 && *last < *first)) return std::nullopt;
      r = {*first, *last};
    }
    ranges.push_back(r);
    if (comma == std::string_view::npos) return ranges;
    text.remove_prefix(comma + 1);
  }
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// One field of a line: where its bytes are, and its text once unquoted.
struct Field {
  std::size_t begin, end;  // the bytes of the field in the line, quotes included
  bool quoted = false;
  std::string text;  // the field's text, without quotes
};

std::vector<Field> split_blanks(std::string_view line) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return fields;
    const std::size_t begin = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    fields.push_back({begin, i, false, std::string(line.substr(begin, i - begin))});
  }
}

std::vector<Field> split_delimited(std::string_view line, char delimiter) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (true) {
    Field f{i, i, false, {}};
    if (i < line.size() && line[i] == '"') {
      // A quoted field: up to the quote that a delimiter or the line's end follows.
      std::string text;
      std::size_t k = i + 1;
      bool closed = false;
      while (k < line.size()) {
        if (line[k] == '"') {
          if (k + 1 < line.size() && line[k + 1] == '"') {
            text.push_back('"');
            k += 2;
            continue;
          }
          closed = true;
          ++k;
          break;
        }
        text.push_back(line[k++]);
      }
      if (closed && (k == line.size() || line[k] == delimiter)) {
        f = {i, k, true, std::move(text)};
      }
    }
    if (!f.quoted) {
      // Unquoted (or a quote that does not close the field): the bytes up to the delimiter.
      const std::size_t end = line.find(delimiter, i);
      f.end = end == std::string_view::npos ? line.size() : end;
      f.text = std::string(line.substr(i, f.end - i));
    }
    fields.push_back(std::move(f));
    if (fields.back().end == line.size()) return fields;
    i = fields.back().end + 1;
  }
}

// The converted text as the field is written: quoted when the field was, or when the text
// would otherwise split the line.
void append_field(std::string& out, std::string_view text, bool quoted,
                  std::optional<char> delimiter) {
  if (delimiter && !quoted) {
    quoted = text.find_first_of(std::string{*delimiter, '"', '\r', '\n'}) != std::string::npos;
  }
  if (!quoted) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

bool FieldOptions::selected(std::size_t field) const {
  for (const FieldRange& r : ranges) {
    if (field >= r.first && (r.last == 0 || field <= r.last)) return true;
  }
  return false;
}

std::optional<std::string> field_options(const ParsedArgs& parsed, FieldOptions& out) {
  const auto field = parsed.value("field");
  const auto delimiter = parsed.value("delimiter");
  const bool header = parsed.flag("header");
  out.active = field || delimiter || header;
  if (field) {
    const auto ranges =
        *field == "-" ? std::optional<std::vector<FieldRange>>({{1, 0}}) : field_list(*field);
    if (!ranges) {
      return "invalid field list '" + std::string(*field) +
             "' (write fields as 2, 1,3, 2-4, 3- or -2; the first field is 1)";
    }
    out.ranges = *ranges;
  }
  if (delimiter) {
    if (delimiter->size() != 1) {
      return "the delimiter must be one character, not '" + std::string(*delimiter) + "'";
    }
    if ((*delimiter)[0] == '"' || (*delimiter)[0] == '\n') {
      return "the delimiter cannot be a quote or a line feed";
    }
    out.delimiter = (*delimiter)[0];
  }
  if (header) {
    const std::string_view n = parsed.value("header").value_or("");
    if (n.empty()) {
      out.header = 1;
    } else if (const auto lines = positive(n)) {
      out.header = static_cast<long long>(*lines);
    } else {
      return "invalid header line count '" + std::string(n) + "' (write --header or --header=N)";
    }
  }
  return std::nullopt;
}

void answer_fields(LineResults& results, FieldOptions& options, std::string_view line,
                   long long number, const std::function<std::string(std::string_view)>& convert) {
  ++options.lines_seen;
  // A CR before the line feed ends the line, outside the last field.
  std::string_view cr;
  if (!line.empty() && line.back() == '\r') {
    cr = line.substr(line.size() - 1);
    line.remove_suffix(1);
  }
  if (options.lines_seen <= options.header || line.empty()) {
    results.out.append(line).append(cr).push_back('\n');
    return;
  }
  const std::vector<Field> fields =
      options.delimiter ? split_delimited(line, *options.delimiter) : split_blanks(line);
  std::size_t field_number = 0;
  results.answer(
      number,
      [&] {
        std::string text;
        std::size_t copied = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (!options.selected(i + 1)) continue;
          field_number = i + 1;
          const std::string converted = convert(fields[i].text);
          text.append(line.substr(copied, fields[i].begin - copied));
          append_field(text, converted, fields[i].quoted, options.delimiter);
          copied = fields[i].end;
        }
        // A single field asked for by number must be there.
        for (const FieldRange& r : options.ranges) {
          if (r.last != 0 && r.first > fields.size()) {
            field_number = r.first;
            raise(Category::user, "the line has " + std::to_string(fields.size()) +
                                      (fields.size() == 1 ? " field" : " fields"));
          }
        }
        text.append(line.substr(copied)).append(cr).push_back('\n');
        results.out.append(text);
      },
      [&] { return "field " + std::to_string(field_number) + ": "; });
}

}  // namespace maskfmt::cli

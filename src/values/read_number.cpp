// read_number: exactly one number from text, through the number-text scanner.
#include <cstddef>
#include <string_view>

#include "maskfmt/number.h"
#include "values/number_text.h"

namespace maskfmt {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t skip_blanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  return pos;
}

}  // namespace

Number read_number(std::string_view text) {
  const std::size_t start = skip_blanks(text, 0);
  const NumberScan scan = scan_number(text, start);
  switch (scan.status) {
    case NumberScan::Status::number:
      // Anything after the number but blanks makes the whole text a bad literal of its kind.
      if (skip_blanks(text, scan.end) == text.size()) return scan.value;
      raise_invalid(kind_name(scan.value.kind()), text, start);
    case NumberScan::Status::invalid:
      raise_invalid(scan.kind, text, start);
    case NumberScan::Status::not_a_number:
      break;
  }
  raise_invalid("number!", text, start);
}

}  // namespace maskfmt

// maskfmt convert-pattern PATTERN: the mask nearest to an ICU or spreadsheet number pattern, and
// notes on what the mask cannot express.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "maskfmt/format.h"
#include "maskfmt/pattern.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt convert-pattern [--] PATTERN\n"
    "\n"
    "Converts an ICU or spreadsheet number pattern to the nearest mask and prints the mask on\n"
    "the first line; each following line \"note: ...\" says what the mask cannot express and why.\n"
    "  maskfmt convert-pattern '#,##0.00'              # ##0.00\n"
    "  maskfmt convert-pattern '#,##0.00;(#,##0.00)'   (# ##0.00)\n"
    "  maskfmt convert-pattern '#,##0'                 # ##0.\n"
    "  maskfmt convert-pattern '¤#,##0.00'             $$# ##0.00\n"
    "Exit status: 0 converted, 1 the pattern has no digit placeholder or gives no usable mask,\n"
    "2 bad usage.\n";

constexpr CommandSpec spec{"convert-pattern", usage_text, {}, 1, 1};

void error_line(std::string_view message) {
  report_error("convert-pattern", message);
}

}  // namespace

int convert_pattern_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  PatternConversion c;
  try {
    c = mask_from_pattern(parsed.operands[0]);
  } catch (const Error& e) {
    error_line(e.message());
    return 1;
  }
  std::string out = printable(c.mask, LineFeed::escape) + "\n";
  for (const std::string& note : c.notes)
    out += "note: " + printable(note, LineFeed::escape) + "\n";
  write_out(out);
  try {
    (void)Mask::compile(c.mask);
  } catch (const Error& e) {
    // The pattern's digits are in an order no mask accepts ("0#"): say so rather than hand out
    // a mask that fails.
    error_line(e.message());
    return 1;
  }
  return 0;
}

}  // namespace maskfmt::cli

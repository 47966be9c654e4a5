// maskfmt read TEXT: reads text with the script reader, as the tester window's number field does,
// and prints the kind and the source form of the value read, or the syntax error.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "eval/runtime.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt read [--] TEXT\n"
    "       maskfmt read -          (read the text from standard input)\n"
    "\n"
    "Reads TEXT with the script reader, as the number field of the tester window does, and\n"
    "prints the kind and the source form of the value read, one line:\n"
    "  maskfmt read 12.5        float! 12.5\n"
    "  maskfmt read 12%         percent! 12%\n"
    "  maskfmt read EUR\\$12.5   money! EUR$12.50000\n"
    "  maskfmt read abc         word! abc\n"
    "  maskfmt read 1x2         pair! 1x2\n"
    "  maskfmt read '1 [2 x]'   list! [1 [2 x]]\n"
    "Text that holds no value or several values reads as a list of them. The source form is\n"
    "the one scripts use (numbers in their canonical form), all on one line. Control\n"
    "characters and bytes that are not UTF-8 print as \\xHH.\n"
    "\n"
    "A syntax error prints \"*** Syntax Error: (line 1) invalid integer! at 1''0\" on standard\n"
    "error. A TEXT that starts with \"-\" goes after \"--\": maskfmt read -- -EUR\\$1.5\n"
    "Exit status: 0 read, 1 the text cannot be read (or the output cannot be written),\n"
    "2 bad usage.\n";

constexpr CommandSpec spec{"read", usage_text, {}, 1, 1};

}  // namespace

int read_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  const std::string_view arg = parsed.operands[0];
  std::string text;
  if (arg == "-") {
    if (!read_stdin(text)) {
      report_error("read", "cannot read standard input (or it is larger than 64 MiB)");
      return 1;
    }
  } else {
    text = arg;
  }
  script::Runtime rt;
  std::string out;
  const script::Outcome r = rt.protect([&] {
    const script::Value v = rt.read_value(text);
    out = script::kind_name_of(v.kind);
    out += ' ';
    out += rt.mold(v, {.flat = true});
    out += '\n';
    return v;
  });
  if (!r.ok) {
    // The first line of the error's display text: "*** Syntax Error: (line 1) ...". The
    // "*** Where" line says nothing for text that was only read.
    std::string line = rt.error_text(r.error);
    line.resize(std::min(line.size(), line.find('\n')));
    const std::string shown = printable(line + "\n", LineFeed::keep);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    return 1;
  }
  write_out(printable(out, LineFeed::keep));
  return 0;
}

}  // namespace maskfmt::cli

// maskfmt read TEXT: reads text with the script reader, as the tester window's number field does,
// and prints the kind and the source form of the value read, or the syntax error.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_io.h"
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
    "error. Exit status: 0 read, 1 the text cannot be read, 2 bad usage.\n";

}  // namespace

int read_command(Args args) {
  if (asks_for_help(args)) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (args.size() == 2 && args[0] == "--") args = args.subspan(1);
  if (args.size() != 1) {
    std::fputs(usage_text, stderr);
    return 2;
  }
  std::string text;
  if (args[0] == "-") {
    if (!read_stdin(text)) {
      std::fputs("maskfmt read: cannot read standard input (or it is larger than 64 MiB)\n",
                 stderr);
      return 1;
    }
  } else {
    text = args[0];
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
    std::fputs(shown.c_str(), stderr);
    return 1;
  }
  const std::string shown = printable(out, LineFeed::keep);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  return 0;
}

}  // namespace maskfmt::cli

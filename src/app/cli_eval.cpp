// maskfmt eval CODE | maskfmt eval -: evaluates script code and prints the source form of the
// result (nothing for no value). An error prints its display text on stderr, exit status 1.
#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_io.h"
#include "eval/runtime.h"

namespace maskfmt::cli {

int eval_command(Args args) {
  if (args.size() != 1 || args[0] == "--help" || args[0] == "-h") {
    std::FILE* out = args.size() == 1 ? stdout : stderr;
    std::fputs(
        "usage: maskfmt eval CODE\n"
        "       maskfmt eval -      (read the script from standard input)\n"
        "Prints the source form of the result; an error prints its text on stderr (exit 1).\n",
        out);
    return args.size() == 1 ? 0 : 2;
  }
  std::string code;
  if (args[0] == "-") {
    if (!read_stdin(code)) {
      std::fputs("maskfmt eval: cannot read standard input (or it is larger than 64 MiB)\n",
                 stderr);
      return 1;
    }
  } else {
    code = std::string(args[0]);
  }
  script::Runtime rt;
  // The source form is made inside the protected call: a result too deep to write is an error.
  std::string result;
  script::Outcome r = rt.protect([&] {
    script::Value v = rt.do_text(code);
    if (v.kind != script::Kind::unset) result = rt.mold(v) + "\n";
    return v;
  });
  std::fflush(stdout);
  if (!r.ok) {
    std::string text = rt.error_text(r.error) + "\n";
    std::fputs(text.c_str(), stderr);
    return 1;
  }
  std::fputs(result.c_str(), stdout);
  return 0;
}

}  // namespace maskfmt::cli

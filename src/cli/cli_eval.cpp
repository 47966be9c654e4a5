// maskfmt eval CODE | maskfmt eval -: evaluates script code in the environment that the tester
// window has after start-up (every module loaded, English current) and prints the source form
// of the result (nothing for no value). An error prints its full text on standard error.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "eval/runtime.h"
#include "startup/startup.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt eval [--max-steps N] [--] CODE\n"
    "       maskfmt eval [--max-steps N] -      (read the script from standard input)\n"
    "\n"
    "Loads the modules as the tester window does at start-up (English is the current locale),\n"
    "evaluates CODE and prints the source form of its value; nothing for no value. print and\n"
    "probe write to standard output.\n"
    "  maskfmt eval 'format 1234.5 \"# ##0.00\"'      \"1,234.50\"\n"
    "  maskfmt eval \"format 0.256 'pct\"            \"26%\"\n"
    "An error prints its text (\"*** Math Error: attempt to divide by zero\" and a \"*** Where:\"\n"
    "line) on standard error. The reports of load-time checks that fail go to standard error.\n"
    "Control characters and bytes that are not UTF-8 print as \\xHH.\n"
    "  --max-steps N   end CODE with the error \"too-many-steps\" after N evaluation steps\n"
    "                  (run a script that comes from elsewhere with it; see docs/script.md)\n"
    "Exit status: 0 evaluated, 1 an error (or the output cannot be written), 2 bad usage,\n"
    "254 an error ended the start-up.\n";

constexpr OptionSpec options[] = {{0, "max-steps", true}};
constexpr CommandSpec spec{"eval", usage_text, options, 1, 1};

}  // namespace

int eval_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  std::uint64_t max_steps = 0;
  if (const auto status = count_option(spec, parsed, "max-steps", max_steps)) return *status;
  std::string code;
  if (parsed.operands[0] == "-") {
    if (!read_stdin(code)) {
      report_error("eval", "cannot read standard input (or it is larger than 64 MiB)");
      return 1;
    }
  } else {
    code = std::string(parsed.operands[0]);
  }

  script::Runtime rt;
  PrintableStream err(stderr);
  const std::vector<app::Module> modules = app::standard_modules();
  const app::StartupResult started = app::run_startup(rt, modules, err);
  if (started.status == app::StartupStatus::error) return app::exit_status_of(started);

  // The budget counts the code's own steps, not the start-up's.
  rt.steps = 0;
  rt.max_steps = max_steps;
  PrintableStream out(stdout);
  rt.out = [&out](std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  // The source form is made inside the protected call: a result too deep to write is an error.
  std::string result;
  const script::Outcome r = rt.protect([&] {
    script::Value v = rt.do_text(code);
    if (v.kind != script::Kind::unset) result = rt.mold(v) + "\n";
    return v;
  });
  if (!r.ok) {
    flush_out();  // what the script printed comes before its error
    err << rt.error_text(r.error) << '\n';
    return 1;
  }
  out << result;
  return 0;
}

}  // namespace maskfmt::cli

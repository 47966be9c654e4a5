// maskfmt check [FILE...]: loads every module in the start-up order with its load-time test
// lists, as the tester window does before it opens, then runs the user's own test lists.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "selfcheck/selfcheck.h"
#include "startup/startup.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt check [FILE...]\n"
    "\n"
    "Loads the modules in their start-up order and runs their load-time test lists, then the\n"
    "test lists in the FILEs (\"-\" reads standard input), in order. A test list has one test\n"
    "per line, each an expression that must come out true, optionally followed by a message\n"
    "string; set-up lines such as \"x: 2\" pass, and the names they set stay in their file:\n"
    "  x: 1234.5\n"
    "  \"1,234.50\" = format x \"# ##0.00\"\n"
    "  \"$1,234.50\" = format x 'std      \"money in en\"\n"
    "Every test of the FILEs runs on its own. A test that comes out false or none prints\n"
    "FILE:LINE: and its report (\"ASSERTION FAILED!\" and the steps of the expression); a test\n"
    "that raises an error, or a line that cannot be read, prints FILE:LINE: and the error's\n"
    "text. Either way the run goes on with the next test. Prints nothing when every test\n"
    "passes.\n"
    "\n"
    "Exit status: 0 every test passed, 1 a test failed, 254 an error ended the loading of the\n"
    "             modules, 2 bad usage or a FILE that cannot be read\n";

constexpr CommandSpec spec{"check", usage_text, {}, 0, CommandSpec::any};

// The content of a file, or of standard input for "-"; none with a message when it cannot be
// read.
std::optional<std::string> read_list(std::string_view path) {
  std::string text;
  if (path == "-") {
    if (read_stdin(text)) return text;
    report_error("check", "cannot read standard input (or it is larger than 64 MiB)");
    return std::nullopt;
  }
  const std::string name(path);
  std::FILE* file = std::fopen(name.c_str(), "rb");
  bool ok = file != nullptr;
  char buffer[65536];
  while (ok) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got == 0) break;
    if (text.size() + got > max_stdin_bytes) {
      errno = EFBIG;
      ok = false;
      break;
    }
    text.append(buffer, got);
  }
  if (ok && std::ferror(file)) ok = false;
  const int error = errno;
  if (file != nullptr) std::fclose(file);
  if (ok) return text;
  report_error("check", "cannot read " + name + ": " + std::strerror(error));
  return std::nullopt;
}

}  // namespace

int check_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  std::vector<app::Module> modules = app::standard_modules();
  for (const std::string_view path : parsed.operands) {
    std::optional<std::string> text = read_list(path);
    if (!text) return 2;
    app::Module list;
    list.name = "test list " + std::string(path);
    // Each test of a user's list runs on its own: a failure or an error names the file and
    // line, and the next test runs.
    const std::string name = path == "-" ? "(standard input)" : std::string(path);
    list.install = [name, source = std::move(*text)](script::Runtime& rt) {
      selfcheck::run_test_list(rt, source, name);
    };
    modules.push_back(std::move(list));
  }
  script::Runtime rt;
  PrintableStream out(stdout);
  const app::StartupResult result = app::run_startup(rt, modules, out);
  return app::exit_status_of(result);
}

}  // namespace maskfmt::cli

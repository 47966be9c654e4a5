// maskfmt check: loads every module in the start-up order with its load-time test lists, as
// the tester window does before it opens, but without a window.
#include <cstdio>
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_io.h"
#include "app/startup.h"

namespace maskfmt::cli {

namespace {

void check_usage(std::FILE* out) {
  std::fputs(
      "usage: maskfmt check\n\n"
      "Loads the modules in their start-up order and runs their load-time test lists.\n"
      "Prints the report of every failed test, or the text of the error that ended loading.\n"
      "Prints nothing when every test passes.\n\n"
      "exit status: 0 every test passed, 1 a test failed, 254 an error ended loading,\n"
      "             2 bad usage\n",
      out);
}

}  // namespace

int check_command(Args args) {
  if (!args.empty()) {
    if (asks_for_help(args)) {
      check_usage(stdout);
      return 0;
    }
    std::fprintf(stderr, "maskfmt check: unexpected argument '%.*s'\n",
                 static_cast<int>(args[0].size()), args[0].data());
    check_usage(stderr);
    return 2;
  }
  script::Runtime rt;
  std::vector<app::Module> modules = app::standard_modules();
  app::StartupResult result = app::run_startup(rt, modules, std::cout);
  std::cout.flush();
  return app::exit_status_of(result);
}

}  // namespace maskfmt::cli

// maskfmt legend: prints the legend of the mask language, as the tester window shows it.
#include <cstdio>

#include "app/cli_commands.h"
#include "maskfmt/format.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt legend\n"
    "\n"
    "Prints the legend of the mask language: what each mask character means.\n"
    "Exit status: 0 printed, 2 bad usage.\n";

}  // namespace

int legend_command(Args args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (!args.empty()) {
    std::fputs(usage_text, stderr);
    return 2;
  }
  const std::string_view text = legend();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace maskfmt::cli

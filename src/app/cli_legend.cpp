// maskfmt legend: prints the legend of the mask language, as the tester window shows it.
#include <cstdio>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_io.h"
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
  if (const std::optional<int> status = check_no_arguments(args, usage_text)) return *status;
  const std::string_view text = legend();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace maskfmt::cli

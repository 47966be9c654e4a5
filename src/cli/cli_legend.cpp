// maskfmt legend: prints the legend of the mask language, as the tester window shows it.
#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "maskfmt/format.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt legend\n"
    "\n"
    "Prints the legend of the mask language: what each mask character means.\n"
    "Exit status: 0 printed, 1 the output could not be written, 2 bad usage.\n";

constexpr CommandSpec spec{"legend", usage_text, {}, 0, 0};

}  // namespace

int legend_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  write_out(legend());
  return 0;
}

}  // namespace maskfmt::cli

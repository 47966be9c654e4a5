// maskfmt legend: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int legend_command(Args) {
  std::fputs("maskfmt legend: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

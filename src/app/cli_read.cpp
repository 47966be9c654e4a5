// maskfmt read: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int read_command(Args) {
  std::fputs("maskfmt read: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

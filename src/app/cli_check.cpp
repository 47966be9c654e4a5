// maskfmt check: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int check_command(Args) {
  std::fputs("maskfmt check: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

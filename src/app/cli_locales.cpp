// maskfmt locales: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int locales_command(Args) {
  std::fputs("maskfmt locales: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

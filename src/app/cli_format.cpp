// maskfmt format: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int format_command(Args) {
  std::fputs("maskfmt format: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

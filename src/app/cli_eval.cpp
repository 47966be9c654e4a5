// maskfmt eval: not built yet.
#include <cstdio>

#include "app/cli_commands.h"

namespace maskfmt::cli {

int eval_command(Args) {
  std::fputs("maskfmt eval: not available in this build\n", stderr);
  return 2;
}

}  // namespace maskfmt::cli

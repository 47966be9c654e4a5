// The subcommands of the maskfmt command-line program; each lives in its own cli_<name>.cpp.
// A command gets its arguments after the subcommand name and returns the exit status:
// 0 success, 1 a value or expression failed, 2 bad usage.
#pragma once

#include <span>
#include <string_view>

namespace maskfmt::cli {

using Args = std::span<const std::string_view>;

int read_command(Args args);
int eval_command(Args args);
int check_command(Args args);
int format_command(Args args);
int parse_command(Args args);
int legend_command(Args args);
int locales_command(Args args);

}  // namespace maskfmt::cli

// The subcommands of the maskfmt command-line program; each lives in its own cli_<name>.cpp.
// A command gets its arguments after the subcommand name and returns the exit status:
// 0 success, 1 a value or expression failed, 2 bad usage. main() then flushes standard output
// and turns a failed write into status 1 (cli_io.h: finish_output).
//
// Adding a subcommand: write cli_<name>.cpp with `int <name>_command(Args)`, declare it here,
// add a row to the table in cli_main.cpp and the file to src/cli/CMakeLists.txt. The command
// starts with parse_args (cli_options.h), which handles --help, its options and bad usage.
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
int preview_command(Args args);
int explain_command(Args args);
int convert_pattern_command(Args args);

}  // namespace maskfmt::cli

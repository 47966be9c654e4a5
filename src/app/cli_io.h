// Plumbing shared by the subcommands of the maskfmt command-line program: safe display of text
// that came from the user, and the --help and usage handling of commands without arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"

namespace maskfmt::cli {

// Whether a line feed in the text is kept as it is or written as \x0A.
enum class LineFeed { escape, keep };

// The text with control characters (other than tab, and line feed when kept), DEL and bytes
// that are not UTF-8 written as \xHH, so that no input can drive the terminal.
// printable("1\x7F\n", LineFeed::escape) gives the 9 characters 1\x7F\x0A.
std::string printable(std::string_view s, LineFeed line_feed);

// Standard input beyond this many bytes is refused.
inline constexpr std::size_t max_stdin_bytes = 64u << 20;

// Reads all of standard input into text; false when it cannot be read or passes max_stdin_bytes.
bool read_stdin(std::string& text);

// True when the arguments are exactly "--help" or "-h".
bool asks_for_help(Args args);

// For a command that takes no arguments: with --help (or -h) prints usage on standard output
// and gives 0; with any other argument prints it on standard error and gives 2 (bad usage);
// with none gives nothing, and the command goes on.
std::optional<int> check_no_arguments(Args args, const char* usage);

}  // namespace maskfmt::cli

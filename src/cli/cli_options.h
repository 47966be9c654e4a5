// The one option parser of the maskfmt subcommands.
//
//   constexpr OptionSpec options[] = {{'l', "locale", true}, {'a', "all", false}};
//   constexpr CommandSpec spec{"format", usage_text, options, 1, CommandSpec::any};
//   ParsedArgs parsed;
//   if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
//   parsed.value("locale");   // std::optional<std::string_view>: the last one given
//   parsed.flag("all");       // bool
//   parsed.operands;          // the arguments after the options
//
// Accepted forms: "-l de", "-lde", "--locale de", "--locale=de"; flags "-a", "--all"; short
// flags may be grouped ("-al de"). Every command also takes "-h" and "--help", which print its
// usage on standard output (exit status 0). Options come first: "--" or the first operand ends
// them, so a value or mask that starts with "-" after them stays an operand. The first "--"
// ends the options wherever it stands, also after operands, and is dropped
// ("format dec -- -EUR$1.29" formats -EUR$1.29). An argument that starts with "-" and then a
// character that begins no option name (a digit, ".", "#", "$", or nothing: "-1.5", "-0.0",
// "-# ##0", "-") is an operand too.
//
// Bad usage (an unknown option, an option without its value, too few or too many operands)
// prints "maskfmt COMMAND: MESSAGE" and the usage on standard error (exit status 2):
//   maskfmt format: unknown option -x
// An unknown option that looks like a value ("-EUR$1.29", "-inf": more than one letter after
// "-" and no option of the command to start it) gets a hint instead of the usage:
//   maskfmt read: unknown option -inf (a value that starts with "-" goes after "--")
//
// To add an option to a command, add a row to its OptionSpec table and read it from ParsedArgs;
// to add a command, give it a CommandSpec and call parse_args first thing (see cli_commands.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"

namespace maskfmt::cli {

// One option of a command.
struct OptionSpec {
  char short_name;             // 'l' for -l; 0 when the option has only a long name
  std::string_view long_name;  // "locale" for --locale; the name ParsedArgs is asked by
  bool takes_value;            // -l VALUE; false for a flag such as --all
  // A flag that may carry a value in the form --name=VALUE only (--header, --header=2); the
  // value is empty when none was given.
  bool value_optional = false;
};

// What a command accepts.
struct CommandSpec {
  static constexpr std::size_t any = static_cast<std::size_t>(-1);
  std::string_view name;  // "format": messages start "maskfmt format: "
  const char* usage;      // the --help text, also printed after a usage error
  std::span<const OptionSpec> options;
  std::size_t min_operands = 0;
  std::size_t max_operands = any;
};

// The options and operands of one command line.
struct ParsedArgs {
  // The value given last to the option with this long name; none when it was not given.
  std::optional<std::string_view> value(std::string_view long_name) const;
  // Whether the flag with this long name was given.
  bool flag(std::string_view long_name) const;

  std::vector<std::string_view> operands;
  // Options as given, in order: the spec row and the value (empty for a flag).
  std::vector<std::pair<const OptionSpec*, std::string_view>> given;
};

// Parses the arguments of a command. Returns nothing when the command should go on with
// `parsed`; otherwise the exit status after --help (0) or a usage error (2), whose message and
// usage have been printed.
std::optional<int> parse_args(const CommandSpec& spec, Args args, ParsedArgs& parsed);

}  // namespace maskfmt::cli

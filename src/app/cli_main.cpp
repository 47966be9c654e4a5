// maskfmt command-line program: dispatches to one subcommand.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/cli_commands.h"

namespace {

// name is matched against argv[1], summary is printed in the usage list, and run receives the
// arguments after the name and returns the exit status.
struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(maskfmt::cli::Args);
};

constexpr Command commands[] = {
    {"format", "format values through a mask or a named format", maskfmt::cli::format_command},
    {"parse", "read texts written through a mask back as values", maskfmt::cli::parse_command},
    {"read", "read text with the script reader and print the value read",
     maskfmt::cli::read_command},
    {"eval", "evaluate script code and print the result", maskfmt::cli::eval_command},
    {"check", "run the modules' load-time checks", maskfmt::cli::check_command},
    {"legend", "print the legend of the mask language", maskfmt::cli::legend_command},
    {"locales", "list the built-in locales", maskfmt::cli::locales_command},
};

void usage(std::FILE* out) {
  std::fputs("usage: maskfmt COMMAND [ARGS...]\n\ncommands:\n", out);
  for (const Command& c : commands) {
    // The name is left-aligned in 8 columns, and each view's size is passed as the precision
    // because a string_view need not end in a null byte. For example, "parse" prints as "parse"
    // plus three spaces, then a space and its summary.
    std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fputs("\nRun 'maskfmt COMMAND --help' for the options of one command.\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  // With no command at all, the usage goes to standard error and the status is 2, as for other bad
  // usage.
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  std::string_view name = argv[1];
  // "help" is accepted as a command word beside --help and -h. Usage asked for goes to standard
  // output with status 0.
  if (name == "--help" || name == "-h" || name == "help") {
    usage(stdout);
    return 0;
  }
  // The views point into argv, which lives for all of main, so they stay valid while the command
  // runs. For "maskfmt parse -l de X" the command gets {"-l", "de", "X"}.
  std::vector<std::string_view> args(argv + 2, argv + argc);
  for (const Command& c : commands) {
    if (c.name == name) return c.run(args);
  }
  // An unmatched name is reported, then the usage list is printed on standard error with status 2.
  std::fprintf(stderr, "maskfmt: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}

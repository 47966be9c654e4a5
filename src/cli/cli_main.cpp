// maskfmt command-line program: dispatches to one subcommand.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "maskfmt/version.h"

namespace {

// One row of the dispatch table; run gets the arguments after the command name and returns the
// command's exit status, which main passes through finish_output.
struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(maskfmt::cli::Args);
};

// One row per subcommand, in the order the program's help lists them.
constexpr Command commands[] = {
    {"format", "format values through a mask or a named format", maskfmt::cli::format_command},
    {"parse", "read texts written through a mask back as values", maskfmt::cli::parse_command},
    {"read", "read text with the script reader and print the value read",
     maskfmt::cli::read_command},
    {"eval", "evaluate script code and print the result", maskfmt::cli::eval_command},
    {"check", "run the modules' load-time checks and your own test lists",
     maskfmt::cli::check_command},
    {"preview", "show a mask with a few values in many locales at once",
     maskfmt::cli::preview_command},
    {"explain", "explain a mask part by part, with its errors and traps",
     maskfmt::cli::explain_command},
    {"convert-pattern", "convert an ICU or spreadsheet number pattern to a mask",
     maskfmt::cli::convert_pattern_command},
    {"legend", "print the legend of the mask language", maskfmt::cli::legend_command},
    {"locales", "list the built-in locales", maskfmt::cli::locales_command},
};

// Prints to standard output for help (status 0) and to standard error after bad usage (status 2).
void usage(std::FILE* out) {
  std::fputs("usage: maskfmt COMMAND [OPTIONS] [ARGS...]\n\ncommands:\n", out);
  for (const Command& c : commands) {
    // The precision form prints exactly size() bytes of each string_view, since a string_view need
    // not end in a NUL; names are left-aligned in 15 columns so that the summaries line up.
    std::fprintf(out, "  %-15.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fputs(
      "\nRun 'maskfmt COMMAND --help' for the options of one command, 'maskfmt --version'\n"
      "for the version.\n"
      "\nResults are written as the mask makes them: its literal text as given, control\n"
      "characters included. Messages show control characters as \\xHH.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that closes the pipe early (maskfmt ... | head -1) ends the program quietly, as it
  // ends the standard tools, even when the parent left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // No command at all counts as bad usage, hence status 2.
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    usage(stdout);
    // Going through finish_output makes a failed write of the help text (maskfmt help > /dev/full)
    // give status 1 rather than 0.
    return maskfmt::cli::finish_output("help", 0);
  }
  if (name == "--version" || name == "-V") {
    std::printf("maskfmt %.*s\n", static_cast<int>(maskfmt::version().size()),
                maskfmt::version().data());
    return maskfmt::cli::finish_output("--version", 0);
  }
  // The program name and the command name are dropped: "maskfmt format -l de dec 1" gives the
  // command {"-l", "de", "dec", "1"}.
  std::vector<std::string_view> args(argv + 2, argv + argc);
  for (const Command& c : commands) {
    // Names match exactly and case-sensitively; the command's status is passed through
    // finish_output, so an output write failure turns a 0 into 1.
    if (c.name == name) return maskfmt::cli::finish_output(c.name, c.run(args));
  }
  // An empty command name makes the message read "maskfmt: unknown command 'x'".
  maskfmt::cli::report_error({}, "unknown command '" + std::string(name) + "'");
  usage(stderr);
  return 2;
}

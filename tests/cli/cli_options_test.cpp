// The options of every subcommand, end to end: the forms of an option with a value, "--",
// operands that start with "-", unknown options and locale names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "'" + a + "' ";
  return out;
}

TEST(CliOptions, FormsOfAnOptionWithAValue) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"format", "--locale=de", "std", "EUR$1234.5"}, "1.234,50\u00A0€\n"},
      {{"format", "--locale", "de", "std", "EUR$1234.5"}, "1.234,50\u00A0€\n"},
      {{"format", "-l", "de", "std", "EUR$1234.5"}, "1.234,50\u00A0€\n"},
      {{"format", "-lde", "std", "EUR$1234.5"}, "1.234,50\u00A0€\n"},
      // the last one given counts
      {{"format", "-l", "fr", "-l", "de", "0.0", "1.5"}, "1,5\n"},
      // "--" ends the options; a value or a mask that starts with "-" and no letter is no option
      {{"format", "--", "-0.0", "-1.5"}, "-1.5\n"},
      {{"format", "-0.0", "-1.5", "1.25"}, "-1.5\n1.2\n"},
      {{"format", "-l", "de", "--", "0.0", "--", "1"}, "error: invalid number! at --\n1,0\n"},
      // the first "--" ends the options also after the mask or a value
      {{"format", "dec", "--", "-EUR$1.29"}, "-1.29\n"},
      {{"format", "0.0", "1", "--", "-2", "--"}, "1.0\n-2.0\nerror: invalid number! at --\n"},
      {{"parse", "0.0", "--", "-1.5"}, "-$1.50000\n"},
      {{"format", "0.00", "-EUR$1.5"}, "-1.50\n"},
      {{"read", "--", "-EUR$1.5"}, "money! -EUR$1.50000\n"},
      {{"read", "-1.5"}, "float! -1.5\n"},
      {{"read", "--", "--"}, "word! --\n"},
      // locale names as systems write them find the nearest locale
      {{"format", "-l", "de_DE.UTF-8", "pct", "0.256"}, "26\u00A0%\n"},
      {{"format", "-l", "de-AT", "0.0", "1.5"}, "1,5\n"},
      {{"format", "-l", "DE", "0.0", "1.5"}, "1,5\n"},
      {{"format", "-l", "C.UTF-8", "0.0", "1.5"}, "1.5\n"},
      {{"format", "-l", "TESTING", "# ##0", "1234"}, "1'000\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.out, c.out) << joined(c.args) << r.err;
  }
}

TEST(CliOptions, BadUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // the first line of standard error
  };
  const Case cases[] = {
      {{"format", "-x", "0", "1"}, "maskfmt format: unknown option -x"},
      {{"format", "--frob", "0"}, "maskfmt format: unknown option --frob"},
      {{"format", "--frob=1", "0"}, "maskfmt format: unknown option --frob"},
      {{"format", "-l"}, "maskfmt format: option -l needs a value"},
      {{"format", "--locale"}, "maskfmt format: option --locale needs a value"},
      {{"format", "-l", "de"}, "maskfmt format: missing argument"},
      {{"read", "1", "2"}, "maskfmt read: unexpected argument 2"},
      {{"eval", "-x", "1"}, "maskfmt eval: unknown option -x"},
      {{"check", "--all"}, "maskfmt check: unknown option --all"},
      {{"legend", "-l", "de"}, "maskfmt legend: unknown option -l"},
      {{"locales", "-ax"}, "maskfmt locales: unknown option -x"},
      {{"locales", "--all=yes"}, "maskfmt locales: option --all takes no value"},
      {{"locales", "--", "-a"}, "maskfmt locales: unexpected argument -a"},
      // Locale names: an empty one is an error, an unknown one lists the available ones.
      {{"format", "-l", "", "0", "1"},
       "maskfmt format: Locale name is empty (available: ar de en es fr ru zh quv); maskfmt "
       "locales --all lists every locale"},
      {{"format", "--locale=", "0", "1"},
       "maskfmt format: Locale name is empty (available: ar de en es fr ru zh quv); maskfmt "
       "locales --all lists every locale"},
      {{"format", "-l", "xx_XX", "0", "1"},
       "maskfmt format: Locale xx_XX is not supported (available: ar de en es fr ru zh quv); "
       "maskfmt locales --all lists every locale"},
      {{"format", "-l", "x\x1b[2J", "0", "1"},
       "maskfmt format: Locale x\\x1B[2J is not supported (available: ar de en es fr ru zh quv); "
       "maskfmt locales --all lists every locale"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << joined(c.args);
    EXPECT_EQ(r.out, "") << joined(c.args);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message) << joined(c.args);
  }
  // An unknown option is followed by the command's usage.
  const Outcome r = run({"format", "-x"});
  EXPECT_EQ(r.err.find("usage: maskfmt format"), r.err.find('\n') + 1) << r.err;
}

// An unknown option that is most likely a value says how to pass it, in one line.
TEST(CliOptions, ValueTakenForAnOptionNamesTheMarker) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"read", "-EUR$1.5"}, std::vector<std::string>{"format", "-inf"},
        std::vector<std::string>{"parse", "-nan", "0"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_EQ(r.err, "maskfmt " + args[0] + ": unknown option " + args[1] +
                         " (a value that starts with \"-\" goes after \"--\")\n");
  }
}

TEST(CliOptions, HelpAmongTheOptions) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"format", "-l", "de", "--help"},
        std::vector<std::string>{"locales", "-ah"}, std::vector<std::string>{"check", "-h"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << joined(args);
    EXPECT_EQ(r.out.rfind("usage: maskfmt " + args[0], 0), 0u) << joined(args);
  }
}

}  // namespace

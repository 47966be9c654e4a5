// `maskfmt format` and `maskfmt legend` end to end: runs the built program and checks its
// output and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

TEST(CliFormat, Cases) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status;
  };
  const Case cases[] = {
      {{"format", "# ##0.00", "1234.5", "-1.5"}, "", "1,234.50\n-1.50\n", 0},
      // Named formats come from the locale given, which becomes current first.
      {{"format", "-l", "de", "std", "EUR$1234.5"}, "", "1.234,50\u00A0€\n", 0},
      {{"format", "--locale", "en", "acct", "-1234.5"}, "", "($1,234.50)\n", 0},
      {{"format", "-l", "testing", "0.0E0", "-0.026"}, "", "-2.6E-2\n", 0},
      // A mask that starts with "-" is a mask, and values may be negative.
      {{"format", "-0.0", "-1.25", "1.25"}, "", "-1.2\n1.2\n", 0},
      // Failing values give an error line, the others still format; exit status 1.
      {{"format", "0.0", "abc", "2", "$1.123456", ""},
       "",
       "error: invalid number! at abc\n2.0\n"
       "error: invalid money! at $1.123456 (money has at most 5 decimals)\n"
       "error: empty text (write a number such as 12, -1.5, 12% or EUR$12.50)\n",
       1},
      // pct is the locale's percent format.
      {{"format", "pct", "0.256", "1234.5"}, "", "26%\n123,450%\n", 0},
      {{"format", "-l", "fr", "pct", "0.256"}, "", "26\u00A0%\n", 0},
      // Every word of letters is a name, in any letter case, as in the library.
      {{"format", "pcts", "1"}, "", "error: Unknown format name: pcts\n", 1},
      {{"format", "Dec", "1234.5"}, "", "1,234.5\n", 0},
      {{"format", "-l", "de", "STD", "1234.5"}, "", "1.234,50\u00A0€\n", 0},
      {{"format", "-l", "de-CH", "cash", "CHF$1.23"}, "", "CHF\u00A01.25\n", 0},
      // The messages say what to fix.
      {{"format", "0.00", "EUR$-1.29", "XYZ$1", "1,234.5"},
       "",
       "error: invalid money! at EUR$-1.29 (write the sign first: -EUR$1.29)\n"
       "error: invalid money! at XYZ$1 (unknown currency code XYZ)\n"
       "error: invalid float! at 1,234.5 (write no group separators: 1234.5)\n",
       1},
      // "1/2" is no number: format refuses it, the other values go on.
      {{"format", "0.00", "1/2", "1"}, "", "error: invalid integer! at 1/2\n1.00\n", 1},
      {{"format", "0.0.0", "1"}, "", "error: Extra decimal separator detected in \"0.0.0\"\n", 1},
      {{"format", "0#", "1.#NaN"}, "", "NaN\n", 0},
      // Standard input: one value per line, CR LF accepted, a last line without line break.
      {{"format", "-l", "ru", "0 $$$$"},
       "21\r\nUSD$21\n\nx\n5",
       "20 российских рублей\n20 долларов США\n"
       "error: line 3: empty text (write a number such as 12, -1.5, 12% or EUR$12.50)\n"
       "error: line 4: invalid number! at x\n5 российских рублей\n",
       1},
      {{"format", "0"}, "", "", 0},
      {{"legend", "x"}, "", "", 2},
      {{"format"}, "", "", 2},
      {{"format", "-l"}, "", "", 2},
      {{"format", "-l", "xx", "0", "1"}, "", "", 2},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input);
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.status, c.status) << shown << r.err;
  }
  EXPECT_EQ(run({"format", "-l", "xx", "0", "1"}).err,
            "maskfmt format: Locale xx is not supported (available: ar de en es fr ru zh quv); "
            "maskfmt locales --all lists every locale\n");
}

TEST(CliFormat, StreamsLongInput) {
  std::string input, expected;
  for (int i = 0; i < 30000; ++i) {
    input += std::to_string(i) + ".5\n";
    expected += std::to_string(i + (i % 2)) + "\n";  // ties to even
  }
  const Outcome r = run({"format", "--", "0."}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected);
}

TEST(CliFormat, Legend) {
  const Outcome r = run({"legend"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Legend:\n[.]    decimal separator\n"));
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 19);
}

}  // namespace

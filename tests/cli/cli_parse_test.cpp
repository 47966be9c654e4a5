// `maskfmt parse` and `maskfmt format --from` end to end: runs the built program and checks its
// output and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

struct Case {
  std::vector<std::string> args;
  std::string input;
  std::string out;
  int status;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input);
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.status, c.status) << shown << r.err;
  }
}

TEST(CliParse, Cases) {
  check({
      {{"parse", "-l", "de", "# ##0.00", "1.234,50", "-0,5"}, "", "$1234.50000\n-$0.50000\n", 0},
      {{"parse", "acct", "($1,234.50)"}, "", "-USD$1234.50000\n", 0},
      {{"parse", "-l", "testing", "0.0E0", "-2.6E-2", "NaN"}, "", "-0.026\n1.#NaN\n", 0},
      // Failing texts give an error line, the others are still read; exit status 1.
      {{"parse", "-l", "de", "# ##0.00", "1.2345,00", "7"},
       "",
       "error: parse error at 1: expected the digit '2'\n$7.00000\n",
       1},
      {{"parse", "--strict", "# ##0.00", " 1.00"},
       "",
       "error: parse error at 0: expected the minus sign '-', a digit, the group separator ',', "
       "the decimal separator '.' or the end of the text\n",
       1},
      {{"parse", "pct", "26%"}, "", "$0.26000\n", 0},
      {{"parse", "pct", "1"},
       "",
       "error: parse error at 1: expected a digit, the group separator ',', the decimal separator "
       "'.' or the percent sign '%'\n",
       1},
      {{"parse", "0.0.0", "1"}, "", "error: Extra decimal separator detected in \"0.0.0\"\n", 1},
      // Standard input: one text per line, CR LF accepted, a last line without line break.
      {{"parse", "-l", "ru", "0 $$$$"},
       "20 доллар США\r\n5 долларов США\n\nx\n2 евро",
       "USD$20.00000\nUSD$5.00000\nerror: line 3: parse error at 0: expected the minus sign '-', a "
       "digit, the decimal separator ',' or a currency name\nerror: line 4: parse error at 0: "
       "expected "
       "the minus sign '-', a digit, the decimal separator ',' or a currency name\nEUR$2.00000\n",
       1},
      {{"parse"}, "", "", 2},
      {{"parse", "-l"}, "", "", 2},
      {{"parse", "-l", "xx", "0", "1"}, "", "", 2},
  });
  EXPECT_EQ(run({"parse", "-l", "xx", "0", "1"}).err,
            "maskfmt parse: Locale xx is not supported (available: ar de en es fr ru zh quv); "
            "maskfmt locales --all lists every locale\n");
  EXPECT_EQ(run({"parse", "--help"}).status, 0);
}

// The value form that parse prints is what format reads.
TEST(CliParse, FormatReadsWhatParsePrints) {
  const Outcome parsed = run({"parse", "-l", "fr", "# ##0.00 $$$$", "1 234,50 euros"});
  ASSERT_EQ(parsed.status, 0);
  const std::string value = parsed.out.substr(0, parsed.out.size() - 1);
  EXPECT_EQ(run({"format", "-l", "de", "$$$ # ##0.00", value}).out, "EUR 1.234,50\n");
}

TEST(CliFormatFrom, ConvertsBetweenMasksAndLocales) {
  check({
      {{"format", "--from", "# ##0.00 $$", "--from-locale", "de", "-l", "en", "$$# ##0.00"},
       "1.234,50 €\n-0,5 €\n",
       "€1,234.50\n€-0.50\n",
       0},
      // A named format of the texts' locale, the output's named format of its own.
      {{"format", "--from", "std", "--from-locale", "de", "-l", "fr", "acct"},
       "1.234,50\u00A0€\n-2,00\u00A0€\n",
       "1\u202F234,50\u00A0€\n(2,00\u00A0€)\n",
       0},
      // Without --from-locale the texts are in the output's locale.
      {{"format", "--from", "0.0E0", "-l", "de", "# ##0.###"}, "1,5E3\n", "1.500\n", 0},
      {{"format", "--from", "0.00", "0.0"},
       "1.25\nabc\n",
       "1.2\nerror: line 2: parse error at 0: "
       "expected the minus sign '-', a digit, the decimal separator '.' or the end of the text\n",
       1},
      {{"format", "--from"}, "", "", 2},
      {{"format", "--from", "0", "--from-locale", "xx", "0", "1"}, "", "", 2},
      {{"format", "--from", "pct", "-l", "de", "0.00"}, "26 %\n", "0,26\n", 0},
  });
}

}  // namespace

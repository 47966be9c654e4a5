// Columns of delimited files (--field, --delimiter, --header) for format and parse, and the
// spellings of special floats in format's input.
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
  int status = 0;
};

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "'" + a + "' ";
  return out;
}

void check(const Case& c) {
  const Outcome r = run(c.args, c.input);
  EXPECT_EQ(r.out, c.out) << joined(c.args) << "\n" << c.input;
  EXPECT_EQ(r.err, "") << joined(c.args);
  EXPECT_EQ(r.status, c.status) << joined(c.args);
}

TEST(CliFields, FormatConvertsChosenFieldsAndPassesTheRest) {
  const Case cases[] = {
      // blanks separate fields by default; the blanks themselves pass unchanged
      {{"format", "--field", "2", "# ##0.00"},
       "a  1234.5\tx\n  b 2 y\n",
       "a  1,234.50\tx\n  b 2.00 y\n"},
      // CSV with a header, quoted fields (a delimiter and a doubled quote inside), CR LF lines
      {{"format", "-d", ",", "--field", "2", "--header", "# ##0.00"},
       "name,price\r\n\"Widget, \"\"large\"\"\",1234.5\r\nGadget,\"-0.5\"\n",
       "name,price\r\n\"Widget, \"\"large\"\"\",\"1,234.50\"\r\nGadget,\"-0.50\"\n"},
      // a result that holds the delimiter is quoted; ranges and lists of fields
      {{"format", "-d", ",", "--field=2-", "-l", "de", "0.0"}, "x,1.5,2\n", "x,\"1,5\",\"2,0\"\n"},
      {{"format", "-d", ";", "--field", "1,3", "0.0"}, "1;2;3;4\n", "1.0;2;3.0;4\n"},
      {{"format", "-d", ";", "--field", "-2", "0.0"}, "1;2;3\n", "1.0;2.0;3\n"},
      {{"format", "--delimiter=|", "--field", "-", "0"}, "1|22|333\n", "1|20|300\n"},
      // --header=N: N lines pass unchanged, whatever they hold; empty lines pass too
      {{"format", "--header=2", "0.0"}, "price\n(EUR)\n1\n\n2\n", "price\n(EUR)\n1.0\n\n2.0\n"},
      // values given as arguments are lines too
      {{"format", "--field", "2", "0.0", "a 1", "b 2 c"}, "", "a 1.0\nb 2.0 c\n"},
      // empty fields are fields
      {{"format", "-d", ",", "--field", "3", "0.0"}, ",,5,\n", ",,5.0,\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CliFields, NamedFormatsOfPackLocalesAsFormatWritesThem) {
  // A field goes through the same path as a value: the digits of its currency (EUR in ja),
  // de-CH's negative pattern "¤-#,##0.00", pt-CV's decimal sign of CVE; and reads back.
  const Case cases[] = {
      {{"format", "-l", "ja", "--field", "2", "std"}, "a EUR$1234.5 b\n", "a \u20AC1,234.50 b\n"},
      {{"format", "-l", "de-CH", "--field", "2", "std"},
       "x -1234567.891\n",
       "x CHF-1\u2019234\u2019567.89\n"},
      {{"format", "-l", "pt-CV", "-d", ";", "--field", "1", "std"},
       "CVE$12345.5;y\n",
       "12\u00A0345$50\u00A0\u200B;y\n"},
      {{"parse", "-l", "de-CH", "-d", ";", "--field", "2", "std"},
       "x;CHF-1\u2019234.50\n",
       "x;-CHF$1234.50000\n"},
      {{"parse", "-l", "pt-CV", "-d", ";", "--field", "1", "std"},
       "12\u00A0345$50\u00A0\u200B;y\n",
       "CVE$12345.50000;y\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CliFields, ParseReadsChosenFields) {
  const Case cases[] = {
      {{"parse", "-l", "de", "-d", ";", "--field", "2", "--header", "std"},
       "Artikel;Preis;Menge\nA;1.234,50 €;2\nB;\"-0,50 €\";1\n",
       "Artikel;Preis;Menge\nA;EUR$1234.50000;2\nB;\"-EUR$0.50000\";1\n"},
      {{"parse", "--field", "1", "--strict", "# ##0.00"}, "1,234.50 x\r\n", "$1234.50000 x\r\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CliFields, FailingFieldsAndBadOptions) {
  // A field that fails, or is missing, gives the line's error; the other lines go on.
  Outcome r = run({"format", "-d", ",", "--field", "2", "0.0"}, "a,1\nb,x\nc\nd,2\n");
  EXPECT_EQ(r.out,
            "a,1.0\n"
            "error: line 2: field 2: invalid number! at x\n"
            "error: line 3: field 2: the line has 1 field\n"
            "d,2.0\n");
  EXPECT_EQ(r.status, 1);

  const std::vector<std::vector<std::string>> bad = {
      {"format", "--field", "0", "0"}, {"format", "--field", "3-2", "0"},
      {"format", "--field", "a", "0"}, {"parse", "--field", "1,", "0"},
      {"format", "-d", "ab", "0"},     {"format", "-d", "\"", "0"},
      {"format", "--header=0", "0"},   {"parse", "--header=x", "0"},
  };
  for (const std::vector<std::string>& args : bad) {
    r = run(args, "1\n");
    EXPECT_EQ(r.status, 2) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_EQ(r.err.rfind("maskfmt " + args[0] + ": ", 0), 0u) << joined(args) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << joined(args) << r.err;
  }
}

TEST(CliFormat, SpecialFloatSpellings) {
  const Case cases[] = {
      {{"format", "dec", "nan", "NaN", "-nan", "inf", "INF", "+inf", "-inf", "Infinity",
        "-INFINITY", " inf "},
       "",
       "NaN\nNaN\nNaN\n+∞\n+∞\n+∞\n-∞\n+∞\n-∞\n+∞\n"},
      {{"format", "-l", "de", "0.00"}, "inf\r\n-Inf\n", "+∞\n-∞\n"},
      // the script's own spellings still work
      {{"format", "dec", "1.#INF", "-1.#INF", "1.#NaN"}, "", "+∞\n-∞\nNaN\n"},
  };
  for (const Case& c : cases) check(c);
  // Near misses are refused with the usual message.
  const Outcome r = run({"format", "dec", "infinite", "nan1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("error: "), 0u) << r.out;
}

}  // namespace

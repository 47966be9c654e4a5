// maskfmt preview, explain and convert-pattern end to end: the table and its alignment, JSON
// and CSV output, locale choice, refused masks with their caret, pattern conversion and notes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "format/display_width.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliPreview, DefaultTableHasEveryBuiltInLocaleAlignedByDisplayWidth) {
  const Outcome r = run({"preview", "# ##0.00"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "locale  language   1234567.891   -0.5     0  0.005  EUR$1234.5   1.#INF");
  EXPECT_EQ(lines[3], "en      English   1,234,567.89  -0.50  0.00   0.00    1,234.50       +∞");
  // The results are right-aligned, so with CJK and Arabic cells every line is as wide as the
  // header in display columns.
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(maskfmt::engine::display_width(line), maskfmt::engine::display_width(lines[0]));
  }
  EXPECT_EQ(lines[7].substr(0, 8), "zh      ");
  // Arabic text sits in first-strong isolates (U+2068 ... U+2069).
  EXPECT_NE(lines[1].find("\xE2\x81\xA8١٬٢٣٤٬٥٦٧٫٨٩\xE2\x81\xA9"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[8].substr(0, 4), "quv ");
}

TEST(CliPreview, LocalesNamedFormatsAndOutputForms) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      // -l takes keys as format -l does; a named format is each locale's own.
      {{"preview", "-l", "de_DE.UTF-8,EN", "std", "EUR$1234.5"},
       0,
       "locale  language  EUR$1234.5\n"
       "de      Deutsch   1.234,50\u00A0€\n"
       "en      English    €1,234.50\n"},
      {{"preview", "--csv", "-l", "de,en", "# ##0.00", "1234.5", "-2"},
       0,
       "locale,language,1234.5,-2\r\n"
       "de,Deutsch,\"1.234,50\",\"-2,00\"\r\n"
       "en,English,\"1,234.50\",-2.00\r\n"},
      {{"preview", "--json", "-l", "en", "0.0", "1.25", "abc"},
       1,
       "{\"mask\": \"0.0\", \"values\": [\"1.25\", \"abc\"], \"rows\": [\n"
       "  {\"locale\": \"en\", \"language\": \"English\", \"results\": [{\"text\": \"1.2\"}, "
       "{\"error\": \"invalid number! at abc\"}]}\n"
       "]}\n"},
      {{"preview", "-l", "en", "0.0", "x\"y"},
       1,
       "locale  language  " + std::string(26, ' ') +
           "x\"y\n"
           "en      English   error: invalid number! at x\"y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  const Outcome all = run({"preview", "--all", "0"});
  EXPECT_EQ(lines_of(all.out).size(), 10u);
  EXPECT_EQ(lines_of(all.out).back().substr(0, 8), "testing ");
}

TEST(CliPreview, BadInputIsRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"preview", "abc"},
       1,
       "maskfmt preview: Mask \"abc\" has no place for digits (maskfmt explain shows why)\n"},
      {{"preview", "-l", "xx", "0"},
       2,
       "maskfmt preview: Locale xx is not supported (available: ar de en es fr ru zh quv); maskfmt "
       "locales --all lists every locale\n"},
      {{"preview", "-l", ",", "0"}, 2, "maskfmt preview: no locale given\n"},
      {{"preview", "--json", "--csv", "0"}, 2, "maskfmt preview: choose one of --json and --csv\n"},
      {{"preview", "--all", "-l", "de", "0"}, 2, "maskfmt preview: choose one of --all and -l\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliExplain, AcceptedRefusedAndNamedMasks) {
  const Outcome ok = run({"explain", "# ##0.00"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out.substr(0, ok.out.find("fractional mode")),
            "mask \"# ##0.00\"\n"
            "  \"# ##0\"  whole part: 4 digit places (1 required, 3 optional), 1 group separator "
            "place\n"
            "  \".\"      decimal separator: the fraction follows\n"
            "  \"00\"     fraction: 2 digit places (2 required)\n");

  const Outcome refused = run({"explain", "0.0.0%"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out.substr(0, refused.out.find("  \"0\"")),
            "mask \"0.0.0%\"\n"
            "error: Extra decimal separator detected in \"0.0.0%\"\n"
            "  0.0.0%\n"
            "     ^\n");

  const Outcome named = run({"explain", "-l", "de", "std"});
  EXPECT_EQ(named.status, 0);
  EXPECT_NE(named.out.find("named format std of de\n"), std::string::npos) << named.out;
  // de-CH writes negative amounts through a mask of their own, as CLDR's "¤-#,##0.00" says.
  const Outcome swiss = run({"explain", "-l", "de-CH", "std"});
  EXPECT_NE(swiss.out.find("sign: a negative value is written through the mask \"$$-# ##0.00\"\n"),
            std::string::npos)
      << swiss.out;

  const Outcome pattern = run({"explain", "#,##0"});
  EXPECT_EQ(pattern.status, 0);
  EXPECT_NE(pattern.out.find("warning: \",\" is literal text"), std::string::npos);
  EXPECT_NE(pattern.out.find("most likely means it is \"# ##0.\""), std::string::npos);

  // Control characters of the mask never reach the terminal.
  const Outcome hostile = run({"explain", "0\x1b[2J"});
  EXPECT_EQ(hostile.out.find('\x1b'), std::string::npos);
}

TEST(CliConvertPattern, MaskNotesAndFailures) {
  struct Case {
    std::string pattern;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"#,##0.00", 0, "# ##0.00\n", ""},
      {"#,##0.00;(#,##0.00)", 0, "(# ##0.00)\n", ""},
      {"¤#,##0.00", 0, "$$# ##0.00\n", ""},
      {"#,##0,", 0,
       "# ##0.\nnote: \",\" after the digits scales the value by 1/1000 in spreadsheets; a mask "
       "cannot scale, divide the value first\n",
       ""},
      {"abc", 1, "", "maskfmt convert-pattern: Pattern \"abc\" has no digit placeholder\n"},
      {"0#", 1, "0#.\n",
       "maskfmt convert-pattern: # cannot follow digit! in the whole part of \"0#.\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const Outcome r = run({"convert-pattern", c.pattern});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace

// `maskfmt read` end to end: runs the built program and checks its output and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

TEST(CliRead, PrintsKindAndValue) {
  struct Case {
    const char* text;
    const char* out;
  };
  const Case cases[] = {
      {"123", "integer! 123\n"},
      {"-2147483648", "integer! -2147483648\n"},
      {"1.5", "float! 1.5\n"},
      {"12%", "percent! 12%\n"},
      {"EUR$12.5", "money! EUR$12.50000\n"},
      {"abc", "word! abc\n"},
      {"\xD9\xA1\xD9\xA2\xD9\xA3", "word! \xD9\xA1\xD9\xA2\xD9\xA3\n"},  // Arabic-Indic digits
      {"1 [2 x] (y)", "list! [1 [2 x] (y)]\n"},
      {" 1\n[2\n3] ", "list! [1 [2 3]]\n"},  // one line whatever the text's lines
      {"#(a 1)", "map! #(a: 1)\n"},
      {"{two\nlines}", "string! \"two^/lines\"\n"},
      {"", "list! []\n"},
      {" \t\n", "list! []\n"},
      {"1x2", "pair! 1x2\n"},
      {"12:30", "time! 12:30:00\n"},
      {"1/2", "date! 1-Feb\n"},
      {"2024-03-15", "date! 15-Mar-2024\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome r = run({"read", c.text});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(CliRead, SyntaxErrorsGoToStandardError) {
  struct Case {
    const char* text;
    const char* err;
  };
  const Case cases[] = {
      {"1''0", "*** Syntax Error: (line 1) invalid integer! at 1''0\n"},
      {"$1.123456", "*** Syntax Error: (line 1) invalid money! at $1.123456\n"},
      {"}", "*** Syntax Error: (line 1) invalid character at }\n"},
      {"[1", "*** Syntax Error: (line 1) missing ] at [1\n"},
      // control characters and bytes that are not UTF-8 never reach the terminal raw
      {"\x1b[31m", "*** Syntax Error: (line 1) invalid character at \\x1B[31m\n"},
      {"\xFF", "*** Syntax Error: (line 1) invalid character at \\xFF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome r = run({"read", c.text});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CliRead, Usage) {
  const Outcome help = run({"read", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: maskfmt read"), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"read"}, std::vector<std::string>{"read", "1", "2"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: maskfmt read"), std::string::npos);
  }
  // "--" lets a text that looks like an option through.
  EXPECT_EQ(run({"read", "--", "-h"}).out, "word! -h\n");
}

TEST(CliRead, StandardInput) {
  EXPECT_EQ(run({"read", "-"}, "1\n2\n").out, "list! [1 2]\n");
  // A megabyte of digits is one (infinite) float; binary bytes are a clean syntax error.
  const Outcome big = run({"read", "-"}, std::string(1 << 20, '9'));
  EXPECT_EQ(big.out, "float! 1.#INF\n");
  EXPECT_EQ(big.status, 0);
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const Outcome bin = run({"read", "-"}, binary);
  EXPECT_EQ(bin.status, 1);
  EXPECT_EQ(bin.err.rfind("*** Syntax Error: (line 1) invalid character at \\x00", 0), 0u);
}

TEST(CliRead, NestingIsBounded) {
  // As deep as the reader allows, the value prints whole; one level more fails cleanly.
  const std::string deepest = std::string(512, '[') + std::string(512, ']');
  const Outcome ok = run({"read", "-"}, deepest);
  EXPECT_EQ(ok.out, "list! " + deepest + "\n");
  EXPECT_EQ(ok.status, 0);
  const Outcome deep = run({"read", "-"}, std::string(1000000, '['));
  EXPECT_EQ(deep.out, "");
  EXPECT_EQ(deep.err.rfind("*** Script Error: (line 1) nesting deeper than 512 levels at [[[", 0),
            0u)
      << deep.err;
  EXPECT_EQ(deep.err.find('\n'), deep.err.size() - 1) << "one line";
  EXPECT_EQ(deep.status, 1);
}

}  // namespace

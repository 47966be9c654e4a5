// `maskfmt eval` and `maskfmt check` end to end: the started environment, error texts as the
// user sees them, and the user's own test lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

TEST(CliEval, RunsInTheStartedEnvironment) {
  struct Case {
    const char* code;
    const char* out;
  };
  const Case cases[] = {
      {"format 1234.5 \"# ##0.00\"", "\"1,234.50\"\n"},
      {"format 0.256 'pct", "\"26%\"\n"},
      {"format/in EUR$1234.5 'std 'de", "\"€1.234,50\"\n"},
      // the self-check facility is there
      {"reduce [value? 'assert value? 'expect value? 'trace-deep]", "[true true true]\n"},
      {"print \"a^-b\" 1 + 2", "a\tb\n3\n"},
      {"()", ""},
  };
  for (const Case& c : cases) {
    const Outcome r = run({"eval", c.code});
    EXPECT_EQ(r.out, c.out) << c.code;
    EXPECT_EQ(r.err, "") << c.code;
    EXPECT_EQ(r.status, 0) << c.code;
  }
  EXPECT_EQ(run({"eval", "-"}, "x: 2\nx * 3").out, "6\n");
}

TEST(CliEval, ErrorTextsOnStandardError) {
  struct Case {
    std::string code;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      // user errors quote their message; what was printed comes first
      {"print 1 raise \"boom\"", "1\n", "*** User Error: \"boom\"\n*** Where: raise\n"},
      {"1 / 0", "", "*** Math Error: attempt to divide by zero\n*** Where: /\n"},
      {"format 1 'pcts", "", "*** User Error: \"Unknown format name: pcts\"\n*** Where: format\n"},
      {"format 1 \"abc\"", "",
       "*** User Error: {Mask \"abc\" has no place for digits}\n*** Where: format\n"},
      // control characters and a NUL byte of the text are escaped, never cut or passed on
      {std::string("1''\x1b[2J\0x", 9), "",
       "*** Syntax Error: (line 1) invalid integer! at 1''\\x1B[2J\\x00x\n*** Where: ???\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run({"eval", "-"}, c.code);
    EXPECT_EQ(r.out, c.out) << c.code;
    EXPECT_EQ(r.err, c.err) << c.code;
    EXPECT_EQ(r.status, 1) << c.code;
  }
}

// The display text of an error is one text wherever it shows: eval's standard error, the
// script's `form` of the error, and expect's report.
TEST(CliEval, ErrorTextIsTheSameEverywhere) {
  const std::string text = "*** User Error: \"boom\"\n*** Where: raise";
  EXPECT_EQ(run({"eval", "raise \"boom\""}).err, text + "\n");
  EXPECT_EQ(run({"eval", "print form try [raise \"boom\"]"}).out, text + "\n");
  const Outcome expected = run({"eval", "expect [raise \"boom\"]"});
  EXPECT_NE(expected.out.find("errored out with\n" + text), std::string::npos) << expected.out;
  EXPECT_EQ(expected.out.find("ERROR: [raise \"boom\"]"), 0u) << expected.out;
}

// A test list in a temporary file, removed at the end of the test.
struct ListFile {
  explicit ListFile(const std::string& text) {
    char name[] = "/tmp/maskfmt_check_XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      close(fd);
    }
  }
  ~ListFile() { unlink(path.c_str()); }
  std::string path;
};

TEST(CliCheck, RunsTheUsersTestLists) {
  const ListFile passing(
      "x: 1234.5\n"
      "\"1,234.50\" = format x \"# ##0.00\"\n"
      "\"$1,234.50\" = format x 'std \"money in en\"\n");
  const ListFile failing("1 + 1 = 3 \"sum\"\n2 = 2\n");
  const ListFile names("not value? 'x\n");  // the first list's names stayed in it
  const ListFile broken("1 = 1\n1 / 0\n1 = 2\n1'' = 1\n2 = 2\n");

  Outcome r = run({"check", passing.path, names.path});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);

  r = run({"check", passing.path, failing.path});
  EXPECT_EQ(r.out, failing.path +
                       ":1: ASSERTION FAILED! sum \n"
                       "ERROR: [1 + 1 = 3] check failed with false \n"
                       "  Reduction log:\n"
                       "    1 + 1                          => 2 \n"
                       "    2 = 3                          => false \n");
  EXPECT_EQ(r.status, 1);

  // An error, a false test and a line the reader refuses are each their test's failure, named
  // by file and line; the other tests and lists still run.
  r = run({"check", broken.path, failing.path});
  EXPECT_EQ(r.out, broken.path + ":2: *** Math Error: attempt to divide by zero\n*** Where: /\n" +
                       broken.path + ":3: ASSERTION FAILED!  \n" +
                       "ERROR: [1 = 2] check failed with false \n"
                       "  Reduction log:\n"
                       "    1 = 2                          => false \n" +
                       broken.path + ":4: *** Syntax Error: invalid integer! at 1'' = 1\n" +
                       "*** Where: ???\n" + failing.path +
                       ":1: ASSERTION FAILED! sum \n"
                       "ERROR: [1 + 1 = 3] check failed with false \n"
                       "  Reduction log:\n"
                       "    1 + 1                          => 2 \n"
                       "    2 = 3                          => false \n");
  EXPECT_EQ(r.status, 1);

  // Standard input as a list; a file that cannot be read is bad usage, nothing runs.
  r = run({"check", "-"}, "1 = 1\n1 = 2\n");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "(standard input):2: ASSERTION FAILED!  ");
  EXPECT_EQ(r.status, 1);
  r = run({"check", passing.path, "/nonexistent/list.checks"});
  EXPECT_EQ(r.err,
            "maskfmt check: cannot read /nonexistent/list.checks: No such file or directory\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
}

}  // namespace

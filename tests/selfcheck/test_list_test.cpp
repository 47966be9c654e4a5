// run_test_list: each failure names its file and line, an error fails only its own test, and the
// run goes on.
#include <gtest/gtest.h>

#include <string>

#include "eval/runtime.h"
#include "selfcheck/selfcheck.h"

namespace {

using maskfmt::script::Runtime;

struct Case {
  const char* name;
  std::string source;
  std::string out;
  int tests, failed;
};

const Case cases[] = {
    {"all pass, set-up lines and blank lines", "x: 2\n\nx = 2\n4 = (x * 2) \"double\"\n", "", 3, 0},
    {"a false test names its line", "1 = 1\n1 = 2\n",
     "t.checks:2: ASSERTION FAILED!  \n"
     "ERROR: [1 = 2] check failed with false \n"
     "  Reduction log:\n"
     "    1 = 2                          => false \n",
     2, 1},
    {"an error fails its test and the next one runs", "1 / 0\n1 = 1\nnone\n",
     "t.checks:1: *** Math Error: attempt to divide by zero\n*** Where: /\n"
     "t.checks:3: ASSERTION FAILED!  \n"
     "ERROR: [none] check failed with none \n"
     "  Reduction log:\n"
     "    none                           => none \n",
     3, 2},
    {"a line the reader refuses is its test's failure", "1 = 1\n1'' = 1\n2 = 2\n",
     "t.checks:2: *** Syntax Error: invalid integer! at 1'' = 1\n*** Where: ???\n", 3, 1},
    {"a list that spans lines keeps the line it starts on", "x: [\n  1 2\n]\nx = 3\n",
     "t.checks:4: ASSERTION FAILED!  \n"
     "ERROR: [x = 3] check failed with false \n"
     "  Reduction log:\n"
     "    x                              => [1 2] \n"
     "    [1 2] = 3                      => false \n",
     2, 1},
    {"a list left open fails its first line only", "[1 2\ntrue\n",
     "t.checks:1: *** Syntax Error: missing ] at [1 2\n*** Where: ???\n", 2, 1},
    {"a message that is not aligned", "true \"a\" \"b\"\n1 = 1\n",
     "t.checks:1: *** User Error: {Assertion is not new-line-aligned at: [true \"a\" \"b\"]}\n"
     "*** Where: ???\n",
     2, 1},
    {"print output of a passing test is written", "(print 5 true)\n", "5\n", 1, 0},
};

TEST(TestList, ReportsEveryFailureWithItsLineAndGoesOn) {
  for (const Case& c : cases) {
    Runtime rt;
    std::string out;
    rt.out = [&out](std::string_view s) { out += s; };
    maskfmt::selfcheck::install_assertions(rt);
    maskfmt::selfcheck::install_tracing(rt);
    const auto report = maskfmt::selfcheck::run_test_list(rt, c.source, "t.checks");
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(report.tests, c.tests) << c.name;
    EXPECT_EQ(report.failed, c.failed) << c.name;
    EXPECT_EQ(maskfmt::selfcheck::assertion_failures(rt), c.failed) << c.name;
  }
}

}  // namespace

// assert: what a test list prints, and the errors that it lets through.
#include <gtest/gtest.h>

#include <string>

#include "eval/runtime.h"
#include "selfcheck/selfcheck.h"

namespace {

using maskfmt::script::Outcome;
using maskfmt::script::Runtime;
using maskfmt::script::Value;

// What one assert run leaves behind, gathered so that a test can compare both parts at once.
struct Captured {
  std::string out;    // console output
  std::string error;  // full text of the error that left assert, "" when none
};

// Runs `assert [<tests>]` as a script in a fresh runtime, capturing the console.
Captured run_assert_script(Runtime& rt, const std::string& tests) {
  Captured run;
  // The console is redirected before the assertions are installed, so everything printed during
  // the run lands in run.out.
  rt.out = [&run](std::string_view s) { run.out += s; };
  maskfmt::selfcheck::install_assertions(rt);
  maskfmt::selfcheck::install_tracing(rt);
  // protect turns an error that escapes assert into an Outcome that is not ok, and error_text
  // gives its full printed form.
  Outcome r = rt.protect([&] { return rt.do_text("assert [" + tests + "]"); });
  if (!r.ok) run.error = rt.error_text(r.error);
  return run;
}

struct Case {
  const char* name;
  std::string tests;
  std::string out;
  std::string error;
};

// As the cases show, a failing test prints a report and assert goes on to the next line, with any
// message after "ASSERTION FAILED!". Each line must hold one test and at most one message string,
// or a user error molds the list, and the list is cut to 100 characters. An error raised by a test
// stops assert.
const Case cases[] = {
    {"empty list", "", "", ""},
    {"passing values of every kind", "\ntrue\n1\n:print\n()\n\"text\"\n[]", "", ""},
    {"passing test with a message, next line still tested", "\n1 = 1 \"fine\"\n2 = 3",
     "ASSERTION FAILED!  \n"
     "ERROR: [2 = 3] check failed with false \n"
     "  Reduction log:\n"
     "    2 = 3                          => false \n",
     ""},
    {"failing test without message", "\n1 + 1 = 3",
     "ASSERTION FAILED!  \n"
     "ERROR: [1 + 1 = 3] check failed with false \n"
     "  Reduction log:\n"
     "    1 + 1                          => 2 \n"
     "    2 = 3                          => false \n",
     ""},
    {"failing test with a message", "\n1 = 2 \"one is not two\"\n3 = 3",
     "ASSERTION FAILED! one is not two \n"
     "ERROR: [1 = 2] check failed with false \n"
     "  Reduction log:\n"
     "    1 = 2                          => false \n",
     ""},
    {"none fails; each failure has its report", "\nnone\nfalse \"b\"",
     "ASSERTION FAILED!  \n"
     "ERROR: [none] check failed with none \n"
     "  Reduction log:\n"
     "    none                           => none \n"
     "ASSERTION FAILED! b \n"
     "ERROR: [false] check failed with false \n"
     "  Reduction log:\n"
     "    false                          => false \n",
     ""},
    {"traced from the list as it was before the test ran", "\n[] = append [] 1",
     "ASSERTION FAILED!  \n"
     "ERROR: [[] = append [] 1] check failed with false \n"
     "  Reduction log:\n"
     "    append [] 1                    => [1] \n"
     "    [] = [1]                       => false \n",
     ""},
    {"a test that passes over two lines", "\n[1 2] =\n[1 2]\n3 = 3", "", ""},
    {"a test that fails over two lines", "\n[1 2] =\n[1 3]\n3 = 3", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    [1 2] =\n    [1 3]\n    3 = "
     "3\n]}\n"
     "*** Where: assert"},
    {"two expressions on one line", "\n1 = 1 2 = 2\n3 = 3", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    1 = 1 2 = 2\n    3 = 3\n]}\n"
     "*** Where: assert"},
    {"a number after a passing test", "\n1 = 1 5", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    1 = 1 5\n]}\n"
     "*** Where: assert"},
    {"a number after a failing test", "\n1 = 2 5", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    1 = 2 5\n]}\n"
     "*** Where: assert"},
    {"a message and one more term", "\n1 = 2 \"m\" 5", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    1 = 2 \"m\" 5\n]}\n"
     "*** Where: assert"},
    {"the excerpt is cut to 100 characters", "\n1 = 1 2 = 2\n\"" + std::string(100, 'a') + "\"", "",
     "*** User Error: {Assertion is not new-line-aligned at: [\n    1 = 1 2 = 2\n    ^{" +
         std::string(77, 'a') + "}\n*** Where: assert"},
    {"an error of a test is not caught; the rest is not run", "\n1 = 2\n1 / 0\n2 = 3",
     "ASSERTION FAILED!  \n"
     "ERROR: [1 = 2] check failed with false \n"
     "  Reduction log:\n"
     "    1 = 2                          => false \n",
     "*** Math Error: attempt to divide by zero\n*** Where: /"},
};

TEST(Assert, OutputAndErrors) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    Captured run = run_assert_script(rt, c.tests);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.error, c.error);
  }
}

// A failing test is evaluated a second time to write its reduction log, so side effects happen
// twice: n goes from 0 to 1 and fails against 0, then the traced rerun takes it to 2. It counts as
// one failure.
TEST(Assert, FailingTestIsEvaluatedTwice) {
  Runtime rt2;
  rt2.set_global("n", maskfmt::script::integer_value(0));
  Captured run = run_assert_script(rt2, "\n(n: n + 1) = 0");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(rt2.mold(rt2.get_global("n")), "2");
  EXPECT_EQ(maskfmt::selfcheck::assertion_failures(rt2), 1);
}

// assert returns unset, and failures add up across calls in one runtime: the first run passes,
// then [1 = 2] and [none] fail and [true] passes, which gives 2.
TEST(Assert, ReturnsNoValueAndCountsFailures) {
  Runtime rt;
  Captured run = run_assert_script(rt, "\n1 = 1");
  Value v = rt.do_text("assert [1 = 2] assert [none] assert [true]");
  EXPECT_EQ(v.kind, maskfmt::script::Kind::unset);
  EXPECT_EQ(maskfmt::selfcheck::assertion_failures(rt), 2);
}

TEST(NextNewline, FindsTheNextLineStartOrTheEnd) {
  Runtime rt;
  // The items are a0 b1 c2 d3 e4; c and e start new lines.
  Value list = rt.read("a b\nc d\ne");
  EXPECT_EQ(maskfmt::selfcheck::next_newline_of(list, 0), 2u);
  EXPECT_EQ(maskfmt::selfcheck::next_newline_of(list, 2), 4u);  // the given item never counts
  // From the last item there is no later line start, so the result is the size of the list, 5.
  EXPECT_EQ(maskfmt::selfcheck::next_newline_of(list, 4), 5u);
}

}  // namespace

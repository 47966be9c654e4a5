// Values nested past the depth limit reach the user of the program as error texts: the result of
// `eval` that is too deep to write, a thrown deep value, a deep value read by `read`.
#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

TEST(CliDeepValues, EndAsErrorTextsNotAborts) {
  const std::string deep = "x: [] loop 512 [x: reduce [x]] ";
  struct Case {
    std::vector<std::string> args;
    std::string err_start;
  } cases[] = {
      {{"eval", deep + "x"}, "*** Script Error: nesting deeper than 512 levels\n"},
      {{"eval", deep + "throw x"}, "*** Throw Error: no catch for throw: [[["},
      {{"eval", deep + "cause-error 'user 'message reduce [x]"}, "*** User Error: "},
      {{"read", std::string(600, '[') + std::string(600, ']')},
       "*** Script Error: (line 1) nesting deeper than 512 levels at [[["},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.signal, 0) << c.args[1];
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << c.args[1] << "\n" << r.err.substr(0, 200);
  }
}

}  // namespace

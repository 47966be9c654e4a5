// Input far deeper than the runtime's limits ends in its depth errors, never a crash: captures
// nested 10 000 levels deep, and templates and iteration inputs nested 10^5 levels deep. (The
// load-time lists check the same errors just past the limits; these sizes would slow every
// start-up down.)
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_fixture.h"
#include "util/capture.h"
#include "util/iteration.h"
#include "util/reshape.h"

namespace {

using maskfmt::script::Runtime;
using maskfmt::script::testing::run;

struct Case {
  const char* code;
  const char* expected;
};

TEST(UtilityDepth, FarTooDeepInputEndsInTheDepthError) {
  Runtime rt;
  maskfmt::util::install_error_capture(rt);
  maskfmt::util::install_exit_catching(rt);
  maskfmt::util::install_reshape(rt);
  maskfmt::util::install_iteration(rt);
  run(rt,
      "nested: function [head] [code: [1] loop 10000 [code: append copy head reduce [code]] code] "
      "deep: [] loop 100000 [deep: reduce [deep]] "
      "message-of: function [code] [e: try code either error? :e [e/message] [none]]");
  const Case cases[] = {
      {"e: do nested [trap] e/id", "stack-overflow"},
      {"none? do nested [attempt]", "true"},
      {"e: try [do nested [fcatch []]] e/id", "stack-overflow"},
      {"e: try [do nested [pcatch [true [0]]]] e/id", "stack-overflow"},
      {"e: try [do nested [catch-a-break]] e/id", "stack-overflow"},
      {"e: try [do nested [selective-catch 'script 'no-value]] e/id", "stack-overflow"},
      {"message-of [reshape deep]", "\"nesting deeper than 512 levels\""},
      {"message-of [for-each x [1] deep]", "\"nesting deeper than 512 levels\""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(rt, c.code), c.expected) << c.code;
}

}  // namespace

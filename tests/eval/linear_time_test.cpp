// Natives whose work grows with their input do it in time linear in it: repetitions, matches and
// set members are handled in one pass, never with one shift or rescan of the series per item.
#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

using testing::run;

// What the rewritten natives answer, item by item.
TEST(LinearTime, RepeatedInsertsMatchesAndSets) {
  // Each case pairs script text with the exact text run gives back for its last value, so a string
  // result is expected with its quotes. The append/dup cases with a count of 0 or -1 expect the
  // target unchanged, and so does appending an empty string 2000000000 times.
  struct Case {
    // Script text handed to run; only the value of its last expression is compared.
    const char* code;
    // Source form of that value, compared as a whole string, so brackets, quotes and spacing all
    // count.
    const char* result;
  } cases[] = {
      {"head insert/dup next copy \"ab\" \"xy\" 3", "\"axyxyxyb\""},
      {"insert/dup next copy \"ab\" \"xy\" 3", "\"b\""},
      {"append/part/dup copy \"a\" \"xyz\" 2 3", "\"axyxyxy\""},
      {"append/dup/part copy \"a\" \"xyz\" 2 1", "\"axx\""},
      {"append/dup copy [1] [2 3] 2", "[1 2 3 2 3]"},
      {"append/dup/only copy [1] [2 3] 2", "[1 [2 3] [2 3]]"},
      {"append/dup copy #{01} #{0203} 2", "#{0102030203}"},
      {"append/dup make vector! [1] 2 2", "make vector! [1 2 2]"},
      {"append/dup copy \"a\" \"x\" 0", "\"a\""},
      {"append/dup copy \"a\" \"x\" -1", "\"a\""},
      {"append/dup copy \"a\" \"\" 2000000000", "\"a\""},
      {"b: copy [1 2] append/dup b b 2", "[1 2 1 2 1 2]"},
      {"replace/all \"a-b-c\" \"-\" \"+++\"", "\"a+++b+++c\""},
      {"replace \"a-b-c\" \"-\" \"\"", "\"ab-c\""},
      {"replace/all \"aaa\" \"aa\" \"b\"", "\"ba\""},
      {"replace/all next \"-a-\" \"-\" \"+\"", "\"a+\""},
      {"head replace/all next \"-a-\" \"-\" \"+\"", "\"-a+\""},
      {"replace/all \"abc\" \"x\" \"y\"", "\"abc\""},
      {"find \"abcABC\" \"Bc\"", "\"bcABC\""},
      {"find/case \"abcABC\" \"Bc\"", "none"},
      {"find/last \"abcabc\" \"bc\"", "\"bc\""},
      {"find/tail \"aaab\" \"aab\"", "\"\""},
      {"find next \"abab\" \"ab\"", "\"ab\""},
      {"find/last #{0102030102} #{0102}", "#{0102}"},
      {"find #{0102} #{}", "#{0102}"},
      {"find [1 2 3 1 2 4] [1 2 4]", "[1 2 4]"},
      {"index? find/last [1 2 1 2 3] [1 2]", "3"},
      {"find/tail [1 2 1 2 3] [1 2 3]", "[]"},
      {"find [a B c] [b C]", "[B c]"},
      {"find/case [a B c] [b C]", "none"},
      {"find [1 2.0 3] [2 3]", "[2.0 3]"},
      {"find [[1] [2] [1] [3]] [[1] [3]]", "[[1] [3]]"},
      {"find [1 \"x\" 3] reduce [string! 3]", "[\"x\" 3]"},
      {"unique [1 1.0 \"a\" \"A\" a A [1 2] [1 2] #\"x\" #\"X\" $1 100%]",
       "[1 \"a\" a [1 2] #\"x\"]"},
      {"unique/case [1 1.0 \"a\" \"A\" a A #\"x\" #\"X\"]",
       "[1 1.0 \"a\" \"A\" a A #\"x\" #\"X\"]"},
      {"unique \"aAbBa\"", "\"ab\""},
      {"union [1 2] [2.0 3]", "[1 2 3]"},
      {"intersect \"abcd\" \"BCx\"", "\"bc\""},
      {"difference [1 2 3] [2 3 4]", "[1 4]"},
      {"exclude [a b c] [B]", "[a c]"},
      {"b: [1] append/only b b unique reduce [b b [1]]", "[[1 [...]] [1]]"},
  };
  // Streaming the code after EXPECT_EQ names the failing case, and EXPECT_EQ lets the loop go on,
  // so one run reports every wrong case.
  for (const Case& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
}

// Inputs for which one shift or rescan per item would take minutes: each finishes at once.
TEST(LinearTime, LargeInputsFinish) {
  // The inputs run to millions of items, or 200 000 for unique and exclude, so per-item work shows
  // up. In the find cases the needle is 500 000 copies of one item followed by a different item,
  // and that item never occurs in the haystack. The answer is none, but a naive search would
  // compare up to 500 000 items at each of about 500 000 starts. The replace case expects 4000000
  // because 1000000 "a" become "xyz" (3000000) and the 1000000 "b" remain.
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"s: copy \"\" insert/dup s \"ab\" 1000000 length? s", "2000000"},
      {"b: copy [] insert/dup b [1 2] 1000000 length? b", "2000000"},
      {"s: append/dup copy \"\" \"ab\" 1000000 length? replace/all s \"a\" \"xyz\"", "4000000"},
      {"s: append/dup copy \"\" \"a\" 1000000 n: append append/dup copy \"\" \"a\" 500000 \"b\" "
       "find s n",
       "none"},
      {"s: append/dup copy #{} #{00} 1000000 n: append append/dup copy #{} #{00} 500000 #{01} "
       "find/last s n",
       "none"},
      {"b: append/dup copy [] 1 1000000 n: append append/dup copy [] 1 500000 2 find b n", "none"},
      {"b: copy [] repeat i 200000 [append b i] length? unique b", "200000"},
      {"b: copy [] repeat i 200000 [append b form i] length? exclude b next b", "1"},
  };
  // No timer is kept: only the result is checked, so a native that is not linear shows as a test
  // that runs far too long.
  for (const Case& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
}

}  // namespace
}  // namespace maskfmt::script

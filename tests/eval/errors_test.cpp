// Errors and non-local exits: display texts, error values, capture, depth limits.
#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

using testing::run;

TEST(Errors, DisplayTexts) {
  // Each case holds the script text and the exact text expected from it.
  struct Case {
    const char* code;
    const char* text;
  } cases[] = {
      {"1 / 0", "*** Math Error: attempt to divide by zero\n*** Where: /"},
      {"divide 1 0", "*** Math Error: attempt to divide by zero\n*** Where: divide"},
      {"{a} + 1",
       "*** Script Error: + does not allow string! for its value1 argument\n*** Where: +"},
      {"1 + none",
       "*** Script Error: + does not allow none! for its value2 argument\n*** Where: +"},
      {"f: func [x [integer!]] [x] f 1.5",
       "*** Script Error: f does not allow float! for its x argument\n*** Where: f"},
      {"undefined-word", "*** Script Error: undefined-word has no value\n*** Where: ???"},
      {"f: func [] [g] g: does [unknown] f",
       "*** Script Error: unknown has no value\n*** Where: g"},
      {"x:", "*** Script Error: x: needs a value\n*** Where: ???"},
      {"add 1", "*** Script Error: add is missing its value2 argument\n*** Where: ???"},
      {"f: func [a b] [a] 1 + f", "*** Script Error: f is missing its a argument\n*** Where: ???"},
      {"f: func [a] [a] f/nope 1", "*** Script Error: f has no option called nope\n*** Where: ???"},
      {"2147483647 + 1", "*** Math Error: math or number overflow\n*** Where: +"},
      {"o: context [a: 1] o/b", "*** Script Error: cannot access b in path o/b\n*** Where: ???"},
      {"1 < \"a\"", "*** Script Error: cannot compare 1 with \"a\"\n*** Where: <"},
      {"func [1] []", "*** Script Error: invalid function definition: 1\n*** Where: func"},
      // A user error's message is its string argument, in its literal form.
      {"do make error! \"boom\"", "*** User Error: \"boom\"\n*** Where: do"},
      {"raise \"plain text\"", "*** User Error: \"plain text\"\n*** Where: raise"},
      {"raise {say \"x\"}", "*** User Error: {say \"x\"}\n*** Where: raise"},
      {"raise \"bell^(07)\"", "*** User Error: \"bell^(07)\"\n*** Where: raise"},
      {"throw 1", "*** Throw Error: no catch for throw: 1\n*** Where: ???"},
      {"break", "*** Throw Error: no loop to break\n*** Where: ???"},
      {"continue", "*** Throw Error: no loop to continue\n*** Where: ???"},
      {"return 1", "*** Throw Error: return or exit not in a function\n*** Where: ???"},
      {"cause-error 'script 'invalid-arg [\"a\"]",
       "*** Script Error: invalid argument: \"a\"\n*** Where: cause-error"},
      {"cause-error 'script 'invalid-arg [{say \"x\"}]",
       "*** Script Error: invalid argument: {say \"x\"}\n*** Where: cause-error"},
      {"cause-error 'script 'invalid-arg [\"12345678901234567890123456789012345678901234567890\"]",
       "*** Script Error: invalid argument: {12345678901234567890123456789012345678901234567890}\n"
       "*** Where: cause-error"},
      {"cause-error 'math 'overflow []",
       "*** Math Error: math or number overflow\n*** Where: cause-error"},
      {"load \"1''0\"", "*** Syntax Error: (line 1) invalid integer! at 1''0\n*** Where: load"},
      {"make money! 1e-6", "*** Script Error: cannot MAKE money! from: 1e-06\n*** Where: make"},
      {"EUR$1 < USD$2",
       "*** Script Error: EUR$1.00000 not same denomination as USD$2.00000\n*** Where: <"},
      {"EUR$1 + USD$2",
       "*** Script Error: EUR$1.00000 not same denomination as USD$2.00000\n*** Where: +"},
      {"$99999999999999999 + $1", "*** Script Error: money! overflow/underflow\n*** Where: +"},
      {"$99999999999999999 * 100", "*** Script Error: money! overflow/underflow\n*** Where: *"},
      {"50000000 * 100", "*** Math Error: math or number overflow\n*** Where: *"},
      // times stay within the nine digits of hours that their written form has
      {"12:00 * 1e300", "*** Math Error: math or number overflow\n*** Where: *"},
      {"to time! 1e20", "*** Script Error: value out of range: 1e+20\n*** Where: to"},
      {"load \"999999999:60:00\"",
       "*** Syntax Error: (line 1) invalid integer! at 999999999:60:00\n*** Where: load"},
      {"load \"0:0:3333333333.5\"",
       "*** Syntax Error: (line 1) invalid integer! at 0:0:3333333333.5\n*** Where: load"},
  };
  // EXPECT_EQ lets the loop go on past a mismatch, so one run reports every failing case, each one
  // labelled with its code.
  for (const Case& c : cases) EXPECT_EQ(run(c.code), c.text) << c.code;
}

// Error values expose type, id, arg1 to arg3 and where through paths; 1 / 0 gives type math, id
// zero-divide, no argument and where set to the word /. Plain try captures only errors:
// break/return passes through it to the loop (9) and throw passes to catch (5). try/all also
// captures throw, break, continue and exit as errors of type throw, with the id naming the kind of
// exit; exit reports as return.
TEST(Errors, ErrorValuesExposeTheirFields) {
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"e: try [1 / 0] reduce [e/type e/id e/arg1 e/where]", "[math zero-divide none /]"},
      {"e: try [{a} + 1] reduce [e/type e/id e/arg1 e/arg2 e/arg3]",
       "[script expect-arg + string! value1]"},
      {"e: make error! \"msg\" reduce [e/type e/id e/arg1]", "[user message \"msg\"]"},
      {"e: make error! [type: 'script id: 'no-value arg1: 'foo] form e",
       "\"*** Script Error: foo has no value^/*** Where: ???\""},
      {"error? try [1]", "false"},
      {"try [1 + 2]", "3"},
      {"e: try/all [throw 3] reduce [e/type e/id e/arg1]", "[throw throw 3]"},
      {"try/all [loop 1 [f: does [continue] f]] 1", "1"},
      {"e: try/all [continue] e/id", "continue"},
      {"e: try/all [break/return 4] reduce [e/id e/arg1]", "[break 4]"},
      {"e: try/all [exit] e/id", "return"},
      {"catch [try [throw 5] 6]", "5"},
      {"loop 3 [try [break/return 9]]", "9"},
  };
  // Same table loop as above; the code labels each failure.
  for (const Case& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
}

// protect with its default arguments captures non-local exits as well as errors. It reports each
// exit as an error of type throw, whose id names the kind of exit and whose arg1 is the carried
// value; exit reports as return with an unset value.
TEST(Errors, ProtectTurnsExitsIntoThrowErrors) {
  struct Case {
    const char* code;
    const char* id;
    const char* arg1;
  } cases[] = {
      {"break/return 2", "break", "2"},  {"continue", "continue", "none"},
      {"return 3", "return", "3"},       {"exit", "return", "unset"},
      {"throw/name 4 'x", "throw", "4"},
  };
  // A fresh Runtime per case keeps the state left by one captured exit away from the next case.
  for (const Case& c : cases) {
    Runtime rt;
    // A false r.ok means the exit was captured; r.error holds it as a value whose error() gives
    // the ErrorObj with its type, id and args.
    Outcome r = rt.protect([&] { return rt.do_text(c.code); });
    ASSERT_FALSE(r.ok) << c.code;
    ErrorObj* e = r.error.error();
    EXPECT_EQ(rt.name_of(e->type), "throw") << c.code;
    EXPECT_EQ(rt.name_of(e->id), c.id) << c.code;
    // An error with no arguments has an empty args, which the ternary shows as none; any argument
    // that is present is compared in its molded form.
    EXPECT_EQ(e->args.empty() ? "none" : rt.mold(e->args[0]), c.arg1) << c.code;
  }
}

// A native that protects its code and then rethrows what it caught must hand back the same exit,
// so the surrounding catch, loop or function reacts as if the native were not there. In the
// continue case x goes to 1 and then 2, and x: 10 is skipped each time, so the result is 2.
TEST(Errors, RethrowRestoresTheCapturedExit) {
  struct Case {
    const char* inner;
    const char* outer;  // code around the rethrowing native `again`
    const char* result;
  } cases[] = {
      {"throw 5", "catch [again [throw 5] 6]", "5"},
      {"throw/name 5 'n", "catch/name [again [throw/name 5 'n] 6] 'n", "5"},
      {"break/return 7", "loop 2 [again [break/return 7]]", "7"},
      {"continue", "x: 0 loop 2 [x: x + 1 again [continue] x: 10] x", "2"},
      {"return 8", "f: does [again [return 8] 9] f", "8"},
      {"exit", "f: does [again [exit] 9] f", "unset"},
      {"1 / 0", "try [again [1 / 0]]",
       "make error! [type: 'math id: 'zero-divide arg1: none arg2: none arg3: none where: '/]"},
  };
  for (const Case& c : cases) {
    Runtime rt;
    // define_native registers again with a spec of one list! argument, which arrives as a[0]. The
    // native evaluates that list under protect and passes a success value straight through.
    rt.define_native("again", "[code [list!]]", [](Runtime& r, Value* a) -> Value {
      Outcome o = r.protect([&] { return r.do_list(a[0]); });
      // A failed outcome, whether an error or a captured exit, goes back to rethrow, so its kind
      // and value reach the surrounding construct.
      if (!o.ok) r.rethrow(o.error);
      return o.value;
    });
    // The inner code is the label because it names the exit under test.
    EXPECT_EQ(run(rt, c.outer), c.result) << c.inner;
  }
  // Without capture_exits only errors are captured.
  Runtime rt;
  // read parses without binding, so bind_global must run before do_list for throw to reach the
  // global native.
  Value code = rt.read("throw 1");
  rt.bind_global(code);
  // With false as the second argument of protect, exits are not captured, so the throw leaves as a
  // C++ ThrowSignal exception instead of an Outcome.
  EXPECT_THROW(rt.protect([&] { return rt.do_list(code); }, false), ThrowSignal);
}

TEST(Errors, CoreErrorsBecomeScriptErrors) {
  Runtime rt;
  Value e =
      rt.from_core_error(maskfmt::Error(Category::math, "math or number overflow", "overflow"));
  EXPECT_EQ(rt.error_text(e), "*** Math Error: math or number overflow\n*** Where: ???");
  EXPECT_EQ(rt.name_of(e.error()->id), "overflow");
}

TEST(Errors, RunawayRecursionFailsCleanly) {
  Runtime rt;
  // rfind(prefix, 0) == 0 checks only that the text starts with the prefix. The three shapes
  // recurse directly, inside an infix argument and inside a group, and each must end with the
  // stack overflow error instead of crashing.
  EXPECT_EQ(run(rt, "f: func [] [f] f").rfind("*** Internal Error: stack overflow", 0), 0u);
  EXPECT_EQ(run(rt, "g: func [n] [1 + g n + 1] g 1").rfind("*** Internal Error: stack overflow", 0),
            0u);
  EXPECT_EQ(run(rt, "h: func [n] [h (n + 1)] h 1").rfind("*** Internal Error: stack overflow", 0),
            0u);
  // The runtime is usable afterwards.
  EXPECT_EQ(run(rt, "k: func [n] [either n = 0 [0] [1 + k n - 1]] k 100"), "100");
  // After three overflows the depth and the call stack must be back to empty, so the 100-deep
  // recursion of k above starts from zero rather than from whatever depth an overflow left behind.
  EXPECT_EQ(rt.depth, 0);
  EXPECT_TRUE(rt.call_stack.empty());
}

TEST(Errors, HugeSeriesFailCleanly) {
  // 2000000000 copies of "x" exceed the limit of 16777216 items, so the append fails with a script
  // error.
  EXPECT_EQ(run("append/dup \"\" \"x\" 2000000000"),
            "*** Script Error: series longer than 16777216 items\n*** Where: append");
  // A 100000x100000 image would hold 10^10 pixels; make reports a script error instead.
  EXPECT_EQ(run("make image! 100000x100000").rfind("*** Script Error: cannot MAKE image!", 0), 0u);
}

TEST(Errors, DeepValuesFailCleanly) {
  // copy/deep of 100000 nested lists stops at the 512-level limit, so the trailing 1 is never
  // reached.
  EXPECT_EQ(run("b: [] loop 100000 [b: reduce [b]] c: copy/deep b 1")
                .rfind("*** Script Error: nesting deeper than 512 levels", 0),
            0u);
  // b = b succeeds at this depth, while two distinct lists of equal depth reach the limit in the
  // next check, so comparing a value with itself never reaches the nesting limit.
  EXPECT_EQ(run("b: [] loop 100000 [b: reduce [b]] b = b"), "true");
  EXPECT_EQ(run("a: [] b: [] loop 100000 [a: reduce [a] b: reduce [b]] a = b")
                .rfind("*** Script Error: nesting deeper than 512 levels", 0),
            0u);
}

// Every path that writes an error's text or a result's source form after an evaluation: deep
// values become an error text (or are written with "..." inside an error text), never an abort.
TEST(Errors, TextsOfDeepValuesNeverEscapeAsExceptions) {
  // 600 levels pass the 512 limit by 88, so every case below works with a value too deep to write
  // in full.
  const std::string deep = "x: [] loop 600 [x: reduce [x]] ";
  const std::string too_deep = "*** Script Error: nesting deeper than 512 levels\n";
  struct Case {
    std::string code;
    // Only the start is compared because the rest of each text depends on where the writing stops.
    std::string text_start;  // the start of the result or error text
  } cases[] = {
      {deep + "x", too_deep},
      {deep + "form x", too_deep},
      {deep + "throw x", "*** Throw Error: no catch for throw: [[[["},
      {deep + "cause-error 'script 'invalid-arg reduce [x]",
       "*** Script Error: invalid argument: [["},
      {deep + "cause-error 'user 'message reduce [x]", "*** User Error: "},
      {deep + "form try [cause-error 'user 'message reduce [x]]", "{*** User Error: [[[["},
      {deep + "mold try [cause-error 'script 'invalid-arg reduce [x]]", too_deep},
      {"o: object [a: 1] o/a: o throw o", "*** Throw Error: no catch for throw: make object! [a: "},
      {"e: make error! \"x\" loop 2000 [e: make error! compose [arg1: (e)]] form e",
       "{*** User Error: make error! [type: 'user id: 'message arg1: make error! ["},
  };
  for (const Case& c : cases) {
    Runtime rt;
    // Each case also checks that rt.depth is back to zero, so a failure while writing a text
    // leaves no count behind.
    const std::string text = run(rt, c.code);
    // substr(0, 200) keeps the failure message short, since these texts can be long.
    EXPECT_EQ(text.rfind(c.text_start, 0), 0u) << c.code << "\n" << text.substr(0, 200);
    EXPECT_EQ(rt.depth, 0) << c.code;
  }
  // The elided part stands where the nesting limit is reached.
  Runtime rt;
  const std::string thrown = run(rt, deep + "throw x");
  // Inside the error text the thrown value is written up to the limit, and "..." replaces the
  // levels below it.
  EXPECT_NE(thrown.find("[[[...]]]"), std::string::npos);
  // Written in full, 600 levels of brackets would take 1200 characters before the heading is
  // added, so a size under 1200 shows that the elision happened.
  EXPECT_LT(thrown.size(), 1200u);
  // Protected calls turn library exceptions into error values too.
  Outcome r = rt.protect([]() -> Value { throw std::out_of_range("index 7"); });
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(rt.error_text(r.error), "*** Internal Error: internal fault: index 7\n*** Where: ???");
}

// A host that runs untrusted code bounds its work: every evaluation step, bulk items made by a
// native, items copied or compared and values written count against max_steps.
TEST(Errors, StepBudgetEndsRunawayEvaluation) {
  // A budget of 20000 steps: the first four codes loop or recurse without end, and the last three
  // do bulk work past the budget. That work is 100 appends of 1000 items each, 10 copies of 5000
  // items each, and a mold of a list that holds 2^40 references. The try in the second and third
  // codes does not absorb the budget error, since the text must start with it.
  const std::string over = "*** Script Error: evaluation longer than 20000 steps\n";
  for (const char* code : {
           "forever []",
           "forever [try [1]]",
           "f: does [try [f] f] f",
           "loop 100000000 []",
           "s: copy \"\" loop 100 [append/dup s \"x\" 1000]",
           "b: append/dup copy [] 1 5000 loop 10 [copy b]",
           "x: [] loop 40 [x: reduce [x x]] mold x",
       }) {
    Runtime rt;
    // max_steps is set per runtime; the default runtime at the end finishes 30000 iterations, past
    // this budget.
    rt.max_steps = 20000;
    const std::string text = run(rt, code);
    EXPECT_EQ(text.rfind(over, 0), 0u) << code << "\n" << text.substr(0, 200);
    // A fresh budget: the runtime goes on working.
    rt.steps = 0;
    // 1 + 2 fits in the new budget, so the runtime still evaluates after the budget error.
    EXPECT_EQ(run(rt, "1 + 2"), "3");
  }
  Runtime unlimited;
  EXPECT_EQ(run(unlimited, "n: 0 loop 30000 [n: n + 1] n"), "30000");
}

// Shared lists are written once per reference: the text of such a value is bounded like the
// strings it may become, not by the memory of the machine.
TEST(Errors, TextsOfSharedListsAreBounded) {
  // After 40 doublings x holds 2^40 references to the empty list, each written as []. The text
  // would pass 16777216 items, so mold fails with the length error.
  EXPECT_EQ(run("x: [] loop 40 [x: reduce [x x]] mold x"),
            "*** Script Error: series longer than 16777216 items\n*** Where: mold");
  // form reaches the same length limit when every reference holds the word a.
  EXPECT_EQ(run("x: [a] loop 40 [x: reduce [x x]] form x"),
            "*** Script Error: series longer than 16777216 items\n*** Where: form");
}

// Lists that share their items, doubling at each level: a deep copy copies each shared list once
// (and shares the copy the same way), and comparing two of them compares each shared list once.
TEST(Errors, SharedListsAreCopiedAndComparedOnce) {
  // After 60 doublings there are 2^60 paths to the empty list, so a copy made once per path could
  // never finish. In the copy, first y and second y are one list, just as they are in x.
  EXPECT_EQ(run("x: [] loop 60 [x: reduce [x x]] y: copy/deep x same? first y second y"), "true");
  // The shared list in the copy is a new list, not the original.
  EXPECT_EQ(run("x: [] loop 60 [x: reduce [x x]] y: copy/deep x same? first x first y"), "false");
  // The copy is separate from x, so appending 2 to x leaves y unchanged. next x stood at the tail
  // of [1], so its copy is [].
  EXPECT_EQ(run("x: [1] y: copy/deep reduce [x next x x] append x 2 y"), "[[1] [] [1]]");
  // Both references in the copy point to one list, so an append through first y shows in both.
  EXPECT_EQ(run("x: [1] y: copy/deep reduce [x x] append first y 2 y"), "[[1 2] [1 2]]");
  // Comparing 2^60 paths finishes because each shared list is compared once; [] against [] gives
  // true.
  EXPECT_EQ(run("x: [] y: [] loop 60 [x: reduce [x x] y: reduce [y y]] x = y"), "true");
  // The same structures built on [1] and [2] compare as unequal.
  EXPECT_EQ(run("x: [1] y: [2] loop 60 [x: reduce [x x] y: reduce [y y]] x = y"), "false");
  // A flat copy of a million items stays within the default limits and keeps its length.
  EXPECT_EQ(run("b: append/dup copy [] 1 1000000 length? copy b"), "1000000");
}

}  // namespace
}  // namespace maskfmt::script

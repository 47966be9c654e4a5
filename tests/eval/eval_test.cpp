// The evaluator: order of evaluation, functions and options, paths, contexts, the static end of
// an expression (checked against evaluation), natives used by the test lists.
#include <gtest/gtest.h>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

using testing::run;

// Infix operators run left to right with no precedence, so 1 + 2 * 3 is 9. An infix chain finishes
// before a prefix function takes it as an argument, so add 1 2 * 3 is add 1 6, which is 7. Options
// named in a path fill their arguments in path order: f/two/opt 1 2 3 4 sets d to 2 and b, c to 3,
// 4, giving [1 true 3 4 true 2].
TEST(Eval, ExpressionsAndFunctions) {
  // A literal list in a function body is shared by every call, so f f gives [1 1]. The word that
  // foreach sets is its own: the global x stays 0 in [6 0].
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"", "unset"},
      {"1 ()", "unset"},
      {"1 + 2 * 3", "9"},
      {"2 * 3 + 1", "7"},
      {"add 1 2 * 3", "7"},
      {"add 1 + 1 2", "4"},
      {"x: y: 2 x + y", "4"},
      {"f: func [a] [does [10]] g: f 1 g * 2", "20"},
      {"f: func [a] [does [10]] x: f: :f (g: (f (1))) ((g * 2))", "20"},
      {"f: func [n] [either n < 2 [1] [n * f n - 1]] f 10", "3628800"},
      {"f: func [a /opt b c /two d] [reduce [a opt b c two d]] f/two/opt 1 2 3 4",
       "[1 true 3 4 true 2]"},
      {"f: func [a /opt b] [reduce [a opt b]] f 1", "[1 none none]"},
      {"f: func ['w :g] [reduce [w g]] f (1 + 1) (2)", "[2 (2)]"},
      {"f: func [x [integer! string!]] [x] f \"a\"", "\"a\""},
      {"f: function [] [y: 5 y] y: 1 f y", "1"},
      {"f: has [y] [y: 5] y: 1 f y", "1"},
      {"f: func [] [return 3 4] f", "3"},
      {"make-f: func [n] [func [x] [x * 2]] a1: make-f 1 a2: make-f 2 a1 10", "20"},
      {"b: [x * 2] f: func [x] b g: func [x] b reduce [f 1 g 2]", "[2 4]"},
      {"f: func [] [l: [] append l 1] f f", "[1 1]"},
      {"f: func [] [exit 4] f", "unset"},
      {"f: func [] [loop 3 [return 7] 8] f", "7"},
      {"o: context [a: 1 f: func [x] [x + a]] o/f 2", "3"},
      {"o: context [a: 1 b: context [c: 5]] o/b/c: 6 o/b/c + o/a", "7"},
      {"b: [x 1 y 2] b/y", "2"},
      {"b: [10 20 30] b/2: 0 b", "[10 0 30]"},
      {"m: #(a: 1) m/b: 2 reduce [m/a m/b m/c]", "[1 2 none]"},
      {"p: 3x4 p/y", "4"},
      {"i: 2 b: [10 20 30] b/:i", "20"},
      {"b: [10 20 30] b/(1 + 2)", "30"},
      {":add",
       "make native! [[\"Sum of two values\" value1 [number! char! pair! time!] value2 "
       "[number! char! pair! time!]]]"},
      {"'abc", "abc"},
      {"type? quote (1)", "group!"},
      {"c: context [x: 1] w: in c 'x get w", "1"},
      {"x: 1 c: context [x: 2] b: [x] bind b c do b", "2"},
      {"set [a b] [1 2] a + b", "3"},
      {"if false [1]", "none"},
      {"either 0 [1] [2]", "1"},
      {"unless false [3]", "3"},
      {"case/all [true [1] true [2]]", "2"},
      {"switch/default 9 [1 [a]] [0]", "0"},
      {"n: 0 while [n < 5] [n: n + 1] n", "5"},
      {"n: 0 until [n: n + 1 n = 3] n", "3"},
      {"loop 3 [continue]", "unset"},
      {"loop 3 [break]", "unset"},
      {"x: 0 repeat i 4 [x: x + i] x", "10"},
      {"any [none false 3]", "3"},
      {"all [1 none 3]", "none"},
      {"catch [throw/name 1 'a]", "1"},
      {"catch/name [catch/name [throw/name 1 'b] 'a] 'b", "1"},
      // Each capture takes only what it is asked for; the rest reaches the loop, function or
      // capture around it unchanged.
      {"loop 2 [try [break/return 7]]", "7"},
      {"f: does [catch [return 3] 9] f", "3"},
      {"e: try [catch [1 / 0]] e/id", "zero-divide"},
      {"catch [loop 3 [throw 5]]", "5"},
      {"out: copy [] foreach x [1 2 3 4] [if x = 2 [continue] if x = 4 [break] append out x] out",
       "[1 3]"},
      {"foreach x [1 2] [break/return 9]", "9"},
      {"n: 0 forever [n: n + 1 if n < 3 [continue] break/return n]", "3"},
      {"compose/deep [a [(1 + 1)] (quote (x))]", "[a [2] (x)]"},
      {"compose/only [(reduce [1 2])]", "[[1 2]]"},
      {"b: [1 2 3] append b 4 b", "[1 2 3 4]"},
      {"append/only [1] [2]", "[1 [2]]"},
      {"append \"ab\" [1 #\"c\"]", "\"ab1c\""},
      {"insert \"bc\" \"a\"", "\"bc\""},
      {"head insert \"bc\" \"a\"", "\"abc\""},
      {"b: copy [1 [2]] c: copy/deep b append c/2 3 b", "[1 [2]]"},
      {"o: context [a: 1] b: reduce [o] c: copy/deep b same? o first c", "true"},
      {"copy/part \"abcdef\" 3", "\"abc\""},
      {"find \"abcd\" \"BC\"", "\"bcd\""},
      {"find/case \"abcd\" \"BC\"", "none"},
      {"find/tail [a b c] 'b", "[c]"},
      {"select #(a: 1) 'a", "1"},
      {"change [1 2 3] 9", "[2 3]"},
      {"head change [1 2 3] [8 9]", "[8 9 3]"},
      {"b: [1 2 3 4] remove/part next b 2 b", "[1 4]"},
      {"clear next [1 2 3]", "[]"},
      {"reverse [1 2 3]", "[3 2 1]"},
      {"sort [3 1 2]", "[1 2 3]"},
      {"reduce [first [a b] second [a b] last [a b] pick [a b] 2 length? [a b]]", "[a b b b 2]"},
      {"b: next [1 2 3] reduce [index? b index? head b index? tail b head? b tail? tail b]",
       "[2 1 4 false true]"},
      {"skip [1 2 3] 2", "[3]"},
      {"back tail [1 2 3]", "[3]"},
      {"poke b: [1 2] 1 9 b", "[9 2]"},
      {"uppercase \"abc\"", "\"ABC\""},
      {"lowercase #\"A\"", "#\"a\""},
      {"reduce [max 1 2 min 1 2 abs -3 negate 4 even? 3 odd? 3]", "[2 1 3 -4 false true]"},
      {"reduce [7 / 2 6 / 3 7 // 2 2 ** 10]", "[3.5 2 1 1024]"},
      {"reduce [1 = 1.0 1 == 1.0 \"a\" = \"A\" \"a\" == \"A\" 1 <> 2]",
       "[true false true false true]"},
      {"reduce [1 < 2 2 <= 2 3 > 4 \"a\" < \"b\"]", "[true true false true]"},
      {"b: [1] reduce [b =? b b =? copy b same? 'a 'a]", "[true false true]"},
      {"reduce [true and false true or false not true]", "[false true false]"},
      {"reduce [$1.50 + $2 $1 * 3 10% + 10%]", "[$3.50000 $3.00000 20%]"},
      {"reduce [type? 1 type? \"\" type? [] type? 'a type? :add type? #(a: 1)]",
       "[integer! string! list! word! native! map!]"},
      {"reduce [integer? 1 number? 1.5 series? \"a\" any-string? %f string? 1]",
       "[true true true true false]"},
      {"make integer! \"12\"", "12"},
      {"to integer! 3.7", "3"},
      {"to string! 12", "\"12\""},
      {"to string! [1 \"a\" #\"b\"]", "\"1ab\""},
      {"to word! \"abc\"", "abc"},
      {"to list! \"a 1\"", "[a 1]"},
      {"to char! 65", "#\"A\""},
      {"make map! [a 1]", "#(a: 1)"},
      {"o: make object! [a: 1] p: make o [b: 2] reduce [p/a p/b]", "[1 2]"},
      {"do [1 + 1]", "2"},
      {"do \"2 * 3\"", "6"},
      {"load \"1 2\"", "[1 2]"},
      {"x: 5 mold/only [x (x)]", "\"x (x)\""},
      {"mold/part [1 2 3] 4", "\"[1 2\""},
      {"rejoin [\"a\" 1 \"b\"]", "\"a1b\""},
      {"new-line? next [a\n b]", "true"},
      {"b: [a b] new-line next b true mold b", "\"[a^/    b^/]\""},
      {"v: make vector! [1 2 3] length? v", "3"},
      {"i: make image! 2x2 length? i", "4"},
      {"reduce [unique [1 2 1] union \"ab\" \"bc\" intersect [1 2 3] [2 3 4]]",
       "[[1 2] \"abc\" [2 3]]"},
      {"reduce [difference [1 2] [2 3] exclude [1 2 3] [2]]", "[[1 3] [1 3]]"},
      {"replace/all \"a-b-c\" \"-\" \"+\"", "\"a+b+c\""},
      {"replace [1 2 1] 1 9", "[9 2 1]"},
      {"x: 0 s: 0 foreach x [1 2 3] [s: s + x] reduce [s x]", "[6 0]"},
      {"out: copy [] foreach [k v] #(a: 1 b: 2) [append out v] out", "[1 2]"},
      {"out: copy \"\" foreach c next \"abc\" [append out uppercase c] out", "\"BC\""},
      {"foreach [a b] [1 2 3] [if b = none [break/return a]]", "3"},
      {"reduce [square-root 16 to-integer \"7\" reform [1 + 1 \"x\"]]", "[4.0 7 \"2 x\"]"},
  };
  // Each case runs in a fresh Runtime, and its code labels any mismatch.
  for (const Case& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
}

TEST(Eval, PrintAndProbeWriteToTheOutput) {
  Runtime rt;
  std::string out;
  // rt.out receives every piece of output: print forms its reduced list with a space and a
  // newline, probe writes the molded value and a newline, and prin writes no newline.
  rt.out = [&](std::string_view s) { out += s; };
  // The whole code yields unset, the value of the last expression, prin.
  EXPECT_EQ(run(rt, "print [1 + 1 \"a\"] probe \"b\" prin 'c"), "unset");
  EXPECT_EQ(out, "2 a\n\"b\"\nc");
}

// Every expression of the corpus: the static end equals the end that evaluation reaches.
TEST(Eval, StaticEndEqualsEvaluationEnd) {
  // Each corpus line holds several expressions, which the loop below steps through one at a time.
  const char* corpus[] = {
      "1 2 3",
      "1 + 2 3 * 4 + 5",
      "x: 1 + 2 y: x",
      "x: y: 2 x + y",
      "add 1 2 add 3 4 * 5",
      "f2 1 2 + 3 f2 f2 1 2 3",
      "f0 * 2 f0",
      "g1 1 g1 1 + 2 g1 g1 3",
      "opt/o 1 2 3 opt 1 opt/o/p 1 2 3 4 5 opt/p/o 1 2 3 4 5",
      "lit a 1 lit (1 + 2) 3 get :add 4",
      "o/f 1 2 o/g o/v + 1",
      "k: 'f o/:k 1 2 o/:k o/v 3",
      "b: [1 2 3] b/1 + b/2 b/3: 4",
      "(1 + 2) * 3 [a b] (f0)",
      "either true [1] [2] if false [3] 4",
      ":add 1 'x :o/v",
      "n: 0 while [n < 3] [n: n + 1] loop 2 [n: n + 1]",
      "print \"a\" probe 1 + 1",
      "o/v: 3 o/v",
      "not 1 = 2 3",
      "reduce [1 + 2] copy/part [1 2 3] 2 find/tail [a b] 'a",
  };
  Runtime rt;
  // Output is discarded so that print and probe in the corpus write nothing.
  rt.out = [](std::string_view) {};
  // Defines f0, g1 and f2 with arities 0 to 2; opt, whose option o takes two arguments and p one;
  // lit with a literal argument; get with a get argument, which shadows the global get; and the
  // context o.
  run(rt,
      "f0: does [10] g1: func [x] [x] f2: func [a b] [a + b] "
      "opt: func [a /o b c /p d] [a] lit: func ['x] [x] get: func [:x] [x] "
      "o: context [v: 5 f: func [a b] [a + b] g: does [v]]");
  for (const char* code : corpus) {
    SCOPED_TRACE(code);
    // bind_global after read makes the corpus words refer to the functions defined above.
    Value list = rt.read(code);
    rt.bind_global(list);
    std::size_t pos = 0;
    std::size_t n = list.series()->cells.size();
    while (pos < n) {
      // static_end gives the end of the expression at pos without evaluating it; do_next evaluates
      // that expression and moves at past it. The two must agree, and the next expression starts
      // where evaluation stopped.
      std::size_t expected = rt.static_end(list, pos);
      std::size_t at = pos;
      Outcome r = rt.protect([&] { return rt.do_next(list, at); });
      // ASSERT ends the test, because after a failed step at gives no usable position to go on
      // from.
      ASSERT_TRUE(r.ok) << rt.error_text(r.error);
      EXPECT_EQ(at, expected) << "expression at " << pos;
      pos = at;
    }
  }
}

// Random expressions over functions of every arity, options, literal arguments, infix chains,
// assignments, groups and paths: wherever evaluation succeeds, it ends where the static end says.
TEST(Eval, StaticEndEqualsEvaluationEndOnGeneratedExpressions) {
  // Terms cover literals, infix operators, functions of arity 0 to 2, option paths, set words,
  // groups, lists, get words, lit words, path reads and quote, so random sequences mix them.
  const char* terms[] = {
      "1",   "2",   "+",  "*",    "-",   "f0",   "g1",  "f2",  "lit", "opt/o", "opt/p", "opt",
      "o/f", "o/v", "x:", "o/v:", "(1)", "(f0)", "[a]", ":f0", "'w",  "=",     "b/1",   "quote"};
  Runtime rt;
  rt.out = [](std::string_view) {};
  run(rt,
      "f0: does [10] g1: func [x] [x] f2: func [a b] [a] opt: func [a /o b c /p d] [a] "
      "lit: func ['x] [x] o: context [v: 5 f: func [a b] [a]] b: [7 8] x: 0");
  // A fixed-seed linear congruential generator makes the 3000 expressions the same on every run,
  // so a failure can be reproduced. next returns bits 16 to 30 of the state, a number from 0 to
  // 32767.
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string code;
    // Each expression has 1 to 8 terms, each followed by a space.
    int n = 1 + static_cast<int>(next() % 8);
    for (int k = 0; k < n; ++k) {
      code += terms[next() % std::size(terms)];
      code += ' ';
    }
    Value list = rt.read(code);
    rt.bind_global(list);
    // Only the first expression of each code is checked, from position 0.
    std::size_t expected = rt.static_end(list, 0);
    std::size_t at = 0;
    Outcome r = rt.protect([&] { return rt.do_next(list, at); });
    // Random text often fails, for example on missing arguments or wrong types; those rounds have
    // no end of evaluation to compare.
    if (!r.ok) continue;
    ++checked;
    EXPECT_EQ(at, expected) << code;
  }
  // Requiring more than 1000 successful rounds out of 3000 keeps the check from passing with
  // almost nothing compared.
  EXPECT_GT(checked, 1000);
}

TEST(Eval, ArityAndFunctionLookup) {
  Runtime rt;
  // For f with a, b, option o taking c, and option p, arity counts only a and b. option_arity
  // gives 1 for o, 0 for p and -1 for an option f lacks. It finds p from "P" because words match
  // whatever their letter case.
  run(rt, "f: func [a b /o c /p] [a]");
  Value f = rt.get_global("f");
  EXPECT_EQ(rt.arity(f), 2);
  EXPECT_EQ(rt.option_arity(f, rt.intern("o")), 1);
  EXPECT_EQ(rt.option_arity(f, rt.intern("P")), 0);
  EXPECT_EQ(rt.option_arity(f, rt.intern("q")), -1);
  Value path = rt.read_value("f/o");
  // The single path value is wrapped in a list for bind_global. function_of then resolves f/o to
  // f's function itself; the option does not change the result.
  rt.bind_global(rt.make_list(Kind::list, {path}));
  EXPECT_EQ(rt.function_of(path).function(), f.function());
  EXPECT_EQ(run(rt, "arity? :f"), "2");
  EXPECT_EQ(run(rt, "arity?/option :f 'o"), "1");
}

TEST(Eval, BindingIntoFreshAndGivenContexts) {
  Runtime rt;
  Value code = rt.read("x * y");
  rt.bind_global(code);
  // bind_fresh makes a new context with slots for x and y in the order given and binds the words
  // of code to it, so values[0] is x and values[1] is y.
  Context* c = rt.bind_fresh(code, {rt.intern("x"), rt.intern("y")});
  c->values[0] = integer_value(4);
  c->values[1] = integer_value(5);
  EXPECT_EQ(rt.mold(rt.do_list(code)), "20");
  rt.set_global("x", integer_value(1));
  EXPECT_EQ(rt.mold(rt.get_global("x")), "1");
  // Setting the global x changes only the global word; code stays bound to the fresh context and
  // still gives 4 * 5 = 20.
  EXPECT_EQ(rt.mold(rt.do_list(code)), "20");
}

TEST(Eval, WordLookupIgnoresLetterCase) {
  // Set words, words and path fields all match whatever their letter case.
  EXPECT_EQ(run("Abc: 1 abc + ABC"), "2");
  EXPECT_EQ(run("o: context [Field: 2] o/FIELD"), "2");
}

// The payload accessors check the kind in debug builds: code that reads a string as a number
// stops there instead of reading a pointer as an integer.
TEST(ValueAccess, ReadingThePayloadOfAnotherKindFailsInDebugBuilds) {
  Runtime rt;
  const Value s = rt.make_string("abc");
  const Value w = rt.make_word("abc");
  EXPECT_EQ(integer_value(7).integer(), 7);
  EXPECT_EQ(w.symbol(), rt.intern("abc"));
  // In debug builds each bad read must die with a message that matches the given pattern. Without
  // debug checks, gtest runs the statement and expects it to return; (void) discards the result.
  EXPECT_DEBUG_DEATH((void)s.integer(), "integer");
  EXPECT_DEBUG_DEATH((void)w.series(), "lit_path");
  EXPECT_DEBUG_DEATH((void)integer_value(1).logic(), "logic");
}

}  // namespace
}  // namespace maskfmt::script

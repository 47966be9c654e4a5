// The garbage collector: what scripts can still reach survives every collection, what they
// cannot is freed. The stress setting collects at every safe point that follows an allocation,
// so a value that the evaluator or a native forgot to keep reachable is freed while still in use
// (ASan reports the use; without ASan the checks of the values fail).
#include <gtest/gtest.h>

#include <string>

#include "eval_fixture.h"

namespace maskfmt::script {
namespace {

using testing::run;

struct Case {
  const char* name;
  const char* code;      // runs under the stress setting
  const char* expected;  // source form of the result, or the error text
};

// Each script builds its structure while collections run at every step, collects once more,
// and then reads everything back.
const Case stress_cases[] = {
    {"cyclic list",
     "a: copy [1 2] b: reduce [a] append/only a b loop 50 [copy [x]] recycle "
     "reduce [a/1 a/2 length? a/3/1]",
     "[1 2 3]"},
    {"deep structure built by a loop",
     "x: [] loop 300 [x: reduce [x copy \"s\"]] recycle n: 0 "
     "while [not empty? x] [n: n + 1 x: first x] n",
     "300"},
    {"function contexts and the functions a function returns",
     "make-adder: func [n] [func [x] compose [x + (n)]] "
     "adders: copy [] repeat i 20 [append adders make-adder i] recycle "
     "sum: 0 foreach f adders [sum: sum + f 100] sum",
     "2210"},
    {"recursion keeps the slots of every outer call",
     "f: func [n /local s] [s: copy \"v\" append s n either n > 0 [rejoin [s f n - 1]] [s]] "
     "f 12",
     "\"v12v11v10v9v8v7v6v5v4v3v2v1v0\""},
    {"values reachable only from a map key",
     "m: make map! [] k: copy [1 2 3] m/(k): 7 k: none recycle "
     "first words-of m",
     "[1 2 3]"},
    {"objects inside objects",
     "o: context [inner: context [list: copy [a b c]] f: does [inner/list]] loop 20 [context "
     "[z: 1]] recycle o/f",
     "[a b c]"},
    {"reduce and compose keep what they made so far",
     "r: reduce [copy \"a\" copy \"b\" (loop 10 [copy [x]] copy \"c\")] "
     "c: compose [(copy \"d\") (loop 10 [copy [y]] copy \"e\")] recycle "
     "rejoin append r c",
     "\"abcde\""},
    {"foreach items stay alive when the body empties the series",
     "s: reduce [copy \"p\" copy \"q\" copy \"r\"] out: copy \"\" "
     "foreach x s [clear s loop 5 [copy [t]] append out x] out",
     "\"pqr\""},
    {"errors keep their arguments",
     "e: try [cause-error 'user 'message reduce [copy \"boom\"]] loop 20 [copy [z]] recycle "
     "e/arg1",
     "\"boom\""},
    {"a caught error's value survives evaluation in the handler",
     "r: none loop 3 [r: either error? e: try [1 / 0] [loop 5 [copy [w]] e/id] [0]] r",
     "zero-divide"},
};

TEST(GarbageCollection, ReachableValuesSurviveCollectionAtEveryStep) {
  for (const Case& c : stress_cases) {
    Runtime rt;
    rt.gc_stress = 1;
    EXPECT_EQ(run(rt, c.code), c.expected) << c.name;
    EXPECT_GT(rt.gc_stats().collections, 0u) << c.name;
  }
}

TEST(GarbageCollection, UnreachableObjectsAreFreed) {
  Runtime rt;
  rt.collect_garbage();
  std::size_t base = rt.gc_stats().live_objects;
  run(rt, "x: none loop 2000 [x: reduce [copy \"abc\" context [a: 1] make map! [1 2]]]");
  rt.collect_garbage();
  // What the last iteration made (the list, a string, a context, a map) is all that stays.
  EXPECT_LE(rt.gc_stats().live_objects, base + 8);
  EXPECT_GE(rt.gc_stats().freed_objects, 2000u * 4u);
}

TEST(GarbageCollection, AllocationTriggersCollectionWithoutRecycle) {
  Runtime rt;
  rt.gc_min_bytes = 64 * 1024;
  run(rt, "loop 20000 [copy [1 2 3]]");
  Runtime::GcStats st = rt.gc_stats();
  EXPECT_GT(st.collections, 2u);
  EXPECT_LT(rt.object_count(), st.live_objects + 5000);
}

TEST(GarbageCollection, ValuesHeldByCppSurvive) {
  Runtime rt;
  rt.gc_stress = 1;
  Value kept = rt.do_text("copy [1 2 3]");  // a local: found on the machine stack
  HeldValues held(rt);
  held.items.push_back(rt.do_text("copy \"held\""));
  rt.do_text("loop 100 [copy [garbage]]");
  rt.collect_garbage();
  EXPECT_EQ(rt.mold(kept), "[1 2 3]");
  EXPECT_EQ(rt.mold(held.items[0]), "\"held\"");
}

TEST(GarbageCollection, RecycleAndStatsFromScript) {
  Runtime rt;
  EXPECT_EQ(run(rt, "integer? recycle"), "true");
  EXPECT_EQ(run(rt, "s: stats s/collections > 0"), "true");
  EXPECT_EQ(run(rt, "s: stats s/live-bytes = recycle"), "false");  // recycle counts s itself
}

}  // namespace
}  // namespace maskfmt::script

// Every way a script makes a series keeps to the runtime's size limit with the same error:
// the reader, the natives that build series and the insertions. The limit is lowered to 100
// items here so that each maker can be driven past it cheaply.
#include <gtest/gtest.h>

#include <string>

#include "eval_fixture.h"

namespace {

using maskfmt::script::Runtime;
using maskfmt::script::testing::run;

const std::string too_long = "series longer than 100 items";

std::string repeated(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += item;
  return s;
}

struct Maker {
  const char* name;
  std::string at_limit;    // makes a series of exactly 100 items
  std::string past_limit;  // makes one of 101 or more
};

TEST(SeriesLimit, EveryMakerRefusesTheSameWay) {
  const Maker makers[] = {
      {"reader: list", "length? [" + repeated("1 ", 100) + "]",
       "length? [" + repeated("1 ", 101) + "]"},
      {"reader: string", "length? \"" + repeated("a", 100) + "\"",
       "length? \"" + repeated("a", 101) + "\""},
      {"reader: binary", "length? #{" + repeated("00", 100) + "}",
       "length? #{" + repeated("00", 101) + "}"},
      {"append", "length? append/dup copy [] 1 100", "length? append/dup copy [] 1 101"},
      {"insert", "length? insert/dup copy \"\" #\"a\" 100",
       "length? insert/dup copy \"\" #\"a\" 101"},
      {"rejoin", "length? rejoin [append/dup copy \"\" #\"a\" 50 append/dup copy \"\" #\"b\" 50]",
       "length? rejoin [append/dup copy \"\" #\"a\" 51 append/dup copy \"\" #\"b\" 50]"},
      {"join", "length? join append/dup copy \"\" #\"a\" 50 append/dup copy \"\" #\"b\" 50",
       "length? join append/dup copy \"\" #\"a\" 51 append/dup copy \"\" #\"b\" 50"},
      {"to string!", "length? to string! append/dup copy [] \"ab\" 50",
       "length? to string! append/dup copy [] \"ab\" 51"},
      {"make image!", "length? make image! 10x10", "length? make image! 11x10"},
      {"mold", "length? mold append/dup copy [] 1 49", "length? mold append/dup copy [] 1 50"},
      {"form", "length? form append/dup copy [] 1 50", "length? form append/dup copy [] 1 51"},
  };
  for (const Maker& m : makers) {
    Runtime rt;
    rt.max_series_items = 100;
    const std::string ok = run(rt, m.at_limit);
    EXPECT_EQ(ok.find("series longer"), std::string::npos) << m.name << ": " << ok;
    const std::string refused = run(rt, m.past_limit);
    EXPECT_NE(refused.find(too_long), std::string::npos) << m.name << ": " << refused;
  }
}

// Words are kept for the runtime's life: their number is bounded with its own error, and
// `stats` counts them.
TEST(WordLimit, NewWordsPastTheLimitAreRefused) {
  Runtime rt;
  const std::size_t before = rt.word_count();
  EXPECT_EQ(run(rt, "s: stats s/words > 0"), "true");
  rt.max_words = rt.word_count() + 50;
  EXPECT_EQ(run(rt, "repeat i 40 [to-word rejoin [\"w\" i]] t: stats t/words - s/words >= 40"),
            "true");
  EXPECT_EQ(run(rt, "repeat i 100 [to-word rejoin [\"v\" i]]"),
            "*** Script Error: more than " + std::to_string(rt.max_words) +
                " distinct words\n*** Where: to");
  EXPECT_EQ(rt.word_count(), rt.max_words);
  EXPECT_GT(rt.word_count(), before);
  // Words already known stay usable.
  EXPECT_EQ(run(rt, "to-word \"w1\""), "w1");
}

}  // namespace

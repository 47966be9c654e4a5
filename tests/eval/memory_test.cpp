// Scripts that allocate in long loops run in bounded memory: the peak memory of `maskfmt eval`
// stays small and hardly grows between a short and a long run of the same loop. By default the
// long run has 400 000 rounds, so that the debug suite stays quick while still allocating many
// times the collection threshold; scripts/memory runs 10^7 rounds in Release
// (MASKFMT_MEMORY_ROUNDS sets the long run, and the short run is then 10^5).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli_run.h"

namespace {

struct Loop {
  const char* name;
  const char* body;  // runs N times: "loop N [BODY]" after the setup
  const char* setup;
};

const Loop loops[] = {
    {"copy string", "copy \"abc\"", ""},
    {"copy list", "copy [1 2 3]", ""},
    {"rejoin", "rejoin [\"a\" i] i: i + 1", "i: 0"},
    {"reduce", "reduce [i i]", "i: 1"},
    {"mold", "mold [1 2]", ""},
    {"try", "try [1 / 0]", ""},
    {"context", "context [a: 1]", ""},
    {"function building a list", "f", "f: func [] [reduce [1 2 3]]"},
};

long peak_kb(const Loop& loop, long times) {
  std::string code =
      std::string(loop.setup) + " loop " + std::to_string(times) + " [" + loop.body + "] 0";
  maskfmt::test::Outcome r = maskfmt::test::run({"eval", code});
  EXPECT_EQ(r.status, 0) << loop.name << ": " << r.err;
  return r.peak_rss_kb;
}

TEST(ScriptMemory, PeakStaysBoundedHoweverLongTheLoopRuns) {
  for (const Loop& loop : loops) {
    const char* rounds = std::getenv("MASKFMT_MEMORY_ROUNDS");
    long short_run = peak_kb(loop, rounds ? 100000 : 10000);
    long long_run = peak_kb(loop, rounds ? std::atol(rounds) : 400000);
    std::printf("%-26s %8ld KB -> %8ld KB\n", loop.name, short_run, long_run);
    EXPECT_LT(long_run, 64 * 1024) << loop.name;
    EXPECT_LT(long_run - short_run, 16 * 1024)
        << loop.name << ": " << short_run << " KB -> " << long_run << " KB";
  }
}

}  // namespace

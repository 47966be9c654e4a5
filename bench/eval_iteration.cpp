// Iteration by spec over a 10^6-item list, per item: `for-each x list [s: s + x]` next to the
// runtime's cheapest native loops with the same body (`foreach`, and `loop` with x fixed), and a
// value filter that matches 10 items next to a type filter that matches the same 10 (the value
// filter's search skips the other windows instead of testing each).
#include <benchmark/benchmark.h>

#include <string>

#include "eval/runtime.h"
#include "script_rounds.h"
#include "util/iteration.h"

namespace {

using maskfmt::script::Runtime;
using maskfmt::script::Value;

constexpr int rounds = 1000000;

// Runs `loop` once per benchmark round in a runtime where `list` holds 10^6 items: the integers
// 1, 2, 3 ... with the word `hit` at every 100000th place.
void run_over_list(benchmark::State& state, const char* loop) {
  Runtime rt;
  maskfmt::util::install_iteration(rt);
  Value setup = rt.read(
      "list: copy [] repeat k 1000000 [append list either k // 100000 = 0 ['hit] [k]] x: 1");
  rt.bind_global(setup);
  rt.do_list(setup);
  maskfmt::bench::time_script_rounds(state, rt, std::string("s: 0 ") + loop + " s", rounds,
                                     "ns_per_item");
}

void BM_ForEachList(benchmark::State& state) {
  run_over_list(state, "for-each x list [s: s + 1]");
}
BENCHMARK(BM_ForEachList)->Unit(benchmark::kMillisecond);

void BM_ForeachNativeList(benchmark::State& state) {
  run_over_list(state, "foreach x list [s: s + 1]");
}
BENCHMARK(BM_ForeachNativeList)->Unit(benchmark::kMillisecond);

void BM_LoopNative(benchmark::State& state) {
  run_over_list(state, "loop 1000000 [s: s + 1]");
}
BENCHMARK(BM_LoopNative)->Unit(benchmark::kMillisecond);

void BM_ForEachValueFilter(benchmark::State& state) {
  run_over_list(state, "for-each [('hit)] list [s: s + 1]");
}
BENCHMARK(BM_ForEachValueFilter)->Unit(benchmark::kMillisecond);

void BM_ForEachTypeFilter(benchmark::State& state) {
  run_over_list(state, "for-each [x [word!]] list [s: s + 1]");
}
BENCHMARK(BM_ForEachTypeFilter)->Unit(benchmark::kMillisecond);

}  // namespace

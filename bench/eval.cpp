// Script evaluator speed: `loop 1000000 [i: i + 1]`, reported per loop round, next to the same
// count done by a plain C++ loop through a volatile (the floor of any interpreter), and loops
// that allocate in every round.
// (The iteration and capture utilities have their rows in eval_iteration.cpp and
// eval_capture.cpp, linked into the same program.)
#include <benchmark/benchmark.h>

#include <string>

#include "eval/runtime.h"
#include "script_rounds.h"

namespace {

using maskfmt::script::Runtime;
using maskfmt::script::Value;

constexpr int rounds = 1000000;

void BM_ScriptCountingLoop(benchmark::State& state) {
  Runtime rt;
  maskfmt::bench::time_script_rounds(state, rt, "i: 0 loop 1000000 [i: i + 1] i", rounds);
}
BENCHMARK(BM_ScriptCountingLoop)->Unit(benchmark::kMillisecond);

// Allocation-heavy loops: each round makes objects that die at once, so the garbage collector
// runs many times per measurement (with no collector, memory grows with every round instead).
void BM_ScriptAllocatingLoop(benchmark::State& state, const char* body) {
  Runtime rt;
  maskfmt::bench::time_script_rounds(
      state, rt, "i: 0 loop 1000000 [" + std::string(body) + " i: i + 1] i", rounds);
}
BENCHMARK_CAPTURE(BM_ScriptAllocatingLoop, copy_string, "copy \"abc\"")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptAllocatingLoop, copy_list, "copy [1 2 3]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptAllocatingLoop, context, "context [a: 1]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptAllocatingLoop, rejoin, "rejoin [\"a\" i]")
    ->Unit(benchmark::kMillisecond);

void BM_NativeCountingLoop(benchmark::State& state) {
  for (auto _ : state) {
    volatile int i = 0;
    for (int k = 0; k < rounds; ++k) i = i + 1;
    benchmark::DoNotOptimize(i);
  }
  state.SetItemsProcessed(state.iterations() * rounds);
}
BENCHMARK(BM_NativeCountingLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

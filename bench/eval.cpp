// Script evaluator speed: `loop 1000000 [i: i + 1]`, reported per loop round, next to the same
// count done by a plain C++ loop through a volatile (the floor of any interpreter).
#include <benchmark/benchmark.h>

#include "eval/runtime.h"

namespace {

constexpr int rounds = 1000000;

void BM_ScriptCountingLoop(benchmark::State& state) {
  maskfmt::script::Runtime rt;
  maskfmt::script::Value code = rt.read("i: 0 loop 1000000 [i: i + 1] i");
  rt.bind_global(code);
  for (auto _ : state) {
    maskfmt::script::Value v = rt.do_list(code);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * rounds);
  state.counters["ns_per_round"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rounds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptCountingLoop)->Unit(benchmark::kMillisecond);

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

// Cost of the capture utilities: `attempt [1 + 1]` and `trap [1 + 1]` against a bare
// `do [1 + 1]`, each in a loop of 10^6 rounds, and one `composite` of a three-piece string.
#include <benchmark/benchmark.h>

#include <string>

#include "eval/runtime.h"
#include "script_rounds.h"
#include "util/capture.h"
#include "util/composite.h"
#include "util/with.h"

namespace {

constexpr int rounds = 1000000;

// `loop 1000000 [<body>]`, reported per loop round.
void run_rounds(benchmark::State& state, const char* body) {
  maskfmt::script::Runtime rt;
  maskfmt::util::install_error_capture(rt);
  maskfmt::bench::time_script_rounds(state, rt, std::string("loop 1000000 [") + body + "]", rounds);
}

void BM_DoLoop(benchmark::State& state) {
  run_rounds(state, "do [1 + 1]");
}
BENCHMARK(BM_DoLoop)->Unit(benchmark::kMillisecond);

void BM_AttemptLoop(benchmark::State& state) {
  run_rounds(state, "attempt [1 + 1]");
}
BENCHMARK(BM_AttemptLoop)->Unit(benchmark::kMillisecond);

void BM_TrapLoop(benchmark::State& state) {
  run_rounds(state, "trap [1 + 1]");
}
BENCHMARK(BM_TrapLoop)->Unit(benchmark::kMillisecond);

// One call of `composite [] "total: (1 + 2) items"`: a text piece, an expression, a text piece.
void BM_Composite(benchmark::State& state) {
  maskfmt::script::Runtime rt;
  maskfmt::util::install_with(rt);
  maskfmt::util::install_error_capture(rt);
  maskfmt::util::install_composite(rt);
  maskfmt::script::Value code = rt.read(R"(composite [] "total: (1 + 2) items")");
  rt.bind_global(code);
  for (auto _ : state) {
    maskfmt::script::Value v = rt.do_list(code);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_Composite)->Unit(benchmark::kNanosecond);

}  // namespace

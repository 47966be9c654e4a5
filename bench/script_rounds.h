// Times a script in a prepared runtime: `code` runs once per benchmark iteration and does
// `rounds` rounds of work, reported as the counter `counter` in nanoseconds per round.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "eval/runtime.h"

namespace maskfmt::bench {

inline void time_script_rounds(benchmark::State& state, script::Runtime& rt, std::string_view code,
                               int rounds, const char* counter = "ns_per_round") {
  script::Value list = rt.read(code);
  rt.bind_global(list);
  for (auto _ : state) {
    script::Value v = rt.do_list(list);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * rounds);
  state.counters[counter] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rounds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace maskfmt::bench

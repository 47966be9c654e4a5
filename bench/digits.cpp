// split_float_into with 15 figures against bare std::to_chars (scientific, precision 14) on the
// same million seeded doubles. The splitter should cost at most 1.5 times the bare conversion.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "values/digits.h"

namespace {

constexpr std::size_t sample_count = 1'000'000;

// Doubles as formatting sees them: full-precision fractions, short decimals and integers, both
// signs, magnitudes from 1e-8 to 1e17.
const std::vector<double>& samples() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 17);
    std::uniform_int_distribution<int> shape(0, 3);
    std::vector<double> v;
    v.reserve(sample_count);
    for (std::size_t i = 0; i < sample_count; ++i) {
      double d = mantissa(rng) * std::pow(10.0, exponent(rng));
      switch (shape(rng)) {
        case 0:
          d = std::round(d * 100.0) / 100.0;
          break;  // two decimals
        case 1:
          d = std::round(d);
          break;  // integer
        default:
          break;  // full precision
      }
      v.push_back((i & 1) ? -d : d);
    }
    return v;
  }();
  return values;
}

void BM_split_float_into(benchmark::State& state) {
  const auto& values = samples();
  maskfmt::SplitRecord r;
  for (std::string* s : {&r.sign, &r.whole, &r.frac, &r.exp_sign, &r.exp}) s->reserve(64);
  for (auto _ : state) {
    for (double d : values) {
      maskfmt::split_float_into(d, 0, 15, r);
      benchmark::DoNotOptimize(r.whole.data());
      benchmark::DoNotOptimize(r.frac.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// The scientific base that a "0.0E0" mask asks for: the value's own exponent.
void BM_split_float_into_scientific(benchmark::State& state) {
  const auto& values = samples();
  std::vector<int> exps;
  exps.reserve(values.size());
  for (double d : values) exps.push_back(maskfmt::exponent_of(d).value_or(0));
  maskfmt::SplitRecord r;
  for (std::string* s : {&r.sign, &r.whole, &r.frac, &r.exp_sign, &r.exp}) s->reserve(64);
  for (auto _ : state) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      maskfmt::split_float_into(values[i], exps[i], 15, r);
      benchmark::DoNotOptimize(r.whole.data());
      benchmark::DoNotOptimize(r.frac.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_to_chars_scientific_14(benchmark::State& state) {
  const auto& values = samples();
  char buf[40];
  for (auto _ : state) {
    for (double d : values) {
      const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
      benchmark::DoNotOptimize(res.ptr);
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

BENCHMARK(BM_to_chars_scientific_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_float_into)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_float_into_scientific)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The column API on 10^6 values through "# ##0.00" in de: doubles (magnitudes 0.001 to 1e9, both
// signs) and decimal texts of 30 significant digits (20 before the point, 10 after), one
// format_column / format_decimal_column call per iteration. scripts/bench-python reports the
// time per value beside the Python package's and its peers'.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "maskfmt/column.h"

namespace {

constexpr std::size_t rows = 1'000'000;

const std::vector<double>& doubles() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> exponent(-3.0, 9.0);
    std::vector<double> v;
    v.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      const double d = std::pow(10.0, exponent(rng));
      v.push_back((rng() & 1) ? -d : d);
    }
    return v;
  }();
  return values;
}

// "-12345678901234567890.1234567890": 30 random digits, the first nonzero.
struct DecimalTexts {
  std::string data;
  std::vector<std::int64_t> offsets{0};
};
const DecimalTexts& decimal_texts() {
  static const DecimalTexts texts = [] {
    std::mt19937_64 rng(25);
    DecimalTexts t;
    t.data.reserve(rows * 32);
    t.offsets.reserve(rows + 1);
    for (std::size_t i = 0; i < rows; ++i) {
      if (rng() & 1) t.data += '-';
      t.data += static_cast<char>('1' + rng() % 9);
      for (int d = 1; d < 30; ++d) {
        if (d == 20) t.data += '.';
        t.data += static_cast<char>('0' + rng() % 10);
      }
      t.offsets.push_back(static_cast<std::int64_t>(t.data.size()));
    }
    return t;
  }();
  return texts;
}

void BM_column_doubles(benchmark::State& state) {
  const auto mask = maskfmt::Mask::compile("# ##0.00");
  const auto de = maskfmt::Locale::get("de");
  const auto& v = doubles();
  for (auto _ : state) {
    maskfmt::TextColumn c = maskfmt::format_column(v, mask, de);
    benchmark::DoNotOptimize(c.data.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

void BM_column_decimal30(benchmark::State& state) {
  const auto mask = maskfmt::Mask::compile("# ##0.00");
  const auto de = maskfmt::Locale::get("de");
  const DecimalTexts& t = decimal_texts();
  const maskfmt::TextColumnView view{t.data, t.offsets, nullptr};
  for (auto _ : state) {
    maskfmt::TextColumn c = maskfmt::format_decimal_column(view, mask, de);
    benchmark::DoNotOptimize(c.data.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

}  // namespace

BENCHMARK(BM_column_doubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_column_decimal30)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

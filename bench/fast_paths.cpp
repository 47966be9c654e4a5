// The per-value formatting paths beside their peers, in one run: the mask "# ##0.00" by band of
// magnitude beside std::to_chars fixed 2 on the same values, masks of other shapes beside the
// bare "# ##0.00", and a round robin over many locale names beside the same Locale objects.
// bench/fast_paths.py prints the ratios.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "locale/pack.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace {

constexpr std::size_t sample_count = 100'000;

// Seeded values of both signs with magnitudes spread evenly over [10^lo, 10^hi).
std::vector<double> band(int lo, int hi) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(20261213 + lo * 1000 + hi));
  std::uniform_real_distribution<double> exponent(lo, hi);
  std::vector<double> v;
  v.reserve(sample_count);
  for (std::size_t i = 0; i < sample_count; ++i) {
    const double d = std::pow(10.0, exponent(rng));
    v.push_back((i & 1) ? -d : d);
  }
  return v;
}

// Values in [-10^7, 10^7], the common case of money-like amounts.
std::vector<double> common() {
  std::mt19937_64 rng(20261213);
  std::uniform_real_distribution<double> d(-1e7, 1e7);
  std::vector<double> v;
  v.reserve(sample_count);
  for (std::size_t i = 0; i < sample_count; ++i) v.push_back(d(rng));
  return v;
}

void run_mask(benchmark::State& state, const std::vector<double>& values, const char* mask_text,
              const maskfmt::Locale& locale) {
  const maskfmt::Mask mask = maskfmt::Mask::compile(mask_text);
  std::string out;
  out.reserve(512);
  for (auto _ : state) {
    for (double d : values) {
      out.clear();
      mask.format_to(out, maskfmt::Number(d), locale);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void run_to_chars(benchmark::State& state, const std::vector<double>& values) {
  char buf[400];
  for (auto _ : state) {
    for (double d : values) {
      const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 2);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

struct Band {
  const char* name;
  int lo, hi;
};
constexpr Band bands[] = {{"1e-5..1e7", -5, 7},
                          {"1e7..1e13", 7, 13},
                          {"1e13..1e31", 13, 31},
                          {"1e31..1e100", 31, 100},
                          {"1e100..1e300", 100, 300}};

// Masks of other shapes, each against the bare mask on the same values.
struct Shape {
  const char* name;
  const char* mask;
};
constexpr Shape shapes[] = {
    {"bare", "# ##0.00"},           {"quoted_literal", "'Total: '# ##0.00' net'"},
    {"currency_run", "$$# ##0.00"}, {"optional_fraction", "# ##0.00######"},
    {"sign_place", "+# ##0.00"},    {"percent", "# ##0.00%"},
};

// Names of locales for the round robin: the pack's first ones when it is installed, else the
// built-in keys.
std::vector<std::string> locale_names(std::size_t count) {
  std::vector<std::string> names;
  if (const maskfmt::LocalePack* pack = maskfmt::LocalePack::instance()) {
    for (std::string_view tag : pack->tags()) {
      if (names.size() == count) break;
      try {
        (void)maskfmt::Locale::get(tag);
        names.emplace_back(tag);
      } catch (const maskfmt::Error&) {
      }
    }
  }
  if (names.empty()) {
    for (std::string_view key : maskfmt::Locale::available()) names.emplace_back(key);
  }
  return names;
}

// A row's name from its parts (appended one by one: g++ 12 warns wrongly on chains of +).
std::string row(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view p : parts) name.append(p);
  return name;
}

// "# ##0.00" over the values, the locale taken in turn from a list of names or of Locale
// objects.
template <class LocaleRef>
void round_robin(benchmark::State& s, const std::vector<double>& values,
                 const std::vector<LocaleRef>& locales) {
  const maskfmt::Mask mask = maskfmt::Mask::compile("# ##0.00");
  std::string out;
  out.reserve(256);
  std::size_t k = 0;
  for (auto _ : s) {
    for (double d : values) {
      out.clear();
      mask.format_to(out, maskfmt::Number(d), locales[k]);
      if (++k == locales.size()) k = 0;
      benchmark::DoNotOptimize(out.data());
    }
  }
  s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations() * values.size()));
}

void register_all() {
  static const std::vector<double> common_values = common();
  static const maskfmt::Locale en = maskfmt::Locale::get("en");
  benchmark::RegisterBenchmark("common/mask_locale", [](benchmark::State& s) {
    run_mask(s, common_values, "# ##0.00", en);
  });
  benchmark::RegisterBenchmark("common/to_chars",
                               [](benchmark::State& s) { run_to_chars(s, common_values); });

  for (const Band& b : bands) {
    auto values = std::make_shared<std::vector<double>>(band(b.lo, b.hi));
    benchmark::RegisterBenchmark(
        row({"band/", b.name, "/mask_locale"}).c_str(),
        [values](benchmark::State& s) { run_mask(s, *values, "# ##0.00", en); });
    benchmark::RegisterBenchmark(row({"band/", b.name, "/to_chars"}).c_str(),
                                 [values](benchmark::State& s) { run_to_chars(s, *values); });
  }

  for (const Shape& sh : shapes) {
    const char* mask = sh.mask;
    benchmark::RegisterBenchmark(row({"shape/", sh.name}).c_str(), [mask](benchmark::State& s) {
      run_mask(s, common_values, mask, en);
    });
  }

  for (std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{100}}) {
    auto names = std::make_shared<std::vector<std::string>>(locale_names(count));
    auto objects = std::make_shared<std::vector<maskfmt::Locale>>();
    for (const std::string& n : *names) objects->push_back(maskfmt::Locale::get(n));
    const std::string suffix = row({"/", std::to_string(count)});
    benchmark::RegisterBenchmark(
        row({"names/by_name", suffix}).c_str(),
        [names](benchmark::State& s) { round_robin(s, common_values, *names); });
    benchmark::RegisterBenchmark(
        row({"names/by_object", suffix}).c_str(),
        [objects](benchmark::State& s) { round_robin(s, common_values, *objects); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

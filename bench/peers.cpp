// maskfmt side by side with ICU's number formatter, {fmt} and bare std::to_chars, on the same
// 100 000 seeded values in one run, so that the ratios between rows mean something on any
// machine; and maskfmt's parsing beside ICU's parsers on the texts of those values. scripts/bench
// builds this in Release and prints the ratio table.
//
// Benchmark names are "<case>/<implementation>/<locale>"; one iteration formats the whole
// sample. Every row writes into a reused output string where its API allows it (Mask::format_to,
// ICU's ByteSink, fmt::format_to), and the rows named "format" and "fmt_format" return a new
// string per value as their plain API does. The "mask" rows name their locale by its key on
// every call; the "mask_locale" rows pass a maskfmt::Locale resolved once.
//
//   bench_peers --compare    checks that maskfmt and ICU write the same text for every sample
//                            and prints the first differences, instead of timing
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unicode/bytestream.h>
#include <unicode/curramt.h>
#include <unicode/decimfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unum.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "maskfmt/fmt.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"

namespace {

constexpr std::size_t sample_count = 100'000;

// ---------------------------------------------------------------------------------------------
// Samples

// Doubles with magnitudes from 0.001 to 1e9 (the decimal exponent uniform, so every magnitude
// is as common as the next), both signs, full-precision mantissas.
const std::vector<double>& doubles() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> exponent(-3.0, 9.0);
    std::vector<double> v;
    v.reserve(sample_count);
    for (std::size_t i = 0; i < sample_count; ++i) {
      const double d = std::pow(10.0, exponent(rng));
      v.push_back((rng() & 1) ? -d : d);
    }
    return v;
  }();
  return values;
}

// The same doubles rounded to 0.00001, as exact EUR amounts.
const std::vector<maskfmt::Number>& euro_amounts() {
  static const std::vector<maskfmt::Number> values = [] {
    std::vector<maskfmt::Number> v;
    v.reserve(sample_count);
    for (double d : doubles()) {
      v.emplace_back(maskfmt::Money::from_units(std::llround(d * 1e5), "EUR"));
    }
    return v;
  }();
  return values;
}

// The EUR amounts as doubles, which is how ICU is fed (its most favourable input).
const std::vector<double>& euro_doubles() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    v.reserve(sample_count);
    for (const maskfmt::Number& n : euro_amounts()) v.push_back(maskfmt::to_float(n));
    return v;
  }();
  return values;
}

// 32-bit integers with 1 to 10 digits, both signs.
const std::vector<std::int32_t>& integers() {
  static const std::vector<std::int32_t> values = [] {
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> exponent(0.0, 9.3);
    std::vector<std::int32_t> v;
    v.reserve(sample_count);
    for (std::size_t i = 0; i < sample_count; ++i) {
      const auto n = static_cast<std::int32_t>(std::pow(10.0, exponent(rng)));
      v.push_back((rng() & 1) ? -n : n);
    }
    return v;
  }();
  return values;
}

// 64-bit integers with 1 to 19 digits, both signs.
const std::vector<std::int64_t>& integers64() {
  static const std::vector<std::int64_t> values = [] {
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> exponent(0.0, 18.9);
    std::vector<std::int64_t> v;
    v.reserve(sample_count);
    for (std::size_t i = 0; i < sample_count; ++i) {
      const auto n = static_cast<std::int64_t>(std::pow(10.0, exponent(rng)));
      v.push_back((rng() & 1) ? -n : n);
    }
    return v;
  }();
  return values;
}

// ---------------------------------------------------------------------------------------------
// Peers

// A std::locale that groups by three with the given separators, so that {fmt}'s "L" needs no
// system locale.
struct Punct : std::numpunct<char> {
  Punct(char group, char decimal) : group_(group), decimal_(decimal) {}
  char do_thousands_sep() const override { return group_; }
  char do_decimal_point() const override { return decimal_; }
  std::string do_grouping() const override { return "\3"; }
  char group_, decimal_;
};

const std::locale& std_locale(std::string_view key) {
  static const std::locale en(std::locale::classic(), new Punct(',', '.'));
  static const std::locale de(std::locale::classic(), new Punct('.', ','));
  return key == "de" ? de : en;
}

icu::number::LocalizedNumberFormatter icu_formatter(const char16_t* skeleton, const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto f = icu::number::NumberFormatter::forSkeleton(skeleton, status).locale(locale);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "ICU skeleton rejected: %s\n", u_errorName(status));
    std::exit(2);
  }
  return f;
}

// Appends ICU's result for a double (or an int64) to out as UTF-8.
template <typename T>
void icu_format_to(std::string& out, const icu::number::LocalizedNumberFormatter& f, T value) {
  UErrorCode status = U_ZERO_ERROR;
  icu::number::FormattedNumber result;
  if constexpr (std::is_integral_v<T>) {
    result = f.formatInt(value, status);
  } else {
    result = f.formatDouble(value, status);
  }
  icu::StringByteSink<std::string> sink(&out);
  result.toTempString(status).toUTF8(sink);
}

// ---------------------------------------------------------------------------------------------
// The cases: one maskfmt mask against the ICU skeleton that writes the same text.

struct Case {
  const char* name;
  const char* mask;
  const char16_t* skeleton;
  enum Input { fixed_doubles, euro, ints, ints64 } input;
  std::vector<const char*> locales;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"fixed2", "# ##0.00", u".00 group-auto sign-negative", Case::fixed_doubles, {"en", "de"}},
      // The same in a locale of the CLDR locale pack, against the built-in de above.
      {"fixed2_pack", "# ##0.00", u".00 group-auto sign-negative", Case::fixed_doubles, {"de-CH"}},
      {"money_std",
       "$$# ##0.00",
       u"currency/EUR .00 group-auto sign-negative",
       Case::euro,
       {"en", "de"}},
      {"money_name",
       "# ##0.00 $$$$",
       u"currency/EUR unit-width-full-name .00 group-auto sign-negative",
       Case::euro,
       {"ru"}},
      {"sci", "0.##############E0", u"scientific @##############", Case::fixed_doubles, {"en"}},
      {"int_dec", "# ##0.###", u"group-auto", Case::ints, {"en"}},
      {"int64_dec", "# ##0.###", u"group-auto", Case::ints64, {"en"}},
  };
  return all;
}

// Runs body(i) for every sample index, as many iterations as the library asks for.
template <typename Body>
void each_sample(benchmark::State& state, Body body) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < sample_count; ++i) body(i);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sample_count));
}

maskfmt::Number number_at(const Case& c, std::size_t i) {
  switch (c.input) {
    case Case::fixed_doubles:
      return maskfmt::Number(doubles()[i]);
    case Case::euro:
      return euro_amounts()[i];
    case Case::ints:
      return maskfmt::Number(integers()[i]);
    case Case::ints64:
      return maskfmt::Number(integers64()[i]);
  }
  return {};
}

void icu_at(std::string& out, const Case& c, const icu::number::LocalizedNumberFormatter& f,
            std::size_t i) {
  switch (c.input) {
    case Case::fixed_doubles:
      icu_format_to(out, f, doubles()[i]);
      return;
    case Case::euro:
      icu_format_to(out, f, euro_doubles()[i]);
      return;
    case Case::ints:
      icu_format_to(out, f, static_cast<std::int64_t>(integers()[i]));
      return;
    case Case::ints64:
      icu_format_to(out, f, integers64()[i]);
      return;
  }
}

void register_case(const Case& c) {
  for (const char* locale : c.locales) {
    const std::string suffix = std::string("/") + locale;
    benchmark::RegisterBenchmark((std::string(c.name) + "/mask" + suffix).c_str(),
                                 [&c, locale](benchmark::State& state) {
                                   const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
                                   std::string out;
                                   out.reserve(256);
                                   each_sample(state, [&](std::size_t i) {
                                     out.clear();
                                     mask.format_to(out, number_at(c, i), locale);
                                     benchmark::DoNotOptimize(out.data());
                                   });
                                 });
    benchmark::RegisterBenchmark((std::string(c.name) + "/mask_locale" + suffix).c_str(),
                                 [&c, locale](benchmark::State& state) {
                                   const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
                                   const maskfmt::Locale loc = maskfmt::Locale::get(locale);
                                   std::string out;
                                   out.reserve(256);
                                   each_sample(state, [&](std::size_t i) {
                                     out.clear();
                                     mask.format_to(out, number_at(c, i), loc);
                                     benchmark::DoNotOptimize(out.data());
                                   });
                                 });
    benchmark::RegisterBenchmark(
        (std::string(c.name) + "/format" + suffix).c_str(), [&c, locale](benchmark::State& state) {
          each_sample(state, [&](std::size_t i) {
            std::string s = maskfmt::format(number_at(c, i), c.mask, locale);
            benchmark::DoNotOptimize(s.data());
          });
        });
    benchmark::RegisterBenchmark((std::string(c.name) + "/icu" + suffix).c_str(),
                                 [&c, locale](benchmark::State& state) {
                                   const auto f = icu_formatter(c.skeleton, locale);
                                   std::string out;
                                   out.reserve(256);
                                   each_sample(state, [&](std::size_t i) {
                                     out.clear();
                                     icu_at(out, c, f, i);
                                     benchmark::DoNotOptimize(out.data());
                                   });
                                 });
  }
}

// {fmt} with a grouping locale and std::to_chars, for the fixed and integer cases.
void register_others() {
  for (const char* locale : {"en", "de"}) {
    const std::string suffix = std::string("/") + locale;
    benchmark::RegisterBenchmark(("fixed2/fmt_format" + suffix).c_str(),
                                 [locale](benchmark::State& state) {
                                   const std::locale& loc = std_locale(locale);
                                   each_sample(state, [&](std::size_t i) {
                                     std::string s = fmt::format(loc, "{:.2Lf}", doubles()[i]);
                                     benchmark::DoNotOptimize(s.data());
                                   });
                                 });
    benchmark::RegisterBenchmark(
        ("fixed2/fmt_format_to" + suffix).c_str(), [locale](benchmark::State& state) {
          const std::locale& loc = std_locale(locale);
          std::string out;
          out.reserve(256);
          each_sample(state, [&](std::size_t i) {
            out.clear();
            fmt::format_to(std::back_inserter(out), loc, "{:.2Lf}", doubles()[i]);
            benchmark::DoNotOptimize(out.data());
          });
        });
  }
  benchmark::RegisterBenchmark("fixed2/to_chars", [](benchmark::State& state) {
    char buf[64];
    each_sample(state, [&](std::size_t i) {
      const auto r =
          std::to_chars(buf, buf + sizeof buf, doubles()[i], std::chars_format::fixed, 2);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::DoNotOptimize(buf);
    });
  });
  benchmark::RegisterBenchmark("int_dec/fmt_format/en", [](benchmark::State& state) {
    const std::locale& loc = std_locale("en");
    each_sample(state, [&](std::size_t i) {
      std::string s = fmt::format(loc, "{:L}", integers()[i]);
      benchmark::DoNotOptimize(s.data());
    });
  });
  benchmark::RegisterBenchmark("int_dec/fmt_format_to/en", [](benchmark::State& state) {
    const std::locale& loc = std_locale("en");
    std::string out;
    out.reserve(256);
    each_sample(state, [&](std::size_t i) {
      out.clear();
      fmt::format_to(std::back_inserter(out), loc, "{:L}", integers()[i]);
      benchmark::DoNotOptimize(out.data());
    });
  });
  benchmark::RegisterBenchmark("int64_dec/fmt_format/en", [](benchmark::State& state) {
    const std::locale& loc = std_locale("en");
    each_sample(state, [&](std::size_t i) {
      std::string s = fmt::format(loc, "{:L}", integers64()[i]);
      benchmark::DoNotOptimize(s.data());
    });
  });
  benchmark::RegisterBenchmark("int64_dec/fmt_format_to/en", [](benchmark::State& state) {
    const std::locale& loc = std_locale("en");
    std::string out;
    out.reserve(256);
    each_sample(state, [&](std::size_t i) {
      out.clear();
      fmt::format_to(std::back_inserter(out), loc, "{:L}", integers64()[i]);
      benchmark::DoNotOptimize(out.data());
    });
  });
  // The named format of a Locale object, found by name on every call.
  benchmark::RegisterBenchmark("int64_dec/locale_format/en", [](benchmark::State& state) {
    const maskfmt::Locale en = maskfmt::Locale::get("en");
    each_sample(state, [&](std::size_t i) {
      std::string s = en.format(maskfmt::Number(integers64()[i]), "dec");
      benchmark::DoNotOptimize(s.data());
    });
  });
  // The calls a user writes first: a named format of a locale given by name, a Number through
  // {fmt} with a mask as spec, and a masked value (value, mask and locale object) through {fmt}.
  benchmark::RegisterBenchmark("money_std/format_name/de", [](benchmark::State& state) {
    each_sample(state, [&](std::size_t i) {
      std::string s = maskfmt::format(euro_amounts()[i], "std", "de");
      benchmark::DoNotOptimize(s.data());
    });
  });
  benchmark::RegisterBenchmark("fixed2/fmt_spec/en", [](benchmark::State& state) {
    each_sample(state, [&](std::size_t i) {
      std::string s = fmt::format("{:# ##0.00}", maskfmt::Number(doubles()[i]));
      benchmark::DoNotOptimize(s.data());
    });
  });
  benchmark::RegisterBenchmark("fixed2/fmt_masked/de", [](benchmark::State& state) {
    const maskfmt::Locale de = maskfmt::Locale::get("de");
    each_sample(state, [&](std::size_t i) {
      std::string s = fmt::format("{}", maskfmt::masked(doubles()[i], "# ##0.00", de));
      benchmark::DoNotOptimize(s.data());
    });
  });
#if __has_include("maskfmt/version.h")
  // Fill, alignment and width around the mask.
  benchmark::RegisterBenchmark("fixed2/fmt_spec_width/en", [](benchmark::State& state) {
    each_sample(state, [&](std::size_t i) {
      std::string s = fmt::format("{:>16:# ##0.00}", maskfmt::Number(doubles()[i]));
      benchmark::DoNotOptimize(s.data());
    });
  });
#endif
  // The named format itself, looked up in the current locale on every call.
  benchmark::RegisterBenchmark("int_dec/format_named/en", [](benchmark::State& state) {
    each_sample(state, [&](std::size_t i) {
      std::string s = maskfmt::format(maskfmt::Number(integers()[i]), "dec", "en");
      benchmark::DoNotOptimize(s.data());
    });
  });
}

// ---------------------------------------------------------------------------------------------
// Parsing: the texts of the fixed2 and money_std cases read back. maskfmt reads the texts its
// mask writes; ICU reads, as UTF-16 prepared beforehand (its own string form), the texts of the
// same values: for fixed2 the very same texts, for money_std the texts its currency formatter
// writes (it cannot read the mask's layout "€-1.234,50").

struct ParseTexts {
  std::vector<std::string> ours;
  std::vector<icu::UnicodeString> theirs;
};

const ParseTexts& parse_texts(const Case& c, const char* locale) {
  static std::map<std::string, ParseTexts> made;
  ParseTexts& t = made[std::string(c.name) + "/" + locale];
  if (!t.ours.empty()) return t;
  const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
  const auto f = icu_formatter(c.skeleton, locale);
  for (std::size_t i = 0; i < sample_count; ++i) {
    t.ours.push_back(mask.format(number_at(c, i), locale));
    if (c.input == Case::euro) {
      std::string icu_text;
      icu_at(icu_text, c, f, i);
      t.theirs.push_back(icu::UnicodeString::fromUTF8(icu_text));
    } else {
      t.theirs.push_back(icu::UnicodeString::fromUTF8(t.ours.back()));
    }
  }
  return t;
}

std::unique_ptr<icu::NumberFormat> icu_parser(const Case& c, const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> f(
      c.input == Case::euro ? icu::NumberFormat::createCurrencyInstance(icu::Locale(locale), status)
                            : icu::NumberFormat::createInstance(icu::Locale(locale), status));
  if (c.input == Case::euro) f->setCurrency(u"EUR", status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "ICU parser: %s\n", u_errorName(status));
    std::exit(2);
  }
  return f;
}

// ICU's value of a text, NaN when it cannot read it.
double icu_parse(const icu::NumberFormat& f, const icu::UnicodeString& text, bool currency) {
  icu::ParsePosition pos(0);
  if (currency) {
    std::unique_ptr<icu::CurrencyAmount> amount(f.parseCurrency(text, pos));
    UErrorCode status = U_ZERO_ERROR;
    return amount ? amount->getNumber().getDouble(status) : NAN;
  }
  icu::Formattable result;
  f.parse(text, result, pos);
  UErrorCode status = U_ZERO_ERROR;
  return pos.getErrorIndex() < 0 ? result.getDouble(status) : NAN;
}

const Case& case_named(const char* name) {
  for (const Case& c : cases()) {
    if (std::strcmp(c.name, name) == 0) return c;
  }
  std::abort();
}

void register_parsing() {
  for (const char* name : {"fixed2", "money_std"}) {
    const Case& c = case_named(name);
    const bool currency = c.input == Case::euro;
    for (const char* locale : c.locales) {
      const std::string suffix = std::string("/") + locale;
      benchmark::RegisterBenchmark(("parse_" + std::string(name) + "/mask" + suffix).c_str(),
                                   [&c, locale](benchmark::State& state) {
                                     const ParseTexts& t = parse_texts(c, locale);
                                     const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
                                     each_sample(state, [&](std::size_t i) {
                                       const maskfmt::Number n = mask.parse(t.ours[i], locale);
                                       benchmark::DoNotOptimize(&n);
                                     });
                                   });
      benchmark::RegisterBenchmark(
          ("parse_" + std::string(name) + "/icu" + suffix).c_str(),
          [&c, locale, currency](benchmark::State& state) {
            const ParseTexts& t = parse_texts(c, locale);
            const std::unique_ptr<icu::NumberFormat> f = icu_parser(c, locale);
            each_sample(state, [&](std::size_t i) {
              benchmark::DoNotOptimize(icu_parse(*f, t.theirs[i], currency));
            });
          });
      if (currency) continue;
      // The C API's decimal parser, which returns the digits as text.
      benchmark::RegisterBenchmark(
          ("parse_" + std::string(name) + "/icu_unum" + suffix).c_str(),
          [&c, locale](benchmark::State& state) {
            const ParseTexts& t = parse_texts(c, locale);
            UErrorCode status = U_ZERO_ERROR;
            UNumberFormat* f = unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status);
            char digits[64];
            each_sample(state, [&](std::size_t i) {
              UErrorCode s = U_ZERO_ERROR;
              benchmark::DoNotOptimize(unum_parseDecimal(f, t.theirs[i].getBuffer(),
                                                         t.theirs[i].length(), nullptr, digits,
                                                         sizeof digits, &s));
            });
            unum_close(f);
          });
    }
  }
}

// maskfmt and ICU read the same values back; returns the number of cases that differ.
int compare_parsing() {
  int failing = 0;
  for (const char* name : {"fixed2", "money_std"}) {
    const Case& c = case_named(name);
    for (const char* locale : c.locales) {
      const ParseTexts& t = parse_texts(c, locale);
      const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
      const std::unique_ptr<icu::NumberFormat> f = icu_parser(c, locale);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < sample_count; ++i) {
        const double ours = maskfmt::to_float(mask.parse(t.ours[i], locale));
        const double theirs = icu_parse(*f, t.theirs[i], c.input == Case::euro);
        if (ours != theirs && ++differ <= 5) {
          std::printf("  parse %-10s %-3s \"%s\" maskfmt %.17g ICU %.17g\n", name, locale,
                      t.ours[i].c_str(), ours, theirs);
        }
      }
      std::printf("parse %-10s %-3s %zu of %zu differ\n", name, locale, differ, sample_count);
      if (differ != 0) ++failing;
    }
  }
  return failing;
}

// ---------------------------------------------------------------------------------------------
// --compare: the rows measure the same work only if they write the same text.

// Returns the number of cases whose texts differ anywhere.
int compare_outputs() {
  int failing_cases = 0;
  for (const Case& c : cases()) {
    for (const char* locale : c.locales) {
      const maskfmt::Mask mask = maskfmt::Mask::compile(c.mask);
      const auto f = icu_formatter(c.skeleton, locale);
      std::size_t differ = 0;
      std::string ours, theirs;
      for (std::size_t i = 0; i < sample_count; ++i) {
        ours.clear();
        theirs.clear();
        mask.format_to(ours, number_at(c, i), locale);
        icu_at(theirs, c, f, i);
        if (ours != theirs && ++differ <= 5) {
          std::printf("  %-10s %-3s %-28s maskfmt \"%s\"  ICU \"%s\"\n", c.name, locale,
                      maskfmt::number_text(number_at(c, i)).c_str(), ours.c_str(), theirs.c_str());
        }
      }
      std::printf("%-10s %-3s %-22s %zu of %zu differ\n", c.name, locale, c.mask, differ,
                  sample_count);
      if (differ != 0) ++failing_cases;
    }
  }
  // {fmt} and the "# ##0.00" mask in en, the int64 sample through "dec".
  {
    const maskfmt::Mask dec = maskfmt::Mask::compile("# ##0.###");
    const maskfmt::Locale en = maskfmt::Locale::get("en");
    std::size_t differ = 0;
    std::string ours;
    for (const std::int64_t v : integers64()) {
      ours.clear();
      dec.format_to(ours, maskfmt::Number(v), en);
      const std::string theirs = fmt::format(std_locale("en"), "{:L}", v);
      if (ours != theirs && ++differ <= 5) {
        std::printf("  fmt        en  %-28lld maskfmt \"%s\"  fmt \"%s\"\n",
                    static_cast<long long>(v), ours.c_str(), theirs.c_str());
      }
    }
    std::printf("%-10s %-3s %-22s %zu of %zu differ\n", "int64/fmt", "en", "# ##0.###", differ,
                sample_count);
  }
  const maskfmt::Mask mask = maskfmt::Mask::compile("# ##0.00");
  std::size_t differ = 0;
  std::string ours;
  for (double d : doubles()) {
    ours.clear();
    mask.format_to(ours, maskfmt::Number(d), "en");
    const std::string theirs = fmt::format(std_locale("en"), "{:.2Lf}", d);
    if (ours != theirs && ++differ <= 5) {
      std::printf("  fmt        en  %-28.17g maskfmt \"%s\"  fmt \"%s\"\n", d, ours.c_str(),
                  theirs.c_str());
    }
  }
  std::printf("%-10s %-3s %-22s %zu of %zu differ\n", "fixed2/fmt", "en", "# ##0.00", differ,
              sample_count);
  return failing_cases;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compare") == 0) {
      const int failing = compare_outputs() + compare_parsing();
      return failing == 0 ? 0 : 1;
    }
  }
  // Build the samples before timing starts.
  doubles();
  euro_doubles();
  integers();
  integers64();
  for (const Case& c : cases()) register_case(c);
  register_others();
  register_parsing();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

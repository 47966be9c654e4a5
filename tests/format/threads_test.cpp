// Many threads formatting different masks in different locales at once, by name and through
// Locale objects, starting with a cold registry of locales (this program runs nothing else
// first), must give exactly the results of one thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "maskfmt/format.h"
#include "maskfmt/number.h"

namespace {

using maskfmt::Number;

// One formatting job: a mask, a value and a locale name.
struct Case {
  const char* mask;
  Number value;
  const char* locale;
};

// Builds 96 jobs from 12 masks times 8 values; the locale comes round-robin from the running job
// index, so job 10 gets locales[10 % 9], "en", and the locale does not repeat in step with mask or
// value.
std::vector<Case> cases() {
  // Wraps parsed money text as a Number, so money values run through the same masks as plain
  // numbers.
  const auto eur = [](const char* t) { return Number(maskfmt::Money::parse(t)); };
  const char* masks[] = {"# ##0.00",    "0.0E0",         "$$# ##0.00", "00000.0000 $$$$",
                         "###.0##x5",   "(## ## #00 0)", "0 0",        "+000E+0+",
                         "#'__'0.0'.'", "0.5 $$$",       "0.0%o",      "<< #0.00E+0 >>"};
  const Number values[] = {Number(1234.5678),
                           Number(-0.0012345),
                           eur("EUR$12345678901234567.89012"),
                           Number(965),
                           Number(21),
                           Number(-1e12),
                           eur("-$1.005"),
                           Number(maskfmt::percent(0.03))};
  const char* locales[] = {"testing", "en", "de", "fr", "ru", "ar", "zh", "es", "quv"};
  std::vector<Case> all;
  int i = 0;
  for (const char* m : masks) {
    for (const Number& v : values) all.push_back({m, v, locales[i++ % std::size(locales)]});
  }
  return all;
}

// Turns an Error into text so that failing jobs can be compared just like jobs that succeed.
std::string run(const Case& c) {
  try {
    return maskfmt::format_number_with_mask(c.value, c.mask, c.locale);
  } catch (const maskfmt::Error& e) {
    return "error: " + e.message();
  }
}

TEST(FormatThreads, ConcurrentCallsMatchOneThread) {
  const std::vector<Case> all = cases();
  constexpr int thread_count = 8;
  constexpr int rounds = 40;
  // One result vector per thread, each written only by its own thread, so the threads share no
  // written data; they are read only after the joins.
  std::vector<std::vector<std::string>> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    // t is captured by value because the loop variable changes while the threads run; everything
    // else is shared by reference and only read.
    threads.emplace_back([&, t] {
      std::vector<std::string>& out = results[static_cast<std::size_t>(t)];
      out.resize(all.size());
      for (int r = 0; r < rounds; ++r) {
        // Each thread walks the cases from its own starting point, a third of them through
        // compiled masks and format_to, a third through Locale objects.
        for (std::size_t k = 0; k < all.size(); ++k) {
          // Offsets each thread's start by 7 cases per thread index, so thread 2 begins at case 14
          // and the threads hit different cases at the same moment.
          const std::size_t i = (k + static_cast<std::size_t>(t) * 7) % all.size();
          std::string s;
          // Adding the round makes each case change path from one round to the next, so over any
          // three consecutive rounds every case goes through all three paths.
          const std::size_t way = (i + static_cast<std::size_t>(r)) % 3;
          if (way == 0) {
            s = run(all[i]);
          } else {
            try {
              // compile may throw for a mask it refuses; the catch below records that as text the
              // same way run does.
              const maskfmt::Mask mask = maskfmt::Mask::compile(all[i].mask);
              if (way == 1) {
                mask.format_to(s, all[i].value, all[i].locale);
              } else {
                mask.format_to(s, all[i].value, maskfmt::Locale::get(all[i].locale));
              }
            } catch (const maskfmt::Error& e) {
              s = "error: " + e.message();
            }
          }
          // The first round sets this thread's own reference; any later difference turns the entry
          // into an "unstable" text that cannot equal the expected one.
          if (r == 0) {
            out[i] = s;
          } else if (out[i] != s) {
            out[i] = "unstable: " + out[i] + " / " + s;
          }
        }
      }
    });
  }
  // Joining before reading is what makes each thread's writes to results visible here.
  for (std::thread& th : threads) th.join();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The expectation is computed by this thread alone after the others have finished, which is
    // the one-thread result they must all match.
    const std::string expected = run(all[i]);
    for (int t = 0; t < thread_count; ++t) {
      EXPECT_EQ(results[static_cast<std::size_t>(t)][i], expected)
          << all[i].mask << " in " << all[i].locale;
    }
  }
}

}  // namespace

// The matcher's work on long texts, counted (alternatives tried plus bytes the digit runs
// scanned), never timed: it stays within a small multiple of the text's length where a digit
// run is tried from every position that a run of every length before it leaves.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "format/charmap.h"
#include "format/mask.h"
#include "format/parse.h"
#include "format/parse_matcher.h"
#include "locale/record.h"
#include "maskfmt/format.h"

namespace {

using namespace maskfmt::engine;

// n Arabic-Indic digits "١٠٠…" in groups of three, with the group separator U+066C.
std::string grouped_digits(int n) {
  std::string s = "\u0661";
  for (int k = 1; k < n; ++k) {
    if (k % 3 == n % 3) s += "\u066C";
    s += "\u0660";
  }
  return s;
}

struct LongText {
  const char* mask;
  const char* locale;
  std::string text;
};

TEST(ParseMatcher, WorkGrowsWithTheTextLength) {
  maskfmt::install_locale_data();
  // In ar the decimal separator U+066B starts with the byte of the digits, so the whole run is
  // tried at every length, and the grouped fraction run after it from each of those positions
  // (of every length too, where currency text follows it).
  const std::string digits = grouped_digits(3000);
  const LongText cases[] = {
      {"# ##0.00 0", "ar", digits + "\u066B\u0660\u0660\u066C\u0660"},
      {"# ##0.00 0", "ar", digits},
      {"# ##0.0 0 $$$$", "ar", digits + "\u066B\u0660\u066C\u0660 دولار أمريكي"},
      {"# ##0.0 0 $$$$", "ar", digits + "\u066B\u0660\u066C\u0660 US$"},  // no match
      {"# ##0.0 0x0", "ar", digits + "\u066B\u0660\u066C\u0660\u00D7\u0661\u0660\u2075"},
  };
  for (const LongText& c : cases) {
    const MaskAnalysis m = analyze_mask(c.mask);
    const ParseLocale& pl = parse_locale_for(charmaps_for(c.locale));
    const Program program = build_program(m, pl);
    MatchScratch scratch;
    Matcher matcher(c.text, c.text.size(), program.number, pl, scratch);
    // Whole matches until the sixteenth, where parse stops looking for a second reading.
    int matches = 0;
    const bool complete =
        matcher.run(0, [&](const std::vector<Event>&) { return ++matches == 16; });
    EXPECT_TRUE(complete) << c.mask;
    EXPECT_LE(matcher.work(), 8 * c.text.size())
        << c.mask << ": " << matcher.work() << " for " << c.text.size() << " bytes";
  }
}

}  // namespace

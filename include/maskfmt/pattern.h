// Number patterns of other tools (ICU / CLDR and spreadsheet formats: "#,##0.00",
// "#,##0.00;(#,##0.00)", "0.00E+00", "#,##,##0", "¤#,##0.00", "0.0%") converted to the nearest
// maskfmt mask, with notes on what the mask cannot express.
//
//   mask_from_pattern("#,##0.00").mask              → "# ##0.00"
//   mask_from_pattern("#,##0").mask                 → "# ##0."  (whole units; "# ##0" would
//                                                      count significant digits)
//   mask_from_pattern("#,##0.00;(#,##0.00)").mask   → "(# ##0.00)"
//   mask_from_pattern("0.00E+00").mask              → "0.00E+00"
//   mask_from_pattern("##0.##E0").mask              → "0.##E3"  (engineering)
//   mask_from_pattern("¤#,##0.00").mask             → "$$# ##0.00"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "maskfmt/export.h"

MASKFMT_API_BEGIN
namespace maskfmt {

struct PatternConversion {
  std::string mask;                // the nearest mask
  std::vector<std::string> notes;  // what the mask cannot express, and why; empty when exact
};

// Converts an ICU or spreadsheet number pattern to a mask. Sections are separated by ";": the
// first is the positive one, a second one whose text differs from the first only by "-", "("
// and ")" becomes the mask's sign places; other differences and further sections are noted.
// Throws the user Error "Pattern \"abc\" has no digit placeholder" when the pattern holds no
// "0"-"9", "#", "@" or "?".
// A pattern whose digit placeholders are in an order no mask takes ("#.##00") converts to a
// mask that Mask::compile refuses with its mask error; check the mask before using it.
PatternConversion mask_from_pattern(std::string_view pattern);

}  // namespace maskfmt
MASKFMT_API_END

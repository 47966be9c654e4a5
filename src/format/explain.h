// A mask explained part by part, for people: what each character or run of a mask does, the
// digit places, group sizes, rounding and exponent it sets, the named format it is, the traps it
// falls into, and for a refused mask the error and the character it points at. The maskfmt
// explain command prints explanation_text; the tester window shows it as the mask field's tooltip.
//
//   explanation_text(explain_mask("# ##0.00")) →
//     mask "# ##0.00"
//       "# ##0"  whole part: 4 digit places (1 required, 3 optional), 1 group separator place
//       "."      decimal separator: the fraction follows
//       "00"     fraction: 2 digit places (2 required)
//     ...
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maskfmt::engine {

struct MaskExplanation {
  // One character or run of the mask: bytes [begin, end) and what it does.
  struct Part {
    std::size_t begin = 0, end = 0;
    std::string meaning;
  };

  std::string mask;                  // the mask explained (a format name resolved)
  std::string named;                 // "named format dec of en" when the mask is one; else empty
  std::vector<Part> parts;           // in mask order, covering the whole mask
  std::vector<std::string> summary;  // mode, digit places, group sizes, rounding, exponent
  std::vector<std::string> warnings;
  std::optional<std::string> error;  // the message of a refused mask
  // Byte offset of the character the error points at (mask.size() when digits are missing at
  // the end); none when the error points at no character (an unknown format name).
  std::optional<std::size_t> error_at;
};

// Explains a text taken as a mask, whatever it holds.
MaskExplanation explain_mask(std::string_view mask);

// Explains a text as format() takes it: a word of ASCII letters is a named format of the current
// locale, explained through its mask; anything else is a mask.
// With a locale (as Locale::get names it), a named format is that locale's own.
MaskExplanation explain_format(std::string_view mask_or_name, std::string_view locale = {});

// The explanation as lines of text, each ended by "\n": the mask, the error with a caret under
// the offending character, one line per part, the summary, the named format and the warnings.
std::string explanation_text(const MaskExplanation& explanation);

// True when the text reads like an ICU or Excel number pattern rather than a mask: a ","
// between digit placeholders, "¤", "@", a ";" between sections, an "e" exponent, Excel's
// double quotes, backslash escapes or [brackets]. looks_like_pattern("#,##0.00") → true.
bool looks_like_pattern(std::string_view text);

}  // namespace maskfmt::engine

// Parsing: reading a formatted text back with the mask and locale that wrote it.
//
// The parser reuses the mask analysis and the character maps of formatting. It runs in three
// steps:
//   1. Matching. The mask is turned into a small program of tokens (literal text, sign places,
//      currency runs, the decimal separator, digit runs, ...) that mirrors, segment by segment,
//      what the merging writes. The text is matched against it by a backtracking matcher that
//      accepts a superset of the lenient texts; failures are reported at the furthest byte that
//      any path reached, with what was expected there.
//   2. Building the value from the digits, signs and currency that the match captured.
//   3. Checking. The value is formatted again through a copy of the locale's maps in which every
//      mapped character is a marker; walking that skeleton against the text checks that the
//      text is what formatting writes for the value (exactly, or with the documented
//      leniencies), and points at the first byte where it is not.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/charmap.h"
#include "format/mask.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"

namespace maskfmt::engine {

// ---------------------------------------------------------------------------------------------
// Markers: two bytes that UTF-8 never holds, 0xFF then 0x80 + k, stand for the localized text of
// a map key (k = context × 32 + key) or for the currency text of a run of size "$"
// (k = currency_marker + size - 1). Any text the marked maps copy from the mask or the locale
// (literal text, not-a-number, infinity) has each 0xFF byte doubled, so that no code point or
// byte a user writes can be taken for a marker.

inline constexpr int currency_marker = 96;  // marker index of a run of one "$"
inline constexpr int marker_count = currency_marker + 4;

// The text of marker index k (2 bytes).
std::string marker_text(int k);
// The marker index at s[i], or -1 when s[i] does not start a marker (an escaped 0xFF byte, a
// lone 0xFF or any other byte).
int marker_at(std::string_view s, std::size_t i);

// Length in bytes of a blank at s[i] for the lenient matching: the indentation characters
// (space, U+00A0, U+2000 to U+200A, U+202F, U+205F, U+3000) and tab, CR and LF; 0 for none.
int blank_length(std::string_view s, std::size_t i);

// ---------------------------------------------------------------------------------------------
// What the parser needs of a locale, built once per character maps and cached.

// A currency text of one run size and the currencies (Money indexes, 0 for none) that write it.
struct CurrencyText {
  std::string text;
  std::vector<int> codes;
};

struct ParseLocale {
  const CharMaps* maps = nullptr;  // the real maps
  CharMaps marked;                 // the same maps writing markers (see above)
  // The texts accepted for each key in each context, the map's own text first; then the
  // lenient forms (ASCII digits, "-" and U+2212 for a minus, the symbols without bidi marks).
  std::array<std::array<std::vector<std::string>, map_key_count>, 3> accepted;
  // Whether the group separator of a context is a blank (fr, ru): then any blank stands for it.
  std::array<bool, 3> blank_group{};
  // Whether the digits of a context are the ASCII digits.
  std::array<bool, 3> ascii_digits{};
  // Where a context's own ten digits are texts of one length that differ only in their last
  // byte (as the digits of the numbering systems do): that length, and the digit each last
  // byte ends (-1 for none), so that a digit is found with one lookup. 0 for other digits.
  std::array<int, 3> digit_size{};
  std::array<std::array<std::int8_t, 256>, 3> digit_of_last{};
  // Currency texts by run size 1 to 4, sorted by their bytes; first[size][b] is the first text
  // whose first byte is b (texts with b run up to first[size][b + 1]).
  std::array<std::vector<CurrencyText>, 4> currency;
  std::array<std::array<std::uint32_t, 257>, 4> first{};
  int default_currency = 0;  // Money index of the locale's currency
  std::string default_code;  // its ISO code as the maps name it
};

// The parse data of a locale's maps (thread-safe; built on first use and kept).
const ParseLocale& parse_locale_for(const CharMaps& maps);

// The text a currency writes for a run of size 1 to 3 (4: the general form) in a locale.
std::string_view currency_text(const ParseLocale& pl, int size, std::string_view code);
// The name form a run of four "$" writes for a currency in a plural category (none: the
// general form).
std::string_view currency_name_text(const ParseLocale& pl, std::string_view code,
                                    std::optional<Plural> category);
// Every name form a run of four "$" may write for a currency (plural forms and name).
std::vector<std::string_view> currency_name_forms(const ParseLocale& pl, std::string_view code);

// How a key's text is named in messages: "the group separator '.'", "a digit".
std::string describe_key(const ParseLocale& pl, int context, int key);
// Text quoted for a message, invisible characters as U+XXXX: 'US dollars', U+202F.
std::string quote_text(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The token program of a mask in a locale.

enum class Op : std::uint8_t {
  lit,         // literal text of the mask
  symbol,      // a key's text that always shows: "%", "‰", "E", "×", the "10" after "×"
  sign,        // "+": the plus or minus sign
  minus,       // "-", or the minus written before digits without sign place: minus or nothing
  bracket,     // "(" or ")": the bracket for a negative value, or nothing
  decimal,     // ".": the decimal separator, or nothing
  currency,    // a run of "$"
  run,         // digits with group separators (and the decimal separator in significant mode)
  special,     // the locale's text for not-a-number or infinity
  plain_sign,  // the ASCII sign an infinity gets where the mask has no sign place
};

struct Token {
  Op op = Op::lit;
  Scope scope = Scope::whole;  // the number a run or a sign belongs to
  Context ctx = Context::none;
  int key = 0;          // symbol and bracket: the map key
  int size = 0;         // currency: the run length, 1 to 4
  bool groups = false;  // run: group separators may appear (the range has spaces)
  bool point = false;   // run: the decimal separator may appear (significant mode)
  // run: what follows may start with a character of the run, so every shorter run is tried
  // too; else only the longest run can be followed.
  bool all_lengths = false;
  std::string text;  // lit: the text
};

struct Program {
  std::vector<Token> number;   // the text of a number
  std::vector<Token> special;  // the text of not-a-number or infinity
  // A literal right after a digit run can start with a character of that run: several splits
  // of the text may match, and the parser looks for a second value to report the ambiguity.
  bool risky = false;
};

Program build_program(const MaskAnalysis& mask, const ParseLocale& pl);

// The exact text format writes for a value, read in one pass without backtracking and confirmed
// by formatting the value again; the general matcher would read the same value from it.
// Nothing when the text is not such a text (or the mask needs backtracking).
std::optional<Number> fast_parse(std::string_view text, const MaskAnalysis& mask,
                                 const ParseLocale& pl, const Program& program);

// Parses text with an analysed mask in a locale; throws ParseError for a text that the mask
// does not write (or that it writes for several values), and the mask's own error for a mask
// that cannot format numbers when the text is not a special value.
Number parse_with(std::string_view text, const MaskAnalysis& mask, const ParseLocale& pl,
                  const Program& program, const ParseOptions& options);

// The value of a text through an analysed mask in the locale of the given maps (the program is
// built, or taken from this thread's cache).
Number parse_number_with_mask(std::string_view text,
                              const std::shared_ptr<const MaskAnalysis>& mask, const CharMaps& maps,
                              const ParseOptions& options);

// ---------------------------------------------------------------------------------------------
// Checking a value against the text (the third step).

// Where the check stopped: the byte offset in the text and what was expected there; ok when
// the text is what formatting writes for the value.
struct CheckResult {
  bool ok = true;
  std::size_t offset = 0;
  std::vector<std::string> expected;
};

// Formats value through the mask with the marked maps and walks the skeleton against
// text[begin, end) (the text without its surrounding blanks in lenient mode). code is the ISO
// code whose currency texts the value shows.
CheckResult check_text(std::string_view text, std::size_t begin, std::size_t end,
                       const Number& value, std::string_view code, const MaskAnalysis& mask,
                       const ParseLocale& pl, bool strict);

}  // namespace maskfmt::engine

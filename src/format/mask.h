// Mask analysis: one left-to-right pass over a mask that records where the three digit scopes
// (whole part, fraction, exponent) lie, which figures each holds, and which markers the mask
// has (sign places, currency, percent or permille, decimal separator, exponent marker). The
// result is a compact record that the driver applies to any number of values.
//
// Positions are byte offsets into the UTF-8 mask; every character the pass treats specially is
// ASCII or a whole UTF-8 sequence, so the segments cut at these offsets are the same as with
// character indices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/mask_lexer.h"
#include "maskfmt/number.h"

namespace maskfmt::engine {

// Where a scope lies in the mask: head is its first figure (or the separator that opened an
// empty scope), tail the position after its last figure. Both are -1 while the scope is unset.
// head_token and tail_token are the same places as indexes into the mask's tokens.
struct ScopeRange {
  int head = -1;
  int tail = -1;
  int head_token = -1;
  int tail_token = -1;
  bool set() const { return head >= 0; }
  bool has_figures() const { return head >= 0 && head != tail; }
};

// An item of the text around the number of a direct_fixed mask, as merging writes it.
struct DirectItem {
  enum class Kind : unsigned char {
    text,         // literal or quoted text, as it stands
    key,          // a map key written for every value ("%", "‰")
    plus_minus,   // "+": the plus key, or the minus key for a negative number
    if_negative,  // "-", "(", ")": the key only for a negative number
    currency,     // a "$" run of 1 to 3: the currency text of that length
  };
  Kind kind = Kind::text;
  unsigned char key = 0;           // a MapKey
  unsigned char run = 0;           // the length of a currency run
  std::uint32_t at = 0, size = 0;  // a text: its bytes in MaskAnalysis::direct_text
};

// The analysed mask: the fields the pass fills, plus the group sizes, digit counts and rounding
// digits derived from them. Immutable once built; shared by every call that uses the mask.
struct MaskAnalysis {
  std::string mask;
  std::vector<MaskToken> tokens;  // the mask's tokens, which merging and parsing read

  // Figures of each scope in mask order; the whole and exponent strings have their spaces
  // removed after the group sizes were taken, the fraction string too.
  std::array<std::string, scope_count> figures;
  std::array<ScopeRange, scope_count> range;
  bool sign_whole = false;  // the mantissa has a sign place: "+", "-", "(" or ")"
  bool sign_exp = false;    // the exponent has a sign place
  bool currency = false;    // the mask holds a "$" run
  char got_frac = 0;        // '.' or '$': what opened the fraction; 0 in significant mode
  char got_exp = 0;         // 'E' or 'x'; 0 without exponent
  int multiplier = 0;       // 100 for "%", 1000 for "%o" or "‰"; 0 for none
  bool full_name = false;   // a run of four or more "$": the plural operands are needed

  // Group sizes, rightmost group first: "# ##0" → {3, 3}. The fraction has none of its own.
  std::vector<int> groups_whole, groups_exp;
  // Required digits and all figures of each scope.
  std::array<int, scope_count> min{}, max{};
  // Rounding digits of each scope's figures: "#05" → 5; 0 when there are none.
  std::array<double, scope_count> rounding{};
  // Scopes whose range holds nothing but figures and spaces (merged without decoding text).
  std::array<bool, scope_count> plain{};
  // The first figure-order error, raised only for values that are not NaN or infinite.
  std::optional<MaskFault> order_error;
  // The mask is a whole range of figures and spaces from its start, ".", then a fraction range
  // of figures to its end, without sign place, currency, percent or exponent ("# ##0.00"): the
  // driver merges the two ranges and the separator without walking the text between them.
  bool bare_fixed = false;
  // Fractional masks without exponent round every value to the same period: it is kept here,
  // with k when it is exactly 1 / 10^k in floats (no rounding digits, k <= 22), else -1.
  double fixed_period = 0;
  int decimal_places = -1;
  // A fixed mask whose period is one unit of its last fraction figure, whose figures are in
  // order, whose number is a whole range of figures and spaces, ".", and a fraction range of
  // figures, whose whole figures stand in runs of one size separated by single spaces (the
  // leftmost run may be shorter), and whose text around the number holds no full currency name,
  // exponent or second separator: every result is then the value's digits grouped from the
  // point by that size between the texts of direct_prefix and direct_suffix, which the direct
  // writer writes without the driver's strings. direct_group is the size, 0 for a whole range
  // without spaces.
  bool direct_fixed = false;
  int direct_group = 0;
  double fixed_reciprocal = 1;  // 1 / fixed_period as round_even_to computes it, 1 for k = 0
  std::vector<DirectItem> direct_prefix, direct_suffix;
  // The texts of the items, with 16 bytes of padding before and after them, so that writers may
  // copy them 16 bytes at a time in either direction.
  std::string direct_text;
  // The items are written in place around the number (no currency spacing to decide, and at
  // most direct_frame_limit bytes besides the currency texts).
  bool direct_frame_in_place = false;
  bool direct_has_currency = false;

  bool fractional() const { return got_frac != 0; }
  // The fraction's first figure is a required digit: then the decimal separator always shows.
  bool frac_required_first() const {
    return !figures[idx(Scope::frac)].empty() && figures[idx(Scope::frac)][0] != '#';
  }
};

// The longest mask accepted, in bytes.
inline constexpr std::size_t max_mask_size = std::size_t{1} << 24;

// Analyses a mask completely (its tokens, the three post-pass rules, group sizes, digit counts
// and rounding digits). Throws a user Error (ErrorCode::bad_mask) for the analysis errors, with
// the offset of the offending character as Error::at(); a figure-order error is kept in
// order_error instead, since not-a-number and infinity format without that check.
// analyze_mask("0.0.0") throws "Extra decimal separator detected in \"0.0.0\"" at 3. A mask
// longer than max_mask_size fails with "Mask longer than 16777216 bytes".
MaskAnalysis analyze_mask(std::string_view mask);

// The analysis of a mask already cut into tokens (which it takes over); throws as analyze_mask.
MaskAnalysis analyze_mask(std::string_view mask, LexedMask lexed);

// Throws a mask error as a user Error with ErrorCode::bad_mask and its offset.
[[noreturn]] void raise_mask_error(const MaskFault& fault);

// Fills sizes with the group sizes of a figure string (rightmost group first) and removes its
// spaces: "###0 00 000 0" → {1, 3, 2, 4} and "###0000000"; "0" → {1}; "" → {}.
// With at least two runs the leftmost size is raised to the second one if smaller.
std::vector<int>& grouping_of(std::string& figures, std::vector<int>& sizes);

// Sets the scope's required digit count (min) and figure count (max) from its figures, and
// checks their order: "#"s before digits in the whole part and exponent, digits before "#"s
// in the fraction. Returns a violation, pointing at the first figure out of order:
// "# cannot follow digit! in the whole part of \"0#\"" at 1.
std::optional<MaskFault> get_lengths(MaskAnalysis& analysis, Scope scope);

// The rounding digits of a figure string without spaces: the figures from the first digit "1"
// to "9" to the end read as a decimal number, a "#" among them counting as "0" (so "5#" reads
// 50, like "50"); 0 when there is no such digit. "#05" → 5, "013" → 13, "10" → 10, "000" → 0.
// The reading is a float, so a run of any length gives the period its digits say.
double rounding_of(std::string_view figures);

// Sets fixed_period and decimal_places from the analysed fields (defined with the driver,
// which computes periods).
void set_fixed_period(MaskAnalysis& analysis);

// Sets direct_fixed and direct_group from the analysed fields, fixed_period included (defined
// with the direct writer).
void set_direct_fixed(MaskAnalysis& analysis);

}  // namespace maskfmt::engine

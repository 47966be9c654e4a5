// The mask lexer: a mask becomes a list of tokens once, and everything that reads a mask (the
// analysis, the merging of digits, the parse program and the explanation) reads those tokens
// rather than the text. The lexer is the one place that knows the mask language's characters.
//
//   lex_mask("# ##0.00 $") → figure "#", space, figure "#", figure "#", figure "0",
//                            separator ".", figure "0", figure "0", space, currency "$"
//
// Each token carries its byte range in the UTF-8 mask and the digit scope the pass was in when
// it met the token. The pass reads left to right with no backtracking; at each position the
// first of these matches is taken: a figure, quoted text (an apostrophe with a partner), a
// space, a decimal separator ("." anywhere, or a "$" run right after whole figures), an exponent
// marker, a sign place, an accounting place, a currency run, a percent or permille marker, and
// any other character as literal text. A mask the engine cannot format (a second decimal
// separator, a second exponent marker, a second multiplier) gets the first such error with the
// offset of its token; the tokens after it are still made, for the explanation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maskfmt::engine {

// The engine's character classes. A figure is a digit or "#"; a rounding digit is "1" to "9".
constexpr bool is_figure(char c) {
  return (c >= '0' && c <= '9') || c == '#';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_rounding_digit(char c) {
  return c >= '1' && c <= '9';
}
// Length in bytes of the indentation character at s[i] (the space, U+00A0, U+2000 to U+200A,
// U+202F, U+205F, U+3000), 0 when there is none. Indentation right after an exponent marker
// is kept as it is.
int indentation_length(std::string_view s, std::size_t i);

// The three digit scopes, in the only order the pass moves through them.
enum class Scope : unsigned char {
  whole,  // the whole part of the mantissa
  frac,   // its fraction
  exp,    // the exponent
};
inline constexpr int scope_count = 3;
inline constexpr int idx(Scope s) {
  return static_cast<int>(s);
}

// What a token of a mask is.
enum class TokenKind : unsigned char {
  figure,      // "0" … "9", "#": one digit place
  space,       // " ": a group separator place inside a digit range, literal outside
  quoted,      // "'text'": apostrophes included; "''" stands for one apostrophe
  apostrophe,  // "'" without a partner: literal
  separator,   // "." or a "$" run right after whole figures: opens the fraction
  exponent,    // "E" or "x"
  sign,        // "+" or "-"
  accounting,  // "(" or ")"
  currency,    // "$" … "$$$$" (a longer run counts as four)
  multiplier,  // "%" (percent), "%o" or "‰" (permille)
  literal,     // one other character (a whole UTF-8 sequence)
};

struct MaskToken {
  TokenKind kind;
  Scope scope;  // the scope the pass was in at this token (before a separator moves it)
  std::uint32_t begin, end;  // bytes of the mask

  std::uint32_t size() const { return end - begin; }
  std::string_view text(std::string_view mask) const { return mask.substr(begin, end - begin); }
};

// An error of a mask: the message (which quotes the mask) and the byte offset of the character
// it points at (the mask's size when something is missing at its end).
struct MaskFault {
  std::string message;
  std::size_t at = 0;
};

struct LexedMask {
  std::vector<MaskToken> tokens;   // in mask order, covering the whole mask
  std::optional<MaskFault> error;  // the first error of the pass, if any
};

// The tokens of a mask. lex_mask("0.0.0").error → "Extra decimal separator detected in
// \"0.0.0\"" at 3.
LexedMask lex_mask(std::string_view mask);

// The mask as error messages quote it: in double quotes, or in braces when it holds a double
// quote, more than two line breaks or more than 49 characters; carets are doubled.
// quoted_mask("0^0") → "\"0^^0\"".
std::string quoted_mask(std::string_view mask);

// What a quoted or apostrophe token writes: the text between the apostrophes, or one
// apostrophe for "''" and for an apostrophe without partner.
inline std::string_view quoted_text(const MaskToken& t, std::string_view mask) {
  if (t.kind == TokenKind::apostrophe || t.size() == 2) return mask.substr(t.begin, 1);
  return mask.substr(t.begin + 1, t.size() - 2);
}

}  // namespace maskfmt::engine

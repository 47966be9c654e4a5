// Reading number text: the token scanner for the four number kinds and the syntax errors of
// number text.
//
// The scanner is the base of the one reader of the system, the script runtime's reader
// (Runtime::read): it is handed a text and a position, and answers with one number token, "not
// a number here", or an invalid number token. The reader calls it for the number forms and
// adds the other kinds around it; read_number calls it for text that must hold one number.
//
// Number forms recognised by scan_number (a sign is "+" or "-", a point is "." or ","):
//   integer  [sign] digit {digit | "'" digit}          "123" "+7" "00123" "1'000"
//            2 to 8 of 0-9 A-F then "h", no sign       "FFh" → 255, "FFFFFFFFh" → -1
//            (more than 10 digits, or beyond 32 bits, reads as a float; "-2147483648" stays
//            an integer; a too large integer written with "'" is an invalid float)
//   float    [sign] digits point [digits] [exp]        "1.5" "1,5" "1." "1.5e0"
//            [sign] "." digits [exp]                   ".5" "-.5"   (",5" is not a number)
//            [sign] digits exp                         "15e-1"      exp: e|E [sign] digit...
//            [sign] "1.#" INF|NAN (any case, more letters ignored)  "1.#INF" "-1.#nan"
//            out of range: infinity of the sign, or zero
//   percent  an integer or float form without exponent and without "'", then "%";
//            the one exponent form accepted is digits "E" digits: "12%" → 0.12, "1E2%" → 1.0
//   money    [sign] [code] "$" digit {digit | "'" digit} [point 1-5 digits]
//            code: three letters of the currency list, any case: "-EUR$12.5", "$1'000.50"
//
// A number ends at the end of the text, a blank (space, tab, CR), a line break, a double quote
// or one of [ ] ( ) { } ; — see ends_value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt {

// ---------------------------------------------------------------------------------------------
// Token scanner

// The outcome of scanning one number token.
struct NumberScan {
  enum class Status {
    number,        // a complete number: value holds it, end is just after it
    not_a_number,  // the text at pos does not start a number form (a word, a string, ",", ...)
    invalid,       // it starts like a number but is not a valid one; kind names the kind read
  };
  Status status = Status::not_a_number;
  Number value{};              // when status == number
  std::size_t end = 0;         // after the number; after the whole offending token when invalid;
                               // pos when not_a_number
  std::string_view kind = {};  // when invalid: "integer!", "float!" or "money!" (a bad percent
                               // or exponent is an invalid "float!")
};

// Scans one number token at text[pos] (pos <= text.size(); no blanks are skipped).
//
// Contract for readers that know more kinds: a token that starts like a number but goes on as
// something else ("1x2", "12:30", "1/2", "1.2.3", "1$") is never a number; it comes back as
// invalid with the kind that was being read ("integer!" for "1x2" and "12:30", "float!" for
// "1.2.3") and end after the whole token (at the next ends_value character). A reader that
// knows pairs, times, tuples, ... tries them on text[pos, end) and otherwise reports the error
// with raise_invalid(scan.kind, text, pos). A token whose form is wrong for every kind
// (bad separators "1''0", bad hexadecimal "123456789h", bad money "XYZ$1") is invalid too.
// Words that merely look hexadecimal but are too long ("FFFFFFFFFh") are not_a_number.
// examples: scan_number("12%", 0) → number, percent 0.12, end 3
//           scan_number("1''0 x", 0) → invalid, "integer!", end 4
//           scan_number("abc", 0) → not_a_number
NumberScan scan_number(std::string_view text, std::size_t pos);

// True for the characters that end a number: blank, tab, CR, line feed, '"', [ ] ( ) { } ;
bool ends_value(char c);

// The end of the token that starts at pos: the first index at or after pos whose character
// ends a value, or text.size().
std::size_t token_end(std::string_view text, std::size_t pos);

// Length of the UTF-8 character at text[i], or 0 when the bytes there are not a valid,
// shortest-form sequence (stray continuation byte, truncated, overlong, surrogate, >U+10FFFF).
// utf8_length("é", 0) → 2; utf8_length("\xC0\xAF", 0) → 0.
std::size_t utf8_length(std::string_view text, std::size_t i);

// The excerpt that syntax errors quote: text from pos to the end of its line ('\n' or '\r'),
// at most 30 bytes, never cut inside a UTF-8 character (a byte that starts no valid UTF-8
// sequence counts as one character). error_excerpt("1''0 abc\nx", 0) → "1''0 abc".
std::string error_excerpt(std::string_view text, std::size_t pos);

// The 1-based line of pos: one more than the line feeds before it.
int line_of(std::string_view text, std::size_t pos);

// Syntax errors (Category::syntax), each "(line N) ..." with the excerpt at pos:
// "(line 1) invalid integer! at 1''0"  (id "invalid")
[[noreturn]] void raise_invalid(std::string_view kind, std::string_view text, std::size_t pos);
// "(line 1) invalid character at }"  (id "invalid-char")
[[noreturn]] void raise_invalid_character(std::string_view text, std::size_t pos);
// "(line 1) missing ] at [1 2"  (id "missing"); pos is the start of the unclosed value.
[[noreturn]] void raise_missing(char closing, std::string_view text, std::size_t pos);

// Money::parse(text) is defined with the scanner: exactly one money literal, the whole text.

}  // namespace maskfmt

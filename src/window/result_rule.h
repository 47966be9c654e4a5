// The result line of the tester window as a plain function: what the window shows for a mask
// text, a number text and a locale key. No toolkit types; the window only calls tester_result.
#pragma once

#include <string>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt::script {
class Runtime;
struct Value;
}  // namespace maskfmt::script

namespace maskfmt::app {

// True when the mask text is one of the offered format names (maskfmt::known()) exactly, letter
// case included: "dec" yes, "Dec" no.
bool is_known_format(std::string_view mask_text);

// The hint under the mask field: "Can be one of [dec sci eng pct std acct]".
std::string known_formats_hint();

// What the result line shows for an error value. The error's full text is
// Runtime::error_text: "*** " + category + ": " + Runtime::error_message + "\n*** Where: ...";
// the line shows its message line without the leading "***" — " Syntax Error: (line 1) invalid
// money! at $1.123456\n" — or, for a message in braces, the braced message alone:
// "{Mask \"abc\" has no place for digits}\n".
std::string shown_error_text(script::Runtime& rt, const script::Value& error);

// The result rule: the mask text is a named format when is_known_format, else a mask; the number
// text is read by the script reader of rt (read-value: one value, or the list of all values when
// there are none or several); the value is formatted in the locale. Returns the formatted
// string, or shown_error_text of any error on the way (a value that is not a number is refused
// as "format does not allow list! for its value argument").
// tester_result(rt, "# #0.00", "123.4567", "en") → "1,23.46".
std::string tester_result(script::Runtime& rt, std::string_view mask_text,
                          std::string_view number_text, std::string_view locale_key);

}  // namespace maskfmt::app

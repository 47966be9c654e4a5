// Errors and non-local exits of the script runtime.
//
// An error travels as a ScriptError exception holding the error value; break, continue, return
// (also for exit) and throw are distinct exception types. They are raised through Runtime and
// caught at one protected-call boundary (Runtime::protect) that turns any of them into an error
// value when asked to; loops take their break and continue through run_round below, and a
// function call its return; nothing else catches an exit. The catalog maps (category, id) to a
// message template whose ":argN" pieces are replaced by the source form of the arguments (syntax
// errors: their display form), so the text of a user error quotes its message: raise "boom" shows
// *** User Error: "boom".
#pragma once

#include <string>
#include <string_view>

#include "eval/value.h"

namespace maskfmt::script {

struct ScriptError {
  Value error;  // Kind::error
};

struct BreakSignal {
  Value value;  // unset when break had no value
};

struct ContinueSignal {};

struct ReturnSignal {
  Value value;  // unset for exit
  bool exit = false;
};

struct ThrowSignal {
  Value value;
  Value name;  // none when the throw had no name
};

// How one round of a loop ended.
enum class RoundEnd { done, continued, broken };

// Runs one round of a loop: `body()` evaluates what the loop runs each time. A continue ends the
// round early (continued); a break ends the loop (broken) with break's value (no value when
// break had none) in `break_value`. Every loop of the runtime and of the iteration utilities
// runs its rounds through here, so break and continue mean the same in all of them.
template <class Body>
RoundEnd run_round(Body&& body, Value& break_value) {
  try {
    body();
  } catch (const BreakSignal& b) {
    break_value = b.value;
    return RoundEnd::broken;
  } catch (const ContinueSignal&) {
    return RoundEnd::continued;
  }
  return RoundEnd::done;
}

// The message template of an identifier, "" when the catalog does not know it.
// catalog_template("zero-divide") → "attempt to divide by zero".
std::string_view catalog_template(std::string_view id);
// The category word of a catalog identifier ("zero-divide" → "math"), "script" when unknown.
std::string_view catalog_category(std::string_view id);
// The display name of a category word: "math" → "Math Error".
std::string category_title(std::string_view type);

}  // namespace maskfmt::script

// List templating: `reshape` builds a list from a template written the way the result should
// look. Marked places are computed, nested lists and groups are templates too, and conditions
// include or drop whole lines.
//
//   reshape [
//       a ! (1 + 2)             → a 3          "!" or /use: the group's value as one term
//       @ ([b c])               → b c          "@" or /mixin: a list's items, nothing for none
//       d /if x > 1             → d            kept when x > 1 (the line's own condition)
//       /if flag                               a condition line: following lines only when
//       e                                      flag is true ...
//       /else                                  ... or, after /else, when it is not
//       f
//       /do (n: n + 1)                         an action evaluated for its effect
//   ]
//
// A template that holds no mark and no nested list or group is returned itself, uncopied;
// nested lists without marks are shared with the template.
#pragma once

#include "eval/runtime.h"

namespace maskfmt::util {

// `reshape`: the templated copy of `block` (a list or group; the result has the same kind), or
// `block` itself when nothing in it needs templating. Groups are evaluated in the scope their
// words are bound to. Errors: "Invalid syntax at: " + 40 characters of the template's source,
// "too-deep" past the runtime's value depth; errors of evaluated groups propagate.
script::Value reshape(script::Runtime& rt, const script::Value& block);

// Defines the global `reshape`.
void install_reshape(script::Runtime& rt);

}  // namespace maskfmt::util

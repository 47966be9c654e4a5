// `with`: resolves the names of a piece of code in chosen contexts, in place.
//
//   c: context [x: 4 y: 5]
//   do with c [x * y]                          → 20   (a context)
//   do with [c] [x * y]                        → 20   (a list of designators, each evaluated)
//   do with [x: 2 y: 3] [x * y]                → 6    (a list that starts with an assignment is
//                                                      the body of a new context)
//   f: func [a] [do with :f [a * 2]]           → a function's local names
//   do with 'k [k]                             → the context the name k belongs to
//
// Names that no designated context holds stay as they were; a name held by several designated
// contexts ends up in the last one. The code list itself is changed and returned.
#pragma once

#include <string_view>

#include "eval/runtime.h"

namespace maskfmt::util {

using script::Runtime;
using script::Value;

// Resolves the names of `code` (deep) in the contexts that `ctx` designates; returns `code`.
// A designator that is no context raises the evaluator's expect-arg error for the argument
// ctx of the function `caller` ("with does not allow integer! for its ctx argument").
Value with(Runtime& rt, const Value& ctx, const Value& code, std::string_view caller = "with");

// Defines `with` in the global context.
void install_with(Runtime& rt);

}  // namespace maskfmt::util

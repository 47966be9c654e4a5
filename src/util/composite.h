// `composite`: string interpolation with embedded expressions.
//
//   composite [] "1 + 2 = (1 + 2)"                 → "1 + 2 = 3"
//   composite [x: 5] %"x(x).txt"                   → %x5.txt   (the kind of the input string)
//   composite [] "(\(1)"                           → "((1)"     ("(\" is a literal "(")
//   composite/trap [] "(1 / 0)" "*ERROR*"          → "*ERROR*"
//   composite/trap [] "(1 / 0)" func [e] [e/id]    → "zero-divide"
//
// An embedded expression runs from "(" to its matching ")" as the reader reads a group (nested
// parentheses, strings, tags and comments inside it belong to it). Its names are resolved with
// `with` and the given context designator; its value is joined in its display form (a tag with
// its angle brackets), no value and an empty list adding nothing.
#pragma once

#include "eval/runtime.h"

namespace maskfmt::util {

// `composite` for C++ callers; `on_err` is unset when errors are not to be trapped, else a string
// or a function of one argument (the error value).
script::Value composite(script::Runtime& rt, const script::Value& ctx, const script::Value& str,
                        const script::Value& on_err);

// Defines `composite` in the global context.
void install_composite(script::Runtime& rt);

}  // namespace maskfmt::util

// Conditional assignment, names copied into and out of the global namespace, and a name in a
// fresh private context.
//
//   once x: 1          → 1; x becomes 1 only when it had no value
//   default o/a: 2     → 2; o/a becomes 2 only when it holds none
//   maybe o/s: "ABC"   → "ABC"; o/s is assigned only when not strictly equal ("abc" is not)
//   import context [a: 1]        a becomes a global name holding 1
//   export [a b]                 the global names a and b get the values a and b have here
//   anonymize 'w 0     → the name w, bound to a new context where it holds 0
//
// The targets of once, default and maybe are written as assignments and taken as written.
#pragma once

#include "eval/runtime.h"

namespace maskfmt::util {

// Defines `once`, `default`, `maybe`, `import`, `export` and `anonymize` in the global context.
void install_assignment(script::Runtime& rt);

}  // namespace maskfmt::util

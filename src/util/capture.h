// Error and non-local exit capture: the script functions that stop an error, a break, continue,
// return, exit or throw at a chosen place, all built on Runtime::protect and Runtime::rethrow.
//
//   trap [1 + none]                        → the error value (script expect-arg)
//   trap/all [throw 3]                     → error value of category throw, id throw, arg1 3
//   trap/catch [1 / 0] [thrown/id]         → zero-divide
//   attempt [1 / 0]                        → none      (break, continue, throw... pass through)
//   attempt/safer [throw 1]                → none
//   fcatch [even? thrown] [throw 4]        → 4         (an odd value is thrown on)
//   pcatch [thrown < 5 [0]] [throw 3]      → 0
//   selective-catch 'math 'zero-divide [1 / 0]  → the zero-divide error value
//   catch-a-break [break]                  → error value of category throw, id break
//   catch-continue [continue]              → no value
//   thrown                                 → none outside any fcatch, pcatch or trap handler
//
// Start-up installs them in two steps: `install_error_capture` (`thrown`, `pcatch`, `fcatch`,
// `trap`, `attempt`) and, after the assignment helpers, `install_exit_catching`
// (`selective-catch`, `catch-return`, `catch-a-break`, `catch-continue`).
#pragma once

#include "eval/runtime.h"

namespace maskfmt::util {

using script::Runtime;
using script::Value;

// Makes `value` the caught value that `thrown` returns for as long as the object lives; the
// previous one comes back when it ends, so nested captures shadow outer ones.
class CaughtValue {
 public:
  CaughtValue(Runtime& rt, const Value& value);
  ~CaughtValue();
  CaughtValue(const CaughtValue&) = delete;
  CaughtValue& operator=(const CaughtValue&) = delete;

 private:
  Runtime& rt_;
  Value saved_;
};

// The value that `thrown` returns: the innermost active caught value, none when there is none.
Value thrown_value(Runtime& rt);

// Defines `thrown`, `pcatch`, `fcatch`, `trap` and `attempt` in the global context.
void install_error_capture(Runtime& rt);
// Defines `selective-catch`, `catch-return`, `catch-a-break` and `catch-continue`.
void install_exit_catching(Runtime& rt);

}  // namespace maskfmt::util

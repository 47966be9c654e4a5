// Shared helpers of the script runtime tests: evaluate text, get the source form of the result
// or the display text of the error.
#pragma once

#include <string>

#include "eval/runtime.h"

namespace maskfmt::script::testing {

// The source form of the value of `code`, or the display text of its error.
inline std::string run(Runtime& rt, const std::string& code) {
  Outcome r = rt.protect([&] { return rt.do_text(code); });
  if (!r.ok) return rt.error_text(r.error);
  return rt.mold(r.value);
}

inline std::string run(const std::string& code) {
  Runtime rt;
  return run(rt, code);
}

}  // namespace maskfmt::script::testing

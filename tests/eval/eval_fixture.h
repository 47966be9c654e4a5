// Shared helpers of the script runtime tests: evaluate text, get the source form of the result
// or the display text of the error.
#pragma once

#include <string>

#include "eval/runtime.h"

namespace maskfmt::script::testing {

// The source form of the value of `code`, or the display text of its error.
inline std::string run(Runtime& rt, const std::string& code) {
  std::string source;
  Outcome r = rt.protect([&] {
    Value v = rt.do_text(code);
    source = rt.mold(v);
    return v;
  });
  if (!r.ok) return rt.error_text(r.error);
  return source;
}

inline std::string run(const std::string& code) {
  Runtime rt;
  return run(rt, code);
}

}  // namespace maskfmt::script::testing

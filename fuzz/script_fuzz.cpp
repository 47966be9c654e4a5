// The script runtime: any text, evaluated with the functions of every module installed, ends
// with a value or an error value whose text can be written; so does the source form of the
// value. Nothing escapes the protected call, nothing crashes, and the work is bounded.
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maskfmt::script;
  maskfmt::fuzz::BoundedRuntime bounded;
  Runtime& rt = bounded.rt;
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  std::string source;
  const Outcome r = rt.protect([&] {
    Value v = rt.do_text(text);
    source = rt.mold(v, {.limit = 1000});
    return v;
  });
  maskfmt::fuzz::check_error(rt, r);
  if (rt.depth != 0 || !rt.call_stack.empty())
    maskfmt::fuzz::fail("evaluator state left over", text);
  // The runtime stays usable after whatever the input did.
  const Outcome after = rt.protect([&] { return rt.do_text("1 + 2"); });
  if (rt.steps <= rt.max_steps && (!after.ok || after.value.kind != Kind::integer))
    maskfmt::fuzz::fail("runtime unusable after the input", text);
  return 0;
}

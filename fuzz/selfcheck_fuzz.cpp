// The self-check path: any text read as a test expression goes through `expect` (which catches
// every error and exit of the expression and reports it) and through `trace-deep`, whose
// static extents must agree with the evaluator's; neither crashes nor hangs.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "selfcheck/selfcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maskfmt::script;
  maskfmt::fuzz::BoundedRuntime bounded;
  Runtime& rt = bounded.rt;
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  Value code;
  const Outcome read = rt.protect([&] {
    code = rt.read(text);
    rt.bind_global(code);
    return code;
  });
  maskfmt::fuzz::check_error(rt, read);
  if (!read.ok) return 0;
  // expect catches everything the expression raises; only the budget and the limits of the
  // tracer itself may end it with an error.
  std::string report;
  const Outcome expected = rt.protect(
      [&] { return logic_value(maskfmt::selfcheck::expect(rt, rt.copy(code, true), &report)); });
  maskfmt::fuzz::check_error(rt, expected);
  // trace-deep with an inspect callback that keeps every value, the way expect uses it.
  rt.steps = 0;
  const Outcome traced = rt.protect([&] {
    return maskfmt::selfcheck::trace_deep(
        rt, rt.copy(code, true), [](const Value&, const Value& value) { return value; },
        [](const Value&) {});
  });
  maskfmt::fuzz::check_error(rt, traced);
  if (rt.depth != 0 || !rt.call_stack.empty())
    maskfmt::fuzz::fail("evaluator state left over", text);
  return 0;
}

// The reader and the source form: whatever text the reader accepts, the source form of the
// values read reads back as equal values, with the same source form.
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maskfmt::script;
  Runtime rt;
  rt.max_read_depth = 100;
  rt.max_value_depth = 100;
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  std::string first, second;
  Value values, again;
  const Outcome r = rt.protect([&] {
    values = rt.read(text);
    first = rt.mold(values);
    return values;
  });
  maskfmt::fuzz::check_error(rt, r);
  if (!r.ok) return 0;
  const Outcome back = rt.protect([&] {
    again = rt.read(first);
    second = rt.mold(again);
    return again;
  });
  if (!back.ok)
    maskfmt::fuzz::fail("source form does not read", first + "\n" + rt.error_text(back.error));
  if (second != first)
    maskfmt::fuzz::fail("source form changes when read back", first + "\n" + second);
  const Outcome same = rt.protect([&] { return logic_value(rt.equal(values, again, true)); });
  if (!same.ok || !same.value.truthy()) maskfmt::fuzz::fail("values read back differ", first);
  return 0;
}

// The reader and the source form: whatever text the reader accepts, the source form of the
// values read reads back as equal values, with the same source form.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"

namespace {

using namespace maskfmt::script;

// Equal as the reader made them: strictly equal, floats to the bit but NaN like NaN.
bool same_value(Runtime& rt, const Value& a, const Value& b, int depth) {
  if (a.kind != b.kind || depth > 200) return false;
  if (a.kind == Kind::float_ || a.kind == Kind::percent) {
    if (std::isnan(a.a.d)) return std::isnan(b.a.d);
    return a.a.d == b.a.d && std::signbit(a.a.d) == std::signbit(b.a.d);
  }
  if (has_cells(a.kind)) {
    const auto& x = a.b.ser->cells;
    const auto& y = b.b.ser->cells;
    if (x.size() - static_cast<std::size_t>(a.index) !=
        y.size() - static_cast<std::size_t>(b.index))
      return false;
    for (std::size_t k = 0; k + static_cast<std::size_t>(a.index) < x.size(); ++k)
      if (!same_value(rt, x[k + static_cast<std::size_t>(a.index)],
                      y[k + static_cast<std::size_t>(b.index)], depth + 1))
        return false;
    return true;
  }
  if (a.kind == Kind::map) {
    const auto& x = a.b.map->items;
    const auto& y = b.b.map->items;
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (!same_value(rt, x[k], y[k], depth + 1)) return false;
    return true;
  }
  return rt.equal(a, b, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reading and writing values depend on no state of the runtime but its symbol table, so one
  // runtime serves many inputs (making one takes longer than most inputs); a fresh one now and
  // then keeps the memory of what was read bounded.
  static std::unique_ptr<Runtime> shared;
  static int uses = 0;
  if (!shared || ++uses % 500 == 0) {
    shared.reset();
    shared = std::make_unique<Runtime>();
    shared->max_read_depth = 100;
    shared->max_value_depth = 100;
  }
  Runtime& rt = *shared;
  const std::string_view text = maskfmt::fuzz::text_of(data, size);
  std::string first, second;
  Value values, again;
  const Outcome r = rt.protect([&] {
    values = rt.read(text);
    first = rt.mold(values, {.only = true});
    return values;
  });
  maskfmt::fuzz::check_error(rt, r);
  if (!r.ok) return 0;
  const Outcome back = rt.protect([&] {
    again = rt.read(first);
    second = rt.mold(again, {.only = true});
    return again;
  });
  if (!back.ok)
    maskfmt::fuzz::fail("source form does not read", first + "\n" + rt.error_text(back.error));
  if (second != first)
    maskfmt::fuzz::fail("source form changes when read back", first + "\n" + second);
  const Outcome same = rt.protect([&] { return logic_value(same_value(rt, values, again, 0)); });
  if (!same.ok || !same.value.truthy()) maskfmt::fuzz::fail("values read back differ", first);
  return 0;
}

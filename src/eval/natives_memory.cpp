// Natives of the garbage collector: collect now, and the collector's figures.
#include <algorithm>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// Caps a size at 0x7FFFFFFF, the largest 32-bit signed value, so a larger figure is reported as
// that maximum.
std::int64_t clamp_int(std::size_t n) {
  return static_cast<std::int64_t>(std::min<std::size_t>(n, 0x7FFFFFFF));
}

// Runs a collection at once and returns whatever count collect_garbage reports, clamped like every
// figure here.
Value n_recycle(Runtime& rt, Args) {
  return integer_value(clamp_int(rt.collect_garbage()));
}

// An object with the figures of the collector, for tests and benchmarks.
Value n_stats(Runtime& rt, Args) {
  Runtime::GcStats st = rt.gc_stats();
  // A fresh context gets one field per figure; add_field returns the slot that the next line
  // writes.
  Context* c = rt.new_context();
  auto field = [&](std::string_view name, std::size_t n) {
    int slot = rt.add_field(c, rt.intern(name));
    c->values[static_cast<std::size_t>(slot)] = integer_value(clamp_int(n));
  };
  // Only "objects" is read live; the other figures come from the snapshot st, taken before the
  // result object was allocated.
  field("objects", rt.object_count());
  field("collections", st.collections);
  field("live-objects", st.live_objects);
  field("live-bytes", st.live_bytes);
  field("freed-objects", st.freed_objects);
  return rt.object_value(c);
}

// Each entry holds a name, a spec string and the function; registration passes the whole table
// with its size.
const NativeDef memory_natives[] = {
    {"recycle", "[\"Collects unreachable objects now; returns the bytes that live objects hold\"]",
     n_recycle},
    {"stats",
     "[\"Figures of the garbage collector: objects (now), collections, live-objects, live-bytes "
     "(after the last collection) and freed-objects (in all)\"]",
     n_stats},
};

}  // namespace

void register_memory_natives(Runtime& rt) {
  rt.define_natives(memory_natives, std::size(memory_natives));
}

}  // namespace maskfmt::script

// The garbage collector: stop-the-world mark and sweep over the runtime's heap objects.
//
// Roots: the global context, the evaluator's value stack (call frames), the containers that C++
// code registered with HeldValues, and the machine stack of the calling thread, scanned
// conservatively: every aligned word that points into a heap object keeps that object. The stack
// scan is what lets natives and the evaluator keep Values and object pointers in local variables
// without registering them; values in heap storage of their own (std::vector, members) must be
// registered.
//
// Collection happens only at safe points: the evaluator calls Runtime::safe_point before each
// expression, so a native is never interrupted between two of its own statements; it can only
// meet a collection by evaluating script code. Allocation merely counts: every 256 new objects the
// next safe point adds up what they hold, and collects once the bytes allocated since the last
// collection exceed gc_min_bytes or the bytes that survived it (the threshold grows with the live
// heap, so the cost of collecting stays proportional to allocation).
//
// Why this design: see DESIGN.md in this folder.
#include <pthread.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>

#include "eval/runtime.h"

namespace maskfmt::script {

namespace {

// Bytes an object holds, itself and its buffers (an estimate for the collection threshold).
std::size_t footprint(const Obj* o) {
  std::size_t n = o->size;
  switch (o->type) {
    case ObjType::series: {
      auto* s = static_cast<const Series*>(o);
      n += s->cells.capacity() * sizeof(Value) + s->chars.capacity() * sizeof(char32_t) +
           s->bytes.capacity();
      break;
    }
    case ObjType::context: {
      auto* c = static_cast<const Context*>(o);
      n += (c->names.capacity() + c->keys.capacity()) * sizeof(std::uint32_t) +
           c->values.capacity() * sizeof(Value) + c->slots.size() * 32;
      break;
    }
    case ObjType::map:
      n += static_cast<const MapObj*>(o)->items.capacity() * sizeof(Value);
      break;
    case ObjType::function: {
      auto* f = static_cast<const Function*>(o);
      n += (f->args.size() + f->options.size() * 2) * 64 + f->help.size();
      break;
    }
    case ObjType::error: {
      auto* e = static_cast<const ErrorObj*>(o);
      n += e->args.capacity() * sizeof(Value) + e->message.capacity() + e->stack.capacity();
      break;
    }
  }
  return n;
}

// The highest address of the calling thread's stack (stacks grow downwards on every platform
// this builds for).
const char* stack_top() {
  thread_local const char* top = nullptr;
  if (!top) {
    pthread_attr_t attr;
    void* addr = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &addr, &size);
      pthread_attr_destroy(&attr);
    }
    top = static_cast<const char*>(addr) + size;
  }
  return top;
}

class Marker {
 public:
  explicit Marker(std::vector<Obj*>& objects) : objects_(objects) {}

  void value(const Value& v) {
    Obj* o = nullptr;
    if (is_series(v.kind)) {
      o = v.series();
    } else if (is_word(v.kind)) {
      o = v.binding();
    } else {
      switch (v.kind) {
        case Kind::map:
        case Kind::object:
        case Kind::native:
        case Kind::action:
        case Kind::op:
        case Kind::function:
        case Kind::error:
          o = v.b.obj;
          break;
        default:
          break;
      }
    }
    object(o);
  }

  void values(const std::vector<Value>& vs) {
    for (const Value& v : vs) value(v);
  }

  void object(Obj* o) {
    if (o && !o->marked) {
      o->marked = true;
      work_.push_back(o);
    }
  }

  // Marks everything reachable from what was marked so far (iteratively: structures may be
  // deeper than the machine stack allows to recurse).
  void trace() {
    while (!work_.empty()) {
      Obj* o = work_.back();
      work_.pop_back();
      switch (o->type) {
        case ObjType::series:
          values(static_cast<Series*>(o)->cells);
          break;
        case ObjType::context: {
          auto* c = static_cast<Context*>(o);
          values(c->values);
          object(c->parent);
          break;
        }
        case ObjType::map:
          values(static_cast<MapObj*>(o)->items);
          break;
        case ObjType::function: {
          auto* f = static_cast<Function*>(o);
          object(f->spec);
          object(f->body);
          object(f->ctx);
          object(f->inner);
          break;
        }
        case ObjType::error:
          values(static_cast<ErrorObj*>(o)->args);
          break;
      }
    }
  }

  // Scans [lo, hi) for words that point into a heap object. The words are few (the stack in
  // use) and the objects many, so the words are sorted and each object looks for one inside it.
  // ASan is told to look away: the scan reads the redzones between the locals of instrumented
  // frames.
  __attribute__((no_sanitize_address)) void conservative(const char* lo, const char* hi) {
    if (objects_.empty()) return;
    // Only words within the span of the heap objects can point into one; the rest of the stack
    // (return addresses, small numbers, stack addresses) is dropped before sorting.
    std::uintptr_t first = UINTPTR_MAX, last = 0;
    for (Obj* o : objects_) {
      auto at = reinterpret_cast<std::uintptr_t>(o);
      first = std::min(first, at);
      last = std::max(last, at + o->size);
    }
    std::vector<std::uintptr_t> words;
    auto from = (reinterpret_cast<std::uintptr_t>(lo) + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    for (auto at = from; at + sizeof(void*) <= reinterpret_cast<std::uintptr_t>(hi);
         at += sizeof(void*)) {
      std::uintptr_t word = *reinterpret_cast<const std::uintptr_t*>(at);
      if (word >= first && word < last) words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    for (Obj* o : objects_) {
      auto start = reinterpret_cast<std::uintptr_t>(o);
      auto it = std::lower_bound(words.begin(), words.end(), start);
      if (it != words.end() && *it < start + o->size) object(o);
    }
  }

 private:
  std::vector<Obj*>& objects_;
  std::vector<Obj*> work_;
};

// Scans the machine stack from this frame up. Kept out of line so that its frame lies below the
// caller's, whose jmp_buf holds the callee-saved registers.
__attribute__((noinline)) void scan_machine_stack(Marker& marker) {
  volatile char here = 0;
  marker.conservative(const_cast<const char*>(&here), stack_top());
}

}  // namespace

std::size_t Runtime::collect_garbage() {
  Marker marker(objects_);
  marker.object(global_);
  marker.values(stack);
  for (const std::vector<Value>* held : held_roots) marker.values(*held);
  std::jmp_buf registers;
  if (setjmp(registers) == 0) scan_machine_stack(marker);
  marker.trace();

  std::size_t kept = 0;
  std::size_t live_bytes = 0;
  for (Obj* o : objects_) {
    if (o->marked) {
      o->marked = false;
      live_bytes += footprint(o);
      objects_[kept++] = o;
    } else {
      delete o;
    }
  }
  gc_stats_.freed_objects += objects_.size() - kept;
  objects_.resize(kept);
  ++gc_stats_.collections;
  gc_stats_.live_objects = kept;
  gc_stats_.live_bytes = live_bytes;
  gc_measured_ = kept;
  gc_new_objects_at_ = kept;
  gc_new_bytes_ = 0;
  gc_look_ = false;
  gc_next_look_ = kept + (gc_stress ? gc_stress : 256);
  return live_bytes;
}

void Runtime::consider_collection() {
  gc_look_ = false;
  for (std::size_t k = gc_measured_; k < objects_.size(); ++k)
    gc_new_bytes_ += footprint(objects_[k]);
  gc_measured_ = objects_.size();
  std::size_t threshold = std::max(gc_min_bytes, gc_stats_.live_bytes);
  if ((gc_stress && objects_.size() >= gc_new_objects_at_ + gc_stress) ||
      gc_new_bytes_ >= threshold) {
    collect_garbage();
    return;
  }
  gc_next_look_ = gc_stress ? gc_new_objects_at_ + gc_stress : objects_.size() + 256;
}

Runtime::GcStats Runtime::gc_stats() const {
  return gc_stats_;
}

}  // namespace maskfmt::script

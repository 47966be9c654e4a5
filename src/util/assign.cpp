// The assignment helpers are natives: their targets are assignment markers taken as written
// (a path target is assigned through the evaluator's own path assignment), and import, export and
// anonymize work on the global context and on fresh contexts, which script code cannot name.
#include "util/assign.h"

namespace maskfmt::util {

using script::Context;
using script::Kind;
using script::Runtime;
using script::Value;

namespace {

// The value a name refers to, no value when it has none or is defined nowhere.
Value name_value(Runtime& rt, const Value& word) {
  if (word.binding()) return word.binding()->values[static_cast<std::size_t>(word.index)];
  const int slot = rt.global()->find(rt.canon(word.symbol()));
  return slot < 0 ? script::unset_value() : rt.global()->values[static_cast<std::size_t>(slot)];
}

// The current value of an assignment target (a set-word or set-path).
Value target_value(Runtime& rt, const Value& target) {
  if (target.kind == Kind::set_word) return name_value(rt, target);
  Value path = target;
  path.kind = Kind::path;
  return rt.path_get(path, false);
}

void assign(Runtime& rt, const Value& target, const Value& value) {
  if (target.kind == Kind::set_word) {
    rt.set(target, value);
  } else {
    rt.path_set(target, value);
  }
}

// once :word val
Value n_once(Runtime& rt, Value* a) {
  if (name_value(rt, a[0]).kind == Kind::unset) rt.set(a[0], a[1]);
  return a[1];
}

// default :subj val
Value n_default(Runtime& rt, Value* a) {
  if (target_value(rt, a[0]).kind == Kind::none) assign(rt, a[0], a[1]);
  return a[1];
}

// maybe :subj val
Value n_maybe(Runtime& rt, Value* a) {
  if (!rt.equal(target_value(rt, a[0]), a[1], true)) assign(rt, a[0], a[1]);
  return a[1];
}

// import ctx
Value n_import(Runtime& rt, Value* a) {
  const Context* c = a[0].context();
  for (std::size_t k = 0; k < c->names.size(); ++k)
    rt.set_global(rt.name_of(c->names[k]), c->values[k]);
  return script::unset_value();
}

// export words
Value n_export(Runtime& rt, Value* a) {
  const Value words = a[0];
  const std::vector<Value>& cells = words.series()->cells;
  for (auto k = static_cast<std::size_t>(words.index); k < cells.size(); ++k) {
    const Value w = cells[k];
    if (!script::is_word(w.kind)) rt.raise("invalid-arg", {w});
    rt.set_global(rt.name_of(w.symbol()), name_value(rt, w));
  }
  return script::unset_value();
}

// anonymize word value
Value n_anonymize(Runtime& rt, Value* a) {
  Context* c = rt.new_context();
  const int slot = rt.add_field(c, a[0].symbol());
  Value stored = a[1];
  stored.set_new_line(false);
  c->values[static_cast<std::size_t>(slot)] = stored;
  Value w = rt.make_word(a[0].symbol());
  w.b.ctx = c;
  w.index = slot;
  return w;
}

constexpr script::NativeDef assignment_natives[] = {
    {"once",
     R"spec(["Set value of WORD to VAL only if it's unset"
         :word [set-word!] val "New value"])spec",
     n_once},
    {"default",
     R"spec(["If SUBJ's value is none, set it to VAL"
         :subj [set-word! set-path!] val "New value"])spec",
     n_default},
    {"maybe",
     R"spec(["If SUBJ's value is not strictly equal to VAL, set it to VAL (for use in reactivity)"
         :subj [set-word! set-path!] val "New value"])spec",
     n_maybe},
    {"import",
     R"spec(["Import words from context CTX into the global namespace" ctx [object!]])spec",
     n_import},
    {"export", R"spec(["Export a set of bound words into the global namespace" words [list!]])spec",
     n_export},
    {"anonymize",
     R"spec(["Return WORD bound in an anonymous context and set to VALUE"
         word [any-word!] value [any-type!]])spec",
     n_anonymize},
};

}  // namespace

void install_assignment(Runtime& rt) {
  rt.define_natives(assignment_natives, std::size(assignment_natives));
}

}  // namespace maskfmt::util

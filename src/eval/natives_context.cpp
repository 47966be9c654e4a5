// Natives of contexts and names: binding, words and their values, objects and maps (bind, in,
// set, get, value?, unset, context/object, words-of, values-of, put, extend).
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// Context of a word, object or function value as a bind target.
Context* target_context(Runtime& rt, const Value& v) {
  // Precedence: an object yields its own context. A word yields its binding, or the global context
  // when it is unbound. A function yields its context. Any other value raises invalid-arg.
  if (v.kind == Kind::object) return v.context();
  if (is_word(v.kind)) return v.binding() ? v.binding() : rt.global();
  if (v.kind == Kind::function) return v.function()->ctx;
  rt.raise("invalid-arg", {v});
}

// A single word comes back as a rebound copy, pointing at the slot found by canonical name; when
// the target has no such name, not-defined is raised. Anything else is bound in place by
// Runtime::bind and the same value is returned.
Value n_bind(Runtime& rt, Args a) {
  Context* c = target_context(rt, a[1]);
  if (is_word(a[0].kind)) {
    Value w = a[0];
    int slot = c->find(rt.canon(w.symbol()));
    if (slot < 0) rt.raise("not-defined", {w});
    w.b.ctx = c;
    w.index = slot;
    return w;
  }
  rt.bind(a[0], c);
  return a[0];
}

Value n_in(Runtime& rt, Args a) {
  Context* c = target_context(rt, a[0]);
  // A name missing from the context gives none, not an error. The result is a new word from
  // make_word, bound to the found slot.
  int slot = c->find(rt.canon(a[1].symbol()));
  if (slot < 0) return none_value();
  Value w = rt.make_word(a[1].symbol());
  w.b.ctx = c;
  w.index = slot;
  return w;
}

Value n_set(Runtime& rt, Args a) {
  // The /any flag is in a[2]. The need-value check applies only to the single-word form.
  bool any = on(a[2]);
  auto check = [&](const Value& w, const Value& v) {
    if (v.kind == Kind::unset && !any) rt.raise("need-value", {w});
  };
  if (is_word(a[0].kind)) {
    check(a[0], a[1]);
    rt.set(a[0], a[1]);
    return a[1];
  }
  // The k-th cell from the position takes the k-th value from the value list's position, or none
  // once that list runs out. Non-word cells are skipped but still use up their value, so set [a 1
  // b] [x y z] sets a to x and b to z. A non-list value is given to every word.
  if (a[0].kind == Kind::list) {
    Series* s = a[0].series();
    for (std::size_t k = static_cast<std::size_t>(a[0].index); k < s->cells.size(); ++k) {
      Value v = a[1];
      if (a[1].kind == Kind::list) {
        std::size_t j =
            static_cast<std::size_t>(a[1].index) + (k - static_cast<std::size_t>(a[0].index));
        v = j < a[1].series()->cells.size() ? a[1].series()->cells[j] : none_value();
      }
      if (is_word(s->cells[k].kind)) rt.set(s->cells[k], v);
    }
    return a[1];
  }
  // Fields are assigned in slot order, from the list when one is given, with none after its end. A
  // non-list value goes into every field.
  if (a[0].kind == Kind::object) {
    Context* c = a[0].context();
    for (std::size_t k = 0; k < c->values.size(); ++k) {
      Value v = a[1];
      if (a[1].kind == Kind::list) {
        std::size_t j = static_cast<std::size_t>(a[1].index) + k;
        v = j < a[1].series()->cells.size() ? a[1].series()->cells[j] : none_value();
      }
      c->values[k] = v;
    }
    return a[1];
  }
  rt.raise("invalid-arg", {a[0]});
}

// For an object the result is a new list holding copies of its field values. Paths go through
// path_get. A word whose value is unset raises no-value unless /any is set.
Value n_get(Runtime& rt, Args a) {
  if (a[0].kind == Kind::object) {
    std::vector<Value> vals = a[0].context()->values;
    return rt.make_list(Kind::list, vals);
  }
  if (is_path(a[0].kind)) return rt.path_get(a[0], false);
  Value v = rt.get(a[0]);
  if (v.kind == Kind::unset && !on(a[1])) rt.raise("no-value", {a[0]});
  return v;
}

// Non-words always count as having a value. Any error raised by get, for example for a word it
// cannot resolve, is captured by protect and gives false.
Value n_value_q(Runtime& rt, Args a) {
  if (!is_word(a[0].kind)) return logic_value(true);
  Outcome r = rt.protect([&] { return rt.get(a[0]); });
  return logic_value(r.ok && r.value.kind != Kind::unset);
}

// Only word cells from the list's position are cleared; other cells are ignored.
Value n_unset(Runtime& rt, Args a) {
  if (is_word(a[0].kind)) {
    rt.set(a[0], unset_value());
  } else {
    for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].series()->cells.size(); ++k)
      if (is_word(a[0].series()->cells[k].kind)) rt.set(a[0].series()->cells[k], unset_value());
  }
  return unset_value();
}

Value n_context(Runtime& rt, Args a) {
  return make_object(rt, nullptr, a[0]);
}

// For an object, each name becomes a word bound to that object's slot. For a map, the result is
// the keys at even positions of the flat item list. Any other value is treated as a function: its
// arguments, then each option as a refinement followed by that option's arguments.
Value n_words_of(Runtime& rt, Args a) {
  std::vector<Value> out;
  if (a[0].kind == Kind::object) {
    for (std::uint32_t s : a[0].context()->names) {
      Value w = rt.make_word(s);
      w.b.ctx = a[0].context();
      w.index = a[0].context()->find(rt.canon(s));
      out.push_back(w);
    }
  } else if (a[0].kind == Kind::map) {
    for (std::size_t k = 0; k < a[0].map()->items.size(); k += 2)
      out.push_back(a[0].map()->items[k]);
  } else {
    Function* f = a[0].function();
    for (const Param& p : f->args) out.push_back(rt.make_word(p.sym));
    for (const Option& o : f->options) {
      out.push_back(rt.make_word(o.sym, Kind::refinement));
      for (const Param& p : o.args) out.push_back(rt.make_word(p.sym));
    }
  }
  return rt.make_list(Kind::list, out);
}

// Map values are the odd positions of the flat key/value item list.
Value n_values_of(Runtime& rt, Args a) {
  if (a[0].kind == Kind::object) return rt.make_list(Kind::list, a[0].context()->values);
  std::vector<Value> out;
  for (std::size_t k = 1; k < a[0].map()->items.size(); k += 2) out.push_back(a[0].map()->items[k]);
  return rt.make_list(Kind::list, out);
}

// The key is normalized the same way make map! does it: a set-word becomes a word and its flags
// are cleared, so a: and a name the same key. A linear search with loose equality replaces the
// value of an existing key in place; otherwise the pair is appended at the end.
Value n_put(Runtime& rt, Args a) {
  std::vector<Value>& items = a[0].map()->items;
  Value key = a[1];
  if (key.kind == Kind::set_word) key.kind = Kind::word;
  key.flags = 0;
  for (std::size_t k = 0; k + 1 < items.size(); k += 2) {
    if (rt.equal(items[k], key, false)) {
      items[k + 1] = a[2];
      return a[2];
    }
  }
  items.push_back(key);
  items.push_back(a[2]);
  return a[2];
}

// The value is stored in the slot that add_field reports for the name.
Value n_extend(Runtime& rt, Args a) {
  Context* c = a[0].context();
  int slot = rt.add_field(c, a[1].symbol());
  c->values[static_cast<std::size_t>(slot)] = a[2];
  return a[2];
}

const NativeDef context_natives[] = {
    {"bind",
     "[\"Binds the words of a list to a context\" words [list! any-word!] context [any-word! "
     "object! function!]]",
     n_bind},
    {"in",
     "[\"The word bound to the object, or none\" object [object! any-word!] word [any-word!]]",
     n_in},
    {"set",
     "[\"Sets a word, a list of words or the fields of an object\" word [any-word! list! object!] "
     "value [any-type!] /any \"Allow no value\"]",
     n_set},
    {"get",
     "[\"The value of a word or path\" word [any-word! any-path! object!] /any \"Allow no value\"]",
     n_get},
    {"value?", "[\"True when the word has a value\" value [any-type!]]", n_value_q},
    {"unset", "[\"Removes the value of words\" word [any-word! list!]]", n_unset},
    {"context", "[\"A new object from a spec list\" spec [list!]]", n_context},
    {"object", "[\"A new object from a spec list\" spec [list!]]", n_context},
    {"words-of",
     "[\"Field names of an object, keys of a map or arguments of a function\" value [object! map! "
     "any-function!]]",
     n_words_of},
    {"values-of", "[\"Field values of an object or values of a map\" value [object! map!]]",
     n_values_of},
    {"put", "[\"Sets a key of a map\" map [map!] key [any-type!] value [any-type!]]", n_put},
    {"extend",
     "[\"Adds or sets a field of an object\" object [object!] word [any-word!] value [any-type!]]",
     n_extend},
};

}  // namespace

// A new object: fields of `parent` (copied), then the set-words of `spec`, which is then
// bound to it and evaluated.
Value make_object(Runtime& rt, Context* parent, const Value& spec) {
  // With a parent, the whole context is copied first, so the parent's fields and values become the
  // new object's starting fields.
  Context* c = rt.new_context();
  if (parent) {
    *c = *parent;
  }
  // With a parent, the spec is replaced by rt.copy(spec, true), so binding it to the new context
  // leaves the caller's list untouched. Without a parent, the spec list itself is bound.
  if (is_block(spec.kind)) {
    Value body = spec;
    if (parent) {
      body = rt.copy(spec, true);
    }
    // Fields for every set-word from the position are added before binding, so the body's words
    // resolve to the object's own slots when it runs.
    for (std::size_t k = static_cast<std::size_t>(body.index); k < body.series()->cells.size();
         ++k) {
      const Value& t = body.series()->cells[k];
      if (t.kind == Kind::set_word) rt.add_field(c, t.symbol());
    }
    for (Value& v : c->values)
      if (v.kind == Kind::unset) v = unset_value();
    rt.bind(body, c);
    // The object value is taken before the body runs; the body's own result is discarded and the
    // object is returned.
    Value obj = rt.object_value(c);
    rt.do_list(body);
    return obj;
  }
  // A spec that is not a block gives the object built from the parent copy (or the empty context)
  // with no fields added.
  return rt.object_value(c);
}

void register_context_natives(Runtime& rt) {
  rt.define_natives(context_natives, std::size(context_natives));
}

}  // namespace maskfmt::script

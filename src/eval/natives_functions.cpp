// Natives that make and inspect functions: func, does, has, function, spec-of, body-of, arity?.
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

Value n_func(Runtime& rt, Args a) {
  return rt.make_function(Kind::function, a[0], a[1]);
}

Value n_does(Runtime& rt, Args a) {
  // does is func with an empty spec, so the function takes no arguments.
  return rt.make_function(Kind::function, rt.make_list(), a[0]);
}

Value n_has(Runtime& rt, Args a) {
  // The spec starts with /local, so every name in vars becomes a local and none an argument: has
  // [x y] body gets the spec [/local x y].
  std::vector<Value> spec{rt.make_word(rt.sym.local, Kind::refinement)};
  for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].series()->cells.size(); ++k)
    spec.push_back(a[0].series()->cells[k]);
  return rt.make_function(Kind::function, rt.make_list(Kind::list, std::move(spec)), a[1]);
}

// Gathers each set-word once, in order of first appearance, from the list from its position and
// from nested lists and groups; names equal by same_word count as one, and nesting deeper than
// max_value_depth raises too-deep.
void collect_set_words(Runtime& rt, const Value& list, std::vector<std::uint32_t>& out, int depth) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  for (std::size_t k = static_cast<std::size_t>(list.index); k < list.series()->cells.size(); ++k) {
    const Value& c = list.series()->cells[k];
    if (c.kind == Kind::set_word) {
      bool seen = false;
      for (std::uint32_t s : out) seen = seen || rt.same_word(s, c.symbol());
      if (!seen) out.push_back(c.symbol());
    } else if (c.kind == Kind::list || c.kind == Kind::group) {
      collect_set_words(rt, c, out, depth + 1);
    }
  }
}

Value n_function(Runtime& rt, Args a) {
  std::vector<std::uint32_t> locals;
  // The locals are the set-words of the body; the spec is copied, and those locals it doesn't
  // already name are appended after a /local.
  collect_set_words(rt, a[1], locals, 0);
  // Names already in the spec are not locals; "/extern" names stay outside.
  std::vector<Value> spec;
  std::vector<std::uint32_t> declared;
  bool in_extern = false, has_local = false;
  for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].series()->cells.size(); ++k) {
    const Value& c = a[0].series()->cells[k];
    // /extern and the words after it, up to the next refinement, are left out of the spec but
    // still count as declared, so assigning them in the body doesn't make them local.
    if (c.kind == Kind::refinement && rt.same_word(c.symbol(), rt.sym.extern_)) {
      in_extern = true;
      continue;
    }
    if (c.kind == Kind::refinement) {
      in_extern = false;
      if (rt.same_word(c.symbol(), rt.sym.local)) has_local = true;
    }
    if (is_word(c.kind)) declared.push_back(c.symbol());
    if (!in_extern) spec.push_back(c);
  }
  bool first = true;
  for (std::uint32_t l : locals) {
    bool known = false;
    for (std::uint32_t d : declared) known = known || rt.same_word(d, l);
    if (known) continue;
    // /local is added once, before the first new local, unless the spec has its own: function [a]
    // [b: 1 a: 2] gets the spec [a /local b].
    if (first && !has_local) spec.push_back(rt.make_word(rt.sym.local, Kind::refinement));
    first = false;
    spec.push_back(rt.make_word(l));
  }
  return rt.make_function(Kind::function, rt.make_list(Kind::list, std::move(spec)), a[1]);
}

Value n_spec_of(Runtime& rt, Args a) {
  Function* f = a[0].function();
  // A function without a spec yields an empty list rather than none; body-of below yields none
  // instead.
  if (!f->spec) return rt.make_list();
  return rt.make_series(Kind::list, f->spec);
}

Value n_body_of(Runtime& rt, Args a) {
  Function* f = a[0].function();
  if (!f->body) return none_value();
  return rt.make_series(Kind::list, f->body);
}

Value n_arity(Runtime& rt, Args a) {
  // With /option the count is that of the option named by a[2]; otherwise it is that of the
  // mandatory arguments.
  if (on(a[1])) return integer_value(rt.option_arity(a[0], a[2].symbol()));
  return integer_value(rt.arity(a[0]));
}

const NativeDef functions_natives[] = {
    {"func", "[\"Defines a function\" spec [list!] body [list!]]", n_func},
    {"does", "[\"Defines a function without arguments\" body [list!]]", n_does},
    {"has", "[\"Defines a function with local names only\" vars [list!] body [list!]]", n_has},
    {"function",
     "[\"Defines a function whose assigned names are local\" spec [list!] body [list!]]",
     n_function},
    {"spec-of", "[\"The spec list of a function\" fn [any-function!]]", n_spec_of},
    {"body-of", "[\"The body of a script function\" fn [any-function!]]", n_body_of},
    {"arity?",
     "[\"Number of mandatory arguments, or those of an option\" fn [any-function!] /option name "
     "[word! refinement!]]",
     n_arity},
};

}  // namespace

void register_functions_natives(Runtime& rt) {
  rt.define_natives(functions_natives, std::size(functions_natives));
}

}  // namespace maskfmt::script

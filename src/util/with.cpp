// `with` is a native: it binds whole code lists on every call (composite runs it for each string
// it interpolates), and the contexts of functions and names are runtime objects that script code
// cannot reach directly.
#include "util/with.h"

namespace maskfmt::util {

using script::Context;
using script::Kind;
using script::Series;

namespace {

constexpr std::size_t no_limit = static_cast<std::size_t>(-1);

// The context a single designator value stands for: an object, the local names of a script
// function, or the context a name belongs to (the global one for a name bound nowhere).
Context* designated_context(Runtime& rt, const Value& d, std::string_view caller) {
  if (d.kind == Kind::object) return d.context();
  if (d.kind == Kind::function && d.function()->ctx) return d.function()->ctx;
  if (script::is_word(d.kind)) return d.binding() ? d.binding() : rt.global();
  rt.raise("expect-arg",
           {rt.make_word(caller), script::datatype_value(d.kind), rt.make_word("ctx")});
}

// A new context from the body `spec`: a field for each name it assigns at its top level; the
// body is bound to it and evaluated, as `context` does.
Context* context_from_body(Runtime& rt, const Value& spec) {
  Context* c = rt.new_context();
  const Value holder = rt.object_value(c);  // keeps the new context reachable while spec runs
  const std::vector<Value>& cells = spec.series()->cells;
  for (auto k = static_cast<std::size_t>(spec.index); k < cells.size(); ++k)
    if (cells[k].kind == Kind::set_word) rt.add_field(c, cells[k].symbol());
  rt.bind(spec, c);
  rt.do_list(spec);
  return holder.context();
}

Value n_with(Runtime& rt, Value* a) {
  return with(rt, a[0], a[1]);
}

constexpr script::NativeDef with_natives[] = {
    {"with",
     R"spec(["Bind CODE to a given context CTX"
         ctx [object! function! any-word! list!]
           "List [x: ...] becomes a context; any other list is a list of contexts"
         code [list! group!]])spec",
     n_with},
};

}  // namespace

Value with(Runtime& rt, const Value& ctx, const Value& code, std::string_view caller) {
  if (ctx.kind != Kind::list) {
    rt.bind(code, designated_context(rt, ctx, caller));
    return code;
  }
  Series* s = ctx.series();
  auto i = static_cast<std::size_t>(ctx.index);
  if (i < s->cells.size() && s->cells[i].kind == Kind::set_word) {
    rt.bind(code, context_from_body(rt, ctx));
    return code;
  }
  while (i < s->cells.size()) {
    const Value designator = rt.eval_one(s, i, no_limit);
    rt.bind(code, designated_context(rt, designator, caller));
  }
  return code;
}

void install_with(Runtime& rt) {
  rt.define_natives(with_natives, std::size(with_natives));
}

}  // namespace maskfmt::util

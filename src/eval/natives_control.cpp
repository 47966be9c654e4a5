// Natives of control flow: conditionals, loops (foreach included), the non-local exits and
// their capture (catch, try), and evaluation of lists (do, reduce, compose, quote, also).
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// eval_one moves i past one whole expression; the size_t(-1) limit sets no end bound. The first
// truthy value is returned as it is; an empty list or all falsy values give none.
Value n_any(Runtime& rt, Args a) {
  Series* s = a[0].series();
  std::size_t i = static_cast<std::size_t>(a[0].index);
  while (i < s->cells.size()) {
    Value v = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    if (v.truthy()) return v;
  }
  return none_value();
}

// An empty list gives true. Any falsy value stops evaluation and gives none; otherwise the last
// value is returned.
Value n_all(Runtime& rt, Args a) {
  Series* s = a[0].series();
  std::size_t i = static_cast<std::size_t>(a[0].index);
  Value last = logic_value(true);
  while (i < s->cells.size()) {
    last = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    if (!last.truthy()) return none_value();
  }
  return last;
}

// Lists are evaluated; any other value is the result as it stands.
Value run(Runtime& rt, const Value& body) {
  if (is_block(body.kind)) return rt.do_list(body);
  return body;
}

Value n_if(Runtime& rt, Args a) {
  return on(a[0]) ? run(rt, a[1]) : none_value();
}

Value n_unless(Runtime& rt, Args a) {
  return on(a[0]) ? none_value() : run(rt, a[1]);
}

Value n_either(Runtime& rt, Args a) {
  return run(rt, on(a[0]) ? a[1] : a[2]);
}

// Conditions and bodies are read one expression at a time. When a condition has no body after it,
// the loop stops with the result so far. A false condition skips exactly one cell, its body. With
// /all every true branch runs and the last body's value is returned.
Value n_case(Runtime& rt, Args a) {
  Series* s = a[0].series();
  bool all = on(a[1]);
  std::size_t i = static_cast<std::size_t>(a[0].index);
  Value result = none_value();
  while (i < s->cells.size()) {
    Value cond = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    if (i >= s->cells.size()) break;
    if (cond.truthy()) {
      Value body = rt.eval_one(s, i, static_cast<std::size_t>(-1));
      result = run(rt, body);
      if (!all) return result;
    } else {
      ++i;
    }
  }
  return result;
}

// Only non-list cells are compared with the value, using loose equality. A match runs the first
// list after it, so several values can share one body: switch 2 [1 2 [x]] runs [x]. A match with
// no list after it gives none. The /default case runs only when nothing matched.
Value n_switch(Runtime& rt, Args a) {
  Series* s = a[1].series();
  for (std::size_t i = static_cast<std::size_t>(a[1].index); i < s->cells.size(); ++i) {
    const Value& c = s->cells[i];
    if (c.kind == Kind::list) continue;
    if (rt.equal(c, a[0], false)) {
      for (std::size_t k = i + 1; k < s->cells.size(); ++k)
        if (s->cells[k].kind == Kind::list) return rt.do_list(s->cells[k]);
      return none_value();
    }
  }
  if (on(a[2])) return run(rt, a[3]);
  return none_value();
}

// A count of zero or less runs no rounds. The result is the last round's value, or break's value.
Value n_loop(Runtime& rt, Args a) {
  Value result;
  for (std::int64_t k = 0; k < a[0].integer(); ++k)
    if (!run_loop_body(rt, a[1], result)) return result;
  return result;
}

// The word is set to 1, 2, …, count before each round, through Runtime::set on the literal word
// passed in.
Value n_repeat(Runtime& rt, Args a) {
  Value result;
  for (std::int64_t k = 1; k <= a[1].integer(); ++k) {
    rt.set(a[0], integer_value(k));
    if (!run_loop_body(rt, a[2], result)) return result;
  }
  return result;
}

// The condition list is evaluated before every round, and the loop ends when it is falsy. The
// result is the last body value, not the condition.
Value n_while(Runtime& rt, Args a) {
  Value result;
  for (;;) {
    Value cond = rt.do_list(a[0]);
    if (!cond.truthy()) return result;
    if (!run_loop_body(rt, a[1], result)) return result;
  }
}

// The body runs at least once, and its own value serves as the condition to stop.
Value n_until(Runtime& rt, Args a) {
  Value result;
  do {
    if (!run_loop_body(rt, a[0], result)) return result;
  } while (!result.truthy());
  return result;
}

Value n_forever(Runtime& rt, Args a) {
  Value result;
  for (;;)
    if (!run_loop_body(rt, a[0], result)) return result;
}

// foreach word(s) series body: the body runs with the names set to the next items (none past the
// tail); the names live in a fresh context, so outer names are untouched.
Value n_foreach(Runtime& rt, Args a) {
  // Names come from one word or from every cell of a list; a non-word cell, or an empty list,
  // raises invalid-arg.
  std::vector<std::uint32_t> names;
  if (is_word(a[0].kind)) {
    names.push_back(a[0].symbol());
  } else {
    for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].series()->cells.size();
         ++k) {
      const Value& w = a[0].series()->cells[k];
      if (!is_word(w.kind)) rt.raise("invalid-arg", {w});
      names.push_back(w.symbol());
    }
  }
  if (names.empty()) rt.raise("invalid-arg", {a[0]});
  // The body is copied and bound to a fresh context that holds the names, so the caller's body
  // list keeps its bindings.
  Value body = rt.copy(a[2], true);
  Context* c = rt.bind_fresh(body, names);
  // The items stay alive even when the body changes the series they come from.
  HeldValues held(rt);
  std::vector<Value>& items = held.items;
  // A map is walked as its flat key/value item list, so foreach [k v] m visits one pair per round.
  if (a[1].kind == Kind::map) {
    items = a[1].map()->items;
  } else {
    items = items_of(rt, a[1]);
  }
  Value result;
  // Each round takes as many items as there are names. A short final group is padded with none:
  // foreach [a b] [1 2 3] runs with (1, 2), then (3, none).
  for (std::size_t k = 0; k < items.size(); k += names.size()) {
    for (std::size_t n = 0; n < names.size(); ++n)
      c->values[n] = k + n < items.size() ? items[k + n] : none_value();
    if (!run_loop_body(rt, body, result)) return result;
  }
  return result;
}

// break travels as a BreakSignal carrying the /return value, or unset; run_loop_body ends the loop
// on it.
Value n_break(Runtime&, Args a) {
  throw BreakSignal{on(a[0]) ? a[1] : unset_value()};
}

Value n_continue(Runtime&, Args) {
  throw ContinueSignal{};
}

// The flag in ReturnSignal tells return (false) apart from exit (true).
Value n_return(Runtime&, Args a) {
  throw ReturnSignal{a[0], false};
}

Value n_exit(Runtime&, Args) {
  throw ReturnSignal{unset_value(), true};
}

// An unnamed throw carries none as its name.
Value n_throw(Runtime&, Args a) {
  throw ThrowSignal{a[0], on(a[1]) ? a[2] : none_value()};
}

// A captured throw is the caught value when catch takes every throw, or when its name is one of
// the names asked for; anything else passes on unchanged.
Value n_catch(Runtime& rt, Args a) {
  // A throw reaches here as an error whose type and id are both the throw word. Any other error is
  // rethrown unchanged. The thrown value is args[0] and the name is args[1].
  Outcome r = rt.protect([&rt, a] { return rt.do_list(a[0]); });
  if (r.ok) return r.value;
  const ErrorObj* e = r.error.error();
  if (!rt.same_word(e->type, rt.sym.throw_) || !rt.same_word(e->id, rt.sym.throw_))
    rt.rethrow(r.error);
  const Value name = e->args.size() > 1 ? e->args[1] : none_value();
  // With /name, the names asked for may be one word or a list of words, compared by symbol. An
  // unnamed throw never matches, and an empty list matches nothing, so in both cases the throw
  // passes on.
  if (on(a[1])) {
    auto matches = [&](const Value& n) {
      return is_word(n.kind) && is_word(name.kind) && rt.same_word(n.symbol(), name.symbol());
    };
    bool hit = false;
    if (is_block(a[2].kind)) {
      for (std::size_t k = static_cast<std::size_t>(a[2].index); k < a[2].series()->cells.size();
           ++k)
        hit = hit || matches(a[2].series()->cells[k]);
    } else {
      hit = matches(a[2]);
    }
    if (!hit) rt.rethrow(r.error);
  }
  return e->args.empty() ? unset_value() : e->args[0];
}

// An error becomes its error value; with /all, so does a non-local exit.
Value n_try(Runtime& rt, Args a) {
  // The second argument to protect asks it to also capture break, continue, return, exit and throw
  // when /all is set. The captured error value is returned as an ordinary value.
  Outcome r = rt.protect([&rt, a] { return rt.do_list(a[0]); }, on(a[1]));
  return r.ok ? r.value : r.error;
}

// Paths count as blocks but are not evaluated here; they fall through. A string is run as script
// text, an error value is raised, a function taking no arguments is called, and every other value
// is returned as it is.
Value n_do(Runtime& rt, Args a) {
  const Value& v = a[0];
  if (is_block(v.kind) && v.kind != Kind::path) return rt.do_list(v);
  if (v.kind == Kind::string) return rt.do_text(string_text(v));
  if (v.kind == Kind::error) rt.raise_value(v);
  if (is_function(v.kind) && rt.arity(v) == 0) return rt.call(v, {});
  return v;
}

// A non-block is returned unchanged; a block gives a new list of its expression values.
Value n_reduce(Runtime& rt, Args a) {
  if (!is_block(a[0].kind)) return a[0];
  return rt.make_list(Kind::list, rt.reduce(a[0]));
}

// The depth guard bounds recursion on nested lists with too-deep. HeldValues keeps the collected
// values alive while groups are evaluated. Groups are always evaluated: unset results are dropped,
// and list results are spliced unless /only is set. For example, compose [a (1 + 1) ([b c])] gives
// [a 2 b c].
Value compose_list(Runtime& rt, const Value& list, bool deep, bool only, int depth) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  HeldValues held(rt);
  std::vector<Value>& out = held.items;
  Series* s = list.series();
  for (std::size_t i = static_cast<std::size_t>(list.index); i < s->cells.size(); ++i) {
    Value c = s->cells[i];
    if (c.kind == Kind::group) {
      Value v = rt.do_list(c);
      if (v.kind == Kind::unset) continue;
      if (v.kind == Kind::list && !only) {
        bool first = true;
        for (std::size_t k = static_cast<std::size_t>(v.index); k < v.series()->cells.size(); ++k) {
          Value item = v.series()->cells[k];
          // Only the first spliced item takes the group's new-line flag, so line layout is kept
          // when the source is molded.
          if (first) item.set_new_line(c.new_line());
          first = false;
          out.push_back(item);
        }
      } else {
        v.set_new_line(c.new_line());
        out.push_back(v);
      }
    } else if (deep && (c.kind == Kind::list || c.kind == Kind::group)) {
      Value inner = compose_list(rt, c, deep, only, depth + 1);
      inner.kind = c.kind;
      inner.flags = c.flags;
      out.push_back(inner);
    } else {
      out.push_back(c);
    }
  }
  // A group stays a group; every other list kind, paths included, becomes a plain list.
  return rt.make_list(list.kind == Kind::group ? Kind::group : Kind::list, std::move(out));
}

Value n_compose(Runtime& rt, Args a) {
  if (!is_block(a[0].kind)) return a[0];
  return compose_list(rt, a[0], on(a[1]), on(a[2]), 0);
}

// The spec marks the argument as :value, so the term arrives as written and is returned.
Value n_quote(Runtime&, Args a) {
  return a[0];
}

// The literal 'value argument is consumed without evaluation, and unset is returned.
Value n_comment(Runtime&, Args) {
  return unset_value();
}

// Both arguments are evaluated before the call; only the first is returned.
Value n_also(Runtime&, Args a) {
  return a[0];
}

const NativeDef control_natives[] = {
    {"any", "[\"The first true value of the expressions, else none\" block [list!]]", n_any},
    {"all", "[\"The last value when every expression is true, else none\" block [list!]]", n_all},
    {"if",
     "[\"Evaluates the body when the condition is true\" condition [any-type!] then-body [list!]]",
     n_if},
    {"unless",
     "[\"Evaluates the body when the condition is false\" condition [any-type!] then-body [list!]]",
     n_unless},
    {"either",
     "[\"Evaluates one of two bodies\" condition [any-type!] true-body [list!] false-body [list!]]",
     n_either},
    {"case",
     "[\"Evaluates the body of the first true condition\" cases [list!] /all \"Every true "
     "condition\"]",
     n_case},
    {"switch",
     "[\"Evaluates the body after the matching value\" value [any-type!] cases [list!] /default "
     "case [list!]]",
     n_switch},
    {"loop", "[\"Evaluates the body a number of times\" count [integer!] body [list!]]", n_loop},
    {"repeat",
     "[\"Evaluates the body with the word counting from 1\" 'word [word!] count [integer!] body "
     "[list!]]",
     n_repeat},
    {"while",
     "[\"Evaluates the body while the condition is true\" cond-block [list!] body-block [list!]]",
     n_while},
    {"until", "[\"Evaluates the body until it yields true\" body [list!]]", n_until},
    {"forever", "[\"Evaluates the body until a break\" body [list!]]", n_forever},
    {"foreach",
     "[\"Evaluates the body for each item (or group of items) of a series\" 'word [word! list!] "
     "series [series! map!] body [list!]]",
     n_foreach},
    {"break", "[\"Leaves the innermost loop\" /return \"With a value\" value [any-type!]]",
     n_break},
    {"continue", "[\"Goes on with the next round of the innermost loop\"]", n_continue},
    {"return", "[\"Returns a value from the function\" value [any-type!]]", n_return},
    {"exit", "[\"Leaves the function with no value\"]", n_exit},
    {"throw",
     "[\"Throws a value to an enclosing catch\" value [any-type!] /name \"Named throw\" word "
     "[word!]]",
     n_throw},
    {"catch",
     "[\"Catches a throw from the block\" block [list!] /name \"Only named throws\" word [word! "
     "list!]]",
     n_catch},
    {"try",
     "[\"Evaluates the block; an error becomes its error value\" block [list!] /all \"Also capture "
     "break, continue, return, exit and throw\"]",
     n_try},
    {"do", "[\"Evaluates a list, a script text or an error\" value [any-type!]]", n_do},
    {"reduce", "[\"A list of the values of the expressions\" value [any-type!]]", n_reduce},
    {"compose",
     "[\"Evaluates the groups of a list\" value [any-type!] /deep \"Also nested lists\" /only "
     "\"Insert lists as single values\"]",
     n_compose},
    {"quote", "[\"The next term as written\" :value [any-type!]]", n_quote},
    {"comment", "[\"Ignores its argument\" 'value [any-type!]]", n_comment},
    {"also", "[\"The first value after evaluating both\" value1 [any-type!] value2 [any-type!]]",
     n_also},
};

}  // namespace

void register_control_natives(Runtime& rt) {
  rt.define_natives(control_natives, std::size(control_natives));
}

}  // namespace maskfmt::script

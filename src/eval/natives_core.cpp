// Natives: arithmetic, comparison, logic, control flow, functions, errors and exits, output.
#include <cmath>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

using A = Value*;

bool on(const Value& v) {
  return v.truthy();
}

// ---- arithmetic

Value n_add(Runtime& rt, A a) {
  // add, subtract, multiply, divide and remainder all pass their two arguments to arith, and only
  // the operator character differs; every per-kind rule, including overflow, is arith's.
  return arith(rt, '+', a[0], a[1]);
}
Value n_subtract(Runtime& rt, A a) {
  return arith(rt, '-', a[0], a[1]);
}
Value n_multiply(Runtime& rt, A a) {
  return arith(rt, '*', a[0], a[1]);
}
Value n_divide(Runtime& rt, A a) {
  return arith(rt, '/', a[0], a[1]);
}
Value n_remainder(Runtime& rt, A a) {
  return arith(rt, '%', a[0], a[1]);
}

// Each operand is read as a double, from a.i for an integer and from a.d for any other kind, so
// percent and float operands both work.
Value n_power(Runtime& rt, A a) {
  double x = a[0].kind == Kind::integer ? static_cast<double>(a[0].a.i) : a[0].a.d;
  double y = a[1].kind == Kind::integer ? static_cast<double>(a[1].a.i) : a[1].a.d;
  double r = std::pow(x, y);
  // The result stays an integer only when both operands are integers and the exponent is not
  // negative. For example, 2 ** 10 gives pow 1024.0 and then integer 1024, while 2 ** -1 gives
  // float 0.5.
  if (a[0].kind == Kind::integer && a[1].kind == Kind::integer && a[1].a.i >= 0) {
    // The limit is the 32-bit signed maximum, not the int64 range of integer_value, so 2 ** 31
    // (2147483648) raises overflow.
    if (std::fabs(r) > 2147483647.0) rt.raise("overflow");
    return integer_value(static_cast<std::int64_t>(r));
  }
  return float_value(r);
}

// Integers are negated as 0 minus v through arith, so arith handles integer overflow. Float,
// percent and time flip the double and keep their kind. Money toggles its negative_money flag bit
// and leaves the amount alone. A pair negates both components, and any other kind comes back
// unchanged.
Value n_negate(Runtime& rt, A a) {
  Value v = a[0];
  switch (v.kind) {
    case Kind::integer:
      return arith(rt, '-', integer_value(0), v);
    case Kind::float_:
    case Kind::percent:
    case Kind::time:
      v.a.d = -v.a.d;
      return v;
    case Kind::money:
      v.flags ^= Value::negative_money;
      return v;
    case Kind::pair:
      return pair_value(-v.a.xy.x, -v.a.xy.y);
    default:
      return v;
  }
}

// This has the same per-kind layout as n_negate. An integer goes through arith only when it is
// below zero, money clears the negative_money bit, and a pair takes the absolute value of each
// component.
Value n_abs(Runtime& rt, A a) {
  Value v = a[0];
  switch (v.kind) {
    case Kind::integer:
      return v.a.i < 0 ? arith(rt, '-', integer_value(0), v) : v;
    case Kind::float_:
    case Kind::percent:
    case Kind::time:
      v.a.d = std::fabs(v.a.d);
      return v;
    case Kind::money:
      v.flags &= static_cast<std::uint8_t>(~Value::negative_money);
      return v;
    case Kind::pair:
      return pair_value(std::abs(v.a.xy.x), std::abs(v.a.xy.y));
    default:
      return v;
  }
}

Value n_min(Runtime& rt, A a) {
  // On a tie (compare returns 0), both min and max return the first argument.
  return rt.compare(a[0], a[1]) <= 0 ? a[0] : a[1];
}
Value n_max(Runtime& rt, A a) {
  return rt.compare(a[0], a[1]) >= 0 ? a[0] : a[1];
}

// A value that to_number cannot convert counts as 0, so the predicates below treat it as zero, for
// example positive? gives false for it.
double as_double(const Value& v) {
  Number n;
  if (to_number(v, n)) return to_float(n);
  return 0;
}

Value n_even(Runtime&, A a) {
  // Char and integer are tested exactly. A negative odd integer gives remainder -1, which is not
  // 0, so it correctly counts as odd.
  if (a[0].kind == Kind::char_) return logic_value(a[0].a.ch % 2 == 0);
  if (a[0].kind == Kind::integer) return logic_value(a[0].a.i % 2 == 0);
  // Other numbers are truncated toward zero first: 3.7 becomes 3, fmod gives 1, and the result is
  // false; -4.2 becomes -4, fmod gives -0.0, which equals 0, and the result is true.
  return logic_value(std::fmod(std::trunc(as_double(a[0])), 2.0) == 0);
}
Value n_odd(Runtime& rt, A a) {
  // Reads the a.i field of the logic value returned by n_even and inverts it.
  return logic_value(!n_even(rt, a).a.i);
}
Value n_zero(Runtime&, A a) {
  // A pair is zero only when both components are zero. Money uses its own is_zero test, and every
  // other kind goes through as_double.
  if (a[0].kind == Kind::pair) return logic_value(a[0].a.xy.x == 0 && a[0].a.xy.y == 0);
  if (a[0].kind == Kind::char_) return logic_value(a[0].a.ch == 0);
  if (a[0].kind == Kind::money) return logic_value(money_of(a[0]).is_zero());
  return logic_value(as_double(a[0]) == 0);
}
Value n_positive(Runtime&, A a) {
  return logic_value(as_double(a[0]) > 0);
}
Value n_negative(Runtime&, A a) {
  return logic_value(as_double(a[0]) < 0);
}
Value n_sign(Runtime&, A a) {
  double d = as_double(a[0]);
  // For example, -0.5 gives -1 and 0.0 gives 0.
  return integer_value(d > 0 ? 1 : d < 0 ? -1 : 0);
}

Value n_round(Runtime& rt, A a) {
  // round value /to scale /even /down /half-down /floor /ceiling /half-ceiling
  Value v = a[0];
  // The arguments follow the spec order: a[1] is the /to flag, a[2] is scale, and a[3] to a[8] are
  // the flags /even, /down, /half-down, /floor, /ceiling and /half-ceiling.
  bool to = on(a[1]);
  double scale = to ? as_double(a[2]) : 1.0;
  if (to && scale == 0) rt.raise("zero-divide");
  double x = as_double(v) / std::fabs(scale);
  double r;
  // Only the first set flag in this order applies. With /even, nearbyint follows the current
  // floating-point rounding mode, which by default sends ties to even. /half-down sends ties
  // toward zero (2.5 gives 2, -2.5 gives -2). /half-ceiling sends ties upward (-2.5 gives -2). The
  // default sends ties away from zero (2.5 gives 3, -2.5 gives -3).
  if (on(a[3]))
    r = std::nearbyint(x);
  else if (on(a[4]))
    r = std::trunc(x);
  else if (on(a[5]))
    r = x < 0 ? -std::floor(-x + 0.5) : std::ceil(x - 0.5);
  else if (on(a[6]))
    r = std::floor(x);
  else if (on(a[7]))
    r = std::ceil(x);
  else if (on(a[8]))
    r = std::floor(x + 0.5);
  else
    r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
  double result = r * std::fabs(scale);
  bool want_int = v.kind == Kind::integer || (!to) || (to && a[2].kind == Kind::integer);
  // Money keeps the currency of the input when there is no /to or when the scale is also money.
  // Money with any other scale falls through to the numeric cases.
  if (v.kind == Kind::money && (!to || a[2].kind == Kind::money)) {
    Money m = to_money(result);
    m.currency = money_of(v).currency;
    return money_value(m);
  }
  if (want_int && (!to || a[2].kind == Kind::integer)) {
    // Uses the same 32-bit bound as n_power, so a rounded result beyond 2147483647 raises overflow
    // instead of being cast.
    if (std::fabs(result) > 2147483647.0) rt.raise("overflow");
    return integer_value(static_cast<std::int64_t>(result));
  }
  if (v.kind == Kind::percent) return percent_value(result);
  return float_value(result);
}

// ---- comparison

Value n_equal(Runtime& rt, A a) {
  // The third argument of rt.equal selects strictness: false here and in not-equal?, true in the
  // two strict variants.
  return logic_value(rt.equal(a[0], a[1], false));
}
Value n_not_equal(Runtime& rt, A a) {
  return logic_value(!rt.equal(a[0], a[1], false));
}
Value n_strict_equal(Runtime& rt, A a) {
  return logic_value(rt.equal(a[0], a[1], true));
}
Value n_strict_not_equal(Runtime& rt, A a) {
  return logic_value(!rt.equal(a[0], a[1], true));
}
Value n_same(Runtime& rt, A a) {
  // same? relies on rt.same, which is separate from both kinds of equality.
  return logic_value(rt.same(a[0], a[1]));
}
Value n_lesser(Runtime& rt, A a) {
  return logic_value(rt.compare(a[0], a[1]) < 0);
}
Value n_greater(Runtime& rt, A a) {
  return logic_value(rt.compare(a[0], a[1]) > 0);
}
Value n_lesser_eq(Runtime& rt, A a) {
  return logic_value(rt.compare(a[0], a[1]) <= 0);
}
Value n_greater_eq(Runtime& rt, A a) {
  return logic_value(rt.compare(a[0], a[1]) >= 0);
}

// ---- logic

Value logic_op(Runtime& rt, A a, char op) {
  // Two integers give a bitwise result, for example 6 and 3 gives 2.
  if (a[0].kind == Kind::integer && a[1].kind == Kind::integer) {
    std::int64_t x = a[0].a.i, y = a[1].a.i;
    return integer_value(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
  }
  // Two typesets combine their a.u bit sets.
  if (a[0].kind == Kind::typeset && a[1].kind == Kind::typeset) {
    std::uint64_t x = a[0].a.u, y = a[1].a.u;
    return typeset_value(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
  }
  (void)rt;
  // Every other pairing, including an integer with a non-integer, falls back to truthiness and
  // yields a logic value. Here xor means the two truth values differ, so true and 3 gives true.
  bool x = a[0].truthy(), y = a[1].truthy();
  return logic_value(op == '&' ? (x && y) : op == '|' ? (x || y) : (x != y));
}
Value n_and(Runtime& rt, A a) {
  return logic_op(rt, a, '&');
}
Value n_or(Runtime& rt, A a) {
  return logic_op(rt, a, '|');
}
Value n_xor(Runtime& rt, A a) {
  return logic_op(rt, a, '^');
}
Value n_not(Runtime&, A a) {
  return logic_value(!a[0].truthy());
}

// Evaluates one expression at a time. rt.eval_one advances i past the expression, and the loop
// relies on that to make progress. It stops at the first truthy result and returns that value
// itself, not a logic value. An empty or all-falsy list gives none.
Value n_any(Runtime& rt, A a) {
  Series* s = a[0].b.ser;
  std::size_t i = static_cast<std::size_t>(a[0].index);
  while (i < s->cells.size()) {
    Value v = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    if (v.truthy()) return v;
  }
  return none_value();
}

Value n_all(Runtime& rt, A a) {
  Series* s = a[0].b.ser;
  std::size_t i = static_cast<std::size_t>(a[0].index);
  // Starting from true means an empty list returns true. Otherwise the result is the last value,
  // unless a falsy value stops the loop early with none.
  Value last = logic_value(true);
  while (i < s->cells.size()) {
    last = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    if (!last.truthy()) return none_value();
  }
  return last;
}

// ---- control

Value run(Runtime& rt, const Value& body) {
  // Block bodies are evaluated, and any other value is returned as it is, so a non-block body in
  // either or case yields itself.
  if (is_block(body.kind)) return rt.do_list(body);
  return body;
}

Value n_if(Runtime& rt, A a) {
  // A false condition gives none without touching the body.
  return on(a[0]) ? run(rt, a[1]) : none_value();
}
Value n_unless(Runtime& rt, A a) {
  return on(a[0]) ? none_value() : run(rt, a[1]);
}
Value n_either(Runtime& rt, A a) {
  return run(rt, on(a[0]) ? a[1] : a[2]);
}

// The cases list alternates a condition expression and a body, both read with eval_one. With /all
// every true condition runs its body and the last body's result is returned; without it the first
// true one returns at once. If no condition is true, the result is none.
Value n_case(Runtime& rt, A a) {
  Series* s = a[0].b.ser;
  bool all = on(a[1]);
  std::size_t i = static_cast<std::size_t>(a[0].index);
  Value result = none_value();
  while (i < s->cells.size()) {
    Value cond = rt.eval_one(s, i, static_cast<std::size_t>(-1));
    // A trailing condition with no body after it ends the scan, and the result so far is kept.
    if (i >= s->cells.size()) break;
    if (cond.truthy()) {
      Value body = rt.eval_one(s, i, static_cast<std::size_t>(-1));
      result = run(rt, body);
      if (!all) return result;
    } else {
      // A false condition skips exactly one cell as its body, so each body must be a single cell
      // such as a list.
      ++i;
    }
  }
  return result;
}

// The cells of the cases list are compared literally (non-strict) and never evaluated. On a match
// the first list after the cell runs, so in switch 2 [1 2 [a] 3 [b]] the values 1 and 2 share [a].
// A match with no list after it gives none.
Value n_switch(Runtime& rt, A a) {
  Series* s = a[1].b.ser;
  for (std::size_t i = static_cast<std::size_t>(a[1].index); i < s->cells.size(); ++i) {
    const Value& c = s->cells[i];
    // Body lists are skipped as candidates, so a list can never be matched as a value.
    if (c.kind == Kind::list) continue;
    if (rt.equal(c, a[0], false)) {
      for (std::size_t k = i + 1; k < s->cells.size(); ++k)
        if (s->cells[k].kind == Kind::list) return rt.do_list(s->cells[k]);
      return none_value();
    }
  }
  // a[2] is the /default flag and a[3] is its body, used only when no value matched.
  if (on(a[2])) return run(rt, a[3]);
  return none_value();
}

// Runs a loop body once; returns false when the loop must stop (break), with the break value.
bool body_once(Runtime& rt, const Value& body, Value& result) {
  try {
    result = rt.do_list(body);
  } catch (const BreakSignal& b) {
    result = b.value;
    return false;
  } catch (const ContinueSignal&) {
    // After a continue the round's result is unset, and the loop goes on.
    result = unset_value();
  }
  return true;
}

Value n_loop(Runtime& rt, A a) {
  Value result;
  // A count of zero or less never runs the body and returns a default-constructed Value.
  for (std::int64_t k = 0; k < a[0].a.i; ++k)
    if (!body_once(rt, a[1], result)) return result;
  return result;
}

Value n_repeat(Runtime& rt, A a) {
  Value result;
  for (std::int64_t k = 1; k <= a[1].a.i; ++k) {
    // The word is set to 1 through count before each round, so after a full run it keeps the value
    // count.
    rt.set(a[0], integer_value(k));
    if (!body_once(rt, a[2], result)) return result;
  }
  return result;
}

Value n_while(Runtime& rt, A a) {
  Value result;
  for (;;) {
    // The condition block is evaluated afresh before every round. If it is falsy at the start, the
    // default-constructed result is returned.
    Value cond = rt.do_list(a[0]);
    if (!cond.truthy()) return result;
    if (!body_once(rt, a[1], result)) return result;
  }
}

Value n_until(Runtime& rt, A a) {
  Value result;
  do {
    if (!body_once(rt, a[0], result)) return result;
  } while (!result.truthy());
  return result;
}

Value n_forever(Runtime& rt, A a) {
  Value result;
  // Ends only through break, or through a signal or error that body_once lets pass.
  for (;;)
    if (!body_once(rt, a[0], result)) return result;
}

Value n_break(Runtime&, A a) {
  // a[0] is the /return flag and a[1] its value. A plain break leaves the loop with unset.
  throw BreakSignal{on(a[0]) ? a[1] : unset_value()};
}
Value n_continue(Runtime&, A) {
  throw ContinueSignal{};
}
Value n_return(Runtime&, A a) {
  // return and exit share ReturnSignal: return carries its value with false, and exit carries
  // unset with true.
  throw ReturnSignal{a[0], false};
}
Value n_exit(Runtime&, A) {
  throw ReturnSignal{unset_value(), true};
}

Value n_throw(Runtime&, A a) {
  throw ThrowSignal{a[0], on(a[1]) ? a[2] : none_value()};
}

Value n_catch(Runtime& rt, A a) {
  std::size_t stack_size = rt.stack.size();
  std::size_t calls = rt.call_stack.size();
  int depth = rt.depth;
  try {
    return rt.do_list(a[0]);
  } catch (const ThrowSignal& t) {
    if (on(a[1])) {
      auto matches = [&](const Value& n) {
        // A throw matches only when both the catch word and the throw name are words naming the
        // same symbol.
        return is_word(n.kind) && is_word(t.name.kind) && rt.same_word(n.a.sym, t.name.a.sym);
      };
      bool hit = false;
      if (is_block(a[2].kind)) {
        for (std::size_t k = static_cast<std::size_t>(a[2].index); k < a[2].b.ser->cells.size();
             ++k)
          hit = hit || matches(a[2].b.ser->cells[k]);
      } else {
        hit = matches(a[2]);
      }
      // A throw that does not match is rethrown before any restoring, so an outer catch restores
      // to its own snapshot. Errors and other signals are never caught here.
      if (!hit) throw;
    }
    rt.stack.resize(stack_size);
    rt.call_stack.resize(calls);
    rt.depth = depth;
    return t.value;
  }
}

// Script and core errors always become the returned error value. Break, continue, return
// (including exit) and throw become errors named after the signal only with /all; without it they
// are rethrown unchanged. Each caught case first truncates the stacks and depth back to their size
// at entry.
Value n_try(Runtime& rt, A a) {
  bool all = on(a[1]);
  std::size_t stack_size = rt.stack.size();
  std::size_t calls = rt.call_stack.size();
  int depth = rt.depth;
  auto restore = [&] {
    rt.stack.resize(stack_size);
    rt.call_stack.resize(calls);
    rt.depth = depth;
  };
  try {
    return rt.do_list(a[0]);
  } catch (const ScriptError& e) {
    restore();
    return e.error;
  } catch (const maskfmt::Error& e) {
    restore();
    return rt.from_core_error(e);
  } catch (const BreakSignal& b) {
    if (!all) throw;
    restore();
    return rt.make_error("break", {b.value});
  } catch (const ContinueSignal&) {
    if (!all) throw;
    restore();
    return rt.make_error("continue");
  } catch (const ReturnSignal& r) {
    if (!all) throw;
    restore();
    return rt.make_error("return", {r.value});
  } catch (const ThrowSignal& t) {
    if (!all) throw;
    restore();
    // The thrown value and its name become the error's arguments, with the name as none for an
    // unnamed throw.
    return rt.make_error("throw", {t.value, t.name});
  }
}

Value n_do(Runtime& rt, A a) {
  const Value& v = a[0];
  if (is_block(v.kind) && v.kind != Kind::path) return rt.do_list(v);
  if (v.kind == Kind::string) return rt.do_text(string_text(v));
  if (v.kind == Kind::error) rt.raise_value(v);
  // Only functions with zero arity are called; a function that takes arguments is returned
  // unevaluated.
  if (is_function(v.kind) && rt.arity(v) == 0) return rt.call(v, {});
  return v;
}

Value n_reduce(Runtime& rt, A a) {
  if (!is_block(a[0].kind)) return a[0];
  // A group input also yields a list kind.
  return rt.make_list(Kind::list, rt.reduce(a[0]));
}

// Group cells are evaluated. An unset result is dropped, and a list result is spliced in unless
// only is set, in which case it is inserted whole. For example, compose [a (reduce [1 2]) b] gives
// [a 1 2 b], and with /only it gives [a [1 2] b]. Nesting beyond max_value_depth raises too-deep.
Value compose_list(Runtime& rt, const Value& list, bool deep, bool only, int depth) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  HeldValues held(rt);
  std::vector<Value>& out = held.items;
  Series* s = list.b.ser;
  for (std::size_t i = static_cast<std::size_t>(list.index); i < s->cells.size(); ++i) {
    Value c = s->cells[i];
    if (c.kind == Kind::group) {
      Value v = rt.do_list(c);
      if (v.kind == Kind::unset) continue;
      if (v.kind == Kind::list && !only) {
        bool first = true;
        for (std::size_t k = static_cast<std::size_t>(v.index); k < v.b.ser->cells.size(); ++k) {
          Value item = v.b.ser->cells[k];
          // The first spliced item takes the group's new-line flag, so a line break before the
          // group stays in the output.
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
      // make_list decides the new list's kind, so the original cell's kind and flags, including
      // new-line, are copied back over.
      inner.kind = c.kind;
      inner.flags = c.flags;
      out.push_back(inner);
    } else {
      out.push_back(c);
    }
  }
  // A group input produces a group, and anything else produces a list.
  return rt.make_list(list.kind == Kind::group ? Kind::group : Kind::list, std::move(out));
}

Value n_compose(Runtime& rt, A a) {
  if (!is_block(a[0].kind)) return a[0];
  return compose_list(rt, a[0], on(a[1]), on(a[2]), 0);
}

// ---- functions

Value n_func(Runtime& rt, A a) {
  return rt.make_function(Kind::function, a[0], a[1]);
}
Value n_does(Runtime& rt, A a) {
  // Uses an empty spec list, so the function takes no arguments.
  return rt.make_function(Kind::function, rt.make_list(), a[0]);
}
Value n_has(Runtime& rt, A a) {
  // The spec is /local followed by the given words, so has [x y] builds [/local x y] and every
  // name becomes local.
  std::vector<Value> spec{rt.make_word(rt.sym.local, Kind::refinement)};
  for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].b.ser->cells.size(); ++k)
    spec.push_back(a[0].b.ser->cells[k]);
  return rt.make_function(Kind::function, rt.make_list(Kind::list, std::move(spec)), a[1]);
}

// Walks the list and all nested lists and groups, and records each set-word symbol once, in order
// of first appearance. Duplicates are detected with same_word.
void collect_set_words(Runtime& rt, const Value& list, std::vector<std::uint32_t>& out, int depth) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  for (std::size_t k = static_cast<std::size_t>(list.index); k < list.b.ser->cells.size(); ++k) {
    const Value& c = list.b.ser->cells[k];
    if (c.kind == Kind::set_word) {
      bool seen = false;
      for (std::uint32_t s : out) seen = seen || rt.same_word(s, c.a.sym);
      if (!seen) out.push_back(c.a.sym);
    } else if (c.kind == Kind::list || c.kind == Kind::group) {
      collect_set_words(rt, c, out, depth + 1);
    }
  }
}

Value n_function(Runtime& rt, A a) {
  std::vector<std::uint32_t> locals;
  // Every set-word in the body, at any depth, is a candidate local.
  collect_set_words(rt, a[1], locals, 0);
  // Names already in the spec are not locals; "/extern" names stay outside.
  std::vector<Value> spec;
  std::vector<std::uint32_t> declared;
  bool in_extern = false, has_local = false;
  for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].b.ser->cells.size(); ++k) {
    const Value& c = a[0].b.ser->cells[k];
    // /extern opens a section whose words are recorded as declared but dropped from the spec, so
    // they are neither arguments nor locals. Any other refinement closes that section.
    if (c.kind == Kind::refinement && rt.same_word(c.a.sym, rt.sym.extern_)) {
      in_extern = true;
      continue;
    }
    if (c.kind == Kind::refinement) {
      in_extern = false;
      if (rt.same_word(c.a.sym, rt.sym.local)) has_local = true;
    }
    if (is_word(c.kind)) declared.push_back(c.a.sym);
    if (!in_extern) spec.push_back(c);
  }
  bool first = true;
  for (std::uint32_t l : locals) {
    bool known = false;
    for (std::uint32_t d : declared) known = known || rt.same_word(d, l);
    if (known) continue;
    // /local is added before the first new local only when the spec lacks one. For example,
    // function [a] [b: a + 1 a: 2] gives [a /local b], because a is already declared.
    if (first && !has_local) spec.push_back(rt.make_word(rt.sym.local, Kind::refinement));
    first = false;
    spec.push_back(rt.make_word(l));
  }
  return rt.make_function(Kind::function, rt.make_list(Kind::list, std::move(spec)), a[1]);
}

// ---- errors

Value n_cause_error(Runtime& rt, A a) {
  std::vector<Value> args;
  // A block's cells from its index become the error arguments; any other value becomes the only
  // argument.
  if (is_block(a[2].kind)) {
    for (std::size_t k = static_cast<std::size_t>(a[2].index); k < a[2].b.ser->cells.size(); ++k)
      args.push_back(a[2].b.ser->cells[k]);
  } else {
    args.push_back(a[2]);
  }
  Value e = rt.make_error(rt.name_of(a[1].a.sym), std::move(args));
  // a[1] gives the error id through name_of, and a[0] then overwrites the error's type symbol.
  e.b.err->type = a[0].a.sym;
  rt.raise_value(e);
}

Value n_raise(Runtime& rt, A a) {
  // An error value is raised as it is; anything else is read with string_text as the text of a
  // user error.
  if (a[0].kind == Kind::error) rt.raise_value(a[0]);
  rt.raise_user(string_text(a[0]));
}

// ---- output

Value n_print(Runtime& rt, A a) {
  Value v = a[0];
  // A block is reduced first, so print [1 + 1 "x"] writes the formed list of its values, then the
  // line break.
  if (is_block(v.kind)) v = rt.make_list(Kind::list, rt.reduce(v));
  rt.out(rt.form(v) + "\n");
  return unset_value();
}

Value n_prin(Runtime& rt, A a) {
  Value v = a[0];
  // Same as print but without the line break.
  if (is_block(v.kind)) v = rt.make_list(Kind::list, rt.reduce(v));
  rt.out(rt.form(v));
  return unset_value();
}

Value n_probe(Runtime& rt, A a) {
  // Uses mold instead of form and returns its argument, so probe can be wrapped around any
  // expression.
  rt.out(rt.mold(a[0]) + "\n");
  return a[0];
}

Value n_quote(Runtime&, A a) {
  // The :value spec takes the next term as written; the native only passes it back.
  return a[0];
}
Value n_comment(Runtime&, A) {
  // The 'value spec leaves the argument unevaluated, and the native discards it.
  return unset_value();
}
Value n_also(Runtime&, A a) {
  // Both arguments have already been evaluated by the time the native runs; only the first is
  // kept.
  return a[0];
}

// Each entry holds the name, the spec text and the handler. The argument array follows the spec
// order, with each refinement taking a flag slot followed by its arguments, as n_round, n_break
// and n_catch read them.
const NativeDef core_natives[] = {
    {"add",
     "[\"Sum of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_add},
    {"subtract",
     "[\"Difference of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_subtract},
    {"multiply",
     "[\"Product of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_multiply},
    {"divide",
     "[\"Quotient of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_divide},
    {"remainder",
     "[\"Remainder of the division\" value1 [number! char! pair! time!] value2 [number! char! "
     "pair! time!]]",
     n_remainder},
    {"power",
     "[\"Number raised to a power\" number [integer! float! percent!] exponent [integer! float! "
     "percent!]]",
     n_power},
    {"negate", "[\"The value with its sign changed\" number [number! pair! time!]]", n_negate},
    {"abs", "[\"Absolute value\" value [number! pair! time!]]", n_abs},
    {"absolute", "[\"Absolute value\" value [number! pair! time!]]", n_abs},
    {"min", "[\"The smaller value\" value1 value2]", n_min},
    {"max", "[\"The larger value\" value1 value2]", n_max},
    {"minimum", "[\"The smaller value\" value1 value2]", n_min},
    {"maximum", "[\"The larger value\" value1 value2]", n_max},
    {"even?", "[\"True for an even number\" number [number! char!]]", n_even},
    {"odd?", "[\"True for an odd number\" number [number! char!]]", n_odd},
    {"zero?", "[\"True for zero\" value [number! char! pair! time!]]", n_zero},
    {"positive?", "[\"True above zero\" number [number! time!]]", n_positive},
    {"negative?", "[\"True below zero\" number [number! time!]]", n_negative},
    {"sign?", "[\"1, 0 or -1 by the sign\" number [number! time!]]", n_sign},
    {"round",
     "[\"Rounds a number\" value [number!] /to \"Round to a multiple\" scale [number!] /even /down "
     "/half-down /floor /ceiling /half-ceiling]",
     n_round},
    {"equal?", "[\"True when the values are equal\" value1 [any-type!] value2 [any-type!]]",
     n_equal},
    {"not-equal?", "[\"True when the values differ\" value1 [any-type!] value2 [any-type!]]",
     n_not_equal},
    {"strict-equal?",
     "[\"True when equal with kind and letter case\" value1 [any-type!] value2 [any-type!]]",
     n_strict_equal},
    {"strict-not-equal?",
     "[\"True when not strictly equal\" value1 [any-type!] value2 [any-type!]]",
     n_strict_not_equal},
    {"same?", "[\"True when both are the same value\" value1 [any-type!] value2 [any-type!]]",
     n_same},
    {"lesser?", "[\"True when the first is less\" value1 value2]", n_lesser},
    {"greater?", "[\"True when the first is greater\" value1 value2]", n_greater},
    {"lesser-or-equal?", "[\"True when the first is less or equal\" value1 value2]", n_lesser_eq},
    {"greater-or-equal?", "[\"True when the first is greater or equal\" value1 value2]",
     n_greater_eq},
    {"and~", "[\"Logical or bitwise and\" value1 value2]", n_and},
    {"or~", "[\"Logical or bitwise or\" value1 value2]", n_or},
    {"xor~", "[\"Logical or bitwise exclusive or\" value1 value2]", n_xor},
    {"not", "[\"Logical complement\" value [any-type!]]", n_not},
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
    {"func", "[\"Defines a function\" spec [list!] body [list!]]", n_func},
    {"does", "[\"Defines a function without arguments\" body [list!]]", n_does},
    {"has", "[\"Defines a function with local names only\" vars [list!] body [list!]]", n_has},
    {"function",
     "[\"Defines a function whose assigned names are local\" spec [list!] body [list!]]",
     n_function},
    {"cause-error", "[\"Raises an error of the catalog\" err-type [word!] err-id [word!] args]",
     n_cause_error},
    {"raise", "[\"Raises an error value, or a user error with the text\" error [error! string!]]",
     n_raise},
    {"print", "[\"Writes the display form and a line break\" value [any-type!]]", n_print},
    {"prin", "[\"Writes the display form\" value [any-type!]]", n_prin},
    {"probe", "[\"Writes the source form and returns the value\" value [any-type!]]", n_probe},
    {"quote", "[\"The next term as written\" :value [any-type!]]", n_quote},
    {"comment", "[\"Ignores its argument\" 'value [any-type!]]", n_comment},
    {"also", "[\"The first value after evaluating both\" value1 [any-type!] value2 [any-type!]]",
     n_also},
};

// Pairs an infix operator name with the prefix native it wraps.
struct OpDef {
  const char* name;
  const char* prefix;
};

// Each prefix here must be defined in core_natives, because registration looks it up as a global.
const OpDef ops[] = {
    {"+", "add"},
    {"-", "subtract"},
    {"*", "multiply"},
    {"/", "divide"},
    {"//", "remainder"},
    {"**", "power"},
    {"=", "equal?"},
    {"<>", "not-equal?"},
    {"==", "strict-equal?"},
    {"!==", "strict-not-equal?"},
    {"=?", "same?"},
    {"<", "lesser?"},
    {">", "greater?"},
    {"<=", "lesser-or-equal?"},
    {">=", "greater-or-equal?"},
    {"and", "and~"},
    {"or", "or~"},
    {"xor", "xor~"},
};

}  // namespace

void register_core_natives(Runtime& rt) {
  // The natives must be defined first, so that get_global finds each prefix native the operators
  // wrap.
  rt.define_natives(core_natives, std::size(core_natives));
  for (const OpDef& d : ops) {
    Value op = rt.make_op(rt.get_global(d.prefix));
    // The operator's function gets the infix name, such as "+" rather than "add".
    op.b.fn->name = rt.intern(d.name);
    rt.set_global(d.name, op);
  }
}

}  // namespace maskfmt::script

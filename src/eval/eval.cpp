// The evaluator: expressions, calls with options and literal arguments, infix chains, paths,
// the static end of an expression, and function specs.
//
// Evaluation of one expression (eval_one) mirrors static_end exactly:
// - when the term after the current one is an infix operator, the current term is evaluated
//   alone and the chain is applied left to right; each right operand is one term, or a whole
//   prefix expression when no operator follows it (which then ends the chain);
// - otherwise the term is evaluated as a prefix expression: a function takes its arguments
//   (each a whole expression, or one term when taken as written), an assignment marker the
//   following expression.
#include <algorithm>
#include <new>

#include "eval/runtime.h"

namespace maskfmt::script {

namespace {

// Clamps the caller's end to the series' current size. End may be size_t(-1) for "no limit", and
// the cells can change while the expression runs, so callers recompute this after evaluating
// anything.
inline std::size_t limit_of(Series* s, std::size_t end) {
  return std::min(end, s->cells.size());
}

// Counts one evaluation step and one nesting level for the life of a term. On overflow it undoes
// its own increment before raising, because a destructor never runs for a constructor that throws.
// With max_depth 3, the fourth nested term raises stack-overflow with 3, and depth is left at 3.
struct DepthGuard {
  Runtime& rt;
  explicit DepthGuard(Runtime& r) : rt(r) {
    rt.count_steps();
    if (++rt.depth > rt.max_depth) {
      --rt.depth;
      rt.raise("stack-overflow", {integer_value(rt.max_depth)});
    }
  }
  ~DepthGuard() { --rt.depth; }
};

// Restores the value stack and the call stack when a call ends, normally or not.
struct FrameGuard {
  Runtime& rt;
  std::size_t base;
  std::size_t calls;
  // Takes the call stack's size at construction, so the name that invoke pushes, and any names
  // pushed below it, are dropped on exit.
  FrameGuard(Runtime& r, std::size_t b) : rt(r), base(b), calls(r.call_stack.size()) {}
  // Runs on normal return and also while a signal or error unwinds. A break escaping a call
  // therefore still leaves both stacks as they were before push_frame.
  ~FrameGuard() {
    rt.stack.resize(base);
    rt.call_stack.resize(calls);
  }
};

}  // namespace

// Has no state beyond the runtime reference, so each Runtime entry point below simply builds a
// fresh one.
class Evaluator {
 public:
  explicit Evaluator(Runtime& rt) : rt(rt) {}
  Runtime& rt;

  // The value a word refers to, without raising for no value.
  Value word_value(const Value& w) {
    // A bound word reads its context slot through the stored index. An unbound word is looked up
    // by canonical name among the globals, and a missing name reads as unset instead of raising.
    if (w.binding()) return w.binding()->values[static_cast<std::size_t>(w.index)];
    int slot = rt.global()->find(rt.canon(w.symbol()));
    if (slot < 0) return unset_value();
    return rt.global()->values[static_cast<std::size_t>(slot)];
  }

  // Only a plain word whose current value is an op starts or continues an infix chain. An op
  // reached through a path, or written as a literal value, does not.
  bool is_op_term(const Value& t) { return t.kind == Kind::word && word_value(t).kind == Kind::op; }

  Value word_or_error(const Value& w) {
    // Two failures are kept apart: an unbound name absent from the globals is not-defined, while a
    // known name holding unset is no-value.
    if (!w.binding() && rt.global()->find(rt.canon(w.symbol())) < 0)
      rt.raise("not-defined", {rt.make_word(w.symbol())});
    Value v = word_value(w);
    if (v.kind == Kind::unset) rt.raise("no-value", {rt.make_word(w.symbol())});
    return v;
  }

  Value eval_one(Series* s, std::size_t& i, std::size_t end) {
    rt.safe_point();
    std::size_t lim = limit_of(s, end);
    if (i >= lim) return unset_value();
    // The op check looks one cell ahead, so the left term is evaluated with end i+1 and cannot
    // swallow the operator. Chains have no precedence: for `1 + 2 * 3`, left is 1, then 1+2 gives
    // 3 (more is true because * follows 2), then 3*3 gives 9.
    if (i + 1 < lim && is_op_term(s->cells[i + 1])) {
      Value left = eval_term(s, i, i + 1);
      for (;;) {
        // The size is re-read each round because evaluating an operand may have changed the
        // series.
        lim = limit_of(s, end);
        if (i >= lim || !is_op_term(s->cells[i])) return left;
        Value opw = s->cells[i];
        Function* op = word_value(opw).function();
        ++i;
        // An operator with nothing after it reports its second parameter as missing, or its own
        // word when the op has fewer than two parameters.
        if (i >= lim) {
          rt.raise("no-arg", {rt.make_word(opw.symbol()),
                              rt.make_word(op->args.size() > 1 ? op->args[1].sym : opw.symbol())});
        }
        Value right;
        // A right operand followed by another operator is one term. The last operand instead gets
        // the caller's end, so in `x + add 1 2` it is the whole call `add 1 2`, and the chain
        // stops there.
        bool more = i + 1 < lim && is_op_term(s->cells[i + 1]);
        right = eval_term(s, i, more ? i + 1 : end);
        left = apply_op(op, opw.symbol(), left, right);
        if (!more) return left;
      }
    }
    return eval_term(s, i, end);
  }

  // Evaluates the term at i and advances i past it and past everything it consumes as arguments.
  Value eval_term(Series* s, std::size_t& i, std::size_t end) {
    DepthGuard guard(rt);
    Value t = s->cells[i++];
    switch (t.kind) {
      case Kind::word: {
        Value v = word_or_error(t);
        if (is_function(v.kind)) {
          // An op met as the first word of a term has no left operand, so its first parameter is
          // reported as missing.
          if (v.kind == Kind::op)
            rt.raise("no-arg", {rt.make_word(t.symbol()), rt.make_word(v.function()->args[0].sym)});
          return call_from(v.function(), t.symbol(), s, i, end, nullptr, 0);
        }
        return v;
      }
      case Kind::set_word: {
        // Two checks: no cell remaining, and an expression that yields unset. Either way nothing
        // is assigned.
        if (i >= limit_of(s, end)) rt.raise("need-value", {t});
        Value v = eval_one(s, i, end);
        if (v.kind == Kind::unset) rt.raise("need-value", {t});
        rt.set(t, v);
        return v;
      }
      case Kind::get_word:
        return word_value_checked(t);
      case Kind::lit_word:
        // A literal word evaluates to the plain word, with its flags cleared.
        t.kind = Kind::word;
        t.flags = 0;
        return t;
      // A group runs in full from its own index and yields its last value.
      case Kind::group:
        return rt.do_series(t.series(), static_cast<std::size_t>(t.index));
      case Kind::path:
        return eval_path(t, s, i, end);
      case Kind::get_path:
        return rt.path_get(t, false);
      case Kind::lit_path:
        t.kind = Kind::path;
        t.flags = 0;
        return t;
      case Kind::set_path: {
        if (i >= limit_of(s, end)) rt.raise("need-value", {t});
        Value v = eval_one(s, i, end);
        if (v.kind == Kind::unset) rt.raise("need-value", {t});
        path_set(t, v);
        return v;
      }
      case Kind::native:
      case Kind::action:
      case Kind::function:
        // A function value written directly in the code is called under the name stored in the
        // function.
        return call_from(t.function(), t.function()->name, s, i, end, nullptr, 0);
      // Every other kind evaluates to itself.
      default:
        return t;
    }
  }

  // Like word_or_error, but an unset value is returned instead of raising, because get-words may
  // read unset.
  Value word_value_checked(const Value& w) {
    if (!w.binding() && rt.global()->find(rt.canon(w.symbol())) < 0)
      rt.raise("not-defined", {rt.make_word(w.symbol())});
    return word_value(w);
  }

  // ---- calls

  Value fetch_arg(Function* f, std::uint32_t name, const Param& p, Series* s, std::size_t& i,
                  std::size_t end) {
    // Checked before looking at the mode, so every mode reports no-arg at the end of input. Name 0
    // falls back to the function's own name.
    if (i >= limit_of(s, end))
      rt.raise("no-arg", {rt.make_word(name ? name : f->name), rt.make_word(p.sym)});
    switch (p.mode) {
      case ArgMode::evaluated:
        return eval_one(s, i, end);
      // Literal parameters take the cell as written, except groups, get-words and get-paths, which
      // are still evaluated. A caller can therefore compute a literal argument by parenthesising
      // it.
      case ArgMode::literal: {
        Value t = s->cells[i++];
        if (t.kind == Kind::group)
          return rt.do_series(t.series(), static_cast<std::size_t>(t.index));
        if (t.kind == Kind::get_word) return word_value_checked(t);
        if (t.kind == Kind::get_path) return rt.path_get(t, false);
        return t;
      }
      // Get-mode parameters take the cell untouched, even a group.
      case ArgMode::get:
        return s->cells[i++];
    }
    return unset_value();
  }

  void check_arg(Function* f, std::uint32_t name, const Param& p, const Value& v) {
    // With a type mask, the value's kind bit must be in it; without one, any kind except unset
    // passes. A parameter typed integer! given a string raises expect-arg with the call name, the
    // string datatype and the parameter word, and sets where to the call name.
    bool ok = p.types ? (p.types & kind_bit(v.kind)) != 0 : v.kind != Kind::unset;
    if (!ok) {
      Value err = rt.make_error("expect-arg", {rt.make_word(name ? name : f->name),
                                               datatype_value(v.kind), rt.make_word(p.sym)});
      err.error()->where = name ? name : f->name;
      rt.raise_value(err);
    }
  }

  std::size_t push_frame(Function* f) {
    std::size_t base = rt.stack.size();
    // The capacity is checked instead of letting the vector grow. Growing would reallocate and
    // invalidate the &rt.stack[base] pointer that each running native holds.
    if (base + static_cast<std::size_t>(f->frame_size) > rt.stack.capacity())
      rt.raise("stack-overflow", {integer_value(rt.max_depth)});
    rt.stack.resize(base + static_cast<std::size_t>(f->frame_size), none_value());
    return base;
  }

  // Calls f taking its arguments from s at i; `opts` are the option words of a call path.
  Value call_from(Function* f, std::uint32_t name, Series* s, std::size_t& i, std::size_t end,
                  const Value* opts, std::size_t nopts) {
    // The frame is pushed before any argument is fetched. Calls nested in argument expressions
    // push their frames above this one and cut the stack back to their own base when they end.
    std::size_t base = push_frame(f);
    FrameGuard guard(rt, base);
    for (std::size_t k = 0; k < f->args.size(); ++k) {
      const Param& p = f->args[k];
      Value v = fetch_arg(f, name, p, s, i, end);
      check_arg(f, name, p, v);
      rt.stack[base + k] = v;
    }
    // Options are handled after all positional arguments, in the order written in the path. Each
    // sets its flag slot to true, and its arguments fill the slots after the flag. With arguments
    // a and b and option /part n, the flag is at base+2 and n at base+3. Options not given keep
    // none.
    for (std::size_t o = 0; o < nopts; ++o) {
      const Value& ow = opts[o];
      int which = find_option(f, ow);
      if (which < 0) rt.raise("no-refine", {rt.make_word(name ? name : f->name), ow});
      std::size_t slot = static_cast<std::size_t>(f->option_slot[static_cast<std::size_t>(which)]);
      rt.stack[base + slot] = logic_value(true);
      const Option& opt = f->options[static_cast<std::size_t>(which)];
      for (std::size_t k = 0; k < opt.args.size(); ++k) {
        Value v = fetch_arg(f, name, opt.args[k], s, i, end);
        check_arg(f, name, opt.args[k], v);
        rt.stack[base + slot + 1 + k] = v;
      }
    }
    return invoke(f, name, base);
  }

  int find_option(Function* f, const Value& w) {
    // Non-word segments, such as numbers, never name an option. Names are compared with same_word,
    // not by raw symbol.
    if (!is_word(w.kind)) return -1;
    for (std::size_t k = 0; k < f->options.size(); ++k)
      if (rt.same_word(f->options[k].sym, w.symbol())) return static_cast<int>(k);
    return -1;
  }

  Value invoke(Function* f, std::uint32_t name, std::size_t base) {
    // The pushed name is removed by the FrameGuard of the caller (call_from, apply_op or
    // Runtime::call).
    rt.call_stack.push_back(name ? name : f->name);
    if (f->native) {
      try {
        // The native receives a pointer to its frame's first slot, laid out as make_function
        // computes.
        return f->native(rt, &rt.stack[base]);
      } catch (const maskfmt::Error& e) {
        // Errors of the core become script errors here, where the native is still known.
        rt.raise_value(rt.from_core_error(e));
      } catch (const std::bad_alloc&) {
        // An allocation failure inside a native becomes the catalog's no-memory error.
        rt.raise("no-memory");
      }
    }
    return invoke_script(f, base);
  }

  // A script function owns one context that its body is bound to. A recursive call therefore
  // copies the outer activation's slot values first (depth > 0), and the Restore guard puts them
  // back when this activation ends, whether by return or by unwinding.
  Value invoke_script(Function* f, std::size_t base) {
    Context* c = f->ctx;
    // The slots of an outer activation, back in place when this one ends.
    HeldValues held(rt);
    std::vector<Value>& saved = held.items;
    if (f->depth > 0) saved = c->values;
    struct Restore {
      Function* f;
      std::vector<Value>& saved;
      ~Restore() {
        // Once depth reaches 0 there is no outer activation, and the slots are left with this
        // call's values.
        if (--f->depth > 0) f->ctx->values = std::move(saved);
      }
    } restore{f, saved};
    ++f->depth;
    std::size_t n = static_cast<std::size_t>(f->frame_size);
    // Frame slot k is copied into context slot k, which matches the field order make_function
    // builds. Extra context slots become none.
    for (std::size_t k = 0; k < c->values.size(); ++k)
      c->values[k] = k < n ? rt.stack[base + k] : none_value();
    // Locals occupy the last locals.size() slots of the frame and start as none in every
    // activation.
    for (std::size_t k = n - f->locals.size(); k < n; ++k) c->values[k] = none_value();
    try {
      return rt.do_series(f->body, 0);
    } catch (ReturnSignal& r) {
      return r.value;
    }
  }

  Value apply_op(Function* op, std::uint32_t name, const Value& left, const Value& right) {
    // An op made by make_op forwards to its inner function. Both operands are type-checked against
    // the inner function's first two parameters.
    Function* f = op->inner ? op->inner : op;
    std::size_t base = push_frame(f);
    FrameGuard guard(rt, base);
    check_arg(f, name, f->args[0], left);
    check_arg(f, name, f->args[1], right);
    rt.stack[base] = left;
    rt.stack[base + 1] = right;
    return invoke(f, name, base);
  }

  // ---- paths

  // Selects `sel` from `v` (one path step). Raises invalid-path when it cannot.
  Value select_step(const Value& path, const Value& v, const Value& sel) {
    switch (v.kind) {
      case Kind::object: {
        if (is_word(sel.kind)) {
          // An object field is found by canonical name. A missing field falls through to
          // invalid-path.
          int slot = v.context()->find(rt.canon(sel.symbol()));
          if (slot >= 0) return v.context()->values[static_cast<std::size_t>(slot)];
        }
        break;
      }
      case Kind::map: {
        const std::vector<Value>& items = v.map()->items;
        // Map items are stored flat as key, value, key, value. A missing key yields none, not an
        // error.
        for (std::size_t k = 0; k + 1 < items.size(); k += 2)
          if (rt.equal(items[k], sel, false)) return items[k + 1];
        return none_value();
      }
      case Kind::error: {
        ErrorObj* e = v.error();
        // An error value exposes its fields only through plain words. arg1 to arg3 read none when
        // the error has fewer arguments, and message is built by message_of.
        if (sel.kind == Kind::word) {
          std::uint32_t c = rt.canon(sel.symbol());
          if (c == rt.canon(rt.sym.type)) return rt.make_word(e->type);
          if (c == rt.canon(rt.sym.id)) return rt.make_word(e->id);
          if (c == rt.canon(rt.sym.arg1)) return e->args.size() > 0 ? e->args[0] : none_value();
          if (c == rt.canon(rt.sym.arg2)) return e->args.size() > 1 ? e->args[1] : none_value();
          if (c == rt.canon(rt.sym.arg3)) return e->args.size() > 2 ? e->args[2] : none_value();
          if (c == rt.canon(rt.sym.where)) return e->where ? rt.make_word(e->where) : none_value();
          if (c == rt.canon(rt.sym.message)) return rt.make_string(rt.message_of(v));
        }
        break;
      }
      case Kind::pair: {
        if (sel.kind == Kind::word) {
          const std::string& n = rt.name_of(rt.canon(sel.symbol()));
          if (n == "x") return integer_value(v.pair().x);
          if (n == "y") return integer_value(v.pair().y);
        }
        // Pairs accept x or y by name and 1 or 2 by position. Other numbers fall through to
        // invalid-path.
        if (sel.kind == Kind::integer && (sel.integer() == 1 || sel.integer() == 2))
          return integer_value(sel.integer() == 1 ? v.pair().x : v.pair().y);
        break;
      }
      default:
        if (is_series(v.kind)) {
          if (sel.kind == Kind::integer) return pick(v, sel.integer());
          // In a block-like series, a non-integer selector finds the first equal cell from the
          // series' index and yields the cell after it. It yields none when the match is last or
          // when nothing matches.
          if (has_cells(v.kind)) {
            const std::vector<Value>& c = v.series()->cells;
            for (std::size_t k = static_cast<std::size_t>(v.index); k < c.size(); ++k)
              if (rt.equal(c[k], sel, false)) return k + 1 < c.size() ? c[k + 1] : none_value();
            return none_value();
          }
        }
        break;
    }
    // Every case above that does not return ends here.
    rt.raise("invalid-path", {path, sel});
  }

  Value pick(const Value& series, std::int64_t n) {
    // Positions are 1-based from the series' index, and negative n counts back without the -1
    // shift. With index 2: n=1 picks cell 2, n=-1 picks cell 1, and n=0 or a position past the end
    // gives none.
    std::int64_t idx = series.index + (n > 0 ? n - 1 : n);
    if (n == 0 || idx < 0) return none_value();
    auto k = static_cast<std::size_t>(idx);
    Series* s = series.series();
    // Character series yield characters, and binaries yield each byte as an integer from 0 to 255.
    if (is_string(series.kind)) return k < s->chars.size() ? char_value(s->chars[k]) : none_value();
    if (series.kind == Kind::binary)
      return k < s->bytes.size() ? integer_value(static_cast<unsigned char>(s->bytes[k]))
                                 : none_value();
    return k < s->cells.size() ? s->cells[k] : none_value();
  }

  // The selector of a path segment: words and numbers as written, value-of words and groups
  // evaluated (only when `evaluate`).
  bool selector(const Value& seg, bool evaluate, Value& out) {
    if (seg.kind == Kind::get_word) {
      // Reading a name has no side effect, so the static walk follows it too.
      out = evaluate ? word_value_checked(seg) : word_value(seg);
      return true;
    }
    if (seg.kind == Kind::group) {
      // Without evaluation a group is not followed, since running it could have side effects.
      if (!evaluate) return false;
      out = rt.do_series(seg.series(), static_cast<std::size_t>(seg.index));
      return true;
    }
    out = seg;
    return true;
  }

  // Walks a path. Stops at a function with the index of the next segment in `fn_at` (the
  // remaining segments are its options); fn_at = 0 when no function was met.
  Value walk(const Value& path, bool evaluate, std::size_t& fn_at, bool& ok) {
    Series* s = path.series();
    std::size_t first = static_cast<std::size_t>(path.index);
    ok = true;
    fn_at = 0;
    // A path with no segments at its index raises invalid-path with none as the selector.
    if (first >= s->cells.size()) rt.raise("invalid-path", {path, none_value()});
    Value head = s->cells[first];
    Value v;
    if (head.kind == Kind::word) {
      // In the static walk an unbound or unset head word reads as unset instead of raising.
      v = evaluate ? word_or_error(head) : word_value(head);
    } else if (!selector(head, evaluate, v)) {
      ok = false;
      return v;
    }
    for (std::size_t k = first + 1; k < s->cells.size(); ++k) {
      // The walk stops at the first function value. The segments after it become its options, and
      // fn_at is the index of the first of them.
      if (is_function(v.kind)) {
        fn_at = k;
        return v;
      }
      Value sel;
      if (!selector(s->cells[k], evaluate, sel)) {
        ok = false;
        return v;
      }
      if (!evaluate) {
        // The static walk only steps into objects, maps and block-like series. Anything else, and
        // any step select_step rejects inside protect, ends it with ok false instead of an error.
        if (v.kind != Kind::object && v.kind != Kind::map && !has_cells(v.kind)) {
          ok = false;
          return v;
        }
        Outcome r = rt.protect([&] { return select_step(path, v, sel); });
        if (!r.ok) {
          ok = false;
          return v;
        }
        v = r.value;
      } else {
        v = select_step(path, v, sel);
      }
    }
    // A path whose last segment yields a function sets fn_at to the size, meaning a call with no
    // options.
    if (is_function(v.kind)) fn_at = s->cells.size();
    return v;
  }

  Value eval_path(const Value& path, Series* s, std::size_t& i, std::size_t end) {
    std::size_t fn_at = 0;
    bool ok = true;
    Value v = walk(path, true, fn_at, ok);
    // A function reached through the path is called with the remaining segments as options. It is
    // named after the segment that produced it when that segment is a word, so obj/fn/opt calls fn
    // with opt. An op reached this way is returned as a value, not applied.
    if (fn_at && v.kind != Kind::op) {
      Series* ps = path.series();
      std::uint32_t name = 0;
      const Value& prev = ps->cells[fn_at - 1];
      if (is_word(prev.kind)) name = prev.symbol();
      return call_from(v.function(), name, s, i, end, ps->cells.data() + fn_at,
                       ps->cells.size() - fn_at);
    }
    return v;
  }

  void path_set(const Value& path, const Value& value) {
    Series* ps = path.series();
    std::size_t first = static_cast<std::size_t>(path.index);
    // At least two segments are required: a parent and the selector to store under.
    if (ps->cells.size() - first < 2) rt.raise("bad-path-set", {path, none_value()});
    Value parent;
    {
      Value head = ps->cells[first];
      parent = head.kind == Kind::word ? word_or_error(head) : head;
      for (std::size_t k = first + 1; k + 1 < ps->cells.size(); ++k) {
        Value sel;
        // With evaluate true, selector always succeeds, so its result is not checked here.
        selector(ps->cells[k], true, sel);
        parent = select_step(path, parent, sel);
      }
    }
    Value sel;
    selector(ps->cells.back(), true, sel);
    Value stored = value;
    // The stored copy drops the line_start flag of the value being assigned.
    stored.flags &= static_cast<std::uint8_t>(~Value::line_start);
    switch (parent.kind) {
      // Only existing object fields can be set. An unknown field raises bad-path-set.
      case Kind::object: {
        if (is_word(sel.kind)) {
          int slot = parent.context()->find(rt.canon(sel.symbol()));
          if (slot >= 0) {
            parent.context()->values[static_cast<std::size_t>(slot)] = stored;
            return;
          }
        }
        break;
      }
      case Kind::map: {
        std::vector<Value>& items = parent.map()->items;
        for (std::size_t k = 0; k + 1 < items.size(); k += 2) {
          if (rt.equal(items[k], sel, false)) {
            items[k + 1] = stored;
            return;
          }
        }
        // A missing key is appended as a new pair. A set-word key is stored as a word, with its
        // flags cleared.
        Value key = sel;
        if (key.kind == Kind::set_word) key.kind = Kind::word;
        key.flags = 0;
        items.push_back(key);
        items.push_back(stored);
        return;
      }
      default:
        if (has_cells(parent.kind)) {
          std::vector<Value>& c = parent.series()->cells;
          if (sel.kind == Kind::integer) {
            // The position is 1-based from the parent's index and must name an existing cell. With
            // index 0 and 3 cells, selector 4 gives idx 3 and raises out-of-range.
            std::int64_t idx = parent.index + sel.integer() - 1;
            if (sel.integer() < 1 || idx >= static_cast<std::int64_t>(c.size()))
              rt.raise("out-of-range", {sel});
            c[static_cast<std::size_t>(idx)] = stored;
            return;
          }
          // A non-integer selector replaces the cell after the first equal cell. When the match is
          // the last cell, the value is appended instead.
          for (std::size_t k = static_cast<std::size_t>(parent.index); k < c.size(); ++k) {
            if (rt.equal(c[k], sel, false)) {
              if (k + 1 < c.size()) {
                c[k + 1] = stored;
              } else {
                c.push_back(stored);
              }
              return;
            }
          }
        }
        break;
    }
    rt.raise("bad-path-set", {path, sel});
  }

  // ---- static end

  Function* static_function(const Value& t, std::size_t& nopts, const Value*& opts) {
    // Decides, without evaluating, whether a term would call a function. That is the case for a
    // word holding a non-op function, a function value itself, or a path whose static walk ends at
    // a non-op function; a path also returns its option segments. An error during the walk makes
    // the term count as no call.
    nopts = 0;
    opts = nullptr;
    if (t.kind == Kind::word) {
      Value v = word_value(t);
      if (is_function(v.kind) && v.kind != Kind::op) return v.function();
      return nullptr;
    }
    if (t.kind == Kind::native || t.kind == Kind::action || t.kind == Kind::function)
      return t.function();
    if (t.kind == Kind::path) {
      std::size_t fn_at = 0;
      bool ok = true;
      Value v;
      try {
        v = walk(t, false, fn_at, ok);
      } catch (const ScriptError&) {
        return nullptr;
      }
      if (!ok || !fn_at || v.kind == Kind::op) return nullptr;
      opts = t.series()->cells.data() + fn_at;
      nopts = t.series()->cells.size() - fn_at;
      return v.function();
    }
    return nullptr;
  }

  std::size_t static_end(Series* s, std::size_t pos) {
    // Each entry is a pending argument slot, and true marks a literal or get slot that takes
    // exactly one cell. Tracing `add 1 2 x` from 0: [false] becomes [false,false] at add, then
    // each number fills one slot, and 3 is returned once none remain.
    std::vector<bool> slots{false};  // true: literal slot
    std::size_t i = pos;
    std::size_t n = s->cells.size();
    while (!slots.empty() && i < n) {
      bool literal = slots.back();
      if (literal) {
        slots.pop_back();
        ++i;
        continue;
      }
      const Value& t = s->cells[i];
      // A term followed by an op consumes itself and the op while its slot stays open, as in
      // eval_one, where only the last operand may be a whole expression. `a + b * c` ends after c.
      if (i + 1 < n && is_op_term(s->cells[i + 1])) {
        i += 2;
        continue;
      }
      std::size_t nopts = 0;
      const Value* opts = nullptr;
      if (Function* f = static_function(t, nopts, opts)) {
        // The slot is replaced by the function's own slots, pushed in reverse so the first
        // argument is on top. Unknown options add nothing here; they raise only when the call
        // runs.
        slots.pop_back();
        std::vector<bool> add;
        for (const Param& p : f->args) add.push_back(p.mode != ArgMode::evaluated);
        for (std::size_t o = 0; o < nopts; ++o) {
          int which = find_option(f, opts[o]);
          if (which < 0) continue;
          for (const Param& p : f->options[static_cast<std::size_t>(which)].args)
            add.push_back(p.mode != ArgMode::evaluated);
        }
        for (auto it = add.rbegin(); it != add.rend(); ++it) slots.push_back(*it);
        ++i;
        continue;
      }
      // Set-words and set-paths keep the slot open for the expression they assign.
      if (t.kind == Kind::set_word || t.kind == Kind::set_path) {
        ++i;
        continue;
      }
      // Any other term fills one slot.
      ++i;
      slots.pop_back();
    }
    return i;
  }
};

// ---- Runtime entry points

Value Runtime::eval_one(Series* s, std::size_t& i, std::size_t end) {
  return Evaluator(*this).eval_one(s, i, end);
}

Value Runtime::do_series(Series* s, std::size_t from) {
  // Counted even when the series is empty, so looping over an empty body still uses up the step
  // limit.
  count_steps();  // an empty body run in a loop is a step too
  Evaluator ev(*this);
  Value result;
  std::size_t i = from;
  while (i < s->cells.size()) result = ev.eval_one(s, i, static_cast<std::size_t>(-1));
  return result;
}

Value Runtime::do_list(const Value& list) {
  if (!is_block(list.kind)) return list;
  return do_series(list.series(), static_cast<std::size_t>(list.index));
}

Value Runtime::do_next(const Value& list, std::size_t& pos) {
  return Evaluator(*this).eval_one(list.series(), pos, static_cast<std::size_t>(-1));
}

std::vector<Value> Runtime::reduce(const Value& list) {
  HeldValues held(*this);
  std::vector<Value>& out = held.items;
  Evaluator ev(*this);
  Series* s = list.series();
  std::size_t i = static_cast<std::size_t>(list.index);
  while (i < s->cells.size()) {
    // Each result keeps the new-line flag of the cell where its expression began.
    bool line = s->cells[i].new_line();
    Value v = ev.eval_one(s, i, static_cast<std::size_t>(-1));
    v.set_new_line(line);
    out.push_back(v);
  }
  return std::move(out);
}

Value Runtime::do_text(std::string_view text) {
  Value code = read(text);
  // Words of the read code are bound to the global context before the code runs.
  bind_global(code);
  return do_list(code);
}

std::size_t Runtime::static_end(const Value& list, std::size_t pos) {
  return Evaluator(*this).static_end(list.series(), pos);
}

int Runtime::arity(const Value& fn) const {
  // -1 means the value is not a function. Options are not counted.
  return is_function(fn.kind) ? static_cast<int>(fn.function()->args.size()) : -1;
}

int Runtime::option_arity(const Value& fn, std::uint32_t option) const {
  if (!is_function(fn.kind)) return -1;
  for (const Option& o : fn.function()->options)
    if (canon_[o.sym] == canon_[option]) return static_cast<int>(o.args.size());
  return -1;
}

Value Runtime::call(const Value& fn, const std::vector<Value>& args) {
  Evaluator ev(*this);
  Function* f = fn.function();
  if (f->kind == Kind::op && f->inner) f = f->inner;
  std::size_t base = ev.push_frame(f);
  FrameGuard guard(*this, base);
  for (std::size_t k = 0; k < f->args.size(); ++k) {
    // Missing arguments become none and must still pass the type check. Extra arguments are
    // ignored.
    Value v = k < args.size() ? args[k] : none_value();
    ev.check_arg(f, f->name, f->args[k], v);
    stack[base + k] = v;
  }
  // The depth is counted only after the frame is filled and guarded, so an overflow still unwinds
  // through FrameGuard.
  DepthGuard depth_guard(*this);
  return ev.invoke(f, f->name, base);
}

Value Runtime::function_of(const Value& term) {
  Evaluator ev(*this);
  std::size_t n = 0;
  const Value* opts = nullptr;
  Function* f = ev.static_function(term, n, opts);
  // Terms that would not call a function yield unset. Option segments are discarded.
  if (!f) return unset_value();
  Value v;
  v.kind = f->kind;
  v.b.fn = f;
  return v;
}

bool Runtime::is_infix_word(const Value& term) {
  return Evaluator(*this).is_op_term(term);
}

Value Runtime::path_get(const Value& path, bool call_functions) {
  Evaluator ev(*this);
  std::size_t fn_at = 0;
  bool ok = true;
  Value v = ev.walk(path, true, fn_at, ok);
  // A function met before the last segment raises invalid-path naming the first option segment,
  // unless call_functions is set. In that case the function itself is returned, without applying
  // the options.
  if (fn_at && fn_at < path.series()->cells.size() && !call_functions)
    raise("invalid-path", {path, path.series()->cells[fn_at]});
  return v;
}

void Runtime::path_set(const Value& path, const Value& value) {
  Evaluator(*this).path_set(path, value);
}

// ---- function specs

namespace {

std::string help_text(Runtime& rt, const Value& v) {
  return rt.form(v);
}

// Each entry is a datatype or typeset, or a word whose global value is one. Words are looked up by
// name, not by binding. Any other entry raises bad-func-def; [integer! string!] gives the OR of
// two kind bits.
std::uint64_t types_of(Runtime& rt, const Value& list) {
  std::uint64_t bits = 0;
  for (std::size_t k = static_cast<std::size_t>(list.index); k < list.series()->cells.size(); ++k) {
    const Value& t = list.series()->cells[k];
    Value v = t;
    if (t.kind == Kind::word) v = rt.get_global(rt.name_of(t.symbol()));
    if (v.kind == Kind::datatype) {
      bits |= kind_bit(v.datatype());
    } else if (v.kind == Kind::typeset) {
      bits |= v.typeset();
    } else {
      rt.raise("bad-func-def", {t});
    }
  }
  return bits;
}

}  // namespace

Value Runtime::make_function(Kind kind, const Value& spec, const Value& body) {
  if (!is_block(spec.kind)) raise("bad-func-def", {spec});
  Function* f = new_function();
  f->kind = kind;
  f->spec = spec.series();
  // Positional parameters are read until the first refinement. /local switches to locals, and no
  // option may come after it.
  enum { args, option, locals } mode = args;
  Param* last = nullptr;
  std::vector<Value>& cells = spec.series()->cells;
  for (std::size_t k = static_cast<std::size_t>(spec.index); k < cells.size(); ++k) {
    const Value& t = cells[k];
    switch (t.kind) {
      case Kind::string:
        // Help text attaches to the last parameter, or else to the current option. When it comes
        // before any parameter or option, it attaches to the function.
        if (last) {
          last->help = help_text(*this, t);
        } else if (mode == option && !f->options.empty()) {
          f->options.back().help = help_text(*this, t);
        } else if (f->args.empty() && f->options.empty()) {
          f->help = help_text(*this, t);
        }
        break;
      case Kind::word:
      case Kind::lit_word:
      case Kind::get_word: {
        if (mode == locals) {
          f->locals.push_back(t.symbol());
          last = nullptr;
          break;
        }
        Param p;
        p.sym = t.symbol();
        // word is evaluated, lit-word is literal, and get-word is get mode.
        p.mode = t.kind == Kind::word       ? ArgMode::evaluated
                 : t.kind == Kind::lit_word ? ArgMode::literal
                                            : ArgMode::get;
        if (mode == option) {
          f->options.back().args.push_back(p);
          last = &f->options.back().args.back();
        } else {
          f->args.push_back(p);
          last = &f->args.back();
        }
        break;
      }
      case Kind::list:
        if (!last) raise("bad-func-def", {t});
        last->types = types_of(*this, t);
        break;
      case Kind::refinement:
        if (same_word(t.symbol(), sym.local)) {
          mode = locals;
        } else {
          if (mode == locals) raise("bad-func-def", {t});
          mode = option;
          Option o;
          o.sym = t.symbol();
          f->options.push_back(o);
        }
        last = nullptr;
        break;
      case Kind::set_word:
        if (same_word(t.symbol(), sym.return_)) {
          // A return: spec is skipped together with an optional type list and an optional help
          // string that follow it.
          if (k + 1 < cells.size() && cells[k + 1].kind == Kind::list) ++k;
          if (k + 1 < cells.size() && cells[k + 1].kind == Kind::string) ++k;
          last = nullptr;
          break;
        }
        raise("bad-func-def", {t});
      default:
        raise("bad-func-def", {t});
    }
  }
  // Frame layout: args, per option its flag and args, locals.
  int slot = static_cast<int>(f->args.size());
  for (const Option& o : f->options) {
    f->option_slot.push_back(slot);
    slot += 1 + static_cast<int>(o.args.size());
  }
  slot += static_cast<int>(f->locals.size());
  f->frame_size = slot;
  if (kind == Kind::function) {
    if (!is_block(body.kind)) raise("bad-func-def", {body});
    Context* c = new_context();
    for (const Param& p : f->args) add_field(c, p.sym);
    for (const Option& o : f->options) {
      add_field(c, o.sym);
      for (const Param& p : o.args) add_field(c, p.sym);
    }
    for (std::uint32_t l : f->locals) add_field(c, l);
    // invoke_script copies frame slot k into context slot k. A context that does not end up with
    // exactly frame_size fields is refused.
    if (static_cast<int>(c->values.size()) != f->frame_size) raise("bad-func-def", {spec});
    f->ctx = c;
    // The body is copied (deep) before binding, so that functions made from one literal body
    // (a function that returns a new function on every call) each keep their own bindings.
    Value own = copy(body, true);
    f->body = own.series();
    bind(own, c);
  }
  Value v;
  v.kind = kind;
  v.b.fn = f;
  return v;
}

Value Runtime::make_op(const Value& fn) {
  // Only two-argument functions can become ops.
  if (!is_function(fn.kind) || fn.function()->args.size() != 2)
    raise("bad-make-arg", {datatype_value(Kind::op), fn});
  // Wrapping an op wraps its inner function, so ops never chain through several levels.
  Function* inner = fn.function()->kind == Kind::op && fn.function()->inner ? fn.function()->inner
                                                                            : fn.function();
  Function* f = new_function();
  f->kind = Kind::op;
  f->name = inner->name;
  f->help = inner->help;
  f->args = inner->args;
  f->frame_size = inner->frame_size;
  f->spec = inner->spec;
  f->inner = inner;
  Value v;
  v.kind = Kind::op;
  v.b.fn = f;
  return v;
}

Value Runtime::define_native(std::string_view name, std::string_view spec, NativeFn fn, Kind kind) {
  Value spec_list = read(spec);
  // A spec whose only item is a list is unwrapped, so both "a b" and "[a b]" are accepted.
  if (spec_list.series()->cells.size() == 1 && spec_list.series()->cells[0].kind == Kind::list)
    spec_list = spec_list.series()->cells[0];
  Value v = make_function(kind == Kind::op ? Kind::native : kind, spec_list, none_value());
  v.function()->native = fn;
  v.function()->name = intern(name);
  // An op is built as a native first and then wrapped. The name is set on both functions.
  if (kind == Kind::op) {
    v = make_op(v);
    v.function()->name = intern(name);
  }
  set_global(name, v);
  return v;
}

void Runtime::define_natives(const NativeDef* table, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) define_native(table[k].name, table[k].spec, table[k].fn);
}

}  // namespace maskfmt::script

// Expression tracing: `trace-deep` rewrites an expression list one sub-expression at a time,
// evaluating each and putting its (wrapped) value back in its place, so that a callback sees
// every step of the reduction; `expect` turns that into the report of a failing test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eval/text.h"
#include "selfcheck/selfcheck.h"

namespace maskfmt::selfcheck {

using script::ArgMode;
using script::Function;
using script::Kind;
using script::MoldOptions;
using script::Outcome;
using script::Param;
using script::Series;

namespace {

constexpr std::size_t no_limit = static_cast<std::size_t>(-1);

bool is_marker(const Value& t) {
  return t.kind == Kind::set_word || t.kind == Kind::set_path;
}

// The kinds that do something when evaluated; every other term evaluates to itself.
bool is_eval_type(Kind k) {
  return k == Kind::group || k == Kind::word || k == Kind::path || k == Kind::get_word ||
         k == Kind::get_path || script::is_function(k);
}

// Bounds the recursion of the rewriting (nested groups and arguments) like the evaluator's.
struct DepthGuard {
  Runtime& rt;
  explicit DepthGuard(Runtime& r) : rt(r) {
    if (++rt.depth > rt.max_depth) {
      --rt.depth;
      rt.raise("stack-overflow", {script::integer_value(rt.max_depth)});
    }
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { --rt.depth; }
};

class Tracer {
 public:
  Tracer(Runtime& rt, const Inspect& inspect, const Preview& preview)
      : rt_(rt), inspect_(inspect), preview_(preview) {}

  // `rewrite`: a shallow copy of code with every expression replaced by its wrapped value.
  Value rewrite(const Value& code) {
    Series* s = rt_.new_series();
    const std::vector<Value>& src = code.series()->cells;
    auto from = static_cast<std::size_t>(code.index);
    if (from < src.size())
      s->cells.assign(src.begin() + static_cast<std::ptrdiff_t>(from), src.end());
    std::size_t pos = 0;
    while (pos < s->cells.size()) pos = rewrite_next(s, pos, false);
    return rt_.make_series(Kind::list, s);
  }

 private:
  Runtime& rt_;
  const Inspect& inspect_;
  const Preview& preview_;

  // A fresh deep copy of the terms [from, to) of s.
  Value terms(Series* s, std::size_t from, std::size_t to) {
    return rt_.copy(rt_.make_series(Kind::list, s, static_cast<std::int32_t>(from)), true,
                    static_cast<std::int64_t>(to - from));
  }

  // Replaces the terms [from, to) of s by one value, which keeps the line-start flag of the
  // first replaced term.
  void replace(Series* s, std::size_t from, std::size_t to, Value v) {
    v.set_new_line(s->cells[from].new_line());
    s->cells[from] = v;
    s->cells.erase(s->cells.begin() + static_cast<std::ptrdiff_t>(from + 1),
                   s->cells.begin() + static_cast<std::ptrdiff_t>(to));
  }

  Value group_of_rewrite(const Value& group) {
    Value inner = rewrite(group);
    return rt_.make_series(Kind::group, inner.series());
  }

  [[noreturn]] void unfinished(Series* s) {
    std::size_t n = s->cells.size();
    std::size_t from = n > 10 ? n - 10 : 0;
    rt_.raise_user("Unfinished expression: " + rt_.mold(terms(s, from, n), MoldOptions{true}));
  }

  // The function that a term calls: a name of a function, a call path whose first element
  // names one (the rest are its options), or a function value. Infix operators do not count,
  // nor do functions reached through a member path.
  Function* called_function(const Value& t, std::vector<Value>& options) {
    options.clear();
    if (t.kind == Kind::word || t.kind == Kind::native || t.kind == Kind::action ||
        t.kind == Kind::function) {
      Value f = rt_.function_of(t);
      return script::is_function(f.kind) && f.kind != Kind::op ? f.function() : nullptr;
    }
    if (t.kind == Kind::path) {
      const std::vector<Value>& cells = t.series()->cells;
      auto first = static_cast<std::size_t>(t.index);
      if (first >= cells.size() || cells[first].kind != Kind::word) return nullptr;
      Value f = rt_.function_of(cells[first]);
      if (!script::is_function(f.kind) || f.kind == Kind::op) return nullptr;
      options.assign(cells.begin() + static_cast<std::ptrdiff_t>(first + 1), cells.end());
      return f.function();
    }
    return nullptr;
  }

  // The parameters a call takes: the mandatory ones, then those of each option written in the
  // path (an unknown option takes none; the call itself reports it).
  std::vector<Param> params_of(Function* f, const std::vector<Value>& options) {
    std::vector<Param> out = f->args;
    for (const Value& o : options) {
      if (!script::is_word(o.kind)) continue;
      for (const script::Option& opt : f->options) {
        if (rt_.same_word(opt.sym, o.symbol())) {
          out.insert(out.end(), opt.args.begin(), opt.args.end());
          break;
        }
      }
    }
    return out;
  }

  // `rewrite-next`: rewrites the expression at `code` and replaces it by its wrapped value;
  // returns the index just after that value. With no_op, an operand followed by an infix
  // operator is rewritten alone (the caller applies the operator).
  std::size_t rewrite_next(Series* s, std::size_t code, bool no_op) {
    DepthGuard guard(rt_);
    std::size_t start = code;
    while (start < s->cells.size() && is_marker(s->cells[start])) ++start;
    if (start >= s->cells.size()) unfinished(s);
    if (start != code) no_op = false;

    bool logged = false;
    std::size_t end = start + 1;
    std::vector<Value> options;
    if (start + 1 < s->cells.size() && rt_.is_infix_word(s->cells[start + 1])) {
      rewrite_atom(s, start);
      if (no_op) return start + 1;
      rewrite_op_chain(s, start);
      logged = true;
    } else if (Function* f = called_function(s->cells[start], options)) {
      // Each argument is traced and replaced by its value. An argument that the function
      // takes as written is left as it is: evaluating it would change what the call receives.
      for (const Param& p : params_of(f, options)) {
        if (p.mode == ArgMode::evaluated) {
          end = rewrite_next(s, end, false);
        } else {
          if (end >= s->cells.size()) unfinished(s);
          ++end;
        }
      }
    } else if (s->cells[start].kind == Kind::group) {
      replace(s, start, start + 1, group_of_rewrite(s->cells[start]));
    } else {
      rewrite_atom(s, start);
      logged = true;
    }

    if (!logged || start != code) {
      if (preview_) preview_(terms(s, code, end));
      std::size_t at = code;
      Value value;
      if (!logged) {
        Value expr = terms(s, code, end);
        value = inspect_(expr, rt_.eval_one(s, at, no_limit));
      } else {
        value = rt_.eval_one(s, at, no_limit);
      }
      if (at != end) {
        rt_.raise_user("Miscalculated expression bounds detected at " +
                       rt_.mold(terms(s, code, end), MoldOptions{true}));
      }
      replace(s, code, end, wrap(rt_, value));
    }
    return code + 1;
  }

  // `rewrite-atom`: a group gets its content rewritten (it is not logged itself); any other
  // evaluable term is evaluated alone, logged and replaced by its wrapped value.
  void rewrite_atom(Series* s, std::size_t pos) {
    Value t = s->cells[pos];
    if (!is_eval_type(t.kind)) return;
    if (t.kind == Kind::group) {
      replace(s, pos, pos + 1, group_of_rewrite(t));
      return;
    }
    if (preview_) preview_(terms(s, pos, pos + 1));
    Value expr = terms(s, pos, pos + 1);
    Value alone = rt_.make_list(Kind::list, {t});
    std::size_t at = 0;
    Value value = inspect_(expr, rt_.do_next(alone, at));
    replace(s, pos, pos + 1, wrap(rt_, value));
  }

  // `rewrite-op-chain`: from a left operand already rewritten, applies the infix operators
  // that follow one at a time, logging each operation with its two operand values.
  void rewrite_op_chain(Series* s, std::size_t pos) {
    for (;;) {
      rewrite_next(s, pos + 2, true);
      if (preview_) preview_(terms(s, pos, pos + 3));
      Value expr = terms(s, pos, pos + 3);
      std::size_t at = pos;
      Value value = inspect_(expr, rt_.eval_one(s, at, pos + 3));
      replace(s, pos, pos + 3, wrap(rt_, value));
      if (pos + 1 >= s->cells.size() || !rt_.is_infix_word(s->cells[pos + 1])) return;
    }
  }
};

// Pads UTF-8 text with spaces to `width` characters.
std::string padded(std::string text, std::size_t width) {
  std::size_t n = script::utf8_length(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

}  // namespace

Value wrap(Runtime& rt, const Value& value) {
  Kind k = value.kind;
  if (script::is_word(k) || script::is_path(k) || script::is_function(k) || k == Kind::group) {
    Value inner = value;
    inner.set_new_line(false);
    return rt.make_list(Kind::group, {rt.make_word("quote"), inner});
  }
  return value;
}

Value trace_deep(Runtime& rt, const Value& code, const Inspect& inspect, const Preview& preview) {
  Tracer tracer(rt, inspect, preview);
  Value rewritten = tracer.rewrite(code);
  return rt.do_list(rewritten);
}

bool expect(Runtime& rt, const Value& expr, std::string* buffer) {
  // Expressions and their values, alternating; held because the trace goes on evaluating.
  script::HeldValues log(rt);
  Inspect keep = [&log](const Value& e, const Value& v) {
    log.items.push_back(e);
    log.items.push_back(v);
    return v;
  };
  // The test's source is taken before the trace runs: tracing evaluates the test, which may
  // change literal lists or strings inside it, and the report shows the test as written.
  std::string source = rt.mold(expr, MoldOptions{true, false, 100});
  Outcome result = rt.protect([&] { return trace_deep(rt, expr, keep); });
  if (result.ok && result.value.kind != Kind::unset && result.value.truthy()) return true;

  std::string report = "ERROR: " + source + " ";
  if (!result.ok) {
    report += "errored out with\n" + rt.form(result.error);
  } else {
    report += "check failed with " + rt.mold(result.value, MoldOptions{true, false, 100});
  }
  char last = report.back();
  if (last != '\n' && last != '\r' && last != '\t') report += ' ';
  report += "\n  Reduction log:\n";
  for (std::size_t k = 0; k + 1 < log.items.size(); k += 2) {
    const Value& e = log.items[k];
    const Value& v = log.items[k + 1];
    report += "    ";
    report += padded(rt.mold(e, MoldOptions{true, true, 30}), 30);
    report += " => ";
    report += rt.mold(v, MoldOptions{true, false, 50});
    report += " \n";
  }
  if (buffer) {
    *buffer += report;
  } else {
    rt.out(report);
  }
  return false;
}

// ---- natives

namespace {

Value trace_deep_native(Runtime& rt, Value* args) {
  Value inspect_fn = args[0];
  Value code = args[1];
  bool with_preview = args[2].truthy() && args[3].kind != Kind::none;
  Value preview_fn = args[3];
  Inspect inspect = [&rt, inspect_fn](const Value& e, const Value& v) {
    return rt.call(inspect_fn, {e, v});
  };
  Preview preview;
  if (with_preview) preview = [&rt, preview_fn](const Value& e) { rt.call(preview_fn, {e}); };
  return trace_deep(rt, code, inspect, preview);
}

Value expect_native(Runtime& rt, Value* args) {
  if (!args[1].truthy()) return script::logic_value(expect(rt, args[0]));
  std::string report;
  bool ok = expect(rt, args[0], &report);
  if (!ok) args[2].series()->chars += script::utf8_decode(report);
  return script::logic_value(ok);
}

constexpr script::NativeDef tracing_natives[] = {
    {"trace-deep",
     R"(["Deeply trace a set of expressions"
         inspect [any-function!] "Called with each sub-expression and its value; returns the value"
         code [list! group!] "If empty, still evaluated once"
         /preview "Call pfunc with each sub-expression before it is evaluated"
         pfunc [any-function! none!] "Takes the sub-expression"])",
     trace_deep_native},
    {"expect",
     R"(["Test a condition, showing full backtrace when it fails; return true/false"
         expr [list! group!] "Test expression; fails when it gives false, none or no value"
         /buffer "Print into the provided buffer rather than the console"
         buf [string!]])",
     expect_native},
};

}  // namespace

void install_tracing(Runtime& rt) {
  rt.define_natives(tracing_natives, std::size(tracing_natives));
}

}  // namespace maskfmt::selfcheck

// Error and non-local exit capture. Every function here is a native: `attempt` and `trap` are
// hot (they guard single expressions in loops), and a script function standing between the
// caller and its code would take a `return` or `exit` of that code for its own, where these
// functions must let everything they are not asked to capture pass through unchanged.
//
// All of them capture through Runtime::protect, which turns an error or a non-local exit into an
// error value (a non-local exit as category throw, id break / continue / return / throw), and pass
// on what is not theirs through Runtime::rethrow, which raises the original exit again.
#include "util/capture.h"

#include <string_view>

#include "eval/natives.h"

namespace maskfmt::util {

using script::Kind;
using script::NativeDef;
using script::on;
using script::Outcome;
using script::Series;

namespace {

constexpr std::size_t no_limit = static_cast<std::size_t>(-1);

// The caught value lives in a global field whose name the reader cannot produce (it holds a
// space), so that each runtime keeps its own and scripts reach it only through `thrown`. While a
// capture is active the field holds a one-item list with the value (which may be no value);
// otherwise it holds none or is absent.
constexpr std::string_view caught_field = "caught value";

// True when an error value stands for a throw (named or not).
bool is_throw(Runtime& rt, const Value& error) {
  const script::ErrorObj* e = error.error();
  return rt.same_word(e->type, rt.sym.throw_) && rt.same_word(e->id, rt.sym.throw_);
}

// The thrown value of a captured throw; anything else is raised again unchanged.
Value thrown_or_rethrow(Runtime& rt, const Value& error) {
  if (!is_throw(rt, error)) rt.rethrow(error);
  const std::vector<Value>& args = error.error()->args;
  return args.empty() ? script::unset_value() : args[0];
}

// Throws `value` again, without a name.
[[noreturn]] void throw_unnamed(Runtime& rt, const Value& value) {
  rt.rethrow(rt.make_error("throw", {value, script::none_value()}));
}

Outcome run_protected(Runtime& rt, const Value& code, bool capture_exits) {
  return rt.protect([&rt, &code] { return rt.do_list(code); }, capture_exits);
}

// `selective-catch` for a given category and identifier; `fallback`, when not null, is returned
// in place of the captured error value.
Value selective(Runtime& rt, const Value& code, std::uint32_t type, std::uint32_t id,
                const Value* fallback) {
  Outcome r = run_protected(rt, code, true);
  if (r.ok) return r.value;
  const script::ErrorObj* e = r.error.error();
  if (!rt.same_word(e->type, type) || !rt.same_word(e->id, id)) rt.rethrow(r.error);
  return fallback ? *fallback : r.error;
}

// ---- natives

Value n_thrown(Runtime& rt, Value*) {
  return thrown_value(rt);
}

// pcatch cases code
Value n_pcatch(Runtime& rt, Value* a) {
  const Value cases = a[0];
  Outcome r = run_protected(rt, a[1], true);
  if (r.ok) return r.value;
  const Value caught = thrown_or_rethrow(rt, r.error);
  CaughtValue scope(rt, caught);
  // Conditions are evaluated one after the other; each is followed by its body, one term that
  // is skipped unless the condition is truthy. A condition with no body after it selects nothing.
  Series* s = cases.series();
  auto i = static_cast<std::size_t>(cases.index);
  while (i < s->cells.size()) {
    Value condition = rt.eval_one(s, i, no_limit);
    if (i >= s->cells.size()) break;
    if (condition.truthy()) {
      Value body = rt.eval_one(s, i, i + 1);
      return body.kind == Kind::list ? rt.do_list(body) : body;
    }
    ++i;
  }
  throw_unnamed(rt, caught);
}

// fcatch filter code /handler on-throw
Value n_fcatch(Runtime& rt, Value* a) {
  const Value filter = a[0];
  const bool with_handler = on(a[2]);
  const Value on_throw = a[3];
  Outcome r = run_protected(rt, a[1], true);
  if (r.ok) return r.value;
  const Value caught = thrown_or_rethrow(rt, r.error);
  CaughtValue scope(rt, caught);
  if (!rt.do_list(filter).truthy()) throw_unnamed(rt, caught);
  return with_handler ? rt.do_list(on_throw) : caught;
}

// trap code /all /catch handler
Value n_trap(Runtime& rt, Value* a) {
  const bool with_handler = on(a[2]);
  const Value handler = a[3];
  if (with_handler && handler.kind != Kind::list && rt.arity(handler) != 1)
    rt.raise_user("trap/catch takes a list or a function of one argument, not " +
                  rt.mold(handler, {true, false, 60}));
  Outcome r = run_protected(rt, a[0], on(a[1]));
  if (r.ok || !with_handler) return r.ok ? r.value : r.error;
  const Value error = r.error;
  CaughtValue scope(rt, error);
  if (handler.kind == Kind::list) return rt.do_list(handler);
  return rt.call(handler, {error});
}

// attempt code /safer
Value n_attempt(Runtime& rt, Value* a) {
  Outcome r = run_protected(rt, a[0], on(a[1]));
  return r.ok ? r.value : script::none_value();
}

// selective-catch type id code /default value
Value n_selective_catch(Runtime& rt, Value* a) {
  return selective(rt, a[2], a[0].symbol(), a[1].symbol(), on(a[3]) ? &a[4] : nullptr);
}

Value n_catch_return(Runtime& rt, Value* a) {
  return selective(rt, a[0], rt.sym.throw_, rt.sym.return_, nullptr);
}

Value n_catch_a_break(Runtime& rt, Value* a) {
  return selective(rt, a[0], rt.sym.throw_, rt.sym.break_, nullptr);
}

Value n_catch_continue(Runtime& rt, Value* a) {
  const Value nothing = script::unset_value();
  return selective(rt, a[0], rt.sym.throw_, rt.sym.continue_, &nothing);
}

constexpr NativeDef capture_natives[] = {
    {"thrown", R"spec(["Value of the last THROW from FCATCH or PCATCH"])spec", n_thrown},
    {"pcatch",
     R"spec(["Eval CODE and forward thrown value into CASES as 'THROWN'"
         cases [list!] "CASE block to evaluate after throw (normally not evaluated)"
         code [list!] "Code to evaluate"])spec",
     n_pcatch},
    {"fcatch",
     R"spec(["Eval CODE and catch a throw from it when FILTER returns a truthy value"
         filter [list!] "Filter block with word THROWN set to the thrown value"
         code [list!] "Code to evaluate"
         /handler "Specify a handler to be called on successful catch"
         on-throw [list!] "Has word THROWN set to the thrown value"])spec",
     n_fcatch},
    {"trap",
     R"spec(["Try to DO a block and return its value or an error"
         code [list!]
         /all "Catch also BREAK, CONTINUE, RETURN, EXIT and THROW exceptions"
         /catch "If provided, called upon exceptiontion and handler's value is returned"
         handler [list! any-function!] "A function of the error, or a list that uses THROWN"])spec",
     n_trap},
    {"attempt",
     R"spec(["Tries to evaluate a block and returns result or NONE on error"
         code [list!]
         /safer "Capture all possible errors and exceptions"])spec",
     n_attempt},
};

constexpr NativeDef exit_catching_natives[] = {
    {"selective-catch",
     R"spec(["Evaluate CODE and return errors of given TYPE & ID only, while rethrowing all others"
         type [word!] id [word!] code [list!]
         /default "Return this value on successful catch instead of the error object"
         value [any-type!]])spec",
     n_selective_catch},
    {"catch-return",
     R"spec(["Evaluate CODE catching RETURN and EXIT (for use in loops)" code [list!]])spec",
     n_catch_return},
    {"catch-a-break", R"spec(["Evaluate CODE catching BREAK (for use in loops)" code [list!]])spec",
     n_catch_a_break},
    {"catch-continue",
     R"spec(["Evaluate CODE catching CONTINUE (for use in loops)" code [list!]])spec",
     n_catch_continue},
};

}  // namespace

CaughtValue::CaughtValue(Runtime& rt, const Value& value)
    : rt_(rt), saved_(rt.get_global(caught_field)) {
  rt_.set_global(caught_field, rt_.make_list(Kind::list, {value}));
}

CaughtValue::~CaughtValue() {
  rt_.set_global(caught_field, saved_);
}

Value thrown_value(Runtime& rt) {
  Value held = rt.get_global(caught_field);
  if (held.kind != Kind::list || held.series()->cells.empty()) return script::none_value();
  return held.series()->cells[0];
}

void install_error_capture(Runtime& rt) {
  rt.define_natives(capture_natives, std::size(capture_natives));
}

void install_exit_catching(Runtime& rt) {
  rt.define_natives(exit_catching_natives, std::size(exit_catching_natives));
}

}  // namespace maskfmt::util

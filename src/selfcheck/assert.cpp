// Load-time assertions: `assert` runs a test list, one test per line, and reports every test
// that comes out false or none with the trace of expect. Also the runner that reads a module's
// test list from text and runs it with its assigned names kept local.
#include <cstdint>
#include <string>
#include <vector>

#include "selfcheck/selfcheck.h"

namespace maskfmt::selfcheck {

using script::Context;
using script::Kind;
using script::MoldOptions;
using script::Series;

namespace {

constexpr std::size_t no_limit = static_cast<std::size_t>(-1);

// The failure count lives in a global field whose name the reader cannot produce (it holds a
// space), so that each runtime keeps its own and scripts cannot see or change it.
constexpr std::string_view failures_field = "assert failures";

// Pushes a name on the call stack for the time of a call, so that errors raised directly by
// the C++ entry points name it in "*** Where:" as they do when called from a script.
struct CallName {
  Runtime& rt;
  std::size_t depth;
  CallName(Runtime& r, std::string_view name) : rt(r), depth(r.call_stack.size()) {
    rt.call_stack.push_back(rt.intern(name));
  }
  CallName(const CallName&) = delete;
  CallName& operator=(const CallName&) = delete;
  ~CallName() { rt.call_stack.resize(depth); }
};

// The set-words of a list and of every list, group and path inside it.
void collect_set_words(const Value& list, std::vector<std::uint32_t>& out, int depth, Runtime& rt) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {script::integer_value(rt.max_value_depth)});
  const std::vector<Value>& cells = list.series()->cells;
  for (auto i = static_cast<std::size_t>(list.index); i < cells.size(); ++i) {
    const Value& t = cells[i];
    if (t.kind == Kind::set_word) {
      out.push_back(t.symbol());
    } else if (script::is_block(t.kind)) {
      collect_set_words(t, out, depth + 1, rt);
    }
  }
}

}  // namespace

void count_failure(Runtime& rt) {
  Value n = rt.get_global(failures_field);
  std::int64_t count = n.kind == Kind::integer ? n.integer() : 0;
  rt.set_global(failures_field, script::integer_value(count + 1));
}

void bind_check_names(Runtime& rt, const Value& tests) {
  rt.bind(tests, rt.global());
  std::vector<std::uint32_t> names;
  collect_set_words(tests, names, 0, rt);
  rt.bind_fresh(tests, names);
}

std::size_t next_newline_of(const Value& list, std::size_t index) {
  const std::vector<Value>& cells = list.series()->cells;
  for (std::size_t i = index + 1; i < cells.size(); ++i)
    if (cells[i].new_line()) return i;
  return cells.size();
}

int assertion_failures(Runtime& rt) {
  Value n = rt.get_global(failures_field);
  return n.kind == Kind::integer ? static_cast<int>(n.integer()) : 0;
}

void run_assert(Runtime& rt, const Value& tests) {
  // Reports and traces come from this copy, so that they show the tests as written even when
  // a test changed literal lists or strings of the list.
  Value pristine = rt.copy(tests, true);
  Series* s = tests.series();
  auto base = static_cast<std::size_t>(tests.index);
  // The pristine copy from the absolute index `at` of the test list, `n` items long at most.
  auto pristine_part = [&](std::size_t at, std::int64_t n) {
    std::size_t from = at - base;
    std::size_t size = pristine.series()->cells.size();
    if (from > size) from = size;
    return rt.copy(rt.make_series(Kind::list, pristine.series(), static_cast<std::int32_t>(from)),
                   false, n);
  };

  std::size_t pos = base;
  while (pos < s->cells.size()) {
    std::size_t bgn = pos;
    Value value = rt.eval_one(s, pos, no_limit);
    bool passed = value.truthy();
    if (passed && (pos >= s->cells.size() || s->cells[pos].new_line())) continue;

    std::size_t end = next_newline_of(tests, bgn);
    auto left = static_cast<std::int64_t>(end) - static_cast<std::int64_t>(pos);
    std::size_t expr_end = pos;
    if (left != 0) {
      if (left < 0 || left > 1 || s->cells[pos].kind != Kind::string) {
        Value rest = pristine_part(bgn, -1);
        rt.raise("not-aligned", {rt.make_string("Assertion is not new-line-aligned at: " +
                                                rt.mold(rest, MoldOptions{false, false, 100}))});
      }
      pos = end;
    }
    if (passed) continue;

    std::string message;
    if (left == 1) message = rt.form(pristine_part(expr_end, 1).series()->cells.at(0));
    rt.out("ASSERTION FAILED! " + message + " \n");
    count_failure(rt);
    expect(rt, pristine_part(bgn, static_cast<std::int64_t>(expr_end - bgn)));
  }
}

void run_check_source(Runtime& rt, std::string_view source, bool local_names) {
  Value tests = rt.read(source);
  if (local_names) {
    bind_check_names(rt, tests);
  } else {
    rt.bind_global(tests);
  }
  CallName call(rt, "assert");
  run_assert(rt, tests);
}

// ---- natives

namespace {

Value assert_native(Runtime& rt, Value* args) {
  run_assert(rt, args[0]);
  return script::unset_value();
}

constexpr script::NativeDef assertion_natives[] = {
    {"assert",
     R"(["Evaluate a set of test expressions, showing a backtrace if any of them fail"
         tests [list!] "Delimited by new-line, optionally followed by an error message"])",
     assert_native},
};

}  // namespace

void install_assertions(Runtime& rt) {
  rt.define_natives(assertion_natives, std::size(assertion_natives));
}

}  // namespace maskfmt::selfcheck

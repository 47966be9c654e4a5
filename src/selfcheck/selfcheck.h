// The self-check facility: test lists that modules run while they load (`assert`), and the
// step-by-step trace of a failing test (`trace-deep`, `expect`).
//
//   install_assertions(rt);                      // global `assert`
//   install_tracing(rt);                         // global `trace-deep` and `expect`
//   run_assert(rt, rt.read("1 + 1 = 3 \"sum\""));  // prints to rt.out:
//     ASSERTION FAILED! sum \n
//     ERROR: [1 + 1 = 3] check failed with false \n
//       Reduction log:\n
//         1 + 1                          => 2 \n
//         2 = 3                          => false \n
//
// Every report goes through rt.out (standard output unless the caller redirects it).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "eval/runtime.h"

namespace maskfmt::selfcheck {

using script::Runtime;
using script::Value;

// ---- tracing

// Sees one traced sub-expression (a fresh deep copy of its terms, inner sub-expressions already
// replaced by their values) with its value; what it returns replaces the value.
using Inspect = std::function<Value(const Value& expr, const Value& value)>;
// Sees the terms of a sub-expression about to be evaluated (a fresh deep copy).
using Preview = std::function<void(const Value& expr)>;

// `trace-deep`: evaluates `code` one sub-expression at a time, calling inspect after every
// traced evaluation and preview (when set) before it. Returns the value of the last expression,
// no value for an empty list. Catches nothing; the caller's list is never changed.
// trace_deep(rt, [1 + 2 * 3], keep) → 9, inspect sees [1 + 2] → 3, then [3 * 3] → 9.
Value trace_deep(Runtime& rt, const Value& code, const Inspect& inspect,
                 const Preview& preview = {});

// `wrap`: the form in which a value is put back into a list so that it evaluates to itself
// there: names, paths, functions and groups as the group (quote value), others unchanged.
Value wrap(Runtime& rt, const Value& value);

// `expect`: traces one test expression. True when it completes with a value other than false,
// none or no value. Otherwise the failure report (see above) is appended to *buffer, or printed
// through rt.out when buffer is null, and the result is false. Every error and non-local exit
// of the expression is caught and reported ("errored out with").
bool expect(Runtime& rt, const Value& expr, std::string* buffer = nullptr);

// ---- load-time assertions

// `assert`: runs a test list, one test per line, each optionally followed by a message string.
// A failing test prints "ASSERTION FAILED! " + message + " \n" and the report of expect, then the
// next test runs. Errors of the tests and the error "Assertion is not new-line-aligned at: ..."
// are not caught.
void run_assert(Runtime& rt, const Value& tests);

// `next-newline?`: the index of the first item after `index` in list `list` (absolute buffer
// indexes) whose line-start flag is set, or the size of the buffer when there is none.
std::size_t next_newline_of(const Value& list, std::size_t index);

// The number of tests that have failed in this runtime so far (every assert counts).
int assertion_failures(Runtime& rt);
// Counts one more failed test.
void count_failure(Runtime& rt);

// Binds a test list as run_check_source does with local_names: every name that the list
// assigns (at any depth) becomes local to the list, the others are global.
void bind_check_names(Runtime& rt, const Value& tests);

// Reads a test list from script text and runs it through assert. With local_names, every name
// that the list assigns (at any depth) is local to this run, as in the body of a function with
// no arguments; otherwise assigned names are global.
void run_check_source(Runtime& rt, std::string_view source, bool local_names = true);

// What run_test_list found.
struct TestListReport {
  int tests = 0;   // tests run, and lines the reader refused
  int failed = 0;  // of those, the ones that failed
};

// Runs a user's test list: the text of the file `name`, one test per line as for assert (names
// the list assigns stay local to it). Unlike assert, every failing test is reported with
// "NAME:LINE: " before its report, and an error of a test (an error it raises, a line the
// reader refuses, a message that is not new-line-aligned) is that test's failure, reported with
// its error text; the run goes on with the next test. Every failure counts in
// assertion_failures. Output of passing tests (print) is written as it comes.
//   my.checks:2: ASSERTION FAILED!  \n ERROR: [...] check failed with false ...
//   my.checks:3: *** Math Error: attempt to divide by zero\n*** Where: /
TestListReport run_test_list(Runtime& rt, std::string_view source, std::string_view name);

// ---- module definitions

// Defines `assert` in the global context.
void install_assertions(Runtime& rt);
// Defines `trace-deep` and `expect` in the global context.
void install_tracing(Runtime& rt);

}  // namespace maskfmt::selfcheck

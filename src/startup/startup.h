// The start-up sequence: the program's modules in their fixed order, each installing its
// definitions into a script runtime and then running its load-time test list through `assert`.
// The tester window runs it before opening; `maskfmt check` runs it alone.
//
//   script::Runtime rt;
//   StartupResult r = run_startup(rt, standard_modules(), std::cout);
//   return exit_status_of(r);   // 0 all passed, 1 an assertion failed, 254 loading failed
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "eval/runtime.h"

namespace maskfmt::app {

// One module of the start-up order.
struct Module {
  std::string name;
  // Installs the module's definitions (natives, script definitions, data); may be empty.
  std::function<void(script::Runtime&)> install;
  // Name of the module's embedded test list, checks/<checks>.checks; empty when it has none.
  std::string checks;
  // A test list given as text, run when `checks` is empty (fixtures, modules built elsewhere).
  std::string checks_source;
  // Whether the names that the test list assigns stay local to the list (as in the body of a
  // function with no arguments, created and called at once) or become global names.
  bool local_checks = true;
};

enum class StartupStatus {
  passed,  // every module loaded, every test passed
  failed,  // every module loaded, at least one test came out false or none
  error,   // an error that nothing caught ended loading
};

struct StartupResult {
  StartupStatus status = StartupStatus::passed;
  int failures = 0;        // tests that came out false or none
  std::string module;      // the module that was loading when the error happened
  std::string error_text;  // "*** User Error: ...\n*** Where: ..." when status is error
};

// Exit statuses of the programs: 0, 1 when a test failed, and -2 (seen by the shell as 254)
// after an error that ended loading.
inline constexpr int exit_passed = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_load_error = 254;

int exit_status_of(const StartupResult& result);

// The program's modules in their start-up order.
std::vector<Module> standard_modules();

// Loads the modules in order: each module's definitions, then its test list. Failed tests write
// their reports to `out` and loading goes on. An error that nothing catches (in a definition,
// raised by a test, or the not-aligned error) ends loading at once: its full text and a line
// break are written to `out`. The runtime's print output goes to `out` while this runs.
StartupResult run_startup(script::Runtime& rt, std::span<const Module> modules, std::ostream& out);

}  // namespace maskfmt::app

#include "startup/startup.h"

#include <exception>
#include <ostream>

#include "locale/record.h"
#include "selfcheck/selfcheck.h"
#include "startup/embedded_checks.h"
#include "startup/format_module.h"
#include "util/assign.h"
#include "util/capture.h"
#include "util/composite.h"
#include "util/iteration.h"
#include "util/reshape.h"
#include "util/with.h"

namespace maskfmt::app {

int exit_status_of(const StartupResult& result) {
  switch (result.status) {
    case StartupStatus::passed:
      return exit_passed;
    case StartupStatus::failed:
      return exit_failed;
    case StartupStatus::error:
      return exit_load_error;
  }
  return exit_load_error;
}

std::vector<Module> standard_modules() {
  std::vector<Module> modules;
  // 1. Load-time assertions, defined before anything that they check.
  modules.push_back({"assertions", selfcheck::install_assertions, "", "", true});
  // 2. Expression tracing, then its checks.
  modules.push_back({"tracing", selfcheck::install_tracing, "trace", "", true});
  // 3. `with`, then its checks.
  modules.push_back({"with", util::install_with, "with", "", true});
  // 4. Error and non-local exit capture: `thrown`, `pcatch`, `fcatch`, `trap`, `attempt`, then
  //    their checks.
  modules.push_back({"error capture", util::install_error_capture, "capture", "", true});
  // 5. `composite`, then its checks.
  modules.push_back({"composite", util::install_composite, "composite", "", true});
  // 6. Locale data: the record with every built-in locale and quv; en becomes current.
  modules.push_back({"locale", [](script::Runtime&) { install_locale_data(); }, "", "", true});
  // 7. `once`, `default`, `maybe`, `import`, `export`, `anonymize` with their checks, then
  //    `selective-catch`, `catch-return`, `catch-a-break`, `catch-continue` with theirs.
  modules.push_back({"assignment", util::install_assignment, "assign", "", true});
  modules.push_back({"exit catching", util::install_exit_catching, "catch", "", true});
  // 8. List templating: `reshape`, then its checks.
  modules.push_back({"templating", util::install_reshape, "reshape", "", true});
  // 9. Iteration: `for-each`, `map-each` and `remove-each`, then their checks.
  modules.push_back({"iteration", util::install_iteration, "iteration", "", true});
  // 10. The formatting engine: the context `formatting`, `split-float`, `exponent-of`,
  //     `load-locale` and `format` (which the engine's test list uses for named formats), then
  //     the engine's checks.
  modules.push_back(format_engine_module());
  // 11. `legend` and `known`; the fixed-width font name is the window's own.
  modules.push_back(format_entry_module());
  return modules;
}

namespace {

// Runs one module: definitions, then checks. Errors propagate.
void load_module(script::Runtime& rt, const Module& module) {
  if (module.install) module.install(rt);
  if (!module.checks.empty()) {
    const std::string_view* text = find_embedded_checks(module.checks);
    if (!text) rt.raise_user("No embedded test list named " + module.checks);
    selfcheck::run_check_source(rt, *text, module.local_checks);
  } else if (!module.checks_source.empty()) {
    selfcheck::run_check_source(rt, module.checks_source, module.local_checks);
  }
}

}  // namespace

StartupResult run_startup(script::Runtime& rt, std::span<const Module> modules, std::ostream& out) {
  auto saved_out = rt.out;
  rt.out = [&out](std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  struct Restore {
    script::Runtime& rt;
    std::function<void(std::string_view)>& saved;
    ~Restore() { rt.out = std::move(saved); }
  } restore{rt, saved_out};

  StartupResult result;
  int failures_before = selfcheck::assertion_failures(rt);
  for (const Module& module : modules) {
    script::Outcome outcome;
    try {
      outcome = rt.protect([&] {
        load_module(rt, module);
        return script::unset_value();
      });
    } catch (const std::exception& e) {
      outcome.ok = false;
      outcome.error = rt.make_error("message", {rt.make_string(e.what())});
      outcome.error.b.err->type = rt.intern("internal");
    }
    if (!outcome.ok) {
      result.status = StartupStatus::error;
      result.module = module.name;
      result.error_text = rt.error_text(outcome.error);
      result.failures = selfcheck::assertion_failures(rt) - failures_before;
      out << result.error_text << '\n';
      out.flush();
      return result;
    }
  }
  result.failures = selfcheck::assertion_failures(rt) - failures_before;
  if (result.failures > 0) result.status = StartupStatus::failed;
  out.flush();
  return result;
}

}  // namespace maskfmt::app

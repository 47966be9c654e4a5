// The start-up sequence over fixture module lists: all passing, a failing test, an error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/runtime.h"
#include "locale/record.h"
#include "maskfmt/locale.h"
#include "selfcheck/selfcheck.h"
#include "startup/embedded_checks.h"
#include "startup/startup.h"

namespace {

using maskfmt::app::Module;
using maskfmt::app::StartupResult;
using maskfmt::app::StartupStatus;
using maskfmt::script::Runtime;

// The self-check modules, then the given fixture modules, then one that notes it was loaded.
std::vector<Module> fixture(std::vector<Module> middle, bool* last_loaded) {
  // The assertion and tracing modules come first, so the assert natives exist before any fixture's
  // tests run; the final module is loaded only if startup gets past every module before it.
  std::vector<Module> modules = {
      {"assertions", maskfmt::selfcheck::install_assertions, "", "", true},
      {"tracing", maskfmt::selfcheck::install_tracing, "", "", true},
  };
  modules.insert(modules.end(), middle.begin(), middle.end());
  // The lambda holds only the pointer, so the flag must outlive run_startup, which it does as a
  // local of each case.
  modules.push_back({"last", [last_loaded](Runtime&) { *last_loaded = true; }, "", "", true});
  return modules;
}

struct Case {
  const char* name;
  std::vector<Module> modules;
  StartupStatus status;
  int exit_status;
  int failures;
  std::string out;
  bool last_loaded;
};

// Exit statuses: passed gives 0, failed gives 1, and error gives 254. A failing test does not stop
// loading, so last_loaded stays true; any error, whether from a test, a module's definitions, the
// core or a missing embedded list, stops loading before the last module.
TEST(Startup, ExitPaths) {
  const Case cases[] = {
      {"every test passes: nothing printed",
       {{"ok", {}, "", "1 = 1\nx: 2\nx + 1 = 3 \"sum\"\n[] = []", true}},
       StartupStatus::passed,
       0,
       0,
       "",
       true},
      {"a failing test prints its report and loading goes on",
       {{"bad", {}, "", "1 = 1\n1 + 1 = 3 \"sum\"\n2 = 2", true}, {"ok", {}, "", "true", true}},
       StartupStatus::failed,
       1,
       1,
       "ASSERTION FAILED! sum \n"
       "ERROR: [1 + 1 = 3] check failed with false \n"
       "  Reduction log:\n"
       "    1 + 1                          => 2 \n"
       "    2 = 3                          => false \n",
       true},
      {"an error raised by a test ends loading",
       {{"erroring", {}, "", "1 = 1\n1 / 0\n1 = 2", true}},
       StartupStatus::error,
       254,
       0,
       "*** Math Error: attempt to divide by zero\n*** Where: /\n",
       false},
      {"the not-aligned error ends loading",
       {{"misaligned", {}, "", "1 = 1 2", true}},
       StartupStatus::error,
       254,
       0,
       "*** User Error: \"Assertion is not new-line-aligned at: [1 = 1 2]\"\n*** Where: assert\n",
       false},
      {"an error of a module's definitions ends loading",
       {{"broken", [](Runtime& rt) { rt.do_text("undefined-name"); }, "", "", true}},
       StartupStatus::error,
       254,
       0,
       "*** Script Error: undefined-name has no value\n*** Where: ???\n",
       false},
      {"an error of the core ends loading",
       {{"core", [](Runtime&) { maskfmt::load_builtin_locale("xx"); }, "", "", true}},
       StartupStatus::error,
       254,
       0,
       "*** User Error: \"Locale xx is not supported\"\n*** Where: ???\n",
       false},
      {"a missing embedded list is an error",
       {{"nolist", {}, "no-such-list", "", true}},
       StartupStatus::error,
       254,
       0,
       "*** User Error: \"No embedded test list named no-such-list\"\n*** Where: ???\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    bool last_loaded = false;
    // A fresh Runtime and module list for each case, so no globals or failure counts carry over.
    std::vector<Module> modules = fixture(c.modules, &last_loaded);
    std::ostringstream out;
    StartupResult r = maskfmt::app::run_startup(rt, modules, out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(maskfmt::app::exit_status_of(r), c.exit_status);
    EXPECT_EQ(r.failures, c.failures);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(last_loaded, c.last_loaded);
    if (c.status == StartupStatus::error) {
      // For an error, the printed output is exactly the error text followed by a newline.
      EXPECT_EQ(r.error_text + "\n", c.out);
    }
  }
}

// With the last field true, names set by a module's tests, such as zz and the function f, stay out
// of the globals; with it false, yy is kept as a global.
TEST(Startup, TestNamesStayLocalUnlessAskedOtherwise) {
  Runtime rt;
  bool loaded = false;
  std::ostringstream out;
  std::vector<Module> modules =
      fixture({{"local", {}, "", "zz: 5\nzz = 5\nf: func [] [inner: 1]", true},
               {"global", {}, "", "yy: 6\nyy = 6", false}},
              &loaded);
  StartupResult r = maskfmt::app::run_startup(rt, modules, out);
  EXPECT_EQ(r.status, StartupStatus::passed);
  EXPECT_EQ(rt.get_global("zz").kind, maskfmt::script::Kind::unset);
  EXPECT_EQ(rt.get_global("f").kind, maskfmt::script::Kind::unset);
  EXPECT_EQ(rt.mold(rt.get_global("yy")), "6");
}

TEST(Startup, PrintOutputGoesToTheStreamWhileLoading) {
  Runtime rt;
  std::string after;
  // The console set before startup must still be in place afterwards; during loading, print goes
  // to the given stream instead.
  rt.out = [&after](std::string_view s) { after += s; };
  bool loaded = false;
  std::ostringstream out;
  std::vector<Module> modules = fixture({{"printing", {}, "", "print \"hello\"", true}}, &loaded);
  maskfmt::app::run_startup(rt, modules, out);
  EXPECT_EQ(out.str(), "hello\n");
  rt.do_text("print \"later\"");
  EXPECT_EQ(after, "later\n");
}

TEST(Startup, EmbeddedListsMatchTheirFiles) {
  ASSERT_FALSE(maskfmt::app::embedded_checks_files().empty());
  for (const auto& file : maskfmt::app::embedded_checks_files()) {
    SCOPED_TRACE(std::string(file.name));
    // Binary mode keeps the line endings, so the embedded text must match the file byte for byte.
    std::ifstream in(std::string(MASKFMT_CHECKS_DIR) + "/" + std::string(file.name) + ".checks",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(file.text, text.str());
  }
  // find_embedded_checks looks a list up by name and returns nullptr for an unknown name.
  EXPECT_NE(maskfmt::app::find_embedded_checks("trace"), nullptr);
  EXPECT_EQ(maskfmt::app::find_embedded_checks("no-such-list"), nullptr);
}

TEST(Startup, StandardModulesStartWithTheSelfCheckFacility) {
  std::vector<Module> modules = maskfmt::app::standard_modules();
  ASSERT_GE(modules.size(), 3u);
  EXPECT_EQ(modules[0].name, "assertions");
  EXPECT_EQ(modules[1].name, "tracing");
  // The tracing module runs the embedded "trace" list.
  EXPECT_EQ(modules[1].checks, "trace");
}

}  // namespace

namespace {

// Every module's load-time lists with a collection at every safe point that follows an
// allocation: a value that a native or the evaluator forgot to keep reachable is freed while in
// use, and the checks (or ASan) see it.
TEST(StartupUnderGarbageCollection, EveryCheckPassesWhenCollectingAtEveryStep) {
  Runtime rt;
  // A collection at every safe point after an allocation, as the comment above says; a value that
  // is not kept reachable is freed while still in use.
  rt.gc_stress = 1;
  std::ostringstream out;
  StartupResult result = maskfmt::app::run_startup(rt, maskfmt::app::standard_modules(), out);
  // The output is streamed on failure, so any report or error text is shown.
  EXPECT_EQ(result.status, StartupStatus::passed) << out.str();
  EXPECT_EQ(out.str(), "");
  // More than 100 collections shows that the stress setting really took effect during loading.
  EXPECT_GT(rt.gc_stats().collections, 100u);
}

}  // namespace

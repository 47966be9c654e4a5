// The engine's script bindings after the whole start-up sequence: what its test list cannot
// see because it runs before step 11 or inside its own local names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "maskfmt/format.h"
#include "startup/format_module.h"
#include "startup/startup.h"

namespace {

using maskfmt::app::run_startup;
using maskfmt::app::standard_modules;
using maskfmt::app::StartupStatus;

class Started : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ostringstream out;
    const auto modules = standard_modules();
    ASSERT_EQ(run_startup(rt, modules, out).status, StartupStatus::passed) << out.str();
  }
  // The source form of the value of `code`, or the error message it raised.
  std::string eval(const std::string& code) {
    const maskfmt::script::Outcome r = rt.protect([&] { return rt.do_text(code); });
    return r.ok ? rt.mold(r.value) : rt.message_of(r.error);
  }
  maskfmt::script::Runtime rt;
};

TEST_F(Started, EntryNamesAndLocalSetUp) {
  struct Case {
    const char* code;
    const char* expected;
  } const cases[] = {
      {"known", "[dec sci eng pct std acct]"},
      {"format/in 1234.5 'std 'de", "\"€1.234,50\""},
      {"format 1234.5 'std", "\"$1,234.50\""},
      {"format 0.256 'pct", "\"26%\""},
      {"format/in 1234.5 'pct 'de", "\"123.450%\""},
      {"format 1 'pcts", "Unknown format name: pcts"},
      {"format none \"0\"", "format does not allow none! for its value argument"},
      {"format/in 1 \"0\" \"de\"", "format does not allow string! for its locale argument"},
      // The test list's set-up names stayed inside it.
      {"value? 'fmt", "false"},
      {"value? 'parts", "false"},
      {"value? 'split-money", "false"},
      {"value? 'split-float", "true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.code), c.expected) << c.code;
  }
  EXPECT_EQ(rt.form(rt.get_global("legend")), std::string(maskfmt::legend()));
}

}  // namespace

// The script fuzz target's dictionary (fuzz/script.dict) names every function of the global
// context that the target's runtime has (natives, actions, operators and the functions the
// modules define in script, the utilities among them), so that the fuzzer reaches each one.
// A function added without its dictionary line fails here with the lines to add.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "eval/runtime.h"
#include "startup/startup.h"

namespace {

using maskfmt::script::Kind;

TEST(FuzzDictionary, NamesEveryFunctionOfTheScriptTarget) {
  maskfmt::script::Runtime rt;
  for (const maskfmt::app::Module& module : maskfmt::app::standard_modules())
    if (module.install) module.install(rt);

  std::ifstream file(MASKFMT_SCRIPT_DICT);
  ASSERT_TRUE(file) << MASKFMT_SCRIPT_DICT;
  std::set<std::string> entries;
  for (std::string line; std::getline(file, line);) {
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      entries.insert(line.substr(1, line.size() - 2));
  }

  const maskfmt::script::Context& global = *rt.global();
  std::ostringstream missing;
  std::size_t functions = 0;
  for (std::size_t k = 0; k < global.names.size(); ++k) {
    const Kind kind = global.values[k].kind;
    if (kind != Kind::native && kind != Kind::action && kind != Kind::op && kind != Kind::function)
      continue;
    ++functions;
    const std::string& name = rt.name_of(global.names[k]);
    if (name.find_first_of("\"\\") != std::string::npos) {
      ADD_FAILURE() << "name needs escaping in the dictionary: " << name;
    } else if (!entries.contains(name)) {
      missing << '"' << name << "\"\n";
    }
  }
  EXPECT_GT(functions, 100u);
  if (!missing.str().empty())
    ADD_FAILURE() << "add these lines to fuzz/script.dict:\n" << missing.str();
}

}  // namespace

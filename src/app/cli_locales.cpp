// maskfmt locales: lists the built-in locales, one per line: the key, a tab, the language's own
// name.
#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "maskfmt/locale.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt locales\n"
    "\n"
    "Lists the built-in locales, one per line: the key that names the locale, a tab\n"
    "and the language's own name:\n"
    "  de      Deutsch\n"
    "  en      English\n"
    "Exit status: 0 listed, 2 bad usage.\n";

}  // namespace

int locales_command(Args args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (!args.empty()) {
    std::fputs(usage_text, stderr);
    return 2;
  }
  install_locale_data();
  const LocaleList* list = locale_record().list();
  std::string out;
  for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
    const LocaleEntry& entry = (*list)[i];
    out += entry.key;
    out += '\t';
    out += entry.lang_name;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace maskfmt::cli

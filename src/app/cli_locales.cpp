// maskfmt locales: lists the built-in locales, one per line: the key, a tab, the language's own
// name.
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_io.h"
#include "locale/record.h"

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
  if (const std::optional<int> status = check_no_arguments(args, usage_text)) return *status;
  // The locale data is installed before the list is read. A null list prints nothing and still
  // gives 0.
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
  // A failed write shows up when standard output is flushed, which makes the status 1 instead of
  // 0.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace maskfmt::cli

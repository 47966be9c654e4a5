// maskfmt locales [--all]: lists the locales, one per line: the key, a tab, the language's own
// name, and a note for the pseudo-locale and the engine's test locale.
#include <algorithm>
#include <optional>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/locale.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt locales [--all]\n"
    "\n"
    "Lists the built-in locales, one per line: the key that names the locale (for format -l),\n"
    "a tab and the language's own name:\n"
    "  de      Deutsch\n"
    "  en      English\n"
    "  quv     English (pseudo-locale: ' groups digits, 1.#INF and 1.#NAN)\n"
    "  -a, --all   also list testing, the formatting engine's own test locale, then every\n"
    "              locale of the CLDR locale pack by tag (de-CH, pt-BR, sr-Latn, ...)\n"
    "Exit status: 0 listed, 1 the output could not be written, 2 bad usage.\n";

constexpr OptionSpec options[] = {{'a', "all", false}};
constexpr CommandSpec spec{"locales", usage_text, options, 0, 0};

}  // namespace

int locales_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  install_locale_data();
  const LocaleList* list = locale_record().list();
  std::string out;
  for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
    const LocaleEntry& entry = (*list)[i];
    out += entry.key;
    out += '\t';
    out += entry.lang_name;
    if (entry.key == "quv") out += " (pseudo-locale: ' groups digits, 1.#INF and 1.#NAN)";
    out += '\n';
  }
  if (parsed.flag("all")) {
    out += "testing\tthe formatting engine's test locale\n";
    if (const LocalePack* pack = LocalePack::instance()) {
      // A tag that means another locale (de-DE is de) is that locale's, listed once.
      const std::vector<std::string_view>& names = available_locale_names();
      for (const LocalePack::Listed& listed : pack->listing()) {
        if (builtin_locales().find(listed.tag) != nullptr ||
            std::find(names.begin(), names.end(), listed.tag) == names.end())
          continue;
        out += listed.tag;
        out += '\t';
        out += listed.name;
        out += '\n';
      }
    }
  }
  write_out(out);
  return 0;
}

}  // namespace maskfmt::cli

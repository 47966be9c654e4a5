/*
 * Builds the language list from the installed locale list: one entry per locale in list order, quv
 * relabelled, and empty when no list is installed.
 */
#include "window/tester_languages.h"

#include "locale/record.h"

namespace maskfmt::app {

std::vector<LanguageEntry> language_entries() {
  std::vector<LanguageEntry> entries;
  const LocaleList* list = locale_record().list();
  if (list == nullptr) return entries;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const LocaleEntry& entry = (*list)[i];
    std::string label = key_equal(entry.key, "quv") ? "Quv" : std::string(entry.lang_name);
    entries.push_back({std::move(label), entry.key});
  }
  return entries;
}

}  // namespace maskfmt::app

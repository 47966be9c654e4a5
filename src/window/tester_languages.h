// The entries of the tester window's language list, taken from the locale record's list.
#pragma once

#include <string>
#include <vector>

namespace maskfmt::app {

// One entry: the label shown and the hidden locale key it stands for.
struct LanguageEntry {
  std::string label;  // UTF-8
  std::string key;
};

// One entry per locale of the installed list, in list order; the label is the locale's own
// language name, except "Quv" for the pseudo-locale quv (whose language name is English's).
// With the built-in data: العربية ar, Deutsch de, English en, español es, français fr,
// русский ru, 中文 zh, Quv quv. Empty before the locale data is installed.
std::vector<LanguageEntry> language_entries();

// The key the list starts with: English.
inline constexpr const char* initial_language = "en";

}  // namespace maskfmt::app

// Locale names as users and systems write them, resolved to the nearest available locale.
#include <string>
#include <string_view>

#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt {

namespace {

// The keys of the built-in list, for when the record has not been installed yet.
constexpr std::string_view kBuiltinKeys[] = {"ar", "de", "en", "es", "fr", "ru", "zh", "quv"};

// The engine's own test locale: it formats, but it has no entry in the list.
constexpr std::string_view kTestingKey = "testing";

// The available key that equals name ignoring case, or empty.
std::string_view available_key(std::string_view name) {
  if (key_equal(name, kTestingKey)) return kTestingKey;
  if (const LocaleList* list = locale_record().list()) {
    const LocaleEntry* entry = list->find(name);
    return entry != nullptr ? std::string_view(entry->key) : std::string_view();
  }
  for (std::string_view key : kBuiltinKeys) {
    if (key_equal(key, name)) return key;
  }
  return {};
}

// " (available: ar de en es fr ru zh quv)"
std::string available_suffix() {
  std::string out = " (available:";
  if (const LocaleList* list = locale_record().list()) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      out += ' ';
      out += (*list)[i].key;
    }
  } else {
    for (std::string_view key : kBuiltinKeys) {
      out += ' ';
      out += key;
    }
  }
  return out + ")";
}

}  // namespace

std::string resolve_locale_key(std::string_view name) {
  if (name.empty()) raise(Category::user, "Locale name is empty" + available_suffix());
  // A POSIX name's codeset (".UTF-8") and modifier ("@euro") say nothing about the language.
  std::string tag(name.substr(0, name.find_first_of(".@")));
  if (key_equal(tag, "C") || key_equal(tag, "POSIX")) tag = "en";
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  // Lookup fallback: drop the last subtag until a key matches; a single-letter subtag that
  // would end the tag (an extension marker such as "u" in "de-u-nu-latn") goes with it.
  while (!tag.empty()) {
    const std::string_view found = available_key(tag);
    if (!found.empty()) return std::string(found);
    const std::size_t dash = tag.rfind('-');
    if (dash == std::string::npos) break;
    tag.resize(dash);
    const std::size_t prev = tag.rfind('-');
    if (prev != std::string::npos && tag.size() - prev == 2) tag.resize(prev);
  }
  std::string message = "Locale ";
  message.append(name);
  message.append(" is not supported");
  raise(Category::user, message + available_suffix());
}

}  // namespace maskfmt

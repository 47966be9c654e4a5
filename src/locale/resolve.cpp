// Locale names as users and systems write them, resolved to the nearest available locale.
#include <string>
#include <string_view>

#include "locale/locale_data.h"
#include "locale/record.h"
#include "maskfmt/number.h"

namespace maskfmt {

namespace {

// The engine's own test locale: it formats, but it has no entry in the list.
constexpr std::string_view kTestingKey = "testing";

// The available key that equals name ignoring case, or empty. The built-in list is the one the
// record installs, but constant: resolving reads no state that another thread may change.
std::string_view available_key(std::string_view name) {
  if (key_equal(name, kTestingKey)) return kTestingKey;
  const LocaleEntry* entry = builtin_locales().find(name);
  return entry != nullptr ? std::string_view(entry->key) : std::string_view();
}

// " (available: ar de en es fr ru zh quv)"
std::string available_suffix() {
  std::string out = " (available:";
  const LocaleList& list = builtin_locales();
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += ' ';
    out += list[i].key;
  }
  return out + ")";
}

}  // namespace

std::string resolve_locale_key(std::string_view name) {
  if (name.empty())
    raise(ErrorCode::unknown_locale, Category::user, "Locale name is empty" + available_suffix());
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
  raise(ErrorCode::unknown_locale, Category::user, message + available_suffix());
}

}  // namespace maskfmt

// What a program shows its users about masks and locales, beyond formatting: a mask explained
// part by part, and every locale that Locale::get finds.
//
//   maskfmt::explain("# ##0.00") → "mask \"# ##0.00\"\n  \"# ##0\"  whole part: 4 digit places ..."
//   maskfmt::locale_tags()       → {"af", "af-NA", ..., "de", "de-AT", "de-CH", ...}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace maskfmt {

// The explanation of a mask, or of a named format of the current locale (a word of ASCII
// letters), as lines of text each ended by "\n": the mask, a refused mask's error with a caret
// under the offending character, one line per part, the summary and any warnings. Never throws
// for a bad mask: explaining it is the point.
std::string explain(std::string_view mask_or_name);

// The tags of every locale of the installed locale pack, sorted ("de-CH", "pt-BR", "sr-Latn"),
// without the built-in keys of Locale::available(); empty without a pack.
std::vector<std::string> locale_tags();

}  // namespace maskfmt

// What `maskfmt parse` shares with `maskfmt format --from`.
#pragma once

#include <string>
#include <string_view>

namespace maskfmt::cli {

// The mask of a mask text, or of a format name (is_format_name: "dec", "Std", "cash") of a
// locale (an empty locale or testing: the current one). resolve_mask("std", "en") →
// "$$# ##0.00"; throws the user Error "Unknown format name: pcts".
std::string resolve_mask(std::string_view mask_or_name, std::string_view locale);

// The locale an -l option names, as every subcommand and Locale::get take it: a built-in key
// ("de" for de_DE.UTF-8), a tag of the locale pack ("de-CH", "sr-Latn" for sr_RS@latin) or
// testing. Throws the user Error "Locale xx is not supported (...); maskfmt locales --all lists
// every locale" for a name no locale matches.
std::string locale_option(std::string_view name);

// Whether a locale (as locale_option gives it) can become the current one: a built-in locale.
// The pack's locales and the engine's test locale are used by name instead.
bool is_builtin_locale(std::string_view key);

}  // namespace maskfmt::cli

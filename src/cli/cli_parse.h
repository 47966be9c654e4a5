// What `maskfmt parse` shares with `maskfmt format --from`.
#pragma once

#include <string>
#include <string_view>

namespace maskfmt::cli {

// The mask of a mask text, or of a named format (dec sci eng pct std acct) of a locale, which
// becomes current first (an empty locale or testing: the current one). resolve_mask("std", "en")
// → "$$# ##0.00"; throws the user Error "Unknown format name: pct".
std::string resolve_mask(std::string_view mask_or_name, std::string_view locale);

// Whether the text is one of the named formats exactly as written (dec sci eng pct std acct);
// "Dec" is a mask.
bool is_known_name(std::string_view name);

}  // namespace maskfmt::cli

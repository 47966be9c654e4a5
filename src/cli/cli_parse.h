// What `maskfmt parse` shares with `maskfmt format --from`.
#pragma once

#include <string>
#include <string_view>

namespace maskfmt::cli {

// The mask of a mask text, or of a format name (is_format_name: "dec", "Std", "cash") of a
// locale (an empty locale or testing: the current one). resolve_mask("std", "en") →
// "$$# ##0.00"; throws the user Error "Unknown format name: pcts".
std::string resolve_mask(std::string_view mask_or_name, std::string_view locale);

}  // namespace maskfmt::cli

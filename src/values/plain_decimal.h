// The common form of number text read without the general scanner: "-12", "1234.5". Used where
// many values are read in a row (a stream of lines); everything else goes to read_number.
#pragma once

#include <optional>
#include <string_view>

#include "maskfmt/number.h"

namespace maskfmt {

// The number of a text written as an optional "-", one or more digits and optionally "." and
// one or more digits, nothing around it; the same Number read_number gives for that text
// (an integer when there is no point and the value fits 32 bits, a float otherwise).
// std::nullopt for any other text, which the caller reads with read_number.
std::optional<Number> read_plain_decimal(std::string_view text);

}  // namespace maskfmt

// Helpers shared by the native function tables (natives_*.cpp).
#pragma once

#include "eval/runtime.h"
#include "eval/text.h"

namespace maskfmt::script {

// The position of a series value as an index into its buffer, clamped to the buffer size.
std::size_t series_length(const Value& v);  // items from the position to the tail
std::size_t buffer_size(const Value& v);    // items in the whole buffer
// Item k (absolute index) of a series as a value (characters, byte integers, cells).
Value series_item(Runtime& rt, const Value& s, std::size_t k);
// A fresh empty series of the same kind as v.
Value empty_like(Runtime& rt, const Value& v);
// Text of any string kind from its position, as UTF-8.
std::string string_text(const Value& v);
// Arithmetic shared by the operators and the prefix functions.
Value arith(Runtime& rt, char op, const Value& a, const Value& b);
// A list value holding copies of the given values.
Value list_of(Runtime& rt, std::vector<Value> items, Kind kind = Kind::list);

}  // namespace maskfmt::script

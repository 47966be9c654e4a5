// Helpers shared by the native function tables (natives_<theme>.cpp and the natives of util/).
#pragma once

#include <map>
#include <tuple>
#include <unordered_map>

#include "eval/runtime.h"
#include "eval/text.h"

namespace maskfmt::script {

// The argument frame of a native: mandatory arguments, then per option its flag and arguments.
using Args = Value*;

// True when an option flag (or any condition value) is set: everything but none and false.
inline bool on(const Value& flag) {
  return flag.truthy();
}

// The position of a series value as an index into its buffer, clamped to the buffer size.
std::size_t series_length(const Value& v);  // items from the position to the tail
std::size_t buffer_size(const Value& v);    // items in the whole buffer
// Item k (absolute index) of a series as a value (characters, byte integers, cells).
Value series_item(Runtime& rt, const Value& s, std::size_t k);
// A fresh empty series of the same kind as v.
Value empty_like(Runtime& rt, const Value& v);
// Text of any string kind from its position, as UTF-8.
std::string string_text(const Value& v);
// Runs a loop's body list once, with its value in `result`: false when the loop must stop
// (break, with break's value in `result`); a continue ends the round with no value.
inline bool run_loop_body(Runtime& rt, const Value& body, Value& result) {
  switch (run_round([&] { result = rt.do_list(body); }, result)) {
    case RoundEnd::continued:
      result = unset_value();
      return true;
    case RoundEnd::broken:
      return false;
    case RoundEnd::done:
      break;
  }
  return true;
}

// Items of a list or characters of a string from the position, as values (line flags cleared).
std::vector<Value> items_of(Runtime& rt, const Value& s);
// A new object: fields of `parent` (copied, when not null), then the set-words of `spec`, which
// is then bound to it and evaluated.
Value make_object(Runtime& rt, Context* parent, const Value& spec);
// The error value that `make error! spec` yields: from a message text, an error value, or an
// object spec with type, id, arg1-arg3 and where fields.
Value error_from_spec(Runtime& rt, const Value& spec);
// Arithmetic shared by the operators and the prefix functions.
Value arith(Runtime& rt, char op, const Value& a, const Value& b);
// The longest series that insertions and copies build; longer ones fail with the error
// "too-long", not an allocation failure.
inline constexpr std::size_t max_series_items = std::size_t{1} << 24;

// A list value holding copies of the given values.
Value list_of(Runtime& rt, std::vector<Value> items, Kind kind = Kind::list);

// A hash consistent with Runtime::equal(a, b, strict): equal values hash alike, so sets of
// values can be kept in hash buckets instead of being searched item by item. Lists are hashed
// through their items down to a fixed depth (below it only their length counts); each buffer
// position is hashed once per hasher, so shared and cyclic lists cost no more than their items.
class ValueHasher {
 public:
  ValueHasher(Runtime& rt, bool strict) : rt_(rt), strict_(strict) {}
  std::size_t operator()(const Value& v) { return hash(v, 0); }

 private:
  static constexpr int max_depth = 64;
  std::size_t hash(const Value& v, int depth);
  Runtime& rt_;
  bool strict_;
  std::map<std::tuple<const void*, std::size_t, int>, std::size_t> memo_;  // (buffer, position,
                                                                           // depth) → hash
};

// A set of values compared with Runtime::equal: `insert` adds a value unless an equal one is
// held (true when added), `add` adds it in any case, `contains` asks. Expected constant time
// per call.
class ValueSet {
 public:
  ValueSet(Runtime& rt, bool strict) : rt_(rt), strict_(strict), hasher_(rt, strict) {}
  bool contains(const Value& v) { return find(v, hasher_(v)); }
  bool insert(const Value& v) {
    const std::size_t h = hasher_(v);
    if (find(v, h)) return false;
    buckets_.emplace(h, v);
    return true;
  }
  void add(const Value& v) { buckets_.emplace(hasher_(v), v); }

 private:
  bool find(const Value& v, std::size_t h) {
    auto [first, end] = buckets_.equal_range(h);
    for (auto it = first; it != end; ++it)
      if (rt_.equal(it->second, v, strict_)) return true;
    return false;
  }
  Runtime& rt_;
  bool strict_;
  ValueHasher hasher_;
  std::unordered_multimap<std::size_t, Value> buckets_;
};

// The first (with `last`, the final) index k >= from at which `needle` occurs in `text`, or
// npos; `same` compares two items and must be an equivalence (exact, or letter case folded).
// Time linear in the lengths (prefix-function search), never one rescan per position:
// find_sequence(U"abab", 0, U"ab", true, eq) → 2.
template <class Seq, class Same>
std::size_t find_sequence(const Seq& text, std::size_t from, const Seq& needle, bool last,
                          const Same& same) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  const std::size_t m = needle.size();
  if (m == 0 || from > text.size() || text.size() - from < m) return none;
  std::vector<std::size_t> border(m, 0);  // border[i]: longest proper border of needle[0..i]
  for (std::size_t i = 1, b = 0; i < m; ++i) {
    while (b > 0 && !same(needle[i], needle[b])) b = border[b - 1];
    if (same(needle[i], needle[b])) ++b;
    border[i] = b;
  }
  std::size_t found = none;
  for (std::size_t k = from, b = 0; k < text.size(); ++k) {
    while (b > 0 && !same(text[k], needle[b])) b = border[b - 1];
    if (same(text[k], needle[b])) ++b;
    if (b == m) {
      found = k + 1 - m;
      if (!last) return found;
      b = border[b - 1];
    }
  }
  return found;
}

// find_sequence with exact comparison of characters.
inline std::size_t find_text(const std::u32string& text, const std::u32string& needle,
                             std::size_t from) {
  return find_sequence(text, from, needle, false, [](char32_t a, char32_t b) { return a == b; });
}

}  // namespace maskfmt::script

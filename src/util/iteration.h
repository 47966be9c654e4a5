// Iteration by spec: the machinery shared by `for-each`, `map-each` and `remove-each`.
//
// An iteration spec names the places of a window that slides over an input:
//   for-each x [1 2 3] [...]                    x: 1, 2, 3
//   for-each [x y] [1 2 3] [...]                (1 2) (3 none)
//   for-each [/i x] "abc" [...]                 i: 1 2 3 (iteration number), x: #"a" #"b" #"c"
//   for-each [p: x] list [...]                  p: list at the window; the body may move it
//   for-each [x [integer!] y] list [...]        windows whose first item is an integer
//   for-each [x (v)] list [...]                 windows whose second item equals v
//   for-each [x | y] [a b c] [...]              (a b) (b c): step 1, full windows only
// Inputs: any series from its position, a map (key, value, key, value ...), an integer N (1 to
// N) or a pair WxH (1x1 2x1 ... WxH, x fastest).
//
//   IterationInfo info(rt);
//   if (fill_info(rt, info, spec, input, body, false, false, false))
//     for_each_core(rt, info, [&] { rt.do_list(info.code); }, {});
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "eval/runtime.h"

namespace maskfmt::util {

// How value filters compare an item (on the left) with the filter value.
enum class Comparison : std::uint8_t {
  equal,   // =   2 equals 2.0, "v" equals "V"
  strict,  // ==  same kind and value, letter case counts
  same,    // =?  the very same series, or equal scalar values
};

// Where the items of the input come from.
enum class Source : std::uint8_t {
  cells,     // lists, groups, hash lists, paths, vectors, images, a map's flat sequence
  chars,     // the string kinds
  bytes,     // byte strings
  integers,  // an integer range
  pairs,     // a pair range
};

// The iteration record: one per loop, built by fill_info. Offsets count items from the input's
// start position (0: the first item); the window at offset o holds the items o+1 .. o+width.
struct IterationInfo {
  explicit IterationInfo(script::Runtime& rt) : vfilter(rt) {}

  bool matched = false;     // whether the current window passed all filters
  std::int64_t offset = 0;  // offset of the current window (the next one once advanced)
  std::int64_t iter = 0;    // iteration number of the current window (1 for the first visited)
  script::Value spec;       // the copied spec: the names of the places (filter places hidden)
  script::Value series;     // the input; a map is replaced by its flat key/value list
  script::Value code;       // the body, bound to the loop's context
  Comparison cmp = Comparison::equal;
  std::int64_t fill = 1;         // items that must be left for another window: 1, or the width
  std::int64_t width = 0;        // the number of places
  std::int64_t step = 0;         // items to advance per window; negative in reverse
  script::HeldValues vfilter;    // per place the filter value (none); empty: no value filter
  std::vector<int> vfilter_idx;  // the places (from 0) that have value filters, in order
  std::vector<std::uint64_t> tfilter;  // per place the admitted kinds (0: none); empty: none
  std::vector<int> tfilter_idx;        // the places that have type filters
  script::Value pos_word;  // the position marker's name (bound to the loop's context) or none
  script::Value idx_word;  // the index marker's name or none

  // How the record reaches the input and the loop's names.
  Source source = Source::cells;
  bool is_series = false;        // the input is a series (not a map or a range)
  bool reverse = false;          // traversal from the last window to the first
  std::int64_t start = 0;        // series: the absolute index of the input's position
  std::int64_t range_width = 0;  // pair range: W
  std::int64_t range_count = 0;  // ranges: N, or W * H
  script::Value names;           // the loop's context (an object value), holding its names
  std::vector<int> place_slot;   // per place its slot in `names`, -1 for filter places
  int pos_slot = -1;
  int idx_slot = -1;
};

// Builds the record for `spec` over `input` with `code` as the body. Returns false (the record
// stays unused) when the input is empty: nothing is validated then. Raises the spec errors
// ("Duplicate pipe in spec", "Spec must contain at least one mandatory word", ...). Value filters
// are evaluated here, once, in the scope their words are bound to. The body is copied and bound
// to a fresh context holding the loop's names.
bool fill_info(script::Runtime& rt, IterationInfo& info, const script::Value& spec,
               const script::Value& input, const script::Value& code, bool back, bool case_flag,
               bool same_flag);

// How a loop ended.
struct LoopEnd {
  bool broken = false;  // ended by break
  script::Value value;  // the value that break returned (no value for a plain break)
};

// Runs the loop: for every matched window, on_iteration (inside a capture of continue); after a
// matched window that continue did not end, after_iteration (when set). break ends the loop at
// once. With value filters the windows are found by a search that skips, not tests, the others;
// windows, order, positions and iteration numbers are those of the plain loop.
LoopEnd for_each_core(script::Runtime& rt, IterationInfo& info,
                      const std::function<void()>& on_iteration,
                      const std::function<void()>& after_iteration);

// Whether the current window passes its type filters (an item past the end counts as none).
bool types_match(script::Runtime& rt, const IterationInfo& info);
// Whether every value-filtered place holds an item equal to its filter value.
bool values_match(script::Runtime& rt, const IterationInfo& info);
// Whether at least `size` items are left from the current offset (in reverse: whether the
// offset is not negative).
bool more_of(const IterationInfo& info, std::int64_t size);
inline bool more_items(const IterationInfo& info) {
  return more_of(info, 1);
}
inline bool more_iterations(const IterationInfo& info) {
  return more_of(info, info.fill);
}

// Set the names of a range window: the items with linear indexes from, from + 1, ... (from 1),
// none past the last item. fill_with_pairs: 1x1 2x1 ... over a width of `w` and `count` items.
void fill_with_ints(script::Context* names, const std::vector<int>& slots, std::int64_t from,
                    std::int64_t count);
void fill_with_pairs(script::Context* names, const std::vector<int>& slots, std::int64_t from,
                     std::int64_t w, std::int64_t count);
// The pair with linear index i (from 1) of a range of width w: int2pair(5, 2) → 1x3.
script::Value int2pair(std::int64_t i, std::int64_t w);

// The number of items of the input from its start position, read now (a series may change).
std::int64_t items_left(const IterationInfo& info);
// The item at `offset` of the input, or none outside it.
script::Value item_at(script::Runtime& rt, const IterationInfo& info, std::int64_t offset);

// The longest list that map-each and remove-each build, as for the series natives' insertions;
// a longer one fails with the error "too-long" instead of exhausting memory.
inline constexpr std::int64_t max_result_items = std::int64_t{1} << 24;

// Appends the input's items [from, from + count) to the list `target` (count < 0: all the rest):
// items one by one from lists and vectors, one value of the input's kind holding the region
// from strings, byte strings and images, integers or pairs from ranges. Raises "too-long" when
// the target would pass max_result_items.
void copy_to(script::Runtime& rt, const script::Value& target, const IterationInfo& info,
             std::int64_t from, std::int64_t count);

// Defines the global `for-each`, `map-each` and `remove-each`.
void install_iteration(script::Runtime& rt);
// Defines `map-each` and `remove-each` (called by install_iteration).
void install_mapping(script::Runtime& rt);

}  // namespace maskfmt::util

// Iteration by spec: the iteration record (fill_info), the loop (for_each_core) with its fast
// search for value filters, the window helpers, and `for-each`.
#include "util/iteration.h"

#include <algorithm>
#include <optional>
#include <string>

#include "eval/natives.h"

namespace maskfmt::util {

using script::Context;
using script::Kind;
using script::kind_bit;
using script::on;
using script::Runtime;
using script::Series;
using script::Value;

namespace {

// Decides whether there is nothing to iterate over; fill_info then returns false and for-each
// returns no value without running the body. A count of 0 or less is empty, and so is a pair with
// either side 0 or less (3x0 is empty). A map is empty when it has no items. A series is empty
// when nothing is left from its index on.
bool input_empty(const Value& input) {
  switch (input.kind) {
    case Kind::integer:
      return input.integer() <= 0;
    case Kind::pair:
      return input.pair().x <= 0 || input.pair().y <= 0;
    case Kind::map:
      return input.map()->items.empty();
    default:
      return script::series_length(input) == 0;
  }
}

// A map as its flat sequence key 1, value 1, key 2, ...; keys written as assignments come out
// as plain names.
Value flat_map(Runtime& rt, const Value& map) {
  // Works on a copy of the items, so the map itself is never changed. Clearing the flags keeps
  // copied values from carrying their formatting marks into the window names. Keys sit at even
  // positions, so a map holding a: 1 comes out as the list [a 1].
  std::vector<Value> items = map.map()->items;
  for (std::size_t k = 0; k < items.size(); ++k) {
    items[k].flags = 0;
    if (k % 2 == 0 && items[k].kind == Kind::set_word) items[k].kind = Kind::word;
  }
  return rt.make_list(Kind::list, std::move(items));
}

// The admitted kinds of a type filter: datatype and type-set names (or values).
std::uint64_t type_set_of(Runtime& rt, const Value& list) {
  // A word is looked up through its binding, or among the globals when it has none. A datatype
  // adds its one kind bit and a type set adds all of its bits, so [integer! string!] admits
  // exactly those two kinds. Any other entry raises an error.
  std::uint64_t bits = 0;
  Series* s = list.series();
  for (auto k = static_cast<std::size_t>(list.index); k < s->cells.size(); ++k) {
    const Value t = s->cells[k];
    Value v = t;
    if (t.kind == Kind::word)
      v = t.binding() ? t.binding()->values[static_cast<std::size_t>(t.index)]
                      : rt.get_global(rt.name_of(t.symbol()));
    if (v.kind == Kind::datatype) {
      bits |= kind_bit(v.datatype());
    } else if (v.kind == Kind::typeset) {
      bits |= v.typeset();
    } else {
      rt.raise_user("Unexpected occurrence of " + rt.mold(t) + " in spec");
    }
  }
  return bits;
}

// The record's two invariants, reported through the load-time assertion facility (`assert`)
// when they fail: a failing one prints its report and the loop goes on.
void assert_invariants(Runtime& rt, std::size_t places, std::size_t values, std::size_t types) {
  // When the three counts agree, nothing is read or called. When no `assert` function is defined,
  // a mismatch passes silently. Otherwise two comparison tests are built as text, such as `3 = 2
  // "places and filter values"`, read, bound to the globals and handed to `assert`.
  if (places == values && places == types) return;
  const Value assert_fn = rt.get_global("assert");
  if (!script::is_function(assert_fn.kind)) return;
  const std::string n = std::to_string(places);
  Value tests = rt.read(n + " = " + std::to_string(values) + " \"places and filter values\"\n" + n +
                        " = " + std::to_string(types) + " \"places and type sets\"");
  rt.bind_global(tests);
  rt.call(assert_fn, {tests});
}

// Reads the buffer size again on every call, so a body that inserts or removes items is seen by
// the next test. A range has no buffer: it reports range_count, which is width times height for a
// pair.
std::int64_t live_size(const IterationInfo& info) {
  switch (info.source) {
    case Source::cells:
      return static_cast<std::int64_t>(info.series.series()->cells.size());
    case Source::chars:
      return static_cast<std::int64_t>(info.series.series()->chars.size());
    case Source::bytes:
      return static_cast<std::int64_t>(info.series.series()->bytes.size());
    case Source::integers:
    case Source::pairs:
      return info.range_count;
  }
  return 0;
}

// The item at an absolute index known to lie inside the input.
Value item_abs(const IterationInfo& info, std::int64_t abs) {
  // Bytes come out as integers from 0 to 255. Range items are one-based, so absolute index 0 of an
  // integer range is 1, and a pair range converts through int2pair.
  const auto k = static_cast<std::size_t>(abs);
  switch (info.source) {
    case Source::cells:
      return info.series.series()->cells[k];
    case Source::chars:
      return script::char_value(info.series.series()->chars[k]);
    case Source::bytes:
      return script::integer_value(static_cast<unsigned char>(info.series.series()->bytes[k]));
    case Source::integers:
      return script::integer_value(abs + 1);
    case Source::pairs:
      return int2pair(abs + 1, info.range_width);
  }
  return script::none_value();
}

// Equal is the loose comparison, strict is the /case one and same is the /same one. These are the
// three values of info.cmp.
bool compare_with(Runtime& rt, Comparison cmp, const Value& item, const Value& filter) {
  switch (cmp) {
    case Comparison::equal:
      return rt.equal(item, filter, false);
    case Comparison::strict:
      return rt.equal(item, filter, true);
    case Comparison::same:
      return rt.same(item, filter);
  }
  return false;
}

// The comparison of items with one filter value, with the kinds that can never compare equal
// rejected before any call (the search runs it on every item it passes). A filter value that is
// a datatype or a type set compares like any other value, in the search as in the window test:
// it matches items equal to that datatype or type set, not items of those types (which is what
// a type filter is for).
class ValueMatcher {
 public:
  // With loose comparison a number filter admits every number kind and a word filter admits every
  // word kind, because those kinds can compare equal across each other. Under strict or same
  // comparison only the filter's own kind can match.
  ValueMatcher(Runtime& rt, Comparison cmp, const Value& filter)
      : rt_(rt), cmp_(cmp), filter_(filter), int_filter_(filter.kind == Kind::integer) {
    if (cmp == Comparison::equal && script::is_number(filter.kind))
      kinds_ = script::number_kinds();
    else if (cmp == Comparison::equal && script::is_word(filter.kind))
      kinds_ = script::any_word_kinds();
    else
      kinds_ = kind_bit(filter.kind);
  }

  // The kind mask rejects most items with one bit test. Two integers are then compared directly,
  // with no runtime call.
  bool operator()(const Value& item) const {
    if (!(kinds_ & kind_bit(item.kind))) return false;
    if (int_filter_ && item.kind == Kind::integer) return item.integer() == filter_.integer();
    return compare_with(rt_, cmp_, item, filter_);
  }

 private:
  Runtime& rt_;
  Comparison cmp_;
  Value filter_;
  bool int_filter_;
  std::uint64_t kinds_ = 0;
};

// The first window from `offset` on (step > 0) whose item at `place` matches, scanning the
// absolute indexes `base + offset + place` of `items` below `size`; -1 when there is none.
template <class Item>
std::int64_t scan_forward(std::int64_t base, std::int64_t offset, std::int64_t place,
                          std::int64_t step, std::int64_t size, const ValueMatcher& match,
                          const Item& item) {
  // A position marker never moves before the head of the series, so abs is never negative.
  for (std::int64_t abs = base + offset + place; abs < size; abs += step, offset += step)
    if (match(item(abs))) return offset;
  // Returns the window offset, not the absolute index, so the caller can count the windows passed
  // over.
  return -1;
}

// The same backwards (step < 0), over the windows at offsets down to 0.
template <class Item>
std::int64_t scan_backward(std::int64_t base, std::int64_t offset, std::int64_t place,
                           std::int64_t step, std::int64_t size, const ValueMatcher& match,
                           const Item& item) {
  // The offset can go past the end near the last window, so both bounds are checked before an item
  // is read.
  for (; offset >= 0; offset += step) {
    const std::int64_t abs = base + offset + place;
    if (abs >= 0 && abs < size && match(item(abs))) return offset;
  }
  return -1;
}

// The fast search: moves the offset to the next window (the current one included) whose first
// value-filtered item matches, counting every window passed over as visited. False when there
// is none, or when that window has fewer than `fill` items.
bool find_candidate(IterationInfo& info, const ValueMatcher& match) {
  // place is the position of the first value filter inside a window, counted from the window's
  // start.
  const std::int64_t place = info.vfilter_idx.front();
  const std::int64_t size = live_size(info);
  const std::int64_t from = info.offset;
  const std::int64_t step = info.step;
  std::int64_t found = -1;
  auto scan = [&](const auto& item) {
    found = step > 0 ? scan_forward(info.start, from, place, step, size, match, item)
                     : scan_backward(info.start, from, place, step, size, match, item);
  };
  // Ranges (integers, pairs) have no buffer.
  Series* s = script::is_series(info.series.kind) ? info.series.series() : nullptr;
  switch (info.source) {
    case Source::cells: {
      const Value* cells = s->cells.data();
      scan([cells](std::int64_t abs) -> const Value& { return cells[abs]; });
      break;
    }
    case Source::chars: {
      const char32_t* chars = s->chars.data();
      scan([chars](std::int64_t abs) { return script::char_value(chars[abs]); });
      break;
    }
    case Source::bytes: {
      const char* bytes = s->bytes.data();
      scan([bytes](std::int64_t abs) {
        return script::integer_value(static_cast<unsigned char>(bytes[abs]));
      });
      break;
    }
    default:
      return false;  // value filters are refused on ranges
  }
  if (found < 0) return false;
  // Counts the skipped windows and the found one. Forward from 0 with step 2 finding 4 adds
  // (4-0)/2+1 = 3, for windows 0, 2 and 4. Reverse from 6 with step -2 finding 2 also adds 3.
  info.iter += (found - from) / step + 1;
  info.offset = found;
  return more_iterations(info);
}

// The position marker takes priority. fill_info sets at most one of the two slots anyway, since a
// spec can open with a set-word or with a refinement, not both. The marker is the input series
// placed at the window's absolute index.
void set_marker(const IterationInfo& info) {
  if (info.pos_slot >= 0) {
    Value p = info.series;
    p.flags = 0;
    p.index = static_cast<std::int32_t>(info.start + info.offset);
    info.names.context()->values[static_cast<std::size_t>(info.pos_slot)] = p;
  } else if (info.idx_slot >= 0) {
    info.names.context()->values[static_cast<std::size_t>(info.idx_slot)] =
        script::integer_value(info.iter);
  }
}

// Range places are filled by number, past the end giving none. For series, value-filter places
// have slot -1 and are skipped. A place past the end receives none from item_at, which is how a
// partial last window looks to the body.
void set_window_names(Runtime& rt, const IterationInfo& info) {
  if (info.source == Source::integers) {
    fill_with_ints(info.names.context(), info.place_slot, info.offset + 1, info.range_count);
    return;
  }
  if (info.source == Source::pairs) {
    fill_with_pairs(info.names.context(), info.place_slot, info.offset + 1, info.range_width,
                    info.range_count);
    return;
  }
  for (std::size_t k = 0; k < info.place_slot.size(); ++k) {
    const int slot = info.place_slot[k];
    if (slot < 0) continue;
    Value v = item_at(rt, info, info.offset + static_cast<std::int64_t>(k));
    v.flags = 0;
    info.names.context()->values[static_cast<std::size_t>(slot)] = v;
  }
}

// Reads the position marker back after the body: the offset follows where the body moved it.
void read_position(Runtime& rt, IterationInfo& info) {
  // Whatever the body stored in the marker must still be the same series. The new offset comes
  // from its index, so a body can jump ahead or back. The loop adds the step after this read.
  const Value p = info.names.context()->values[static_cast<std::size_t>(info.pos_slot)];
  const std::string& name = rt.name_of(info.pos_word.symbol());
  if (!script::is_series(p.kind)) rt.raise_user(name + " does not refer to series");
  if (p.series() != info.series.series()) rt.raise_user(name + " was changed to another series");
  info.offset = static_cast<std::int64_t>(p.index) - info.start;
}

// for-each spec series code /reverse /case /same
Value n_for_each(Runtime& rt, Value* a) {
  // An empty input gives no value and the body never runs.
  IterationInfo info(rt);
  if (!fill_info(rt, info, a[0], a[1], a[2], on(a[3]), on(a[4]), on(a[5])))
    return script::unset_value();
  // Reset to no value before each round, so a round cut short by continue leaves no value behind.
  // A break returns the break's value instead.
  Value result;
  const LoopEnd end = for_each_core(rt, info,
                                    [&] {
                                      result = script::unset_value();
                                      result = rt.do_list(info.code);
                                    },
                                    {});
  return end.broken ? end.value : result;
}

const script::NativeDef iteration_natives[] = {
    {"for-each",
     R"(["Evaluate CODE for each match of the SPEC on SERIES"
         'spec [word! list!] "Words & index to set, values/types to match"
         series [series! map! pair! integer!] "Series, map or limit"
         code [list!] "Code to evaluate"
         /reverse "Traverse in the opposite direction"
         /case "Values are matched using strict comparison"
         /same "Values are matched using sameness comparison"])",
     n_for_each},
};

}  // namespace

// i is a one-based linear index over rows of width w. For i = 5 and w = 3: x = 1 + 4 % 3 = 2 and y
// = 1 + 4 / 3 = 2, giving 2x2.
Value int2pair(std::int64_t i, std::int64_t w) {
  return script::pair_value(static_cast<std::int32_t>(1 + (i - 1) % w),
                            static_cast<std::int32_t>(1 + (i - 1) / w));
}

// Slots past count get none. From 4 with count 5, three slots receive 4, 5 and none.
void fill_with_ints(Context* names, const std::vector<int>& slots, std::int64_t from,
                    std::int64_t count) {
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const std::int64_t i = from + static_cast<std::int64_t>(k);
    names->values[static_cast<std::size_t>(slots[k])] =
        i <= count ? script::integer_value(i) : script::none_value();
  }
}

void fill_with_pairs(Context* names, const std::vector<int>& slots, std::int64_t from,
                     std::int64_t w, std::int64_t count) {
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const std::int64_t i = from + static_cast<std::int64_t>(k);
    names->values[static_cast<std::size_t>(slots[k])] =
        i <= count ? int2pair(i, w) : script::none_value();
  }
}

// Counted from the input's own index, not from the head of the series.
std::int64_t items_left(const IterationInfo& info) {
  return live_size(info) - info.start;
}

// An offset outside the input yields none rather than raising, so callers may ask past either end.
Value item_at(Runtime&, const IterationInfo& info, std::int64_t offset) {
  const std::int64_t abs = info.start + offset;
  if (abs < 0 || abs >= live_size(info)) return script::none_value();
  return item_abs(info, abs);
}

// Reverse only needs the offset to stay non-negative. Forward needs size items from the offset:
// with 5 items left and offset 3, a size of 2 passes because 5 - 3 = 2.
bool more_of(const IterationInfo& info, std::int64_t size) {
  if (info.reverse) return info.offset >= 0;
  return items_left(info) - info.offset >= size;
}

// An item past the end is none, so a partial window passes only when the type set admits none.
bool types_match(Runtime& rt, const IterationInfo& info) {
  for (const int k : info.tfilter_idx) {
    const Value item = item_at(rt, info, info.offset + k);
    if (!(info.tfilter[static_cast<std::size_t>(k)] & kind_bit(item.kind))) return false;
  }
  return true;
}

// Unlike the type test, a value-filtered place past the end never matches.
bool values_match(Runtime& rt, const IterationInfo& info) {
  const std::int64_t size = live_size(info);
  for (const int k : info.vfilter_idx) {
    const std::int64_t abs = info.start + info.offset + k;
    if (abs < 0 || abs >= size) return false;
    if (!compare_with(rt, info.cmp, item_abs(info, abs),
                      info.vfilter.items[static_cast<std::size_t>(k)]))
      return false;
  }
  return true;
}

bool fill_info(Runtime& rt, IterationInfo& info, const Value& spec, const Value& input,
               const Value& code, bool back, bool case_flag, bool same_flag) {
  // Returns before touching info when the input is empty.
  if (input_empty(input)) return false;

  // Taken from the caller's value, so a map, which is not a series, refuses a position marker even
  // though it is walked as a flat list.
  info.is_series = script::is_series(input.kind);
  info.series = input;
  switch (input.kind) {
    case Kind::integer:
      info.source = Source::integers;
      info.range_count = input.integer();
      break;
    case Kind::pair:
      info.source = Source::pairs;
      info.range_width = input.pair().x;
      info.range_count = static_cast<std::int64_t>(input.pair().x) * input.pair().y;
      break;
    case Kind::map:
      info.series = flat_map(rt, input);
      break;
    default:
      info.source = script::is_string(input.kind) ? Source::chars
                    : input.kind == Kind::binary  ? Source::bytes
                                                  : Source::cells;
      // Windows are counted from the input's index: offset 0 is that index, not the head of the
      // series.
      info.start = input.index;
      break;
  }
  const bool range = info.source == Source::integers || info.source == Source::pairs;

  // The spec is copied (a single name becomes a one-name list): the caller's stays untouched.
  Value own = script::is_word(spec.kind) ? rt.make_list(Kind::list, {spec}) : rt.copy(spec, false);
  info.spec = own;
  std::vector<Value>& cells = own.series()->cells;

  // Checked before the comparison is chosen, so both refinements together always raise.
  if (case_flag && same_flag) rt.raise_user("/case and /same refinements are mutually exclusive");
  info.cmp = case_flag ? Comparison::strict : same_flag ? Comparison::same : Comparison::equal;

  // A leading set-word is the position marker and a leading refinement is the iteration counter.
  // Either is removed from the copy so that it takes no place in the window.
  if (!cells.empty() && cells.front().kind == Kind::set_word) {
    info.pos_word = cells.front();
    if (!info.is_series) rt.raise_user("Series index can only be used when iterating over series");
    cells.erase(cells.begin());
  } else if (!cells.empty() && cells.front().kind == Kind::refinement) {
    info.idx_word = cells.front();
    cells.erase(cells.begin());
  }

  // The places: names, names with a type filter, and value filters (which hold a hidden name).
  const std::uint32_t pipe = rt.intern("|");
  // This name holds a space, so the reader can never produce it and script code cannot refer to
  // it.
  const std::uint32_t hidden = rt.intern(" value filter");
  std::vector<std::uint32_t> place_names;  // 0 for value filters
  std::int64_t pipe_at = -1;
  for (std::size_t k = 0; k < cells.size();) {
    const Value t = cells[k];
    // The group is evaluated once, here, and its value is kept as the filter for every window.
    if (t.kind == Kind::group) {
      if (range) rt.raise_user("Cannot use value filters on ranges");
      const Value filter = rt.do_list(t);
      info.vfilter_idx.push_back(static_cast<int>(place_names.size()));
      info.vfilter.items.push_back(filter);
      info.tfilter.push_back(0);
      place_names.push_back(0);
      // The group is swapped for the hidden name inside the spec copy, which keeps that place's
      // position in the spec.
      cells[k] = rt.make_word(hidden);
      ++k;
    } else if (t.kind == Kind::word && t.symbol() == pipe) {
      if (pipe_at >= 0) rt.raise_user("Duplicate pipe in spec");
      pipe_at = static_cast<std::int64_t>(place_names.size());
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (t.kind == Kind::word && k + 1 < cells.size() && cells[k + 1].kind == Kind::list) {
      if (range) rt.raise_user("Cannot use type filters on ranges");
      const std::uint64_t bits = type_set_of(rt, cells[k + 1]);
      info.tfilter_idx.push_back(static_cast<int>(place_names.size()));
      info.tfilter.push_back(bits);
      info.vfilter.items.push_back(script::none_value());
      place_names.push_back(t.symbol());
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      ++k;
    } else if (t.kind == Kind::word) {
      info.vfilter.items.push_back(script::none_value());
      info.tfilter.push_back(0);
      place_names.push_back(t.symbol());
      ++k;
    } else {
      rt.raise_user("Unexpected occurrence of " + rt.mold(t) + " in spec");
    }
  }
  // Each branch above pushes one entry per place into both filter vectors, so all three counts
  // agree.
  assert_invariants(rt, place_names.size(), info.vfilter.items.size(), info.tfilter.size());
  // Emptied when unused, so that later code can test for filters by emptiness alone.
  if (info.vfilter_idx.empty()) info.vfilter.items.clear();
  if (info.tfilter_idx.empty()) info.tfilter.clear();

  if (place_names.empty()) rt.raise_user("Spec must contain at least one mandatory word");
  info.width = static_cast<std::int64_t>(place_names.size());
  // [a b | c] gives width 3, step 2 and fill 3: windows overlap by one item and each must be full.
  // [a b] gives step 2 and fill 1, so a short last window runs with none in its missing place.
  info.step = pipe_at >= 0 ? pipe_at : info.width;
  info.fill = pipe_at >= 0 ? info.width : 1;
  // A spec such as [| a] has step 0. The offset can move only if the body changes the position
  // marker.
  if (info.step == 0 && info.pos_word.kind == Kind::unset)
    rt.raise_user("Zero step is only allowed with series index");

  if (back) {
    // Reverse traversal visits the windows of forward traversal, last first.
    const std::int64_t n = items_left(info) - info.fill;
    // The last full forward window is used as the start. For 7 items and [a b], n = 6 and the
    // windows go 6, 4, 2, 0. For [a b | c], n = 4 and the walk starts at 4. A negative n means no
    // window fits, so the offset becomes -1. The max guards the modulo when the step is 0.
    info.offset = n < 0 ? -1 : n - n % std::max<std::int64_t>(1, info.step);
    info.step = -info.step;
    info.reverse = true;
  }
  // Unused markers become none, so the later kind tests for set-word and refinement fail plainly.
  if (info.pos_word.kind == Kind::unset) info.pos_word = script::none_value();
  if (info.idx_word.kind == Kind::unset) info.idx_word = script::none_value();

  // The loop's names live in a context of their own; the body is copied and bound to it.
  Context* c = rt.new_context();
  info.names = rt.object_value(c);
  // Value-filter places get no field (-1), since their hidden name is never set.
  for (const std::uint32_t name : place_names)
    info.place_slot.push_back(name ? rt.add_field(c, name) : -1);
  if (info.pos_word.kind == Kind::set_word) info.pos_slot = rt.add_field(c, info.pos_word.symbol());
  if (info.idx_word.kind == Kind::refinement)
    info.idx_slot = rt.add_field(c, info.idx_word.symbol());
  rt.bind(own, c);
  // A deep copy of the body is bound to the loop context, so the caller's list keeps its own
  // bindings.
  info.code = rt.copy(code, true);
  rt.bind(info.code, c);
  return true;
}

// on_iteration runs the body. after_iteration, when given, runs only after a matched round that
// ended normally, neither broken nor continued.
LoopEnd for_each_core(Runtime& rt, IterationInfo& info, const std::function<void()>& on_iteration,
                      const std::function<void()>& after_iteration) {
  LoopEnd end;
  std::optional<ValueMatcher> search;
  // The search works only on the first value filter and needs a non-zero step. With a zero step
  // the body moves the marker, so each window is tested in place.
  if (!info.vfilter_idx.empty() && info.step != 0)
    search.emplace(rt, info.cmp,
                   info.vfilter.items[static_cast<std::size_t>(info.vfilter_idx.front())]);
  // Only the body evaluates script code: a break there ends the loop, a continue its round.
  for (;;) {
    if (search) {
      // The search moves the offset and counts the iteration itself. The plain path counts one
      // window per turn.
      if (!find_candidate(info, *search)) break;
    } else {
      if (!more_iterations(info)) break;
      ++info.iter;
    }
    // Set before the tests, so the marker always shows the window under test, matched or not.
    set_marker(info);
    // Types are tested first. The search has already matched the first value filter, but all of
    // them are tested again here.
    info.matched = types_match(rt, info) && values_match(rt, info);
    script::RoundEnd round = script::RoundEnd::done;
    if (info.matched) {
      set_window_names(rt, info);
      // A broken round stores its value in end.value and ends the loop. A continue only ends the
      // round.
      round = script::run_round(on_iteration, end.value);
      if (round == script::RoundEnd::broken) {
        end.broken = true;
        break;
      }
    }
    // Read even after an unmatched round. The marker then still holds the index set above, so the
    // offset is unchanged.
    if (info.pos_slot >= 0) read_position(rt, info);
    info.offset += info.step;
    if (info.matched && round == script::RoundEnd::done && after_iteration) after_iteration();
  }
  return end;
}

void copy_to(Runtime& rt, const Value& target, const IterationInfo& info, std::int64_t from,
             std::int64_t count) {
  // A negative start counts as 0, and a negative count means up to the end of the input.
  from = std::max<std::int64_t>(from, 0);
  const std::int64_t left = items_left(info);
  const std::int64_t to = count < 0 ? left : std::min(left, from + count);
  if (to <= from) return;
  std::vector<Value>& out = target.series()->cells;
  // Strings, binaries and images add one value holding the whole region, so the size limit counts
  // them as one item.
  const bool one_value = info.source == Source::chars || info.source == Source::bytes ||
                         info.series.kind == Kind::image;
  if (static_cast<std::int64_t>(out.size()) + (one_value ? 1 : to - from) > max_result_items)
    rt.raise("too-long", {script::integer_value(max_result_items)});
  const auto first = static_cast<std::size_t>(info.start + from);
  const auto n = static_cast<std::size_t>(to - from);
  // Ranges (integers, pairs) have no buffer.
  Series* s = script::is_series(info.series.kind) ? info.series.series() : nullptr;
  switch (info.source) {
    case Source::cells:
      // An image region is stored as a single row: n pixels wide and 1 high.
      if (info.series.kind == Kind::image) {
        Series* region = rt.new_series();
        region->cells.assign(s->cells.begin() + static_cast<std::ptrdiff_t>(first),
                             s->cells.begin() + static_cast<std::ptrdiff_t>(first + n));
        region->width = static_cast<int>(n);
        region->height = 1;
        out.push_back(rt.make_series(Kind::image, region));
      } else {
        out.insert(out.end(), s->cells.begin() + static_cast<std::ptrdiff_t>(first),
                   s->cells.begin() + static_cast<std::ptrdiff_t>(first + n));
      }
      return;
    case Source::chars: {
      Series* region = rt.new_series();
      region->chars = s->chars.substr(first, n);
      out.push_back(rt.make_series(info.series.kind, region));
      return;
    }
    case Source::bytes: {
      Series* region = rt.new_series();
      region->bytes = s->bytes.substr(first, n);
      out.push_back(rt.make_series(Kind::binary, region));
      return;
    }
    case Source::integers:
      // Range items are one-based: offsets 0 to 2 copy the integers 1, 2 and 3.
      for (std::int64_t i = from + 1; i <= to; ++i) out.push_back(script::integer_value(i));
      return;
    case Source::pairs:
      for (std::int64_t i = from + 1; i <= to; ++i) out.push_back(int2pair(i, info.range_width));
      return;
  }
}

void install_iteration(Runtime& rt) {
  rt.define_natives(iteration_natives, std::size(iteration_natives));
  // Installing iteration also installs the mapping natives.
  install_mapping(rt);
}

}  // namespace maskfmt::util

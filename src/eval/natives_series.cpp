// Natives on series: navigation, access, search, modification, set operations and replace.
#include <algorithm>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// Clamps the index to the buffer size, so a position left past the tail by a removal reads as the
// tail: index 7 on a 4-item buffer gives 4.
std::size_t pos_of(const Value& s) {
  return std::min(buffer_size(s), static_cast<std::size_t>(s.index));
}

// The copy loses all flags, and its index is clamped into 0..size: moving back from the head gives
// 0, and skipping 10 on a 5-item series gives 5.
Value at_index(const Value& s, std::int64_t index) {
  Value v = s;
  v.flags = 0;
  std::int64_t n = static_cast<std::int64_t>(buffer_size(s));
  v.index = static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, n));
  return v;
}

// The values that `value` contributes when put into a series of kind `into`.
std::vector<Value> items_for_cells(const Value& value, bool only) {
  // Without /only, a list or hash is spliced item by item from its own position; any other value,
  // or any value with /only, becomes one item.
  if (!only && (value.kind == Kind::list || value.kind == Kind::hash)) {
    return std::vector<Value>(
        value.series()->cells.begin() + static_cast<std::ptrdiff_t>(pos_of(value)),
        value.series()->cells.end());
  }
  Value v = value;
  return {v};
}

// Strings give their text from their position and a char gives itself. Lists and groups
// concatenate their items recursively, with depth checked against max_value_depth. Anything else
// gives its formed text, decoded from UTF-8.
std::u32string chars_for(Runtime& rt, const Value& value, int depth = 0) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  if (is_string(value.kind)) return value.series()->chars.substr(pos_of(value));
  if (value.kind == Kind::char_) return std::u32string(1, value.character());
  if (value.kind == Kind::list || value.kind == Kind::group) {
    std::u32string out;
    for (std::size_t k = pos_of(value); k < value.series()->cells.size(); ++k)
      out += chars_for(rt, value.series()->cells[k], depth + 1);
    return out;
  }
  return utf8_decode(rt.form(value));
}

// Binaries give their bytes from their position, an integer in 0..255 gives one byte, a char gives
// its UTF-8 encoding, a string gives its text and a list concatenates its items recursively. Every
// other kind ends in invalid-arg.
std::string bytes_for(Runtime& rt, const Value& value, int depth = 0) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  if (value.kind == Kind::binary) return value.series()->bytes.substr(pos_of(value));
  if (value.kind == Kind::integer) {
    if (value.integer() < 0 || value.integer() > 255) rt.raise("out-of-range", {value});
    return std::string(1, static_cast<char>(value.integer()));
  }
  if (value.kind == Kind::char_) {
    std::string s;
    utf8_append(s, value.character());
    return s;
  }
  if (is_string(value.kind)) return string_text(value);
  if (value.kind == Kind::list) {
    std::string out;
    for (std::size_t k = pos_of(value); k < value.series()->cells.size(); ++k)
      out += bytes_for(rt, value.series()->cells[k], depth + 1);
    return out;
  }
  rt.raise("invalid-arg", {value});
}

// `unit` repeated `count` times, in one buffer: what an insertion with /dup puts in place.
template <class Seq>
Seq repeated(const Seq& unit, std::size_t count) {
  // Reserving the full size once keeps the loop from regrowing the buffer; a count of 0 yields an
  // empty sequence.
  Seq out;
  out.reserve(unit.size() * count);
  for (std::size_t rep = 0; rep < count; ++rep) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Inserts `value` (count times) at absolute index `at`; returns the number of items inserted.
// The items are made once and the series moves its tail once, however many repetitions.
std::size_t insert_at(Runtime& rt, const Value& series, std::size_t at, const Value& value,
                      bool only, std::int64_t part, std::int64_t count) {
  // A /dup count of zero or below inserts nothing and returns 0 before the value is even
  // converted.
  if (count <= 0) return 0;
  Series* s = series.series();
  // With /part, at most the first `part` items are kept; the -1 used for "no /part" keeps them
  // all.
  auto cut = [&](auto& items) {
    if (part >= 0 && static_cast<std::size_t>(part) < items.size())
      items.resize(static_cast<std::size_t>(part));
  };
  // The number of repetitions to make: none of nothing; an error when the series would grow
  // past the longest one allowed.
  auto check_size = [&](std::size_t unit) -> std::size_t {
    // An empty unit gives 0, so the callers' n > 1 test skips repetition and an empty sequence is
    // inserted.
    if (unit == 0) return 0;
    // Charges unit × count steps, with count capped at 1 << 30 for the charge only.
    rt.count_steps(unit * static_cast<std::uint64_t>(std::min<std::int64_t>(count, 1 << 30)));
    // room is how many more items fit under max_series_items; the min keeps the subtraction from
    // wrapping when the buffer is already at the limit. Testing count > room / unit avoids
    // multiplying: with room 10 and unit 3, a count of 3 passes, while a count of 4 raises because
    // 4 > 3.
    const std::size_t room = max_series_items - std::min(max_series_items, buffer_size(series));
    if (static_cast<std::uint64_t>(count) > room / unit)
      rt.raise("too-long", {integer_value(static_cast<std::int64_t>(max_series_items))});
    return static_cast<std::size_t>(count);
  };
  // Strings take characters, binaries take bytes, and every other kind takes cells.
  if (is_string(series.kind)) {
    std::u32string c = chars_for(rt, value);
    cut(c);
    const std::size_t n = check_size(c.size());
    // The repeated buffer is built only for n > 1; a single copy is inserted as it is.
    if (n > 1) c = repeated(c, n);
    s->chars.insert(at, c);
    return c.size();
  }
  if (series.kind == Kind::binary) {
    std::string b = bytes_for(rt, value);
    cut(b);
    const std::size_t n = check_size(b.size());
    if (n > 1) b = repeated(b, n);
    s->bytes.insert(at, b);
    return b.size();
  }
  // items_for_cells splices only lists and hashes, so a vector going into a vector without /only
  // is spliced here from its position instead.
  std::vector<Value> items =
      series.kind == Kind::vector && !only && value.kind == Kind::vector
          ? std::vector<Value>(
                value.series()->cells.begin() + static_cast<std::ptrdiff_t>(pos_of(value)),
                value.series()->cells.end())
          : items_for_cells(value, only);
  cut(items);
  // Vectors accept only numbers. The check runs after the /part cut, so dropped items are not
  // checked, and before the insert, so a failure leaves the series unchanged.
  if (series.kind == Kind::vector)
    for (const Value& v : items)
      if (!is_number(v.kind)) rt.raise("invalid-arg", {v});
  const std::size_t n = check_size(items.size());
  if (n > 1) items = repeated(items, n);
  // The returned count includes every repetition, which insert uses to move past the new items.
  s->cells.insert(s->cells.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
  return items.size();
}

Value n_append(Runtime& rt, Args a) {
  // Arguments: a[0] series, a[1] value, a[2]/a[3] the /part flag and length, a[4] /only, a[5]/a[6]
  // the /dup flag and count.
  std::int64_t part = on(a[2]) ? a[3].integer() : -1;
  std::int64_t dup = on(a[5]) ? a[6].integer() : 1;
  // Inserts at the buffer's absolute end whatever the position, and returns the series at its
  // original position.
  insert_at(rt, a[0], buffer_size(a[0]), a[1], on(a[4]), part, dup);
  return a[0];
}

Value n_insert(Runtime& rt, Args a) {
  std::int64_t part = on(a[2]) ? a[3].integer() : -1;
  std::int64_t dup = on(a[5]) ? a[6].integer() : 1;
  // Returns the position after the insertion: inserting "ab" with /dup 3 at index 2 gives n = 6,
  // so the result is at index 8.
  std::size_t at = pos_of(a[0]);
  std::size_t n = insert_at(rt, a[0], at, a[1], on(a[4]), part, dup);
  return at_index(a[0], static_cast<std::int64_t>(at + n));
}

// Callers here pass an n that is no larger than the items from `from` to the tail.
void remove_range(const Value& series, std::size_t from, std::size_t n) {
  Series* s = series.series();
  if (is_string(series.kind)) {
    s->chars.erase(from, n);
  } else if (series.kind == Kind::binary) {
    s->bytes.erase(from, n);
  } else {
    s->cells.erase(s->cells.begin() + static_cast<std::ptrdiff_t>(from),
                   s->cells.begin() + static_cast<std::ptrdiff_t>(from + n));
  }
}

// An integer is clamped to 0..length-from-position. A position in the same buffer gives the
// distance between the two positions: with the series at 2 and the range at 5 that is 3, and a
// range before the position gives 0. Any other value raises.
std::size_t part_length(Runtime& rt, const Value& series, const Value& part) {
  std::size_t len = series_length(series);
  if (part.kind == Kind::integer)
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(part.integer(), 0, static_cast<std::int64_t>(len)));
  if (is_series(part.kind) && part.series() == series.series()) {
    std::int64_t d =
        static_cast<std::int64_t>(pos_of(part)) - static_cast<std::int64_t>(pos_of(series));
    return static_cast<std::size_t>(std::clamp<std::int64_t>(d, 0, static_cast<std::int64_t>(len)));
  }
  rt.raise("invalid-arg", {part});
}

// Without /part, the number of items the value will insert decides how many are overwritten.
// Changing "abcdef" at index 2 with "XY" removes "cd" and yields "abXYef".
Value n_change(Runtime& rt, Args a) {
  std::size_t at = pos_of(a[0]);
  Value value = a[1];
  std::size_t count;
  if (is_string(a[0].kind)) {
    count = chars_for(rt, value).size();
  } else if (a[0].kind == Kind::binary) {
    count = bytes_for(rt, value).size();
  } else {
    count = items_for_cells(value, on(a[4])).size();
  }
  std::size_t remove =
      on(a[2]) ? part_length(rt, a[0], a[3]) : std::min(count, series_length(a[0]));
  remove_range(a[0], at, remove);
  // change always inserts the whole value once; /part here limits only what is removed.
  std::size_t n = insert_at(rt, a[0], at, value, on(a[4]), -1, 1);
  return at_index(a[0], static_cast<std::int64_t>(at + n));
}

Value n_remove(Runtime& rt, Args a) {
  // Without /part, one item is removed, or none at the tail.
  std::size_t n =
      on(a[1]) ? part_length(rt, a[0], a[2]) : std::min<std::size_t>(1, series_length(a[0]));
  remove_range(a[0], pos_of(a[0]), n);
  // The position is re-clamped after the removal and returned with its flags cleared.
  return at_index(a[0], static_cast<std::int64_t>(pos_of(a[0])));
}

Value n_clear(Runtime&, Args a) {
  // A map is emptied entirely; a series loses only the items from its position to the tail.
  if (a[0].kind == Kind::map) {
    a[0].map()->items.clear();
    return a[0];
  }
  remove_range(a[0], pos_of(a[0]), series_length(a[0]));
  return a[0];
}

Value n_take(Runtime& rt, Args a) {
  std::size_t len = series_length(a[0]);
  // A series that is empty from its position gives none, even with /last.
  if (len == 0) return none_value();
  // /last takes the final item of the whole buffer, not one relative to the position.
  std::size_t at = on(a[1]) ? buffer_size(a[0]) - 1 : pos_of(a[0]);
  Value item = series_item(rt, a[0], at);
  remove_range(a[0], at, 1);
  return item;
}

Value n_copy(Runtime& rt, Args a) {
  // A non-series value is copied whole; /part applies only to series.
  if (!is_series(a[0].kind)) return rt.copy(a[0], on(a[3]));
  std::int64_t part = on(a[1]) ? static_cast<std::int64_t>(part_length(rt, a[0], a[2])) : -1;
  return rt.copy(a[0], on(a[3]), part);
}

Value n_length(Runtime&, Args a) {
  // Map items are stored as alternating keys and values, so half the vector size is the number of
  // pairs.
  if (a[0].kind == Kind::map)
    return integer_value(static_cast<std::int64_t>(a[0].map()->items.size() / 2));
  if (a[0].kind == Kind::object)
    return integer_value(static_cast<std::int64_t>(a[0].context()->names.size()));
  return integer_value(static_cast<std::int64_t>(series_length(a[0])));
}

Value n_head(Runtime&, Args a) {
  return at_index(a[0], 0);
}
Value n_tail(Runtime&, Args a) {
  return at_index(a[0], static_cast<std::int64_t>(buffer_size(a[0])));
}
Value n_head_q(Runtime&, Args a) {
  // head? tests the raw index, while tail? measures what remains from the clamped position.
  return logic_value(a[0].index == 0);
}
Value n_tail_q(Runtime&, Args a) {
  return logic_value(series_length(a[0]) == 0);
}
Value n_empty_q(Runtime&, Args a) {
  if (a[0].kind == Kind::map) return logic_value(a[0].map()->items.empty());
  // none counts as empty.
  if (a[0].kind == Kind::none) return logic_value(true);
  return logic_value(series_length(a[0]) == 0);
}
Value n_next(Runtime&, Args a) {
  return at_index(a[0], static_cast<std::int64_t>(pos_of(a[0])) + 1);
}
Value n_back(Runtime&, Args a) {
  return at_index(a[0], static_cast<std::int64_t>(pos_of(a[0])) - 1);
}
Value n_skip(Runtime&, Args a) {
  return at_index(a[0], static_cast<std::int64_t>(pos_of(a[0])) + a[1].integer());
}
Value n_at(Runtime&, Args a) {
  std::int64_t n = a[1].integer();
  // Positive indexes are 1-based, so at 1 is the position itself; zero and negative values are
  // used as plain offsets, so at 0 also stays and at -1 moves one back.
  return at_index(a[0], static_cast<std::int64_t>(pos_of(a[0])) + (n > 0 ? n - 1 : n));
}
Value n_index(Runtime&, Args a) {
  // Uses the raw index, not clamped to the buffer.
  return integer_value(a[0].index + 1);
}

// A pair answers 1 with x and 2 with y; a tuple answers 1..extra. On series, a positive n counts
// 1-based from the position and a negative n counts back, so n = -1 at index 3 picks index 2. Zero
// or out-of-range indexes give none, and the picked value loses its line-start flag.
Value pick_at(Runtime& rt, const Value& s, std::int64_t n) {
  if (s.kind == Kind::pair) {
    if (n == 1) return integer_value(s.pair().x);
    if (n == 2) return integer_value(s.pair().y);
    return none_value();
  }
  if (s.kind == Kind::tuple)
    return n >= 1 && n <= s.extra ? integer_value(s.tuple()[n - 1]) : none_value();
  if (!is_series(s.kind)) rt.raise("invalid-arg", {s});
  std::int64_t idx = s.index + (n > 0 ? n - 1 : n);
  if (n == 0 || idx < 0 || idx >= static_cast<std::int64_t>(buffer_size(s))) return none_value();
  Value v = series_item(rt, s, static_cast<std::size_t>(idx));
  v.flags &= static_cast<std::uint8_t>(~Value::line_start);
  return v;
}

Value n_pick(Runtime& rt, Args a) {
  // A logic index maps true to the first item and false to the second.
  if (a[1].kind == Kind::logic) return pick_at(rt, a[0], a[1].logic() ? 1 : 2);
  if (a[0].kind == Kind::map || a[0].kind == Kind::object) {
    rt.raise("invalid-arg", {a[0]});
  }
  return pick_at(rt, a[0], a[1].integer());
}

Value n_poke(Runtime& rt, Args a) {
  const Value& s = a[0];
  std::int64_t n = a[1].integer();
  // Uses the same index arithmetic as pick, but an index outside the buffer raises instead of
  // giving none.
  std::int64_t idx = s.index + (n > 0 ? n - 1 : n);
  if (n == 0 || idx < 0 || idx >= static_cast<std::int64_t>(buffer_size(s)))
    rt.raise("out-of-range", {a[1]});
  auto k = static_cast<std::size_t>(idx);
  if (is_string(s.kind)) {
    // A string slot takes only a char; a binary slot takes a value whose bytes_for is exactly one
    // byte.
    if (a[2].kind != Kind::char_) rt.raise("invalid-arg", {a[2]});
    s.series()->chars[k] = a[2].character();
  } else if (s.kind == Kind::binary) {
    std::string b = bytes_for(rt, a[2]);
    if (b.size() != 1) rt.raise("invalid-arg", {a[2]});
    s.series()->bytes[k] = b[0];
  } else {
    Value v = a[2];
    // A list cell keeps the old cell's line-start flag and drops every flag of the new value.
    v.flags = s.series()->cells[k].flags & Value::line_start;
    s.series()->cells[k] = v;
  }
  return a[2];
}

Value n_first(Runtime& rt, Args a) {
  return pick_at(rt, a[0], 1);
}
Value n_second(Runtime& rt, Args a) {
  return pick_at(rt, a[0], 2);
}
Value n_third(Runtime& rt, Args a) {
  return pick_at(rt, a[0], 3);
}
Value n_fourth(Runtime& rt, Args a) {
  return pick_at(rt, a[0], 4);
}
Value n_fifth(Runtime& rt, Args a) {
  return pick_at(rt, a[0], 5);
}
Value n_last(Runtime& rt, Args a) {
  std::size_t len = series_length(a[0]);
  if (len == 0) return none_value();
  // The length from the position, used as a 1-based index, picks the buffer's final item.
  return pick_at(rt, a[0], static_cast<std::int64_t>(len));
}

// The first position k ≥ from (with last, the final one) where a needle of len items fits
// before size and match_at(k) holds, or -1.
template <class Match>
std::int64_t scan_for(std::size_t from, std::size_t size, std::size_t len, bool last,
                      const Match& match_at) {
  // A needle longer than the buffer never fits. The backward loop starts at size - len and tests
  // k-- > from so the unsigned counter stops at from without wrapping: with size 5, len 2 and from
  // 1, it tries 3, 2 and 1.
  if (size < len) return -1;
  if (last) {
    for (std::size_t k = size - len + 1; k-- > from;)
      if (match_at(k)) return static_cast<std::int64_t>(k);
  } else {
    for (std::size_t k = from; k + len <= size; ++k)
      if (match_at(k)) return static_cast<std::int64_t>(k);
  }
  return -1;
}

// Finds `value` in `series` from its position: the absolute index, or -1.
std::int64_t find_in(Runtime& rt, const Value& series, const Value& value, bool strict, bool last,
                     bool only, std::size_t& match_len) {
  std::size_t from = pos_of(series);
  std::size_t size = buffer_size(series);
  // match_len is the number of items matched, used by /tail and select; it stays 1 unless the
  // needle sets it.
  match_len = 1;
  if (is_string(series.kind)) {
    std::u32string needle = chars_for(rt, value);
    match_len = needle.size();
    // An empty text needle never matches.
    if (needle.empty()) return -1;
    // Without /case, only ASCII A–Z fold to lower case; every other character must match exactly.
    auto fold = [&](char32_t c) { return (!strict && c >= U'A' && c <= U'Z') ? c + 32 : c; };
    std::size_t k = find_sequence(series.series()->chars, from, needle, last,
                                  [&](char32_t x, char32_t y) { return fold(x) == fold(y); });
    return k == std::u32string::npos ? -1 : static_cast<std::int64_t>(k);
  }
  if (series.kind == Kind::binary) {
    std::string needle = bytes_for(rt, value);
    match_len = needle.size();
    // An empty byte needle matches at once. Forward search gives the position itself; with /last,
    // rfind gives the buffer size, which is never below from, so the result is the tail.
    if (needle.empty() && !last) {
      std::size_t k = series.series()->bytes.find(needle, from);
      return k == std::string::npos ? -1 : static_cast<std::int64_t>(k);
    }
    if (needle.empty()) {
      std::size_t k = series.series()->bytes.rfind(needle);
      return k < from ? -1 : static_cast<std::int64_t>(k);
    }
    std::size_t k = find_sequence(series.series()->bytes, from, needle, last,
                                  [](char x, char y) { return x == y; });
    return k == std::string::npos ? -1 : static_cast<std::int64_t>(k);
  }
  std::vector<Value> needle = items_for_cells(value, only);
  // An empty list spliced as a needle never matches.
  if (value.kind == Kind::list && !only && needle.empty()) return -1;
  match_len = needle.size();
  const std::vector<Value>& c = series.series()->cells;
  auto match_at = [&](std::size_t k) {
    for (std::size_t j = 0; j < needle.size(); ++j) {
      const Value& x = c[k + j];
      const Value& y = needle[j];
      // A datatype in the needle matches any item of that kind, unless the item is itself a
      // datatype, in which case plain equality applies. A typeset matches items whose kind bit it
      // contains; everything else is compared with equal, strictly under /case.
      if (y.kind == Kind::datatype && x.kind != Kind::datatype) {
        if (x.kind != y.datatype()) return false;
      } else if (y.kind == Kind::typeset) {
        if (!(y.typeset() & kind_bit(x.kind))) return false;
      } else if (!rt.equal(x, y, strict)) {
        return false;
      }
    }
    return true;
  };
  bool patterns = false;
  for (const Value& y : needle) patterns |= y.kind == Kind::datatype || y.kind == Kind::typeset;
  // Type patterns cannot be hashed like values, and a needle of fewer than two items gains nothing
  // from a rolling hash, so both are scanned directly.
  if (patterns || needle.size() < 2) return scan_for(from, size, needle.size(), last, match_at);
  // A needle of values: windows whose rolling hash of item hashes differs cannot match (equal
  // items hash alike), so items are compared only where the hashes agree.
  if (size < from + needle.size()) return -1;
  ValueHasher hasher(rt, strict);
  // The window hash is the sum of h(item_i) × base^(len-1-i), wrapping modulo 2^64. top =
  // base^(len-1) removes the item that leaves the window; for a 3-item needle, top = base².
  constexpr std::uint64_t base = 1000003;
  std::uint64_t want = 0, window = 0, top = 1;
  for (std::size_t j = 0; j < needle.size(); ++j) {
    want = want * base + hasher(needle[j]);
    window = window * base + hasher(c[from + j]);
    if (j > 0) top *= base;
  }
  std::int64_t found = -1;
  for (std::size_t k = from;; ++k) {
    if (window == want && match_at(k)) {
      found = static_cast<std::int64_t>(k);
      if (!last) return found;
    }
    // Stops once the window's end reaches the buffer end; with /last the loop runs on and returns
    // the final match found.
    if (k + needle.size() >= size) return found;
    window = (window - top * hasher(c[k])) * base + hasher(c[k + needle.size()]);
  }
}

Value n_find(Runtime& rt, Args a) {
  // On a typeset, find tests whether a datatype is a member and returns true or none.
  if (a[0].kind == Kind::typeset) {
    if (a[1].kind != Kind::datatype) return none_value();
    return (a[0].typeset() & kind_bit(a[1].datatype())) ? logic_value(true) : none_value();
  }
  if (a[0].kind == Kind::map) {
    const auto& items = a[0].map()->items;
    // Keys sit at even indexes; the k + 1 bound also skips an unpaired trailing item.
    for (std::size_t k = 0; k + 1 < items.size(); k += 2)
      if (rt.equal(items[k], a[1], on(a[2]))) return items[k];
    return none_value();
  }
  if (a[0].kind == Kind::none) return none_value();
  std::size_t len = 0;
  std::int64_t k = find_in(rt, a[0], a[1], on(a[2]), on(a[4]), on(a[5]), len);
  if (k < 0) return none_value();
  // /tail moves past the matched items: finding "bc" in "abcd" lands at index 3.
  return at_index(a[0], on(a[3]) ? k + static_cast<std::int64_t>(len) : k);
}

Value n_select(Runtime& rt, Args a) {
  if (a[0].kind == Kind::map) {
    const auto& items = a[0].map()->items;
    for (std::size_t k = 0; k + 1 < items.size(); k += 2)
      if (rt.equal(items[k], a[1], on(a[2]))) return items[k + 1];
    return none_value();
  }
  if (a[0].kind == Kind::object) {
    if (!is_word(a[1].kind)) return none_value();
    // Words are matched through their canonical symbol, so any word kind finds the field.
    int slot = a[0].context()->find(rt.canon(a[1].symbol()));
    return slot < 0 ? none_value() : a[0].context()->values[static_cast<std::size_t>(slot)];
  }
  if (a[0].kind == Kind::none) return none_value();
  std::size_t len = 0;
  std::int64_t k = find_in(rt, a[0], a[1], on(a[2]), false, on(a[3]), len);
  if (k < 0) return none_value();
  auto after = static_cast<std::size_t>(k) + len;
  // A match that ends at the tail has nothing after it, so select gives none.
  if (after >= buffer_size(a[0])) return none_value();
  Value v = series_item(rt, a[0], after);
  v.flags &= static_cast<std::uint8_t>(~Value::line_start);
  return v;
}

Value n_reverse(Runtime&, Args a) {
  Series* s = a[0].series();
  std::size_t from = pos_of(a[0]);
  // Reverses from the clamped position to the end of the buffer.
  if (is_string(a[0].kind))
    std::reverse(s->chars.begin() + static_cast<std::ptrdiff_t>(from), s->chars.end());
  else if (a[0].kind == Kind::binary)
    std::reverse(s->bytes.begin() + static_cast<std::ptrdiff_t>(from), s->bytes.end());
  else
    std::reverse(s->cells.begin() + static_cast<std::ptrdiff_t>(from), s->cells.end());
  return a[0];
}

Value n_sort(Runtime& rt, Args a) {
  Series* s = a[0].series();
  std::size_t from = pos_of(a[0]);
  bool reverse = on(a[2]);
  if (is_string(a[0].kind)) {
    // Strings sort by character code whatever /case says; stable_sort keeps equal items in their
    // order.
    std::stable_sort(s->chars.begin() + static_cast<std::ptrdiff_t>(from), s->chars.end());
  } else if (has_cells(a[0].kind)) {
    bool strict = on(a[1]);
    std::stable_sort(s->cells.begin() + static_cast<std::ptrdiff_t>(from), s->cells.end(),
                     [&](const Value& x, const Value& y) {
                       // Under /case, two strings in a list compare by the code points of their
                       // text from their positions; all other pairs use rt.compare.
                       if (strict && is_string(x.kind) && is_string(y.kind))
                         return x.series()->chars.substr(static_cast<std::size_t>(x.index)) <
                                y.series()->chars.substr(static_cast<std::size_t>(y.index));
                       return rt.compare(x, y) < 0;
                     });
  }
  // Reversal runs after the sort, so equal items also end up in reverse order; n_reverse reads
  // only a[0].
  if (reverse) n_reverse(rt, a);
  return a[0];
}

Value change_case(const Value& v, bool upper) {
  if (v.kind == Kind::char_) {
    char32_t c = v.character();
    // Shifts by 32: ASCII letters, the Latin-1 letters except the ÷ and × signs, and the basic
    // Cyrillic block; all other characters are unchanged.
    if (upper && ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
                  (c >= 0x430 && c <= 0x44F)))
      c -= 32;
    if (!upper && ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
                   (c >= 0x410 && c <= 0x42F)))
      c += 32;
    return char_value(c);
  }
  Series* s = v.series();
  // Strings change in place from their position, one character at a time through the char case,
  // and the same value is returned.
  for (std::size_t k = pos_of(v); k < s->chars.size(); ++k)
    s->chars[k] = change_case(char_value(s->chars[k]), upper).character();
  return v;
}
Value n_uppercase(Runtime&, Args a) {
  return change_case(a[0], true);
}
Value n_lowercase(Runtime&, Args a) {
  return change_case(a[0], false);
}

Value n_trim(Runtime&, Args a) {
  Series* s = a[0].series();
  if (!is_string(a[0].kind)) {
    std::size_t from = pos_of(a[0]);
    // Non-strings drop the nones at or after the position. The counter k tracks each item's
    // original index, because erase_if visits items in order.
    std::erase_if(s->cells, [&, k = std::size_t{0}](const Value& v) mutable {
      return k++ >= from && v.kind == Kind::none;
    });
    return a[0];
  }
  std::size_t from = pos_of(a[0]);
  auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; };
  std::size_t b = from, e = s->chars.size();
  while (b < e && blank(s->chars[b])) ++b;
  while (e > b && blank(s->chars[e - 1])) --e;
  // Blanks (space, tab, LF, CR) are removed from both ends of the text after the position, and the
  // text before it is kept: "ab  x  " at index 2 becomes "abx".
  s->chars = s->chars.substr(0, from) + s->chars.substr(b, e - b);
  return a[0];
}

Value n_new_line(Runtime& rt, Args a) {
  if (!has_cells(a[0].kind)) rt.raise("invalid-arg", {a[0]});
  std::size_t k = pos_of(a[0]);
  // At the tail there is no item, so nothing is changed.
  if (k < a[0].series()->cells.size()) a[0].series()->cells[k].set_new_line(on(a[1]));
  return a[0];
}

Value n_new_line_q(Runtime&, Args a) {
  std::size_t k = pos_of(a[0]);
  return logic_value(k < a[0].series()->cells.size() && a[0].series()->cells[k].new_line());
}

Value n_rejoin(Runtime& rt, Args a) {
  // The first reduced value sets the result's kind: a series is copied, and anything else becomes
  // its formed text as a string. The rest are appended in order, and an empty block gives an empty
  // string.
  std::vector<Value> vals = rt.reduce(a[0]);
  if (vals.empty()) return rt.make_string("");
  Value first = vals[0];
  Value out = is_series(first.kind) ? rt.copy(first, false) : rt.make_string(rt.form(first));
  for (std::size_t k = 1; k < vals.size(); ++k)
    insert_at(rt, out, buffer_size(out), vals[k], false, -1, 1);
  return out;
}

Value n_join(Runtime& rt, Args a) {
  Value out = is_series(a[0].kind) ? rt.copy(a[0], false) : rt.make_string(rt.form(a[0]));
  Value rest = a[1];
  // A block joined to a string is reduced first, so its evaluated values, not its words,
  // contribute their text.
  if (is_block(rest.kind) && is_string(out.kind)) rest = rt.make_list(Kind::list, rt.reduce(rest));
  insert_at(rt, out, buffer_size(out), rest, false, -1, 1);
  return out;
}

// String kinds are rebuilt from the items' characters; a hash stays a hash, and every other kind
// comes back as a list.
Value series_from(Runtime& rt, const Value& like, const std::vector<Value>& items) {
  if (is_string(like.kind)) {
    std::u32string chars;
    for (const Value& v : items) chars += v.character();
    Series* s = rt.new_series();
    s->chars = std::move(chars);
    return rt.make_series(like.kind, s);
  }
  return rt.make_list(like.kind == Kind::hash ? Kind::hash : Kind::list, items);
}

// The set operations keep the items of their series in hash sets (ValueSet), so each runs in
// time linear in the items, not in their product.

// Appends to `out` the items not yet in it (`seen` holds what out holds), only those that
// `keep_if_in` holds and none that `skip` holds, when given.
void add_new(const std::vector<Value>& items, ValueSet& seen, std::vector<Value>& out,
             ValueSet* keep_if_in = nullptr, ValueSet* skip = nullptr) {
  // Filters run in order (keep_if_in, then skip), and seen drops repeats, so the output keeps each
  // item's first appearance.
  for (const Value& v : items) {
    if (keep_if_in && !keep_if_in->contains(v)) continue;
    if (skip && skip->contains(v)) continue;
    if (seen.insert(v)) out.push_back(v);
  }
}

// Every item of a series, equal ones included (equality of mixed numbers is not transitive).
ValueSet set_of(Runtime& rt, const std::vector<Value>& items, bool strict) {
  ValueSet set(rt, strict);
  for (const Value& v : items) set.add(v);
  return set;
}

Value n_unique(Runtime& rt, Args a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[1]));
  add_new(items_of(rt, a[0]), seen, out);
  return series_from(rt, a[0], out);
}

Value n_union(Runtime& rt, Args a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  // Items of the first series come first, then the new items of the second, as in (1 2) and (2 3)
  // giving (1 2 3).
  for (const Value& s : {a[0], a[1]}) add_new(items_of(rt, s), seen, out);
  return series_from(rt, a[0], out);
}

Value n_intersect(Runtime& rt, Args a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  // Keeps the first series' items that also occur in the second, each once.
  ValueSet other = set_of(rt, items_of(rt, a[1]), on(a[2]));
  add_new(items_of(rt, a[0]), seen, out, &other);
  return series_from(rt, a[0], out);
}

Value n_difference(Runtime& rt, Args a) {
  std::vector<Value> out, x = items_of(rt, a[0]), y = items_of(rt, a[1]);
  ValueSet seen(rt, on(a[2]));
  ValueSet in_x = set_of(rt, x, on(a[2])), in_y = set_of(rt, y, on(a[2]));
  // Items of x not in y, then items of y not in x; the shared seen removes repeats across both
  // passes.
  add_new(x, seen, out, nullptr, &in_y);
  add_new(y, seen, out, nullptr, &in_x);
  return series_from(rt, a[0], out);
}

Value n_exclude(Runtime& rt, Args a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  ValueSet in_y = set_of(rt, items_of(rt, a[1]), on(a[2]));
  // The result keeps the first series' kind, as series_from builds it from a[0].
  add_new(items_of(rt, a[0]), seen, out, nullptr, &in_y);
  return series_from(rt, a[0], out);
}

// replace series search replacement /all: in place, returns the series.
Value n_replace(Runtime& rt, Args a) {
  const Value& s = a[0];
  bool all = on(a[3]);
  if (is_string(s.kind)) {
    std::u32string& c = s.series()->chars;
    // A search or replacement that is not a string is used as its formed text; an empty search
    // changes nothing.
    std::u32string from = utf8_decode(is_string(a[1].kind) ? string_text(a[1]) : rt.form(a[1]));
    std::u32string to = utf8_decode(is_string(a[2].kind) ? string_text(a[2]) : rt.form(a[2]));
    if (from.empty()) return s;
    // One pass that copies the text with the matches replaced: the tail moves once, not once
    // per match.
    const std::size_t start = std::min(c.size(), static_cast<std::size_t>(s.index));
    std::u32string out(c, 0, start);
    std::size_t k = start;
    // Each search resumes after the inserted text, so replacing "a" with "aa" in "aa" with /all
    // gives "aaaa", not an endless loop.
    for (std::size_t m; (m = find_text(c, from, k)) != std::u32string::npos;) {
      out.append(c, k, m - k);
      out += to;
      k = m + from.size();
      if (!all) break;
    }
    // With no match, k is still start and out holds only the prefix, so the text is left as it
    // was.
    if (k == start && out.size() == start) return s;
    out.append(c, k, std::u32string::npos);
    c = std::move(out);
    return s;
  }
  if (!has_cells(s.kind)) rt.raise("invalid-arg", {s});
  std::vector<Value>& c = s.series()->cells;
  // Lists compare loosely, and the new cell takes the old cell's flags; an index past the end
  // simply runs no loop.
  for (std::size_t k = static_cast<std::size_t>(s.index); k < c.size(); ++k) {
    if (rt.equal(c[k], a[1], false)) {
      Value v = a[2];
      v.flags = c[k].flags;
      c[k] = v;
      if (!all) break;
    }
  }
  return s;
}
// Each spec string lists the arguments in the order that the natives read them from Args.
const NativeDef series_natives[] = {
    {"append",
     "[\"Inserts at the tail; returns the series\" series [series!] value [any-type!] /part "
     "\"Limit the values\" length [integer!] /only \"Insert a list as one value\" /dup \"Repeat\" "
     "count [integer!]]",
     n_append},
    {"insert",
     "[\"Inserts at the position; returns the position after it\" series [series!] value "
     "[any-type!] /part length [integer!] /only /dup count [integer!]]",
     n_insert},
    {"change",
     "[\"Replaces the items at the position; returns the position after them\" series [series!] "
     "value [any-type!] /part range [integer! series!] /only]",
     n_change},
    {"remove",
     "[\"Removes items at the position\" series [series!] /part range [integer! series!]]",
     n_remove},
    {"clear", "[\"Removes the items from the position to the tail\" series [series! map!]]",
     n_clear},
    {"take", "[\"Removes and returns the item at the position\" series [series!] /last]", n_take},
    {"copy",
     "[\"A copy of the value from its position\" value [series! map! object! any-type!] /part "
     "range [integer! series!] /deep \"Copy nested series too\"]",
     n_copy},
    {"length?", "[\"Items from the position to the tail\" series [series! map! object!]]",
     n_length},
    {"head", "[\"The series at its head\" series [series!]]", n_head},
    {"tail", "[\"The series at its tail\" series [series!]]", n_tail},
    {"head?", "[\"True at the head\" series [series!]]", n_head_q},
    {"tail?", "[\"True at the tail\" series [series!]]", n_tail_q},
    {"empty?", "[\"True when nothing follows the position\" series [series! map! none!]]",
     n_empty_q},
    {"next", "[\"The series one item further\" series [series!]]", n_next},
    {"back", "[\"The series one item back\" series [series!]]", n_back},
    {"skip", "[\"The series moved by an offset\" series [series!] offset [integer!]]", n_skip},
    {"at",
     "[\"The series at a 1-based index from its position\" series [series!] index [integer!]]",
     n_at},
    {"index?", "[\"1-based index of the position\" series [series!]]", n_index},
    {"pick",
     "[\"The item at a 1-based index\" series [series! pair! tuple!] index [integer! logic!]]",
     n_pick},
    {"poke",
     "[\"Replaces the item at a 1-based index\" series [series!] index [integer!] value "
     "[any-type!]]",
     n_poke},
    {"first", "[\"First item\" series [series! pair! tuple!]]", n_first},
    {"second", "[\"Second item\" series [series! pair! tuple!]]", n_second},
    {"third", "[\"Third item\" series [series! tuple!]]", n_third},
    {"fourth", "[\"Fourth item\" series [series! tuple!]]", n_fourth},
    {"fifth", "[\"Fifth item\" series [series! tuple!]]", n_fifth},
    {"last", "[\"Last item\" series [series!]]", n_last},
    {"find",
     "[\"The series at the value, or none\" series [series! map! none! typeset!] value [any-type!] "
     "/case \"Strict comparison\" /tail \"Position after the match\" /last \"Search from the "
     "tail\" /only \"A list value as one item\"]",
     n_find},
    {"select",
     "[\"The value after the match, or none\" series [series! map! object! none!] value "
     "[any-type!] /case /only]",
     n_select},
    {"reverse", "[\"Reverses the items in place from the position\" series [series!]]", n_reverse},
    {"sort", "[\"Sorts in place from the position\" series [series!] /case /reverse]", n_sort},
    {"uppercase", "[\"Upper-cases in place\" value [any-string! char!]]", n_uppercase},
    {"lowercase", "[\"Lower-cases in place\" value [any-string! char!]]", n_lowercase},
    {"trim",
     "[\"Removes blanks around a text, or nones from a list\" series [any-string! any-list!]]",
     n_trim},
    {"new-line",
     "[\"Sets or clears the line-start flag of the item at the position\" position [any-list!] "
     "value [logic!]]",
     n_new_line},
    {"new-line?", "[\"True when the item at the position starts a line\" position [any-list!]]",
     n_new_line_q},
    {"rejoin", "[\"Reduces and joins the values\" block [list!]]", n_rejoin},
    {"join", "[\"Joins two values into a new series\" value [any-type!] rest [any-type!]]", n_join},
    {"unique", "[\"The items without repetition\" series [list! hash! any-string!] /case]",
     n_unique},
    {"union",
     "[\"Items of either series, without repetition\" series1 [list! hash! any-string!] series2 "
     "[list! hash! any-string!] /case]",
     n_union},
    {"intersect",
     "[\"Items of both series, without repetition\" series1 [list! hash! any-string!] series2 "
     "[list! hash! any-string!] /case]",
     n_intersect},
    {"difference",
     "[\"Items of only one of the series\" series1 [list! hash! any-string!] series2 [list! hash! "
     "any-string!] /case]",
     n_difference},
    {"exclude",
     "[\"Items of the first series not in the second\" series1 [list! hash! any-string!] series2 "
     "[list! hash! any-string!] /case]",
     n_exclude},
    {"replace",
     "[\"Replaces the first (or every) match in place\" series [series!] pattern [any-type!] value "
     "[any-type!] /all]",
     n_replace},
};

}  // namespace

// Items of a list or characters of a string from the position, as values.
std::vector<Value> items_of(Runtime& rt, const Value& s) {
  // Flags are cleared, so line-start marks do not carry into results built by the set operations.
  std::vector<Value> out;
  for (std::size_t k = static_cast<std::size_t>(s.index); k < buffer_size(s); ++k) {
    Value v = series_item(rt, s, k);
    v.flags = 0;
    out.push_back(v);
  }
  return out;
}

void register_series_natives(Runtime& rt) {
  // Registers every entry of the table with the runtime in one call.
  rt.define_natives(series_natives, std::size(series_natives));
}

}  // namespace maskfmt::script

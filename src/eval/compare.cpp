// Equality, ordering, copying and arithmetic of script values.
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "eval/natives.h"
#include "values/money_units.h"

namespace maskfmt::script {

// Counts the whole buffer from its start and ignores the value's index. Strings count code points,
// binaries count bytes, and every other series counts its cells.
std::size_t buffer_size(const Value& v) {
  Series* s = v.series();
  if (is_string(v.kind)) return s->chars.size();
  if (v.kind == Kind::binary) return s->bytes.size();
  return s->cells.size();
}

// Counts the items from the index to the end. An index at or past the end gives 0 rather than
// wrapping the unsigned subtraction: 5 cells at index 2 give 3, and at index 7 give 0.
std::size_t series_length(const Value& v) {
  std::size_t n = buffer_size(v);
  auto i = static_cast<std::size_t>(v.index);
  return i < n ? n - i : 0;
}

// k is an absolute position in the buffer, not an offset from the index, and it is not
// range-checked here. A binary byte goes through unsigned char, so byte 0xFF reads as integer 255,
// not -1.
Value series_item(Runtime&, const Value& s, std::size_t k) {
  if (is_string(s.kind)) return char_value(s.series()->chars[k]);
  if (s.kind == Kind::binary)
    return integer_value(static_cast<unsigned char>(s.series()->bytes[k]));
  return s.series()->cells[k];
}

// Makes a fresh, empty series of v's kind and copies nothing from v. An image also gets zero width
// and height, so its shape agrees with its empty cells.
Value empty_like(Runtime& rt, const Value& v) {
  Series* s = rt.new_series();
  if (v.kind == Kind::image) {
    s->width = 0;
    s->height = 0;
  }
  return rt.make_series(v.kind, s);
}

// The index is clamped to the size, so an index past the end gives empty text instead of making
// substr throw.
std::string string_text(const Value& v) {
  const std::u32string& c = v.series()->chars;
  std::size_t from = std::min(c.size(), static_cast<std::size_t>(v.index));
  return utf8_encode(std::u32string_view(c).substr(from));
}

Value list_of(Runtime& rt, std::vector<Value> items, Kind kind) {
  return rt.make_list(kind, std::move(items));
}

namespace {

// Lowercases only by adding 32, for ASCII capitals, Latin-1 capitals U+00C0 to U+00DE except the
// multiplication sign U+00D7, and Cyrillic U+0410 to U+042F. Every other character stays as it is,
// so case-insensitive matching covers only these ranges.
char32_t fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

// Kinds that are not numbers read as 0. Money passes through its Number form to a double, so large
// or fine amounts may round.
double number_as_float(const Value& v) {
  switch (v.kind) {
    case Kind::integer:
      return static_cast<double>(v.integer());
    case Kind::float_:
    case Kind::percent:
      return v.real();
    case Kind::money:
      return to_float(Number(money_of(v)));
    default:
      return 0;
  }
}

// A position at or past the end counts as the end of the text, and a proper prefix sorts first:
// "ab" against "abc" gives -1. When not strict, both sides are folded first, so "A" and "a"
// compare equal.
int cmp_chars(const std::u32string& a, std::size_t ai, const std::u32string& b, std::size_t bi,
              bool strict) {
  for (;; ++ai, ++bi) {
    bool ae = ai >= a.size(), be = bi >= b.size();
    if (ae || be) return ae && be ? 0 : ae ? -1 : 1;
    char32_t x = strict ? a[ai] : fold(a[ai]);
    char32_t y = strict ? b[bi] : fold(b[bi]);
    if (x != y) return x < y ? -1 : 1;
  }
}

// Pairs of nested lists found equal during one comparison: a list that several items share is
// compared once, not once per path to it (two lists that double their sharing at each level
// compare in time linear in their depth).
using EqualPairs = std::set<std::tuple<const Series*, std::int32_t, const Series*, std::int32_t>>;

// Declared ahead because cells_equal and equal_depth call each other.
bool equal_depth(Runtime& rt, const Value& a, const Value& b, bool strict, int depth,
                 EqualPairs& pairs);

bool cells_equal(Runtime& rt, const Value& a, const Value& b, bool strict, int depth,
                 EqualPairs& pairs) {
  // The depth check comes before any work, so nesting beyond max_value_depth raises a script error
  // instead of exhausting the C++ stack.
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  std::size_t na = series_length(a), nb = series_length(b);
  if (na != nb) return false;
  // The same buffer at the same index is equal without walking the items; the lengths were already
  // checked.
  if (a.series() == b.series() && a.index == b.index) return true;
  const auto key = std::make_tuple(a.series(), a.index, b.series(), b.index);
  // Only nested lists are looked up, and a pair is stored only after all its items matched. A list
  // that contains itself is never found here while it is still being compared; it recurses until
  // the depth check raises.
  if (depth > 0 && pairs.count(key)) return true;
  for (std::size_t k = 0; k < na; ++k) {
    if (!equal_depth(rt, a.series()->cells[static_cast<std::size_t>(a.index) + k],
                     b.series()->cells[static_cast<std::size_t>(b.index) + k], strict, depth + 1,
                     pairs))
      return false;
  }
  // Only successes are stored. A mismatch returns false up the whole chain at once, so a failing
  // pair never needs remembering.
  if (depth > 0) pairs.insert(key);
  return true;
}

// Numbers, words and strings are tried before the kind check below, so values of different kinds
// in those families can still be equal when not strict. Every call counts one step.
bool equal_depth(Runtime& rt, const Value& a, const Value& b, bool strict, int depth,
                 EqualPairs& pairs) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  rt.count_steps();
  // Strict comparison needs the same number kind. Otherwise money against money uses money_equal,
  // two integers compare exactly, and every other mix compares as doubles: integer 1 equals float
  // 1.0.
  if (is_number(a.kind) && is_number(b.kind)) {
    if (strict && a.kind != b.kind) return false;
    if (a.kind == Kind::money || b.kind == Kind::money) {
      if (a.kind == Kind::money && b.kind == Kind::money)
        return money_equal(money_of(a), money_of(b));
      return number_as_float(a) == number_as_float(b);
    }
    if (a.kind == Kind::integer && b.kind == Kind::integer) return a.integer() == b.integer();
    return number_as_float(a) == number_as_float(b);
  }
  // Strict comparison needs the same word kind and the identical symbol. Non-strict comparison
  // ignores the kind and leaves the match to same_word.
  if (is_word(a.kind) && is_word(b.kind)) {
    if (strict) return a.kind == b.kind && a.symbol() == b.symbol();
    return rt.same_word(a.symbol(), b.symbol());
  }
  // Strings of different kinds fall to false through the two checks below. Strings of the same
  // kind compare by characters from each index, with case folded unless strict.
  if (is_string(a.kind) && is_string(b.kind)) {
    if (a.kind != b.kind && (strict || !(a.kind == Kind::string || b.kind == Kind::string)))
      return false;
    if (a.kind != b.kind) return false;
    return cmp_chars(a.series()->chars, static_cast<std::size_t>(a.index), b.series()->chars,
                     static_cast<std::size_t>(b.index), strict) == 0;
  }
  if (a.kind != b.kind) {
    // Lists and groups differ; paths of different kinds differ.
    return false;
  }
  switch (a.kind) {
    case Kind::unset:
    case Kind::none:
      return true;
    case Kind::logic:
      return a.logic() == b.logic();
    case Kind::char_:
      // Characters fold case the same way string characters do.
      return strict ? a.character() == b.character() : fold(a.character()) == fold(b.character());
    case Kind::pair:
      return a.pair().x == b.pair().x && a.pair().y == b.pair().y;
    case Kind::time:
      return a.real() == b.real();
    case Kind::tuple:
      // extra holds the element count, so tuples of different lengths differ before any element is
      // read.
      return a.extra == b.extra && std::equal(a.tuple(), a.tuple() + a.extra, b.tuple());
    case Kind::date:
      return a.extra == b.extra && date_year(a) == date_year(b);
    case Kind::binary:
      // Both byte tails are taken from clamped indexes and compared exactly; there is no case
      // folding even when not strict.
      return std::string_view(a.series()->bytes)
                 .substr(std::min(a.series()->bytes.size(), static_cast<std::size_t>(a.index))) ==
             std::string_view(b.series()->bytes)
                 .substr(std::min(b.series()->bytes.size(), static_cast<std::size_t>(b.index)));
    case Kind::datatype:
    case Kind::typeset:
      return a.a.u == b.a.u;  // the kind or the bits: one payload word
    // The same map object is equal at once. Otherwise the items are compared position by position,
    // so the same content in another order is unequal.
    case Kind::map: {
      if (a.map() == b.map()) return true;
      const auto& x = a.map()->items;
      const auto& y = b.map()->items;
      if (x.size() != y.size()) return false;
      for (std::size_t k = 0; k < x.size(); ++k)
        if (!equal_depth(rt, x[k], y[k], strict, depth + 1, pairs)) return false;
      return true;
    }
    // Fields compare pairwise in their stored order: each name by same_word, then each value one
    // level deeper.
    case Kind::object: {
      if (a.context() == b.context()) return true;
      const Context* x = a.context();
      const Context* y = b.context();
      if (x->names.size() != y->names.size()) return false;
      if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
      for (std::size_t k = 0; k < x->names.size(); ++k) {
        if (!rt.same_word(x->names[k], y->names[k])) return false;
        if (!equal_depth(rt, x->values[k], y->values[k], strict, depth + 1, pairs)) return false;
      }
      return true;
    }
    case Kind::error:
      return a.error() == b.error();
    default:
      // Functions are equal only when they are the same function object, list-like kinds go to
      // cells_equal, and any other kind is unequal.
      if (is_function(a.kind)) return a.function() == b.function();
      if (has_cells(a.kind)) return cells_equal(rt, a, b, strict, depth, pairs);
      return false;
  }
}

}  // namespace

namespace {

// Folds x into the running hash h. Mixing the same items in another order gives another hash,
// which fits the positional equality above.
std::size_t mix(std::size_t h, std::size_t x) {
  return h ^ (x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

}  // namespace

// Mirrors equal_depth: every number hashes as its float (equal numbers of different kinds are
// equal as floats; 0.0 and -0.0 alike), words by their canonical symbol, strings and characters
// with letter case folded unless strict; kinds that equal only by identity hash their object.
std::size_t ValueHasher::hash(const Value& v, int depth) {
  // When not strict the seed is 1, not the kind, so 1 and 1.0 hash alike, as they compare equal.
  // When strict the seed is the kind, because strict equality needs the same kind.
  if (is_number(v.kind)) {
    double d = number_as_float(v);
    // Replaces -0.0 with 0.0, since the two compare equal.
    if (d == 0.0) d = 0.0;
    return mix(strict_ ? static_cast<std::size_t>(v.kind) : 1, std::hash<double>{}(d));
  }
  // The non-strict form uses seed 2 and the canonical symbol, so words of different kinds that
  // equal_depth can equate share a hash.
  if (is_word(v.kind)) {
    return mix(strict_ ? static_cast<std::size_t>(v.kind) : 2,
               strict_ ? v.symbol() : rt_.canon(v.symbol()));
  }
  std::size_t h = static_cast<std::size_t>(v.kind);
  switch (v.kind) {
    case Kind::logic:
    case Kind::pair:
    case Kind::datatype:
    case Kind::typeset:
      // These kinds hash their whole first payload word.
      return mix(h, std::hash<std::uint64_t>{}(v.a.u));  // the whole payload word
    case Kind::char_:
      return mix(h, strict_ ? v.character() : fold(v.character()));
    case Kind::time:
      // The same zero normalisation as for numbers, since -0.0 and 0.0 times compare equal.
      return mix(h, std::hash<double>{}(v.real() == 0.0 ? 0.0 : v.real()));
    case Kind::tuple:
      for (int i = 0; i < v.extra; ++i) h = mix(h, v.tuple()[i]);
      return h;
    // Maps and objects hash only their kind and size, which equal ones share. Different ones of
    // the same size collide.
    case Kind::map:
      return mix(h, v.map()->items.size());
    case Kind::object:
      return mix(h, v.context()->names.size());
    case Kind::error:
      return mix(h, std::hash<const void*>{}(v.error()));
    default:
      break;
  }
  if (is_function(v.kind)) return mix(h, std::hash<const void*>{}(v.function()));
  // Other kinds that are not series hash by kind alone, so every value of such a kind lands in one
  // bucket.
  if (!is_series(v.kind)) return h;
  // The length of the tail is mixed first, from a clamped index, matching the length check in
  // cells_equal.
  const std::size_t from = std::min(buffer_size(v), static_cast<std::size_t>(v.index));
  h = mix(h, buffer_size(v) - from);
  if (is_string(v.kind)) {
    for (std::size_t k = from; k < v.series()->chars.size(); ++k)
      h = mix(h, strict_ ? v.series()->chars[k] : fold(v.series()->chars[k]));
    return h;
  }
  if (v.kind == Kind::binary)
    return mix(h, std::hash<std::string_view>{}(std::string_view(v.series()->bytes).substr(from)));
  // Below max_depth a nested list adds only its kind and length. Equal lists still hash alike,
  // because equal lists have equal lengths.
  if (depth >= max_depth) return h;
  // The depth is part of the key because the cut-off at max_depth makes the same list hash
  // differently at different depths.
  const auto key = std::make_tuple(static_cast<const void*>(v.series()), from, depth);
  if (auto it = memo_.find(key); it != memo_.end()) return it->second;
  for (std::size_t k = from; k < v.series()->cells.size(); ++k)
    h = mix(h, hash(v.series()->cells[k], depth + 1));
  memo_.emplace(key, h);
  return h;
}

// Each call starts with an empty table of equal pairs, so nothing is remembered from one
// comparison to the next.
bool Runtime::equal(const Value& a, const Value& b, bool strict) {
  EqualPairs pairs;
  return equal_depth(*this, a, b, strict, 0, pairs);
}

// Series are the same only for the same buffer at the same index. Objects, maps, errors and
// functions are compared by heap pointer, and other kinds by strict equality, so integer 1 and
// float 1.0 are not the same.
bool Runtime::same(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  if (is_series(a.kind)) return a.series() == b.series() && a.index == b.index;
  if (a.kind == Kind::object || a.kind == Kind::map || a.kind == Kind::error || is_function(a.kind))
    return a.b.u == b.b.u;  // identity of the heap object
  return equal(a, b, true);
}

// Gives a negative, zero or positive result. Numbers of mixed kinds, except money against money
// and integer against integer, compare as doubles.
int Runtime::compare(const Value& a, const Value& b) {
  if (is_number(a.kind) && is_number(b.kind)) {
    if (a.kind == Kind::money && b.kind == Kind::money)
      return maskfmt::compare(money_of(a), money_of(b));
    if (a.kind == Kind::integer && b.kind == Kind::integer)
      return a.integer() < b.integer() ? -1 : a.integer() > b.integer();
    double x = number_as_float(a), y = number_as_float(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.kind == b.kind) {
    switch (a.kind) {
      case Kind::char_:
        // Characters order by raw code point with no case folding, unlike strings below.
        return a.character() < b.character() ? -1 : a.character() > b.character();
      case Kind::time:
        return a.real() < b.real() ? -1 : a.real() > b.real();
      case Kind::pair:
        // Pairs order by y first and then by x, so 5x1 sorts before 1x2.
        if (a.pair().y != b.pair().y) return a.pair().y < b.pair().y ? -1 : 1;
        return a.pair().x < b.pair().x ? -1 : a.pair().x > b.pair().x;
      case Kind::tuple: {
        // The shorter tuple is padded with zeros, so 1.2 and 1.2.0 order as equal.
        for (int k = 0; k < std::max(a.extra, b.extra); ++k) {
          int x = k < a.extra ? a.tuple()[k] : 0, y = k < b.extra ? b.tuple()[k] : 0;
          if (x != y) return x < y ? -1 : 1;
        }
        return 0;
      }
      case Kind::date: {
        // A date without a year sorts before the dates of any year.
        const long long x = date_has_year(a) ? date_year(a) + 1LL : 0;
        const long long y = date_has_year(b) ? date_year(b) + 1LL : 0;
        if (x != y) return x < y ? -1 : 1;
        if (date_month(a) != date_month(b)) return date_month(a) < date_month(b) ? -1 : 1;
        return date_day(a) < date_day(b) ? -1 : date_day(a) > date_day(b);
      }
      case Kind::logic:
        return static_cast<int>(a.logic()) - static_cast<int>(b.logic());
      // The byte tails compare as unsigned bytes through std::string::compare.
      case Kind::binary:
        return a.series()
            ->bytes.substr(static_cast<std::size_t>(a.index))
            .compare(b.series()->bytes.substr(static_cast<std::size_t>(b.index)));
      default:
        // Words order by the text of their canonical names.
        if (is_word(a.kind)) return name_of(canon(a.symbol())).compare(name_of(canon(b.symbol())));
        break;
    }
  }
  // Strings of any two string kinds order by text with case folded.
  if (is_string(a.kind) && is_string(b.kind))
    return cmp_chars(a.series()->chars, static_cast<std::size_t>(a.index), b.series()->chars,
                     static_cast<std::size_t>(b.index), false);
  // Any other pair of values raises invalid-compare and carries both of them.
  raise("invalid-compare", {a, b});
}

// ---- copying

namespace {

// The copies that one deep copy has made, by the series and position they copy: a list that
// several items share is copied once and its copy shared the same way, so a small value whose
// lists double their sharing at each level copies in time linear in its size, as it is.
using Copies = std::map<std::pair<const Series*, std::size_t>, Value>;

Value copy_depth(Runtime& rt, const Value& v, bool deep, std::int64_t part, int depth,
                 Copies& copies) {
  // Deep copies nest as deeply as the value, so they get the same depth limit as comparison.
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  if (is_series(v.kind)) {
    Series* src = v.series();
    // The start is clamped, and the key names the source buffer and start, so two paths to the
    // same tail find one copy.
    std::size_t from = std::min(buffer_size(v), static_cast<std::size_t>(v.index));
    const auto key = std::make_pair(static_cast<const Series*>(src), from);
    // Only nested series reuse copies, so a top-level copy is always a new buffer. A reused copy
    // takes v's flags, since one buffer can be reached through values with different flags.
    if (depth > 0) {
      if (auto it = copies.find(key); it != copies.end()) {
        Value out = it->second;
        out.flags = v.flags;
        return out;
      }
    }
    std::size_t n = buffer_size(v) - from;
    // Only the top call receives a part, because nested calls pass -1. With 10 items at index 3
    // and part 4, items 3 to 6 are copied.
    if (part >= 0) n = std::min(n, static_cast<std::size_t>(part));
    // Counts n+1 steps, so even an empty copy costs one step.
    rt.count_steps(n + 1);
    Series* dst = rt.new_series();
    if (is_string(v.kind)) {
      dst->chars = src->chars.substr(from, n);
    } else if (v.kind == Kind::binary) {
      dst->bytes = src->bytes.substr(from, n);
    } else {
      // Width and height go with the cells so that a copied image keeps its shape.
      dst->cells.assign(src->cells.begin() + static_cast<std::ptrdiff_t>(from),
                        src->cells.begin() + static_cast<std::ptrdiff_t>(from + n));
      dst->width = src->width;
      dst->height = src->height;
      // A deep copy of cells copies only the series among them; maps and objects inside a list
      // stay shared.
      if (deep) {
        for (Value& c : dst->cells) {
          if (is_series(c.kind)) {
            std::uint8_t flags = c.flags;
            c = copy_depth(rt, c, true, -1, depth + 1, copies);
            c.flags = flags;
          }
        }
      }
    }
    Value out = rt.make_series(v.kind, dst);
    out.flags = v.flags;
    // Stored only for nested series, which are the only ones ever looked up.
    if (depth > 0) copies.emplace(key, out);
    return out;
  }
  // The item vector is copied. When deep, series and maps among the items are copied too, while
  // objects stay shared.
  if (v.kind == Kind::map) {
    MapObj* m = rt.new_map();
    m->items = v.map()->items;
    if (deep)
      for (Value& c : m->items)
        if (is_series(c.kind) || c.kind == Kind::map)
          c = copy_depth(rt, c, true, -1, depth + 1, copies);
    Value out = v;
    out.b.map = m;
    return out;
  }
  // The whole context is copied, names included. When deep, series and maps among the values are
  // copied, while objects and functions stay shared.
  if (v.kind == Kind::object) {
    Context* c = rt.new_context();
    *c = *v.context();
    if (deep)
      for (Value& x : c->values)
        if (is_series(x.kind) || x.kind == Kind::map)
          x = copy_depth(rt, x, true, -1, depth + 1, copies);
    return rt.object_value(c);
  }
  // Any other kind is returned as it is.
  return v;
}

}  // namespace

// A fresh table of copies per call, so sharing is kept within one copy but never across calls.
Value Runtime::copy(const Value& v, bool deep, std::int64_t part) {
  Copies copies;
  return copy_depth(*this, v, deep, part, 0, copies);
}

// ---- arithmetic

namespace {

// 128-bit arithmetic holds any sum, difference or product of two 32-bit integers without wrapping,
// so int_result can range-check the true result.
__extension__ typedef __int128 i128;

[[noreturn]] void overflow(Runtime& rt) {
  rt.raise("overflow");
}

// Results outside the 32-bit range raise overflow: 2147483647 + 1 gives 2147483648, which raises.
Value int_result(Runtime& rt, i128 r) {
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    overflow(rt);
  return integer_value(static_cast<std::int64_t>(r));
}

// Differing currencies raise only when both amounts have one; an amount without a currency takes
// the other's. The signed sum is then split into a sign and a magnitude, and a magnitude above
// max_money_units raises.
Value money_add(Runtime& rt, const Money& a, const Money& b, bool subtract) {
  if (a.currency && b.currency && a.currency != b.currency)
    rt.raise_value(rt.from_core_error(maskfmt::Error(
        Category::script,
        number_text(Number(a)) + " not same denomination as " + number_text(Number(b)))));
  i128 x = a.negative ? -static_cast<i128>(units_of(a)) : static_cast<i128>(units_of(a));
  i128 y = b.negative ? -static_cast<i128>(units_of(b)) : static_cast<i128>(units_of(b));
  i128 r = subtract ? x - y : x + y;
  Money m;
  m.currency = a.currency ? a.currency : b.currency;
  m.negative = r < 0;
  set_units(m, static_cast<uint128>(r < 0 ? -r : r));
  if (units_of(m) > max_money_units)
    rt.raise_value(
        rt.from_core_error(maskfmt::Error(Category::script, "money! overflow/underflow")));
  return money_value(m);
}

}  // namespace

// The checks run in order: integers, money, pairs, characters, time, then the general float path.
// Each branch returns or raises, or falls through to the next.
Value arith(Runtime& rt, char op, const Value& a, const Value& b) {
  if (a.kind == Kind::integer && b.kind == Kind::integer) {
    i128 x = a.integer(), y = b.integer();
    switch (op) {
      case '+':
        return int_result(rt, x + y);
      case '-':
        return int_result(rt, x - y);
      case '*':
        return int_result(rt, x * y);
      case '/':
        if (y == 0) rt.raise("zero-divide");
        // Exact division stays an integer: 6 / 3 gives 2, while 7 / 2 gives float 3.5.
        if (x % y == 0) return int_result(rt, x / y);
        return float_value(static_cast<double>(x) / static_cast<double>(y));
      case '%':
        if (y == 0) rt.raise("zero-divide");
        // The remainder takes the sign of x: -7 % 2 gives -1.
        return int_result(rt, x % y);
      default:
        break;
    }
  }
  if (a.kind == Kind::money || b.kind == Kind::money) {
    if (a.kind == Kind::money && b.kind == Kind::money && (op == '+' || op == '-'))
      return money_add(rt, money_of(a), money_of(b), op == '-');
    // Errors from multiply come back as script errors.
    if (a.kind == Kind::money && b.kind == Kind::integer && op == '*') {
      try {
        return from_number(multiply(Number(money_of(a)), static_cast<std::int32_t>(b.integer())));
      } catch (const maskfmt::Error& e) {
        rt.raise_value(rt.from_core_error(e));
      }
    }
    // Integer times money swaps its operands and reuses the branch above.
    if (b.kind == Kind::money && a.kind == Kind::integer && op == '*') return arith(rt, op, b, a);
    // Money divided by money gives a float ratio. Money divided by an integer stays money in a's
    // currency unless to_money throws, in which case the quotient comes back as a float.
    if (a.kind == Kind::money && (b.kind == Kind::integer || b.kind == Kind::money) && op == '/') {
      double y = b.kind == Kind::integer ? static_cast<double>(b.integer())
                                         : to_float(Number(money_of(b)));
      if (y == 0) rt.raise("zero-divide");
      double q = to_float(Number(money_of(a))) / y;
      if (b.kind == Kind::money) return float_value(q);
      try {
        Money m = to_money(q);
        m.currency = money_of(a).currency;
        return money_value(m);
      } catch (const maskfmt::Error&) {
        return float_value(q);
      }
    }
    // Money plus or minus an integer turns the integer into money. Other mixes with money fall
    // through, so money with a float reaches the float path and gives a float.
    if ((a.kind == Kind::money && b.kind != Kind::money) ||
        (b.kind == Kind::money && a.kind != Kind::money)) {
      const Value& other = a.kind == Kind::money ? b : a;
      if (other.kind == Kind::integer && (op == '+' || op == '-')) {
        Money m = to_money(static_cast<std::int32_t>(other.integer()));
        return a.kind == Kind::money ? money_add(rt, money_of(a), m, op == '-')
                                     : money_add(rt, m, money_of(b), op == '-');
      }
    }
  }
  // Each component is computed on its own, with a non-pair operand applied to both: 2x3 * 2 gives
  // 4x6. A component that is not an integer raises overflow, as 3x3 / 2 does through 1.5.
  if (a.kind == Kind::pair || b.kind == Kind::pair) {
    auto comp = [&](const Value& v, int which) -> Value {
      if (v.kind == Kind::pair) return integer_value(which == 0 ? v.pair().x : v.pair().y);
      return v;
    };
    Value x = arith(rt, op, comp(a, 0), comp(b, 0));
    Value y = arith(rt, op, comp(a, 1), comp(b, 1));
    if (x.kind != Kind::integer || y.kind != Kind::integer) rt.raise("overflow");
    return pair_value(static_cast<std::int32_t>(x.integer()),
                      static_cast<std::int32_t>(y.integer()));
  }
  // Works on code points, and the result must be a Unicode scalar: 'a' (97) + 1 gives 98, which is
  // 'b'.
  if (a.kind == Kind::char_ || b.kind == Kind::char_) {
    auto code = [](const Value& v) {
      return v.kind == Kind::char_ ? integer_value(v.character()) : v;
    };
    Value r = arith(rt, op, code(a), code(b));
    if (r.kind != Kind::integer || !is_unicode_scalar(r.integer())) overflow(rt);
    return char_value(static_cast<char32_t>(r.integer()));
  }
  // Both sides become seconds as floats, and the result must pass is_time_seconds before it is
  // marked as time.
  if (a.kind == Kind::time || b.kind == Kind::time) {
    auto secs = [](const Value& v) { return v.kind == Kind::time ? v.real() : number_as_float(v); };
    Value r = arith(rt, op, float_value(secs(a)), float_value(secs(b)));
    if (!is_time_seconds(r.real())) overflow(rt);
    r.kind = Kind::time;
    return r;
  }
  // The error names the operator and the kind of the operand that is not a number.
  if (!is_number(a.kind) || !is_number(b.kind))
    rt.raise("not-related", {rt.make_word(std::string(1, op)),
                             datatype_value(is_number(a.kind) ? b.kind : a.kind)});
  double x = number_as_float(a), y = number_as_float(b);
  double r = 0;
  switch (op) {
    case '+':
      r = x + y;
      break;
    case '-':
      r = x - y;
      break;
    case '*':
      r = x * y;
      break;
    case '/':
      if (y == 0) rt.raise("zero-divide");
      r = x / y;
      break;
    case '%':
      if (y == 0) rt.raise("zero-divide");
      // fmod keeps the sign of x, like the integer remainder.
      r = std::fmod(x, y);
      break;
    default:
      break;
  }
  // A percent stays a percent for percent plus, minus or remainder percent, for percent times or
  // divided by an integer, and for percent times percent. Every other mix gives a float, so 10% *
  // 2.5 gives a float.
  bool percent_result =
      (a.kind == Kind::percent && b.kind == Kind::percent &&
       (op == '+' || op == '-' || op == '%')) ||
      (a.kind == Kind::percent && b.kind == Kind::integer && (op == '*' || op == '/')) ||
      (b.kind == Kind::percent && a.kind == Kind::percent && op == '*');
  // Only an infinity that finite operands produce raises overflow; infinite operands pass through.
  if (std::isinf(r) && !std::isinf(x) && !std::isinf(y)) overflow(rt);
  return percent_result ? percent_value(r) : float_value(r);
}

}  // namespace maskfmt::script

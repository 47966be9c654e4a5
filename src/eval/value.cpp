// Kind names, scalar constructors and the bridge to the core number types.
#include "eval/value.h"

#include <cassert>
#include <cstring>

namespace maskfmt::script {

namespace {

// Indexed by Kind, so the names must stay in the enum's order; the static_assert below catches a
// missing or extra name but not a swapped pair.
constexpr std::string_view kind_names[] = {
    "unset!",    "none!",     "logic!",    "integer!",    "float!",    "percent!",  "money!",
    "char!",     "pair!",     "time!",     "tuple!",      "date!",     "string!",   "file!",
    "tag!",      "url!",      "email!",    "binary!",     "vector!",   "image!",    "list!",
    "group!",    "hash!",     "path!",     "set-path!",   "get-path!", "lit-path!", "word!",
    "set-word!", "get-word!", "lit-word!", "refinement!", "map!",      "object!",   "native!",
    "action!",   "op!",       "function!", "error!",      "typeset!",  "datatype!"};
static_assert(std::size(kind_names) == kind_count);

}  // namespace

std::string_view kind_name_of(Kind kind) {
  return kind_names[static_cast<int>(kind)];
}

// A linear search over the table; the input is lowered character by character while the table is
// already lower case, so "List!" finds Kind::list, and a name of another length never matches.
bool kind_from_name(std::string_view name, Kind& out) {
  for (int i = 0; i < kind_count; ++i) {
    if (kind_names[i].size() == name.size() &&
        std::equal(name.begin(), name.end(), kind_names[i].begin(),
                   [](char a, char b) { return std::tolower(a) == b; })) {
      out = static_cast<Kind>(i);
      return true;
    }
  }
  return false;
}

Value unset_value() {
  return Value{};
}
Value none_value() {
  Value v;
  v.kind = Kind::none;
  return v;
}
Value logic_value(bool b) {
  Value v;
  v.kind = Kind::logic;
  v.a.i = b ? 1 : 0;
  return v;
}
Value integer_value(std::int64_t i) {
  Value v;
  v.kind = Kind::integer;
  v.a.i = i;
  return v;
}
Value float_value(double d) {
  Value v;
  v.kind = Kind::float_;
  v.a.d = d;
  return v;
}
Value percent_value(double fraction) {
  Value v;
  v.kind = Kind::percent;
  v.a.d = fraction;
  return v;
}
Value money_value(const Money& m) {
  Value v;
  v.kind = Kind::money;
  v.a.u = m.units.low;
  v.b.u = m.units.high;
  v.extra = static_cast<std::uint16_t>(m.currency);
  // The sign flag is set only for a nonzero amount, so a negative zero is stored exactly like
  // zero.
  if (m.negative && !m.is_zero()) v.flags |= Value::negative_money;
  return v;
}
Value char_value(char32_t c) {
  Value v;
  v.kind = Kind::char_;
  v.a.ch = c;
  return v;
}
Value pair_value(std::int32_t x, std::int32_t y) {
  Value v;
  v.kind = Kind::pair;
  v.a.xy.x = x;
  v.a.xy.y = y;
  return v;
}
Value date_value(int day, int month, bool has_year, std::int32_t year) {
  Value v;
  v.kind = Kind::date;
  // A date without a year stores 0 as its year.
  v.a.xy.x = has_year ? year : 0;
  // Day in bits 0-4, month in bits 5-8, has-year in bit 9: 1-Feb without a year packs 1 | 2 << 5 =
  // 65, and with a year 65 | 512 = 577.
  v.extra = static_cast<std::uint16_t>(day | month << 5 | (has_year ? 1 << 9 : 0));
  return v;
}
Value datatype_value(Kind k) {
  Value v;
  v.kind = Kind::datatype;
  v.a.i = static_cast<int>(k);
  return v;
}
Value typeset_value(std::uint64_t bits) {
  Value v;
  v.kind = Kind::typeset;
  v.a.u = bits;
  return v;
}

Money money_of(const Value& v) {
  Money m;
  m.units.low = v.a.u;
  m.units.high = v.b.u;
  m.currency = v.extra;
  m.negative = (v.flags & Value::negative_money) != 0;
  return m;
}

bool to_number(const Value& v, Number& out) {
  switch (v.kind) {
    case Kind::integer:
      // Integers stay within the 32-bit range (see value.h), so this narrowing keeps the value.
      out = Number(static_cast<std::int32_t>(v.a.i));
      return true;
    case Kind::float_:
      out = Number(v.a.d);
      return true;
    case Kind::percent:
      out = Number(percent(v.a.d));
      return true;
    case Kind::money:
      out = Number(money_of(v));
      return true;
    default:
      return false;
  }
}

Value from_number(const Number& n) {
  switch (n.kind()) {
    case NumberKind::integer:
      return integer_value(n.integer());
    case NumberKind::float_:
      return float_value(n.real());
    case NumberKind::percent:
      return percent_value(n.real());
    case NumberKind::money:
      return money_value(n.money());
  }
  // Reached only for a kind outside the four handled ones.
  return none_value();
}

std::uint64_t number_kinds() {
  return kind_bit(Kind::integer) | kind_bit(Kind::float_) | kind_bit(Kind::percent) |
         kind_bit(Kind::money);
}
std::uint64_t any_string_kinds() {
  std::uint64_t b = 0;
  // Walks the contiguous string kinds from string to email, the same five kinds that is_string
  // accepts.
  for (Kind k = Kind::string; k <= Kind::email; k = static_cast<Kind>(static_cast<int>(k) + 1))
    b |= kind_bit(k);
  return b;
}
std::uint64_t any_list_kinds() {
  return kind_bit(Kind::list) | kind_bit(Kind::group) | kind_bit(Kind::hash) | any_path_kinds();
}
std::uint64_t series_kinds() {
  return any_string_kinds() | any_list_kinds() | kind_bit(Kind::binary) | kind_bit(Kind::vector) |
         kind_bit(Kind::image);
}
std::uint64_t any_word_kinds() {
  return kind_bit(Kind::word) | kind_bit(Kind::set_word) | kind_bit(Kind::get_word) |
         kind_bit(Kind::lit_word) | kind_bit(Kind::refinement);
}
std::uint64_t any_path_kinds() {
  return kind_bit(Kind::path) | kind_bit(Kind::set_path) | kind_bit(Kind::get_path) |
         kind_bit(Kind::lit_path);
}
std::uint64_t any_function_kinds() {
  return kind_bit(Kind::native) | kind_bit(Kind::action) | kind_bit(Kind::op) |
         kind_bit(Kind::function);
}
std::uint64_t any_type_kinds() {
  // Sets one bit for each of the kind_count kinds, then clears the bit of unset: with 41 kinds,
  // bits 1 through 40 remain.
  return ((std::uint64_t{1} << kind_count) - 1) & ~kind_bit(Kind::unset);
}

int Context::add(std::uint32_t sym, std::uint32_t canon, const Value& initial) {
  // The new slot is the field count before the append, so names, keys and values stay parallel at
  // that index.
  auto slot = static_cast<std::int32_t>(values.size());
  names.push_back(sym);
  keys.push_back(canon);
  values.push_back(initial);
  // Small contexts keep `slots` empty so find searches linearly; when the 16th field arrives the
  // index is built from all existing keys at once, and each later field is added to it directly.
  // Fields 1-15 stay unindexed, and adding field 16 indexes slots 0-15.
  if (keys.size() == indexed_from) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      slots.emplace(keys[k], static_cast<std::int32_t>(k));
  } else if (keys.size() > indexed_from) {
    slots.emplace(canon, slot);
  }
  return slot;
}

}  // namespace maskfmt::script

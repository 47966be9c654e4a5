// Script values.
//
// A Value is a 24-byte tagged struct: the kind, a flag byte (bit 0 is the line-start flag that the
// reader sets on the first term of each source line), 16 spare bits, a 32-bit index and two 64-bit
// payload words. Scalars live inline:
//   integer     a.i (always within the 32-bit range; arithmetic checks it)
//   float       a.d; percent a.d holds the fraction (12% holds 0.12)
//   money       a.u / b.u are the low / high halves of the unit count, `extra` the currency,
//               flag bit 1 the sign
//   character   a.ch (a Unicode code point); pair a.xy; time a.d seconds; tuple a.bytes + `extra`
//   date        a.xy.x the year; `extra` the day (bits 0-4), month (bits 5-8), has-year (bit 9)
//   logic       a.i 0 or 1; datatype a.i the Kind; type set a.u a bit per Kind
// Series kinds (the five string kinds, byte string, vector, image, list, group, hash list and the
// four path kinds) point at a shared Series buffer in b.ser and see it from `index` (0-based).
// Word kinds hold an interned symbol in a.sym and their binding: b.ctx and the slot `index`
// (b.ctx == nullptr: unbound, looked up in the global context by name).
// Maps, contexts, functions and error values point at their heap object in b.obj.
//
// Every heap object is owned by the Runtime that created it; its garbage collector frees the
// objects that nothing reachable refers to (gc.cpp), so values are copied freely by value and
// never own anything.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "maskfmt/number.h"

namespace maskfmt::script {

class Runtime;

enum class Kind : std::uint8_t {
  unset,  // "no value": what an empty expression yields
  none,
  logic,
  integer,
  float_,
  percent,
  money,
  char_,
  pair,
  time,
  tuple,
  date,
  // series kinds: strings first (kept together, see is_string)
  string,
  file,
  tag,
  url,
  email,
  binary,
  vector,
  image,
  list,
  group,
  hash,
  path,
  set_path,
  get_path,
  lit_path,
  // word kinds
  word,
  set_word,
  get_word,
  lit_word,
  refinement,
  // objects
  map,
  object,
  native,
  action,
  op,
  function,
  error,
  typeset,
  datatype,
  count_
};

inline constexpr int kind_count = static_cast<int>(Kind::count_);

// The written name of a kind: kind_name_of(Kind::list) → "list!".
std::string_view kind_name_of(Kind kind);
// The kind of a written name ("list!" → Kind::list); false when unknown.
bool kind_from_name(std::string_view name, Kind& out);

inline bool is_string(Kind k) {
  return k >= Kind::string && k <= Kind::email;
}
inline bool is_series(Kind k) {
  return k >= Kind::string && k <= Kind::lit_path;
}
inline bool is_block(Kind k) {
  return k >= Kind::list && k <= Kind::lit_path;
}  // holds values
inline bool is_path(Kind k) {
  return k >= Kind::path && k <= Kind::lit_path;
}
inline bool is_word(Kind k) {
  return k >= Kind::word && k <= Kind::refinement;
}
inline bool is_function(Kind k) {
  return k >= Kind::native && k <= Kind::function;
}
inline bool is_number(Kind k) {
  return k >= Kind::integer && k <= Kind::money;
}
// Series whose items are Values (lists, groups, hash lists, paths, vectors, images).
inline bool has_cells(Kind k) {
  return is_block(k) || k == Kind::vector || k == Kind::image;
}

struct Obj;
struct Series;
struct Context;
struct MapObj;
struct Function;
struct ErrorObj;

struct Value {
  Kind kind = Kind::unset;
  std::uint8_t flags = 0;
  std::uint16_t extra = 0;
  std::int32_t index = 0;
  union A {
    std::int64_t i;
    double d;
    std::uint64_t u;
    char32_t ch;
    std::uint32_t sym;
    struct XY {
      std::int32_t x, y;
    } xy;
    std::uint8_t bytes[8];
  } a{};
  union B {
    std::uint64_t u;
    Obj* obj;
    Series* ser;
    Context* ctx;
    MapObj* map;
    Function* fn;
    ErrorObj* err;
  } b{};

  static constexpr std::uint8_t line_start = 1;
  static constexpr std::uint8_t negative_money = 2;

  bool new_line() const { return flags & line_start; }
  void set_new_line(bool on) { flags = on ? (flags | line_start) : (flags & ~line_start); }
  bool truthy() const { return !(kind == Kind::none || (kind == Kind::logic && a.i == 0)); }
  bool is(Kind k) const { return kind == k; }

  // Payload accessors: each expects a kind that keeps its payload there (see the layout above),
  // checked by an assertion in debug builds; Release builds read the field directly. Natives and
  // the evaluator read values through these, never through the unions.
  std::int64_t integer() const {
    assert(kind == Kind::integer);
    return a.i;
  }
  bool logic() const {
    assert(kind == Kind::logic);
    return a.i != 0;
  }
  double real() const {  // float, percent (the fraction) and time (seconds)
    assert(kind == Kind::float_ || kind == Kind::percent || kind == Kind::time);
    return a.d;
  }
  char32_t character() const {
    assert(kind == Kind::char_);
    return a.ch;
  }
  const A::XY& pair() const {
    assert(kind == Kind::pair);
    return a.xy;
  }
  const std::uint8_t* tuple() const {  // `extra` bytes
    assert(kind == Kind::tuple);
    return a.bytes;
  }
  Kind datatype() const {
    assert(kind == Kind::datatype);
    return static_cast<Kind>(a.i);
  }
  std::uint64_t typeset() const {  // a bit per Kind
    assert(kind == Kind::typeset);
    return a.u;
  }
  std::uint32_t symbol() const {
    assert(kind >= Kind::word && kind <= Kind::refinement);
    return a.sym;
  }
  Context* binding() const {  // of a word; nullptr: unbound (looked up globally by name)
    assert(kind >= Kind::word && kind <= Kind::refinement);
    return b.ctx;
  }
  Series* series() const {
    assert(kind >= Kind::string && kind <= Kind::lit_path);
    return b.ser;
  }
  Context* context() const {
    assert(kind == Kind::object);
    return b.ctx;
  }
  MapObj* map() const {
    assert(kind == Kind::map);
    return b.map;
  }
  Function* function() const {
    assert(kind >= Kind::native && kind <= Kind::function);
    return b.fn;
  }
  ErrorObj* error() const {
    assert(kind == Kind::error);
    return b.err;
  }
};

static_assert(sizeof(Value) == 24);

// Every heap object starts with its type tag, the collector's mark and its size in bytes (set by
// the runtime when it takes the object over). Copying an object copies none of these.
enum class ObjType : std::uint8_t { series, context, map, function, error };

struct Obj {
  explicit Obj(ObjType t) : type(t) {}
  Obj(const Obj& other) : type(other.type) {}
  Obj& operator=(const Obj&) { return *this; }
  virtual ~Obj() = default;
  ObjType type;
  bool marked = false;
  std::uint32_t size = 0;
};

// One underlying sequence shared by every series value that views it.
struct Series : Obj {
  Series() : Obj(ObjType::series) {}
  std::vector<Value> cells;  // items of lists, groups, hash lists, paths, vectors, images
  std::u32string chars;      // characters of the string kinds
  std::string bytes;         // byte strings
  int width = 0;             // image size (pixels are tuples in cells)
  int height = 0;
};

// Named fields: symbols (compared without letter case) mapped to value slots. Small contexts
// (most objects and function frames) find a name by a linear search over the canonical symbols;
// a context that grows past `indexed_from` fields also keeps a hash index.
struct Context : Obj {
  Context() : Obj(ObjType::context) {}
  std::vector<std::uint32_t> names;  // symbol as first written
  std::vector<std::uint32_t> keys;   // canonical symbol of each name
  std::vector<Value> values;
  std::unordered_map<std::uint32_t, std::int32_t> slots;  // canonical symbol → slot (large only)
  Context* parent = nullptr;                              // not used for lookup; for display
  static constexpr std::size_t indexed_from = 16;

  int find(std::uint32_t canon) const {
    if (slots.empty()) {
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == canon) return static_cast<int>(k);
      return -1;
    }
    auto it = slots.find(canon);
    return it == slots.end() ? -1 : it->second;
  }
  // Appends a field (holding no value) and returns its slot; the caller checked it is absent.
  int add(std::uint32_t sym, std::uint32_t canon, const Value& initial);
};

// Key/value pairs kept in insertion order; keys compare as `=` does (letter case ignored).
struct MapObj : Obj {
  MapObj() : Obj(ObjType::map) {}
  std::vector<Value> items;  // key, value, key, value, ...
};

enum class ArgMode : std::uint8_t {
  evaluated,  // x: the argument is the value of the next expression
  literal,    // 'x: the next term as written (a group or value-of term is still evaluated)
  get,        // :x: the next term as written, never evaluated
};

struct Param {
  std::uint32_t sym = 0;
  ArgMode mode = ArgMode::evaluated;
  std::uint64_t types = 0;  // accepted kinds (bit per Kind); 0: any value but no value
  std::string help;
};

struct Option {
  std::uint32_t sym = 0;
  std::vector<Param> args;
  std::string help;
};

using NativeFn = Value (*)(Runtime& rt, Value* args);

// Natives, actions, infix operators and script functions. The call frame of every function is
// laid out the same way: mandatory arguments, then per option its flag (true or none) followed by
// its arguments, then the locals.
struct Function : Obj {
  Function() : Obj(ObjType::function) {}
  Kind kind = Kind::function;
  std::uint32_t name = 0;  // name at definition (for "*** Where:"), 0 when anonymous
  std::string help;
  std::vector<Param> args;
  std::vector<Option> options;
  std::vector<std::uint32_t> locals;
  std::vector<int> option_slot;  // frame slot of each option's flag
  int frame_size = 0;
  Series* spec = nullptr;  // the spec list (script functions)
  Series* body = nullptr;  // script functions: the body, bound to ctx
  Context* ctx = nullptr;  // script functions: one slot per frame entry
  NativeFn native = nullptr;
  Function* inner = nullptr;  // infix operators: the two-argument function they apply
  int depth = 0;              // active calls (a script function saves its slots when re-entered)
};

// An error value: category word, identifier word, up to three message arguments, where.
struct ErrorObj : Obj {
  ErrorObj() : Obj(ObjType::error) {}
  std::uint32_t type = 0;  // script, math, user, syntax, throw, internal
  std::uint32_t id = 0;
  std::vector<Value> args;  // arg1, arg2, arg3
  std::string message;      // the finished message when the catalog has no template for id
  std::uint32_t where = 0;  // function name, 0 for "???"
  std::string stack;        // optional "*** Stack: " text
};

// Scalar constructors.
Value unset_value();
Value none_value();
Value logic_value(bool b);
Value integer_value(std::int64_t i);
Value float_value(double d);
Value percent_value(double fraction);
Value money_value(const Money& m);
Value char_value(char32_t c);
Value pair_value(std::int32_t x, std::int32_t y);
// A date: day 1-31 and month 1-12 of a year, or of no year ("1-Feb" is the 1st of February).
Value date_value(int day, int month, bool has_year, std::int32_t year = 0);
inline int date_day(const Value& v) {
  return v.extra & 31;
}
inline int date_month(const Value& v) {
  return (v.extra >> 5) & 15;
}
inline bool date_has_year(const Value& v) {
  return (v.extra >> 9) & 1;
}
inline std::int32_t date_year(const Value& v) {
  assert(v.kind == Kind::date);
  return v.a.xy.x;
}
Value datatype_value(Kind k);
Value typeset_value(std::uint64_t bits);

// Number bridge to the core types.
Money money_of(const Value& v);
bool to_number(const Value& v, Number& out);  // false when v is not a number kind
Value from_number(const Number& n);

inline std::uint64_t kind_bit(Kind k) {
  return std::uint64_t{1} << static_cast<int>(k);
}

// Named type sets.
std::uint64_t number_kinds();
std::uint64_t any_string_kinds();
std::uint64_t series_kinds();
std::uint64_t any_list_kinds();
std::uint64_t any_word_kinds();
std::uint64_t any_path_kinds();
std::uint64_t any_function_kinds();
std::uint64_t any_type_kinds();  // every kind except no value

}  // namespace maskfmt::script

// Natives of kinds and conversion: type?, make and to (with the to-* shortcuts), the kind
// predicates, display and source forms (form, mold) and reading text into values (load,
// read-value).
#include <cmath>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// With /word the kind's name comes back as a word; otherwise the result is a datatype value.
Value n_type_of(Runtime& rt, Args a) {
  if (on(a[1])) return rt.make_word(kind_name_of(a[0].kind));
  return datatype_value(a[0].kind);
}

Value n_form(Runtime& rt, Args a) {
  return rt.make_string(rt.form(a[0]));
}

// The /part limit is clamped to at least 0. When the limit is 0, the output is emptied explicitly
// after molding.
Value n_mold(Runtime& rt, Args a) {
  MoldOptions o;
  o.only = on(a[1]);
  o.flat = on(a[2]);
  if (on(a[3])) o.limit = static_cast<std::size_t>(std::max<std::int64_t>(0, a[4].integer()));
  std::string s = rt.mold(a[0], o);
  if (on(a[3]) && o.limit == 0) s.clear();
  return rt.make_string(s);
}

// Binary input is read directly from its bytes as script text. Everything read is bound to the
// global context. Without /all, a single value is unwrapped with its flags cleared; zero or
// several values stay a list.
Value n_load(Runtime& rt, Args a) {
  std::string text = is_string(a[0].kind) ? string_text(a[0]) : std::string(a[0].series()->bytes);
  Value list = rt.read(text);
  rt.bind_global(list);
  if (on(a[1])) return list;
  if (list.series()->cells.size() == 1) {
    Value v = list.series()->cells[0];
    v.flags = 0;
    return v;
  }
  return list;
}

Value n_read_value(Runtime& rt, Args a) {
  return rt.read_value(string_text(a[0]));
}

// Decimal kinds are truncated toward zero and must fit the 32-bit signed range, even though the
// result is 64-bit. For example, -3.9 gives -3, and 3e9 or NaN raises overflow. Money is converted
// through float first. Strings are read as a value: an integer is taken as it is, a float is
// truncated; anything else raises bad-to-arg.
std::int64_t to_int(Runtime& rt, const Value& v) {
  switch (v.kind) {
    case Kind::integer:
      return v.integer();
    case Kind::float_:
    case Kind::percent:
    case Kind::time: {
      double d = std::trunc(v.real());
      if (!(d >= -2147483648.0 && d <= 2147483647.0)) rt.raise("overflow");
      return static_cast<std::int64_t>(d);
    }
    case Kind::money: {
      double d = std::trunc(to_float(Number(money_of(v))));
      if (!(d >= -2147483648.0 && d <= 2147483647.0)) rt.raise("overflow");
      return static_cast<std::int64_t>(d);
    }
    case Kind::char_:
      return v.character();
    case Kind::logic:
      return v.logic() ? 1 : 0;
    default:
      break;
  }
  if (is_string(v.kind)) {
    Value r = rt.read_value(string_text(v));
    if (r.kind == Kind::integer) return r.integer();
    if (r.kind == Kind::float_) return to_int(rt, r);
  }
  rt.raise("bad-to-arg", {datatype_value(Kind::integer), v});
}

// Declared ahead of its definition because words_kind comes first and convert calls itself for
// strings read as numbers.
Value convert(Runtime& rt, Kind kind, const Value& v, bool make);

// Words are retyped with their flags cleared, keeping their symbol and binding. Strings and
// characters are converted through form. For set-word! a trailing colon is dropped, so "a:" gives
// a:. An empty name raises bad-to-arg. Datatypes use their kind name, and logic and none use their
// display form.
Value words_kind(Runtime& rt, Kind kind, const Value& v) {
  if (is_word(v.kind)) {
    Value w = v;
    w.kind = kind;
    w.flags = 0;
    return w;
  }
  if (is_string(v.kind) || v.kind == Kind::char_) {
    std::string name = rt.form(v);
    if (kind == Kind::set_word && !name.empty() && name.back() == ':') name.pop_back();
    if (name.empty()) rt.raise("bad-to-arg", {datatype_value(kind), v});
    return rt.make_word(name, kind);
  }
  if (v.kind == Kind::datatype) return rt.make_word(kind_name_of(v.datatype()), kind);
  if (v.kind == Kind::logic || v.kind == Kind::none) return rt.make_word(rt.form(v), kind);
  rt.raise("bad-to-arg", {datatype_value(kind), v});
}

Value convert(Runtime& rt, Kind kind, const Value& v, bool make) {
  // A value already of the target kind is returned as it is, except for series, maps and objects,
  // which always go through conversion and so come back as a new value.
  if (v.kind == kind && !is_series(kind) && kind != Kind::map && kind != Kind::object) return v;
  switch (kind) {
    case Kind::integer:
      return integer_value(to_int(rt, v));
    case Kind::float_:
    case Kind::percent: {
      double d;
      // A string must read as a number other than money; the value read is then converted
      // recursively. Percent from another number keeps the number unscaled in percent_value.
      if (v.kind == Kind::integer)
        d = static_cast<double>(v.integer());
      else if (v.kind == Kind::float_ || v.kind == Kind::percent || v.kind == Kind::time)
        d = v.real();
      else if (v.kind == Kind::money)
        d = to_float(Number(money_of(v)));
      else if (v.kind == Kind::char_)
        d = v.character();
      else if (is_string(v.kind)) {
        Value r = rt.read_value(string_text(v));
        if (!is_number(r.kind) || r.kind == Kind::money)
          rt.raise("bad-to-arg", {datatype_value(kind), v});
        return convert(rt, kind, r, make);
      } else
        rt.raise("bad-to-arg", {datatype_value(kind), v});
      if (kind == Kind::percent && v.kind == Kind::percent) return v;
      return kind == Kind::float_ ? float_value(v.kind == Kind::percent ? v.real() : d)
                                  : percent_value(d);
    }
    // Parse or range failures from the money code arrive as maskfmt::Error and are raised again as
    // the script error built by from_core_error. Kinds with no branch here raise bad-to-arg.
    case Kind::money: {
      try {
        if (v.kind == Kind::integer)
          return money_value(to_money(static_cast<std::int32_t>(v.integer())));
        if (v.kind == Kind::float_ || v.kind == Kind::percent)
          return money_value(to_money(v.real()));
        if (is_string(v.kind)) return money_value(Money::parse(string_text(v)));
      } catch (const maskfmt::Error& e) {
        rt.raise_value(rt.from_core_error(e));
      }
      rt.raise("bad-to-arg", {datatype_value(kind), v});
    }
    // An integer is tested against zero, so to logic! 0 gives false; every other value follows
    // truthiness.
    case Kind::logic:
      if (v.kind == Kind::integer) return logic_value(v.integer() != 0);
      return logic_value(v.truthy());
    // An integer must be a Unicode scalar value, otherwise out-of-range is raised. A string gives
    // its character at the position; an empty string raises bad-to-arg.
    case Kind::char_:
      if (v.kind == Kind::integer) {
        if (!is_unicode_scalar(v.integer())) rt.raise("out-of-range", {v});
        return char_value(static_cast<char32_t>(v.integer()));
      }
      if (is_string(v.kind) && series_length(v) > 0)
        return char_value(v.series()->chars[static_cast<std::size_t>(v.index)]);
      rt.raise("bad-to-arg", {datatype_value(kind), v});
    // An integer fills both coordinates. A two-item list converts each item with to_int. A string
    // must read as a pair.
    case Kind::pair:
      if (v.kind == Kind::integer)
        return pair_value(static_cast<std::int32_t>(v.integer()),
                          static_cast<std::int32_t>(v.integer()));
      if (v.kind == Kind::list && series_length(v) == 2) {
        Value x = v.series()->cells[static_cast<std::size_t>(v.index)];
        Value y = v.series()->cells[static_cast<std::size_t>(v.index) + 1];
        return pair_value(static_cast<std::int32_t>(to_int(rt, x)),
                          static_cast<std::int32_t>(to_int(rt, y)));
      }
      if (is_string(v.kind)) {
        Value r = rt.read_value(string_text(v));
        if (r.kind == Kind::pair) return r;
      }
      rt.raise("bad-to-arg", {datatype_value(kind), v});
    case Kind::word:
    case Kind::set_word:
    case Kind::get_word:
    case Kind::lit_word:
    case Kind::refinement:
      return words_kind(rt, kind, v);
    // Only a word whose name matches a kind name converts; everything else raises bad-to-arg.
    case Kind::datatype:
      if (is_word(v.kind)) {
        Kind k;
        if (kind_from_name(rt.name_of(v.symbol()), k)) return datatype_value(k);
      }
      rt.raise("bad-to-arg", {datatype_value(kind), v});
    // The list is reduced first, so words naming datatypes or typesets resolve before their bits
    // are combined with or.
    case Kind::typeset:
      if (v.kind == Kind::list) {
        std::uint64_t bits = 0;
        for (Value x : rt.reduce(v)) {
          if (x.kind == Kind::datatype)
            bits |= kind_bit(x.datatype());
          else if (x.kind == Kind::typeset)
            bits |= x.typeset();
          else
            rt.raise("invalid-arg", {x});
        }
        return typeset_value(bits);
      }
      rt.raise("bad-make-arg", {datatype_value(kind), v});
    // make with an integer gives an empty string of the kind. Binary bytes from the position
    // become the text. Lists join the display forms of their items; any other value uses its text
    // or its form.
    case Kind::string:
    case Kind::file:
    case Kind::tag:
    case Kind::url:
    case Kind::email: {
      if (make && v.kind == Kind::integer) return rt.make_string("", kind);
      if (v.kind == Kind::binary)
        return rt.make_string(v.series()->bytes.substr(static_cast<std::size_t>(v.index)), kind);
      if (v.kind == Kind::list || v.kind == Kind::group) {
        // The display forms of the items, joined without separators: [1 "a"] → "1a".
        std::string joined;
        for (std::size_t k = static_cast<std::size_t>(v.index); k < v.series()->cells.size(); ++k)
          joined += rt.form(v.series()->cells[k]);
        return rt.make_string(joined, kind);
      }
      Value s = rt.make_string(is_string(v.kind) ? string_text(v) : rt.form(v), kind);
      return s;
    }
    // A string gives its UTF-8 bytes. make with an integer gives empty bytes. to with an integer
    // gives its low 32 bits as 4 bytes, high byte first: 258 gives 00 00 01 02.
    case Kind::binary: {
      Series* s = rt.new_series();
      if (is_string(v.kind))
        s->bytes = string_text(v);
      else if (v.kind == Kind::binary)
        s->bytes = v.series()->bytes.substr(static_cast<std::size_t>(v.index));
      else if (make && v.kind == Kind::integer) {
      } else if (v.kind == Kind::integer) {
        for (int k = 3; k >= 0; --k) s->bytes += static_cast<char>((v.integer() >> (8 * k)) & 0xFF);
      } else
        rt.raise("bad-to-arg", {datatype_value(kind), v});
      return rt.make_series(Kind::binary, s);
    }
    // make with an integer gives an empty list. Cell series are copied with rt.copy(v, false) and
    // retyped. A map gives its flat key/value items, and an object gives set-word/value pairs.
    // Strings are read as script text under both make and to. Any other value is wrapped as a
    // one-item list.
    case Kind::list:
    case Kind::group:
    case Kind::hash:
    case Kind::path:
    case Kind::set_path:
    case Kind::get_path:
    case Kind::lit_path: {
      if (make && v.kind == Kind::integer) return rt.make_list(kind);
      if (has_cells(v.kind)) {
        Value c = rt.copy(v, false);
        c.kind = kind;
        return c;
      }
      if (v.kind == Kind::map) return rt.make_list(kind, v.map()->items);
      if (v.kind == Kind::object) {
        std::vector<Value> items;
        Context* c = v.context();
        for (std::size_t k = 0; k < c->names.size(); ++k) {
          items.push_back(rt.make_word(c->names[k], Kind::set_word));
          items.push_back(c->values[k]);
        }
        return rt.make_list(kind, items);
      }
      if (is_string(v.kind) && !make) {
        Value r = rt.read(string_text(v));
        r.kind = kind;
        return r;
      }
      if (is_string(v.kind) && make) {
        Value r = rt.read(string_text(v));
        r.kind = kind;
        return r;
      }
      return rt.make_list(kind, {v});
    }
    // An integer n gives n zeros, none when n is negative. Cell series are copied, flags are
    // cleared, and every item must be a number or bad-make-arg is raised.
    case Kind::vector: {
      Value list = v;
      if (v.kind == Kind::integer) {
        std::vector<Value> zeros(static_cast<std::size_t>(std::max<std::int64_t>(0, v.integer())),
                                 integer_value(0));
        return rt.make_list(Kind::vector, zeros);
      }
      if (!has_cells(v.kind)) rt.raise("bad-make-arg", {datatype_value(kind), v});
      Value c = rt.copy(list, false);
      for (Value& x : c.series()->cells) {
        x.flags = 0;
        if (!is_number(x.kind)) rt.raise("bad-make-arg", {datatype_value(kind), v});
      }
      c.kind = Kind::vector;
      return c;
    }
    // The size is a pair, or a list that starts with one. Negative sides, or an area over 2^24
    // pixels, raise bad-make-arg; the area is computed in 64 bits so the product cannot overflow
    // before the check. Every pixel starts as the 4-byte tuple 255.255.255.0.
    case Kind::image: {
      Value size = v;
      if (v.kind == Kind::list && series_length(v) >= 1)
        size = v.series()->cells[static_cast<std::size_t>(v.index)];
      if (size.kind != Kind::pair || size.pair().x < 0 || size.pair().y < 0 ||
          static_cast<std::int64_t>(size.pair().x) * size.pair().y > (1 << 24))
        rt.raise("bad-make-arg", {datatype_value(kind), v});
      Series* s = rt.new_series();
      s->width = size.pair().x;
      s->height = size.pair().y;
      Value white;
      white.kind = Kind::tuple;
      white.extra = 4;
      white.a.bytes[0] = white.a.bytes[1] = white.a.bytes[2] = 255;
      white.a.bytes[3] = 0;
      s->cells.assign(static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height),
                      white);
      return rt.make_series(Kind::image, s);
    }
    // From a map, its items are copied. From a block, the item count from the position must be
    // even. Keys are normalized as in put, and a repeated key overwrites the earlier value in
    // place: [a 1 a: 2] gives the single key a with 2. make map! with an integer gives an empty
    // map.
    case Kind::map: {
      MapObj* m = rt.new_map();
      if (v.kind == Kind::map) {
        m->items = v.map()->items;
      } else if (is_block(v.kind)) {
        Series* s = v.series();
        std::size_t n = series_length(v);
        if (n % 2) rt.raise("bad-make-arg", {datatype_value(kind), v});
        for (std::size_t k = static_cast<std::size_t>(v.index); k + 1 < s->cells.size(); k += 2) {
          Value key = s->cells[k];
          if (key.kind == Kind::set_word) key.kind = Kind::word;
          key.flags = 0;
          Value val = s->cells[k + 1];
          val.flags = 0;
          bool replaced = false;
          for (std::size_t j = 0; j < m->items.size(); j += 2)
            if (rt.equal(m->items[j], key, false)) {
              m->items[j + 1] = val;
              replaced = true;
            }
          if (!replaced) {
            m->items.push_back(key);
            m->items.push_back(val);
          }
        }
      } else if (!(make && v.kind == Kind::integer)) {
        rt.raise("bad-make-arg", {datatype_value(kind), v});
      }
      Value mv;
      mv.kind = Kind::map;
      mv.b.map = m;
      return mv;
    }
    case Kind::object:
      return make_object(rt, nullptr, v);
    case Kind::error:
      return error_from_spec(rt, v);
    case Kind::op:
      return rt.make_op(v);
    case Kind::function:
      if (v.kind == Kind::list && series_length(v) == 2)
        return rt.make_function(Kind::function,
                                v.series()->cells[static_cast<std::size_t>(v.index)],
                                v.series()->cells[static_cast<std::size_t>(v.index) + 1]);
      rt.raise("bad-make-arg", {datatype_value(kind), v});
    case Kind::none:
      return none_value();
    case Kind::unset:
      return unset_value();
    // An integer or float is taken as seconds and must pass is_time_seconds, or out-of-range is
    // raised.
    case Kind::time:
      if (v.kind == Kind::integer || v.kind == Kind::float_) {
        Value t;
        t.kind = Kind::time;
        t.a.d = v.kind == Kind::integer ? static_cast<double>(v.integer()) : v.real();
        if (!is_time_seconds(t.real())) rt.raise("out-of-range", {v});
        return t;
      }
      rt.raise("bad-to-arg", {datatype_value(kind), v});
    // The error id depends on the caller: bad-make-arg for make, bad-to-arg for to.
    default:
      rt.raise(make ? "bad-make-arg" : "bad-to-arg", {datatype_value(kind), v});
  }
}

// A datatype converts in make mode. An object prototype becomes the parent of a new object. A map
// prototype with a block copies the prototype and appends the block's normalized pairs. For any
// other prototype, its kind is the target.
Value n_make(Runtime& rt, Args a) {
  const Value& type = a[0];
  if (type.kind == Kind::datatype) return convert(rt, type.datatype(), a[1], true);
  if (type.kind == Kind::object) return make_object(rt, type.context(), a[1]);
  if (type.kind == Kind::map && is_block(a[1].kind)) {
    Value m = rt.copy(type, false);
    Value extra = convert(rt, Kind::map, a[1], true);
    for (std::size_t k = 0; k < extra.map()->items.size(); k += 2) {
      m.map()->items.push_back(extra.map()->items[k]);
      m.map()->items.push_back(extra.map()->items[k + 1]);
    }
    return m;
  }
  return convert(rt, type.kind, a[1], true);
}

// The target is the datatype itself, or the kind of any other value given as a prototype.
Value n_to(Runtime& rt, Args a) {
  Kind kind = a[0].kind == Kind::datatype ? a[0].datatype() : a[0].kind;
  return convert(rt, kind, a[1], false);
}

Value n_error_q(Runtime&, Args a) {
  return logic_value(a[0].kind == Kind::error);
}

// These helpers are script functions built on to, form, mold and reduce, evaluated at
// registration.
const char* shortcuts = R"(
to-integer: func [value] [to integer! :value]
to-float: func [value] [to float! :value]
to-string: func [value] [to string! :value]
to-word: func [value] [to word! :value]
to-list: func [value] [to list! :value]
to-char: func [value] [to char! :value]
reform: func [value] [form reduce :value]
remold: func [value] [mold reduce :value]
)";

const NativeDef convert_natives[] = {
    {"type?", "[\"The kind of a value\" value [any-type!] /word \"As a word\"]", n_type_of},
    {"form", "[\"Display form of a value\" value [any-type!]]", n_form},
    {"mold",
     "[\"Source form of a value\" value [any-type!] /only \"Without outer brackets\" /flat \"On "
     "one line\" /part \"Cut to a length\" limit [integer!]]",
     n_mold},
    {"load",
     "[\"Reads script text into values bound to the global context\" source [any-string! binary!] "
     "/all \"Always a list\"]",
     n_load},
    {"read-value", "[\"Reads text: the single value, or the list of values\" text [any-string!]]",
     n_read_value},
    {"make", "[\"A new value of a kind, or from a prototype\" type [any-type!] spec [any-type!]]",
     n_make},
    {"to", "[\"Converts a value to a kind\" type [any-type!] value [any-type!]]", n_to},
    {"error?", "[\"True for an error value\" value [any-type!]]", n_error_q},
};

}  // namespace

// The natives are defined first, because the generated script calls type?, find, not and func.
void register_convert_natives(Runtime& rt) {
  rt.define_natives(convert_natives, std::size(convert_natives));
  // Kind predicates: integer? list? ... and number? series? any-string? ...
  std::string script;
  // Each kind name ends in '!', which pop_back removes, so "integer!" gives the predicate
  // integer?, which compares integer! with type? of its argument.
  for (int k = 0; k < kind_count; ++k) {
    std::string name(kind_name_of(static_cast<Kind>(k)));
    name.pop_back();
    script.append(name).append("?: func [\"True for a value of kind ").append(name);
    script.append("!\" value [any-type!]] [").append(name).append("! = type? :value]\n");
  }
  // Typeset predicates look up the value's kind in the typeset with find; not not turns the result
  // into a logic.
  for (const char* ts : {"number", "any-string", "series", "any-list", "any-block", "any-word",
                         "any-path", "any-function", "any-object", "scalar"}) {
    std::string name(ts);
    script.append(name).append("?: func [value [any-type!]] [not not find ");
    script.append(name).append("! type? :value]\n");
  }
  // The predicate script runs before the shortcut script.
  rt.do_text(script);
  rt.do_text(shortcuts);
}

}  // namespace maskfmt::script

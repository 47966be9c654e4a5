// Natives a user of the language expects beyond what the test lists need: set operations on
// lists and strings, replace, math functions, and a few shortcuts defined in script.
#include <cmath>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

using A = Value*;

bool on(const Value& v) {
  return v.truthy();
}

// Items of a list or characters of a string from the position, as values.
std::vector<Value> items_of(Runtime& rt, const Value& s) {
  std::vector<Value> out;
  for (std::size_t k = static_cast<std::size_t>(s.index); k < buffer_size(s); ++k) {
    Value v = series_item(rt, s, k);
    v.flags = 0;
    out.push_back(v);
  }
  return out;
}

Value series_from(Runtime& rt, const Value& like, const std::vector<Value>& items) {
  if (is_string(like.kind)) {
    std::u32string chars;
    for (const Value& v : items) chars += v.a.ch;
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

Value n_unique(Runtime& rt, A a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[1]));
  add_new(items_of(rt, a[0]), seen, out);
  return series_from(rt, a[0], out);
}

Value n_union(Runtime& rt, A a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  for (const Value& s : {a[0], a[1]}) add_new(items_of(rt, s), seen, out);
  return series_from(rt, a[0], out);
}

Value n_intersect(Runtime& rt, A a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  ValueSet other = set_of(rt, items_of(rt, a[1]), on(a[2]));
  add_new(items_of(rt, a[0]), seen, out, &other);
  return series_from(rt, a[0], out);
}

Value n_difference(Runtime& rt, A a) {
  std::vector<Value> out, x = items_of(rt, a[0]), y = items_of(rt, a[1]);
  ValueSet seen(rt, on(a[2]));
  ValueSet in_x = set_of(rt, x, on(a[2])), in_y = set_of(rt, y, on(a[2]));
  add_new(x, seen, out, nullptr, &in_y);
  add_new(y, seen, out, nullptr, &in_x);
  return series_from(rt, a[0], out);
}

Value n_exclude(Runtime& rt, A a) {
  std::vector<Value> out;
  ValueSet seen(rt, on(a[2]));
  ValueSet in_y = set_of(rt, items_of(rt, a[1]), on(a[2]));
  add_new(items_of(rt, a[0]), seen, out, nullptr, &in_y);
  return series_from(rt, a[0], out);
}

// replace series search replacement /all: in place, returns the series.
Value n_replace(Runtime& rt, A a) {
  const Value& s = a[0];
  bool all = on(a[3]);
  if (is_string(s.kind)) {
    std::u32string& c = s.b.ser->chars;
    std::u32string from = utf8_decode(is_string(a[1].kind) ? string_text(a[1]) : rt.form(a[1]));
    std::u32string to = utf8_decode(is_string(a[2].kind) ? string_text(a[2]) : rt.form(a[2]));
    if (from.empty()) return s;
    // One pass that copies the text with the matches replaced: the tail moves once, not once
    // per match.
    const std::size_t start = std::min(c.size(), static_cast<std::size_t>(s.index));
    std::u32string out(c, 0, start);
    std::size_t k = start;
    for (std::size_t m; (m = find_text(c, from, k)) != std::u32string::npos;) {
      out.append(c, k, m - k);
      out += to;
      k = m + from.size();
      if (!all) break;
    }
    if (k == start && out.size() == start) return s;
    out.append(c, k, std::u32string::npos);
    c = std::move(out);
    return s;
  }
  if (!has_cells(s.kind)) rt.raise("invalid-arg", {s});
  std::vector<Value>& c = s.b.ser->cells;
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

double real_of(const Value& v) {
  Number n;
  return to_number(v, n) ? to_float(n) : 0.0;
}

Value math_result(Runtime& rt, double r) {
  if (std::isnan(r)) rt.raise("invalid-arg", {float_value(r)});
  return float_value(r);
}

Value n_square_root(Runtime& rt, A a) {
  double x = real_of(a[0]);
  if (x < 0) rt.raise("positive");
  return math_result(rt, std::sqrt(x));
}
Value n_exp(Runtime& rt, A a) {
  return math_result(rt, std::exp(real_of(a[0])));
}
Value n_log_10(Runtime& rt, A a) {
  double x = real_of(a[0]);
  if (x <= 0) rt.raise("positive");
  return math_result(rt, std::log10(x));
}
Value n_log_e(Runtime& rt, A a) {
  double x = real_of(a[0]);
  if (x <= 0) rt.raise("positive");
  return math_result(rt, std::log(x));
}

// foreach word(s) series body: the body runs with the names set to the next items (none past the
// tail); the names live in a fresh context, so outer names are untouched.
Value n_foreach(Runtime& rt, A a) {
  std::vector<std::uint32_t> names;
  if (is_word(a[0].kind)) {
    names.push_back(a[0].a.sym);
  } else {
    for (std::size_t k = static_cast<std::size_t>(a[0].index); k < a[0].b.ser->cells.size(); ++k) {
      const Value& w = a[0].b.ser->cells[k];
      if (!is_word(w.kind)) rt.raise("invalid-arg", {w});
      names.push_back(w.a.sym);
    }
  }
  if (names.empty()) rt.raise("invalid-arg", {a[0]});
  Value body = rt.copy(a[2], true);
  Context* c = rt.bind_fresh(body, names);
  // The items stay alive even when the body changes the series they come from.
  HeldValues held(rt);
  std::vector<Value>& items = held.items;
  if (a[1].kind == Kind::map) {
    items = a[1].b.map->items;
  } else {
    items = items_of(rt, a[1]);
  }
  Value result;
  for (std::size_t k = 0; k < items.size(); k += names.size()) {
    for (std::size_t n = 0; n < names.size(); ++n)
      c->values[n] = k + n < items.size() ? items[k + n] : none_value();
    try {
      result = rt.do_list(body);
    } catch (const BreakSignal& b) {
      return b.value;
    } catch (const ContinueSignal&) {
      result = unset_value();
    }
  }
  return result;
}

const NativeDef extra_natives[] = {
    {"foreach",
     "[\"Evaluates the body for each item (or group of items) of a series\" 'word [word! list!] "
     "series [series! map!] body [list!]]",
     n_foreach},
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
    {"square-root", "[\"Square root\" value [number!]]", n_square_root},
    {"exp", "[\"e raised to the value\" value [number!]]", n_exp},
    {"log-10", "[\"Logarithm base 10\" value [number!]]", n_log_10},
    {"log-e", "[\"Natural logarithm\" value [number!]]", n_log_e},
};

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

}  // namespace

void register_extra_natives(Runtime& rt) {
  rt.define_natives(extra_natives, std::size(extra_natives));
  rt.do_text(shortcuts);
}

}  // namespace maskfmt::script

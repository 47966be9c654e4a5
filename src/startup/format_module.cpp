#include "startup/format_module.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eval/text.h"
#include "format/mask.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "values/digits.h"

namespace maskfmt::app {

namespace {

using script::Kind;
using script::Runtime;
using script::Value;

// ---- conversions between script values and core types

bool option_on(const Value& flag) {
  return flag.kind != Kind::unset && flag.truthy();
}

// The UTF-8 text of a string value from its position.
std::string text_of(const Value& v) {
  const std::u32string& chars = v.b.ser->chars;
  const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(v.index), chars.size());
  return script::utf8_encode(std::u32string_view(chars).substr(from));
}

// The number of a value that the native's spec already restricted to number kinds.
Number number_of(const Value& v) {
  Number n;
  script::to_number(v, n);
  return n;
}

// A locale argument: a word's name, or empty (the current locale) for none.
std::string locale_of(Runtime& rt, const Value& v) {
  if (script::is_word(v.kind)) return rt.name_of(v.a.sym);
  return {};
}

Value record_list(Runtime& rt, const SplitRecord& r) {
  return rt.make_list(Kind::list,
                      {rt.make_string(r.sign), rt.make_string(r.whole), rt.make_string(r.frac),
                       rt.make_string(r.exp_sign), rt.make_string(r.exp)});
}

// Runs a call into the engine, turning its errors into script errors of the same category and
// message.
template <class F>
Value engine_call(Runtime& rt, F&& f) {
  try {
    return f();
  } catch (const Error& e) {
    rt.raise_value(rt.from_core_error(e));
  }
}

// ---- natives

// format value format /in locale
Value n_format(Runtime& rt, Value* a) {
  return engine_call(rt, [&] {
    const Number n = number_of(a[0]);
    const std::string locale = option_on(a[2]) ? locale_of(rt, a[3]) : std::string();
    if (script::is_string(a[1].kind))
      return rt.make_string(format_number_with_mask(n, text_of(a[1]), locale));
    // A name is the current locale's named format, also when /in gives another locale.
    return rt.make_string(format_number_with_mask(n, named_format(rt.name_of(a[1].a.sym)), locale));
  });
}

// formatting/format-number-with-mask num mask /in locale
Value n_format_number_with_mask(Runtime& rt, Value* a) {
  return engine_call(rt, [&] {
    const std::string locale = option_on(a[2]) ? locale_of(rt, a[3]) : std::string();
    return rt.make_string(format_number_with_mask(number_of(a[0]), text_of(a[1]), locale));
  });
}

double float_of(const Value& v) {
  return to_float(number_of(v));
}

// formatting/split-float* number exp figures result: refills the caller's five strings.
Value n_split_float_into(Runtime& rt, Value* a) {
  const Value& result = a[3];
  const std::vector<Value>& cells = result.b.ser->cells;
  const std::size_t from = static_cast<std::size_t>(result.index);
  bool five_strings = from <= cells.size() && cells.size() - from == 5;
  for (std::size_t k = from; five_strings && k < cells.size(); ++k)
    five_strings = cells[k].kind == Kind::string;
  if (!five_strings) {
    rt.raise_value(rt.from_core_error(
        Error(Category::script, "split-float* needs a list of exactly five strings")));
  }
  SplitRecord r;
  engine_call(rt, [&] {
    split_float_into(float_of(a[0]), static_cast<int>(a[1].a.i), static_cast<int>(a[2].a.i), r);
    return script::unset_value();
  });
  const std::array<const std::string*, 5> parts{&r.sign, &r.whole, &r.frac, &r.exp_sign, &r.exp};
  for (std::size_t k = 0; k < 5; ++k) {
    const Value& s = cells[from + k];
    std::u32string& chars = s.b.ser->chars;
    chars.erase(std::min<std::size_t>(static_cast<std::size_t>(s.index), chars.size()));
    // The record holds ASCII digits and signs only.
    for (char c : *parts[k]) chars.push_back(static_cast<char32_t>(c));
  }
  return result;
}

// split-float number exp figures: a fresh list of five fresh strings.
Value n_split_float(Runtime& rt, Value* a) {
  return engine_call(rt, [&] {
    return record_list(
        rt, split_float(float_of(a[0]), static_cast<int>(a[1].a.i), static_cast<int>(a[2].a.i)));
  });
}

// formatting/split-money x base. Each call returns a list of its own: nothing that a caller
// keeps is refilled behind its back.
Value n_split_money(Runtime& rt, Value* a) {
  return engine_call(rt, [&] {
    SplitRecord r;
    split_money(script::money_of(a[0]), static_cast<int>(a[1].a.i), r);
    return record_list(rt, r);
  });
}

// exponent-of x: floor(log10(|x|)), none for a zero, an infinity or NaN. Money amounts are
// read from their exact digits, so that $0.001 gives -3 whatever its nearest float.
Value n_exponent_of(Runtime&, Value* a) {
  const Number n = number_of(a[0]);
  if (n.is_money()) {
    const MoneyDigits d = money_digits(n.money());
    const std::string_view all = d.all();
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string_view::npos) return script::none_value();
    return script::integer_value(d.whole_length - 1 - static_cast<int>(first));
  }
  const std::optional<int> e = exponent_of(to_float(n));
  return e ? script::integer_value(*e) : script::none_value();
}

// load-locale name
Value n_load_locale(Runtime& rt, Value* a) {
  return engine_call(rt, [&] {
    // The script's load-locale takes the keys of the locale list only.
    load_builtin_locale(rt.name_of(a[0].a.sym));
    return script::unset_value();
  });
}

// A native function value that is not defined as a global name.
Value make_native(Runtime& rt, std::string_view name, std::string_view spec, script::NativeFn fn) {
  Value spec_list = rt.read(spec);
  if (spec_list.b.ser->cells.size() == 1 && spec_list.b.ser->cells[0].kind == Kind::list)
    spec_list = spec_list.b.ser->cells[0];
  Value v = rt.make_function(Kind::native, spec_list, script::none_value());
  v.b.fn->native = fn;
  v.b.fn->name = rt.intern(name);
  return v;
}

// The characters of a class as a string, taken from the engine's own tests: the ASCII range
// for the figure classes, the Basic Multilingual Plane for indentation (every indentation
// character lies there).
template <class Test>
std::string class_text(char32_t last, Test in_class) {
  std::string out;
  for (char32_t c = 0; c <= last; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
    if (in_class(c)) script::utf8_append(out, c);
  }
  return out;
}

std::string ascii_class(bool (*test)(char)) {
  return class_text(0x7F, [test](char32_t c) { return test(static_cast<char>(c)); });
}

void set_field(Runtime& rt, script::Context* c, std::string_view name, const Value& v) {
  const int slot = rt.add_field(c, rt.intern(name));
  c->values[static_cast<std::size_t>(slot)] = v;
}

// The natives of the context `formatting`.
constexpr script::NativeDef formatting_natives[] = {
    {"format-number-with-mask",
     R"spec(["Format a number through a mask"
         num [number!] mask [string!]
         /in "In a given locale instead of the current one" locale [word! lit-word! none!]])spec",
     n_format_number_with_mask},
    {"split-float*",
     R"spec(["Split a number into sign, whole, fraction, exponent sign and exponent, refilling result"
         number [integer! float! percent!] exp [integer!] "Exponent base"
         figures [integer!] "Significant digits at most (0: no limit)"
         result [list!] "Five strings, emptied and refilled in place"])spec",
     n_split_float_into},
    {"split-money",
     R"spec(["Split-float analog for money values" x [money!] base [integer!] "Exponent base"])spec",
     n_split_money},
};

// The engine's global natives.
constexpr script::NativeDef global_natives[] = {
    {"split-float",
     R"spec(["Format a number into separate parts"
         number [integer! float! percent!] exp [integer!] "Exponent base"
         figures [integer!] "Significant digits at most (0: no limit)"])spec",
     n_split_float},
    {"exponent-of",
     R"spec(["Returns the exponent E of number X = M * (10 ** E), 1 <= M < 10" x [number!]])spec",
     n_exponent_of},
    {"load-locale",
     R"spec(["Make a built-in locale the current one" name [word! lit-word!] "Locale key"])spec",
     n_load_locale},
    {"format",
     R"spec(["Format a value"
         value [number!] "Other types TBD"
         format [word! lit-word! string!] "Mask or named format"
         /in locale [word! lit-word!] "Locale to express value in"])spec",
     n_format},
};

}  // namespace

void install_format_engine(Runtime& rt) {
  script::Context* formatting = rt.new_context();
  for (const script::NativeDef& d : formatting_natives)
    set_field(rt, formatting, d.name, make_native(rt, d.name, d.spec, d.fn));
  // The engine's character classes.
  set_field(rt, formatting, "figure", rt.make_string(ascii_class(engine::is_figure)));
  set_field(rt, formatting, "digit", rt.make_string(ascii_class(engine::is_digit)));
  set_field(rt, formatting, "rounding-digit",
            rt.make_string(ascii_class(engine::is_rounding_digit)));
  // Testing the whole Basic Multilingual Plane takes a while: once per process, not per runtime.
  static const std::string indentation = class_text(0xFFFF, [](char32_t c) {
    std::string one;
    script::utf8_append(one, c);
    return engine::indentation_length(one, 0) == static_cast<int>(one.size());
  });
  set_field(rt, formatting, "indentation", rt.make_string(indentation));
  rt.set_global("formatting", rt.object_value(formatting));

  rt.define_natives(global_natives, std::size(global_natives));
}

void install_format_entry(Runtime& rt) {
  rt.set_global("legend", rt.make_string(legend()));
  std::vector<Value> names;
  for (std::string_view name : known()) names.push_back(rt.make_word(name));
  rt.set_global("known", rt.make_list(Kind::list, std::move(names)));
}

Module format_engine_module() {
  return {"formatting engine", install_format_engine, "format", "", true};
}

Module format_entry_module() {
  return {"format", install_format_entry, "", "", true};
}

}  // namespace maskfmt::app

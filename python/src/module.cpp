// maskfmt._maskfmt: the compiled half of the Python package. It converts Python values to
// maskfmt::Number and back, runs whole columns through the column API with the GIL released, and
// turns maskfmt::Error into maskfmt.Error. The pure-Python half (maskfmt/__init__.py) chooses the
// path for lists, NumPy arrays, pandas and Dask objects.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "maskfmt/column.h"
#include "maskfmt/decimal.h"
#include "maskfmt/format.h"
#include "maskfmt/info.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "strings.h"

namespace py = pybind11;

namespace {

using maskfmt::ColumnOptions;
using maskfmt::Number;
using maskfmt::OnError;

// What a column goes through: a compiled mask (a maskfmt._maskfmt.Mask, kept alive by the
// caller's reference), or the name of a named format of the locale (a str), which the column API
// resolves for each value as Locale::format does.
struct MaskOrName {
  const maskfmt::Mask* mask = nullptr;
  std::string name;

  explicit MaskOrName(const py::object& o) {
    if (py::isinstance<py::str>(o)) {
      name = o.cast<std::string>();
    } else {
      mask = &o.cast<const maskfmt::Mask&>();
    }
  }
  // f(const Mask&) or f(std::string_view name).
  template <class F>
  auto visit(F f) const {
    return mask != nullptr ? f(*mask) : f(std::string_view(name));
  }
};

// The Python classes the conversions meet, looked up once (the GIL guards the first use).
struct PyTypes {
  py::object decimal;  // decimal.Decimal
  py::object money;    // maskfmt._types.Money
  py::object error;    // maskfmt._types.Error
};

PyTypes& types() {
  static PyTypes* t = [] {
    auto* made = new PyTypes;  // kept for the life of the interpreter
    made->decimal = py::module_::import("decimal").attr("Decimal");
    py::module_ m = py::module_::import("maskfmt._types");
    made->money = m.attr("Money");
    made->error = m.attr("Error");
    return made;
  }();
  return *t;
}

std::string describe(py::handle v) {
  std::string r = py::repr(v).cast<std::string>();
  if (r.size() > 60) r = r.substr(0, 57) + "...";
  return std::string(py::str(py::type::of(v).attr("__name__")).cast<std::string>()) + " " + r;
}

// The Number of a Python value: int (any size), float, Decimal, maskfmt.Money, and NumPy's
// integer and float scalars. bool and everything else is a TypeError.
Number number_of(py::handle v) {
  PyObject* o = v.ptr();
  if (PyBool_Check(o)) {
    throw py::type_error("cannot format a bool (give an int, float, Decimal or maskfmt.Money)");
  }
  if (PyFloat_Check(o)) return Number(PyFloat_AS_DOUBLE(o));
  if (PyLong_Check(o) || (PyIndex_Check(o) && !PyUnicode_Check(o))) {
    py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(o));
    if (!i) throw py::error_already_set();
    int overflow = 0;
    const long long ll = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow == 0) return Number(static_cast<std::int64_t>(ll));
    if (overflow > 0) {
      const unsigned long long ull = PyLong_AsUnsignedLongLong(i.ptr());
      if (!PyErr_Occurred()) return Number(static_cast<std::uint64_t>(ull));
      PyErr_Clear();
    }
    // Beyond 64 bits: every digit, as a decimal. Through decimal.Decimal, since Python refuses
    // to write ints of more than 4300 digits as text (sys.get_int_max_str_digits).
    return Number::from_decimal(py::str(types().decimal(i)).cast<std::string>());
  }
  PyTypes& t = types();
  if (py::isinstance(v, t.decimal)) {
    const py::str text(v);
    Py_ssize_t size = 0;
    const char* p = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (p == nullptr) throw py::error_already_set();
    std::string_view digits(p, static_cast<std::size_t>(size));
    // Decimal writes its not-a-numbers as "NaN", "sNaN", "-NaN", with an optional payload.
    const std::string_view unsigned_text = digits.substr(digits.starts_with('-') ? 1 : 0);
    if (unsigned_text.starts_with("NaN") || unsigned_text.starts_with("sNaN")) {
      return Number(std::nan(""));
    }
    return Number::from_decimal(digits);
  }
  if (py::isinstance(v, t.money)) {
    return Number(maskfmt::Money::parse(v.attr("_text").cast<std::string>()));
  }
  // NumPy's other float types (float32, longdouble).
  const py::handle type = py::type::of(v);
  if (py::hasattr(type, "__module__") &&
      py::str(type.attr("__module__")).cast<std::string>() == "numpy" &&
      py::hasattr(v, "__float__")) {
    const double d = v.attr("__float__")().cast<double>();
    // A longdouble beyond the range of a double (1e4000, 1e-4000) would become infinity or
    // zero: it is formatted from its decimal text instead.
    const bool lost = (std::isinf(d) || d == 0) &&
                      py::module_::import("numpy").attr("isfinite")(v).cast<bool>() &&
                      v.attr("__ne__")(py::float_(d)).cast<bool>();
    if (lost) return Number::from_decimal(py::str(v).cast<std::string>());
    return Number(d);
  }
  throw py::type_error("cannot format " + describe(v) +
                       " (give an int, float, Decimal or maskfmt.Money)");
}

// The UTF-8 bytes of a Python str (valid while the str lives). A str that UTF-8 cannot hold (a
// lone surrogate, as os.fsdecode makes of undecodable bytes) raises Python's own
// UnicodeEncodeError, anything but a str a TypeError.
std::string_view utf8_of(py::handle s, const char* what) {
  if (!PyUnicode_Check(s.ptr())) {
    throw py::type_error(std::string(what) + " is a str, not " +
                         py::str(py::type::of(s).attr("__name__")).cast<std::string>());
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(s.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();
  return {data, static_cast<std::size_t>(size)};
}

py::object decimal_object(const Number& n) {
  return types().decimal(maskfmt::decimal_text(n));
}

// The Python value of a parsed Number: int, float (a percent as its fraction), Decimal for
// money without currency and for decimals, maskfmt.Money for money with one.
py::object object_of(const Number& n) {
  switch (n.kind()) {
    case maskfmt::NumberKind::integer:
      if (n.integer_negative()) return py::int_(n.integer());
      return py::int_(n.integer_magnitude());
    case maskfmt::NumberKind::float_:
    case maskfmt::NumberKind::percent:
      return py::float_(n.real());
    case maskfmt::NumberKind::money:
      if (n.money().currency != 0) {
        return types().money(decimal_object(n), std::string(n.money().code()));
      }
      return decimal_object(n);
    case maskfmt::NumberKind::decimal:
      return decimal_object(n);
  }
  return py::none();
}

// maskfmt.Error(message, code, offset, row) from a core error.
[[noreturn]] void raise_error(const maskfmt::Error& e, std::optional<std::size_t> offset,
                              std::optional<std::size_t> row) {
  py::object err = types().error(e.message(), std::string(maskfmt::error_code_name(e.code())),
                                 offset ? py::object(py::int_(*offset)) : py::object(py::none()),
                                 row ? py::object(py::int_(*row)) : py::object(py::none()));
  PyErr_SetObject(types().error.ptr(), err.ptr());
  throw py::error_already_set();
}

void translate(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const maskfmt::ColumnError& e) {
    raise_error(e, e.offset(), e.row());
  } catch (const maskfmt::ParseError& e) {
    raise_error(e, e.offset(), std::nullopt);
  } catch (const maskfmt::DecimalError& e) {
    raise_error(e, e.offset(), std::nullopt);
  } catch (const maskfmt::Error& e) {
    raise_error(e, std::nullopt, std::nullopt);
  }
}

// A new 1-D object array of n Python strings made from a text column; null rows are None.
py::array strings_of(const maskfmt::TextColumn& c) {
  const std::size_t n = c.size();
  py::array out(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)});
  auto** items = static_cast<PyObject**>(out.mutable_data());
  if (!maskfmt_python::fill_strs(items, c.data, c.offsets.data(),
                                 c.valid.empty() ? nullptr : c.valid.data(), n)) {
    throw py::error_already_set();
  }
  return out;
}

// The rows that failed under OnError::null: [(row, code, message, offset), ...].
py::list errors_of(const std::vector<maskfmt::RowError>& errors) {
  py::list out;
  for (const maskfmt::RowError& e : errors) {
    py::object err = types().error(
        e.error.message(), std::string(maskfmt::error_code_name(e.error.code())),
        e.offset ? py::object(py::int_(*e.offset)) : py::object(py::none()), py::int_(e.row));
    out.append(err);
  }
  return out;
}

ColumnOptions options_of(bool null_errors, bool strict = false) {
  ColumnOptions o;
  o.on_error = null_errors ? OnError::null : OnError::raise;
  o.strict = strict;
  return o;
}

const std::uint8_t* validity(
    const std::optional<py::array_t<std::uint8_t, py::array::c_style>>& valid, std::size_t n) {
  if (!valid) return nullptr;
  if (static_cast<std::size_t>(valid->size()) != n) {
    throw py::value_error("the validity mask must have one entry per value");
  }
  return valid->data();
}

// Rows go through the core in blocks of this many: each block is formatted without the GIL,
// then its strs are made with the GIL while its texts are still in the cache.
constexpr std::size_t chunk_rows = 1 << 12;

// One block without the GIL: format() returns its text column. A raised row error is numbered
// in the whole column (start is the block's first row).
template <class Format>
maskfmt::TextColumn format_block(std::size_t start, Format format) {
  try {
    py::gil_scoped_release release;
    return format();
  } catch (const maskfmt::ColumnError& e) {
    throw maskfmt::ColumnError(
        e.row() + start, maskfmt::Error(e.code(), e.category(), e.reason(), e.id()), e.offset());
  }
}

// The strs of a block's rows into items[start, start + rows), and its row errors (numbered in
// the whole column) appended to errors.
void take_block(PyObject** items, std::size_t start, std::size_t rows, maskfmt::TextColumn& c,
                std::vector<maskfmt::RowError>& errors) {
  if (!maskfmt_python::fill_strs(items + start, c.data, c.offsets.data(),
                                 c.valid.empty() ? nullptr : c.valid.data(), rows)) {
    throw py::error_already_set();
  }
  for (maskfmt::RowError& e : c.errors) {
    e.row += start;
    errors.push_back(std::move(e));
  }
}

// Formats a column of n rows block by block into an object array: format(start, count) returns
// the text column of rows [start, start + count).
template <class Format>
py::tuple format_chunked(std::size_t n, Format format) {
  py::array out(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)});
  auto** items = static_cast<PyObject**>(out.mutable_data());
  std::vector<maskfmt::RowError> errors;
  for (std::size_t start = 0; start < n; start += chunk_rows) {
    const std::size_t count = std::min(chunk_rows, n - start);
    maskfmt::TextColumn c = format_block(start, [&] { return format(start, count); });
    take_block(items, start, count, c, errors);
  }
  return py::make_tuple(out, errors_of(errors));
}

py::tuple format_doubles(const py::array_t<double, py::array::c_style | py::array::forcecast>& a,
                         const py::object& mask_in, const maskfmt::Locale& locale,
                         const std::optional<py::array_t<std::uint8_t, py::array::c_style>>& valid,
                         bool null_errors) {
  const MaskOrName mask(mask_in);
  const std::size_t n = static_cast<std::size_t>(a.size());
  const double* data = a.data();
  const std::uint8_t* v = validity(valid, n);
  const ColumnOptions options = options_of(null_errors);
  return format_chunked(n, [&](std::size_t start, std::size_t count) {
    return mask.visit([&](const auto& f) {
      return maskfmt::format_column(std::span<const double>(data + start, count), f, locale,
                                    v == nullptr ? nullptr : v + start, options);
    });
  });
}

py::tuple format_int64s(
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>& a,
    const py::object& mask_in, const maskfmt::Locale& locale,
    const std::optional<py::array_t<std::uint8_t, py::array::c_style>>& valid, bool null_errors) {
  const MaskOrName mask(mask_in);
  const std::size_t n = static_cast<std::size_t>(a.size());
  const std::int64_t* data = a.data();
  const std::uint8_t* v = validity(valid, n);
  const ColumnOptions options = options_of(null_errors);
  return format_chunked(n, [&](std::size_t start, std::size_t count) {
    return mask.visit([&](const auto& f) {
      return maskfmt::format_column(std::span<const std::int64_t>(data + start, count), f, locale,
                                    v == nullptr ? nullptr : v + start, options);
    });
  });
}

// Any Python values, None for null, into a list (as_list) or an object array. A value that is
// no number is a failing row too: under OnError::raise the rows before it are formatted first, so
// the first failing row is reported. Values are read a block at a time with the GIL, then the
// block is formatted without it.
py::tuple format_objects(const py::sequence& values, const py::object& mask_in,
                         const maskfmt::Locale& locale, bool null_errors, bool as_list) {
  const MaskOrName mask(mask_in);
  // A list or tuple is read in place; other sequences are copied into a list first.
  const py::object seq =
      py::reinterpret_steal<py::object>(PySequence_Fast(values.ptr(), "expected a sequence"));
  if (!seq) throw py::error_already_set();
  const std::size_t n = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq.ptr()));
  py::object out;
  PyObject** items = nullptr;
  if (as_list) {
    out = py::reinterpret_steal<py::object>(PyList_New(static_cast<py::ssize_t>(n)));
    if (!out) throw py::error_already_set();
    items = PySequence_Fast_ITEMS(out.ptr());
  } else {
    py::array a(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)});
    items = static_cast<PyObject**>(a.mutable_data());
    out = std::move(a);
  }
  const ColumnOptions options = options_of(null_errors);
  std::vector<Number> numbers(std::min(n, chunk_rows));
  std::vector<std::uint8_t> valid(numbers.size());
  std::vector<maskfmt::RowError> errors;
  for (std::size_t start = 0; start < n; start += chunk_rows) {
    const std::size_t count = std::min(chunk_rows, n - start);
    std::vector<maskfmt::RowError> bad;  // rows whose value does not convert (null policy)
    std::exception_ptr first_bad;        // the conversion failure (raise policy)
    std::size_t rows = count;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t row = start + i;
      // Converting may run Python code (__index__, __float__) that changes a list: read the
      // item afresh each time and hold it while it converts.
      if (static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq.ptr())) <= row) {
        throw py::value_error("the list changed size while it was formatted");
      }
      const py::object v =
          py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(seq.ptr(), row));
      valid[i] = 1;
      if (v.is_none()) {
        valid[i] = 0;
        continue;
      }
      try {
        numbers[i] = number_of(v);
      } catch (const maskfmt::Error& e) {
        if (!null_errors) {
          std::optional<std::size_t> offset;
          if (const auto* d = dynamic_cast<const maskfmt::DecimalError*>(&e)) offset = d->offset();
          first_bad = std::make_exception_ptr(maskfmt::ColumnError(row, e, offset));
          rows = i;
          break;
        }
        valid[i] = 0;
        bad.push_back(maskfmt::RowError{row, e, std::nullopt});
      } catch (const py::type_error& e) {
        if (!null_errors) {
          first_bad = std::make_exception_ptr(
              py::type_error("row " + std::to_string(row) + ": " + e.what()));
          rows = i;
          break;
        }
        valid[i] = 0;
        bad.push_back(maskfmt::RowError{
            row,
            maskfmt::Error(maskfmt::ErrorCode::bad_argument, maskfmt::Category::user, e.what()),
            std::nullopt});
      }
    }
    maskfmt::TextColumn c = format_block(start, [&] {
      return mask.visit([&](const auto& f) {
        return maskfmt::format_column(std::span<const Number>(numbers.data(), rows), f, locale,
                                      valid.data(), options);
      });
    });
    // Rows in order: the conversion failures among the formatting failures.
    const std::size_t before = errors.size();
    take_block(items, start, rows, c, errors);
    if (first_bad) std::rethrow_exception(first_bad);
    errors.insert(errors.end(), bad.begin(), bad.end());
    std::sort(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end(),
              [](const auto& a, const auto& b) { return a.row < b.row; });
  }
  return py::make_tuple(out, errors_of(errors));
}

// Texts of a sequence of str, in the column layout (None for null).
struct TextsIn {
  std::string data;
  std::vector<std::int64_t> offsets{0};
  std::vector<std::uint8_t> valid;
  bool any_null = false;

  explicit TextsIn(const py::sequence& texts) {
    const std::size_t n = py::len(texts);
    offsets.reserve(n + 1);
    valid.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      py::object t = texts[i];
      if (t.is_none()) {
        any_null = true;
        valid.push_back(0);
      } else if (PyUnicode_Check(t.ptr())) {
        Py_ssize_t size = 0;
        const char* p = PyUnicode_AsUTF8AndSize(t.ptr(), &size);
        if (p == nullptr) throw py::error_already_set();
        data.append(p, static_cast<std::size_t>(size));
        valid.push_back(1);
      } else {
        throw py::type_error("row " + std::to_string(i) + ": expected a str, got " + describe(t));
      }
      offsets.push_back(static_cast<std::int64_t>(data.size()));
    }
  }
  maskfmt::TextColumnView view() const {
    return {data, offsets, any_null ? valid.data() : nullptr};
  }
};

py::tuple format_decimal_texts(const py::sequence& texts, const py::object& mask_in,
                               const maskfmt::Locale& locale, bool null_errors) {
  const MaskOrName mask(mask_in);
  const TextsIn in(texts);
  maskfmt::TextColumn c;
  {
    py::gil_scoped_release release;
    c = mask.visit([&](const auto& f) {
      return maskfmt::format_decimal_column(in.view(), f, locale, options_of(null_errors));
    });
  }
  return py::make_tuple(strings_of(c), errors_of(c.errors));
}

py::tuple parse_texts(const py::sequence& texts, const py::object& mask_in,
                      const maskfmt::Locale& locale, bool strict, bool null_errors) {
  const MaskOrName mask(mask_in);
  const TextsIn in(texts);
  maskfmt::NumberColumn c;
  {
    py::gil_scoped_release release;
    c = mask.visit([&](const auto& f) {
      return maskfmt::parse_column(in.view(), f, locale, options_of(null_errors, strict));
    });
  }
  const std::size_t n = c.size();
  py::array out(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)});
  auto** items = static_cast<PyObject**>(out.mutable_data());
  for (std::size_t i = 0; i < n; ++i) {
    if (c.is_null(i)) continue;
    py::object o = object_of(c.values[i]);
    Py_XDECREF(items[i]);
    items[i] = o.release().ptr();
  }
  return py::make_tuple(out, errors_of(c.errors));
}

}  // namespace

PYBIND11_MODULE(_maskfmt, m) {
  m.doc() = "The compiled core of maskfmt; use the maskfmt package, not this module.";
  py::register_exception_translator(translate);

  py::class_<maskfmt::Mask>(m, "Mask")
      .def(
          py::init([](py::handle text) { return maskfmt::Mask::compile(utf8_of(text, "a mask")); }))
      .def_property_readonly("text", [](const maskfmt::Mask& mk) { return mk.text(); })
      .def("format",
           [](const maskfmt::Mask& mk, py::handle value, const maskfmt::Locale& locale) {
             const Number n = number_of(value);
             std::string out;
             {
               py::gil_scoped_release release;
               mk.format_to(out, n, locale);
             }
             return out;
           })
      .def("parse", [](const maskfmt::Mask& mk, py::handle text, const maskfmt::Locale& locale,
                       bool strict) {
        maskfmt::ParseOptions o;
        o.strict = strict;
        return object_of(mk.parse(utf8_of(text, "a text"), locale, o));
      });

  py::class_<maskfmt::Locale>(m, "Locale")
      .def(py::init(
          [](py::handle name) { return maskfmt::Locale::get(utf8_of(name, "a locale name")); }))
      .def_property_readonly("key", [](const maskfmt::Locale& l) { return std::string(l.key()); })
      .def_property_readonly(
          "language_name", [](const maskfmt::Locale& l) { return std::string(l.language_name()); })
      .def_property_readonly("currency",
                             [](const maskfmt::Locale& l) { return std::string(l.currency()); })
      .def_property_readonly("digits",
                             [](const maskfmt::Locale& l) { return std::string(l.digits()); })
      .def_property_readonly(
          "numbering_system",
          [](const maskfmt::Locale& l) { return std::string(l.numbering_system()); })
      .def("named_format",
           [](const maskfmt::Locale& l, py::handle name) -> std::optional<std::string> {
             if (auto mask = l.named_format(utf8_of(name, "a format name")))
               return std::string(*mask);
             return std::nullopt;
           })
      .def("named_formats",
           [](const maskfmt::Locale& l) {
             std::vector<std::string> out;
             for (std::string_view s : l.named_formats()) out.emplace_back(s);
             return out;
           })
      .def("__eq__", [](const maskfmt::Locale& a, const maskfmt::Locale& b) { return a == b; });

  // A value through a named format of a locale, and a text read back, as the library's free
  // functions resolve the name: per value (its sign, its currency).
  m.def("format_named", [](py::handle value, std::string_view name, const maskfmt::Locale& locale) {
    const Number n = number_of(value);
    std::string out;
    {
      py::gil_scoped_release release;
      locale.format_to(out, n, name);
    }
    return out;
  });
  m.def("parse_named",
        [](py::handle text, std::string_view name, const maskfmt::Locale& locale, bool strict) {
          maskfmt::ParseOptions o;
          o.strict = strict;
          return object_of(maskfmt::parse(utf8_of(text, "a text"), name, locale.key(), o));
        });
  m.def("format_doubles", &format_doubles);
  m.def("format_int64s", &format_int64s);
  m.def("format_objects", &format_objects);
  m.def("format_decimal_texts", &format_decimal_texts);
  m.def("parse_texts", &parse_texts);
  m.def("money_text", [](py::handle text) {
    return maskfmt::Money::parse(utf8_of(text, "a money text")).text();
  });
  m.def("explain", [](py::handle mask) { return maskfmt::explain(utf8_of(mask, "a mask")); });
  m.def("builtin_locales", [] {
    // Locale::available() lists the built-in keys and the pack's tags: keep the keys only.
    const std::vector<std::string> tags = maskfmt::locale_tags();
    const std::set<std::string_view> pack(tags.begin(), tags.end());
    std::vector<std::string> out;
    for (std::string_view s : maskfmt::Locale::available()) {
      if (!pack.contains(s)) out.emplace_back(s);
    }
    return out;
  });
  m.def("locale_tags", [] { return maskfmt::locale_tags(); });
  m.def("is_format_name",
        [](py::handle s) { return maskfmt::is_format_name(utf8_of(s, "a mask")); });
}

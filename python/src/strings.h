// Python str objects made straight from the UTF-8 texts of a text column: each str is created
// with its final size and kind (PyUnicode_New) and its characters written in place, so no text is
// decoded twice or copied through an intermediate object. ASCII texts (most results: digits,
// separators and signs) are one copy; other texts are decoded here into the narrowest kind that
// holds them (Latin-1, UCS-2 or UCS-4), as Python itself would store them.
//
// All of this runs with the GIL held. Each function returns a new reference, or nullptr with a
// Python error set.
#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace maskfmt_python {

// Whether every byte of the text is below 0x80, eight bytes at a time.
inline bool is_ascii(std::string_view t) {
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  const char* p = t.data();
  std::size_t n = t.size();
  std::uint64_t seen = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    seen |= w;
  }
  for (; n > 0; ++p, --n) seen |= static_cast<unsigned char>(*p);
  return (seen & high) == 0;
}

// Copies n bytes where n is usually small (a formatted number): overlapping word copies instead
// of a call to memcpy.
inline void copy_bytes(void* to, const char* from, std::size_t n) {
  auto* d = static_cast<char*>(to);
  if (n >= 8 && n <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) d[i] = from[i];
  } else {
    std::memcpy(d, from, n);
  }
}

// A str of ASCII text.
inline PyObject* ascii_str(std::string_view t) {
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(t.size()), 127);
  if (s != nullptr) copy_bytes(PyUnicode_1BYTE_DATA(s), t.data(), t.size());
  return s;
}

namespace detail {

// The length of the UTF-8 sequence starting at p[i] and its code point, or 0 when the bytes are
// not well-formed UTF-8 (a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate or a value past U+10FFFF).
inline std::size_t next_code_point(const unsigned char* p, std::size_t i, std::size_t n,
                                   std::uint32_t& cp) {
  const unsigned char b = p[i];
  auto cont = [&](std::size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    if (!cont(1)) return 0;
    cp = (std::uint32_t{b} & 0x1F) << 6 | (p[i + 1] & 0x3F);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    cp = (std::uint32_t{b} & 0x0F) << 12 | std::uint32_t{p[i + 1] & 0x3Fu} << 6 | (p[i + 2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    cp = (std::uint32_t{b} & 0x07) << 18 | std::uint32_t{p[i + 1] & 0x3Fu} << 12 |
         std::uint32_t{p[i + 2] & 0x3Fu} << 6 | (p[i + 3] & 0x3F);
    if (cp < 0x10000 || cp > 0x10FFFF) return 0;
    return 4;
  }
  return 0;
}

// Writes the code points of well-formed UTF-8 text as characters of type Char.
template <class Char>
void write_code_points(Char* out, const unsigned char* p, std::size_t n) {
  std::uint32_t cp = 0;
  for (std::size_t i = 0; i < n;) {
    i += next_code_point(p, i, n, cp);
    *out++ = static_cast<Char>(cp);
  }
}

}  // namespace detail

// A str of any UTF-8 text, in the narrowest kind that holds its characters. Malformed UTF-8 is
// left to Python's decoder, which raises UnicodeDecodeError naming the byte.
inline PyObject* utf8_str(std::string_view t) {
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  const std::size_t n = t.size();
  std::size_t length = 0;
  std::uint32_t max_char = 0;
  std::uint32_t cp = 0;
  for (std::size_t i = 0; i < n; ++length) {
    const std::size_t step = detail::next_code_point(p, i, n, cp);
    if (step == 0) return PyUnicode_DecodeUTF8(t.data(), static_cast<Py_ssize_t>(n), "strict");
    if (cp > max_char) max_char = cp;
    i += step;
  }
  if (max_char < 0x80) return ascii_str(t);
  const Py_UCS4 kind_max = max_char <= 0xFF ? 0xFF : max_char <= 0xFFFF ? 0xFFFF : 0x10FFFF;
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(length), kind_max);
  if (s == nullptr) return nullptr;
  switch (PyUnicode_KIND(s)) {
    case PyUnicode_1BYTE_KIND:
      detail::write_code_points(PyUnicode_1BYTE_DATA(s), p, n);
      break;
    case PyUnicode_2BYTE_KIND:
      detail::write_code_points(PyUnicode_2BYTE_DATA(s), p, n);
      break;
    default:
      detail::write_code_points(PyUnicode_4BYTE_DATA(s), p, n);
      break;
  }
  return s;
}

// Fills items[0, count) with the strs of rows [0, count) of a text column whose rows are
// data[offsets[i], offsets[i + 1]), None where valid (when given) is 0. items must be empty slots
// (nullptr, as in a new list or a new NumPy object array). The kind is settled once for the whole
// block when all of its bytes are ASCII (the usual case), else row by row. Returns false with a
// Python error set when a str could not be made; the rows before it hold their strs either way.
inline bool fill_strs(PyObject** items, std::string_view data, const std::int64_t* offsets,
                      const std::uint8_t* valid, std::size_t count) {
  if (valid == nullptr && is_ascii(data)) {
    // The common case in a loop of its own: every row a value, every text ASCII.
    for (std::size_t i = 0; i < count; ++i) {
      const auto size = static_cast<std::size_t>(offsets[i + 1] - offsets[i]);
      PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
      if (s == nullptr) return false;
      copy_bytes(PyUnicode_1BYTE_DATA(s), data.data() + offsets[i], size);
      items[i] = s;
    }
    return true;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (valid != nullptr && valid[i] == 0) {
      Py_INCREF(Py_None);
      items[i] = Py_None;
      continue;
    }
    const std::string_view t(data.data() + offsets[i],
                             static_cast<std::size_t>(offsets[i + 1] - offsets[i]));
    PyObject* s = is_ascii(t) ? ascii_str(t) : utf8_str(t);
    if (s == nullptr) return false;
    items[i] = s;
  }
  return true;
}

}  // namespace maskfmt_python

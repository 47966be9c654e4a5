// Number text: the number-token scanner and the syntax errors of number text. See
// number_text.h for the forms.
#include "values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "values/money_units.h"

namespace maskfmt {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_upper_hex(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F');
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}
bool is_point(char c) {
  return c == '.' || c == ',';
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::string_view integer_kind = "integer!";
constexpr std::string_view float_kind = "float!";
constexpr std::string_view money_kind = "money!";

// The float nearest to a decimal mantissa and exponent written as in number text (a "," point
// already replaced). Out of range gives infinity of the sign or a signed zero, never an error.
double read_float(std::string_view digits) {
  std::string buf(digits);
  for (char& c : buf) {
    if (c == ',') c = '.';
  }
  bool negative = false;
  std::size_t start = 0;
  if (!buf.empty() && is_sign(buf[0])) {
    negative = buf[0] == '-';
    start = 1;
  }
  double value = 0.0;
  const char* first = buf.data() + start;
  const char* last = buf.data() + buf.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the decimal exponent of the first non-zero
    // digit: a number this far out of range is far from 1 in one direction only.
    long long position = 0;  // decimal exponent of the first non-zero digit, before the e part
    long long whole_digits = 0, leading_fraction_zeros = 0;
    bool seen_point = false, found = false;
    const char* p = first;
    for (; p != last && (is_digit(*p) || *p == '.'); ++p) {
      if (*p == '.') {
        seen_point = true;
      } else if (!seen_point) {
        if (found || *p != '0') {
          found = true;
          ++whole_digits;
        }
      } else if (!found) {
        if (*p != '0') {
          found = true;
        } else {
          ++leading_fraction_zeros;
        }
      }
    }
    position = whole_digits > 0 ? whole_digits - 1 : -(leading_fraction_zeros + 1);
    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
      ++p;
      bool exp_negative = false;
      if (p != last && is_sign(*p)) exp_negative = *p++ == '-';
      for (; p != last && is_digit(*p); ++p) {
        if (exponent < 1000000000LL) exponent = exponent * 10 + (*p - '0');
      }
      if (exp_negative) exponent = -exponent;
    }
    value = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc{} || ptr != last) {
    // The scanner validated the form; this cannot happen, but never return a silent wrong value.
    raise(ErrorCode::bad_number_text, Category::syntax,
          "(line 1) invalid float! at " + std::string(digits), "invalid");
  }
  return negative ? -value : value;
}

// The fraction that percent text stands for: the float nearest to the written number divided by
// 100, rounded once (so every fraction has a text that reads back as it, and a number whose
// float overflows can still be a finite percent: "1.7E308%"). `written` is the text before
// "%": a mantissa up to mantissa_end, then nothing or "E" and digits.
double read_percent(std::string_view written, std::size_t mantissa_end) {
  long long exponent = 0;
  for (std::size_t j = mantissa_end + 1; j < written.size(); ++j) {
    if (exponent < 1000000000LL) exponent = exponent * 10 + (written[j] - '0');
  }
  std::string scaled(written.substr(0, mantissa_end));
  scaled += 'e';
  scaled += std::to_string(exponent - 2);
  return read_float(scaled);
}

// Scans the money form: tok[i] starts the optional code, tok[dollar] is the "$".
NumberScan scan_money(std::string_view tok, std::size_t i, std::size_t dollar, bool negative,
                      std::size_t base) {
  NumberScan r;
  r.end = base + tok.size();
  r.status = NumberScan::Status::invalid;
  r.kind = money_kind;
  const std::string_view code = tok.substr(i, dollar - i);
  int currency = 0;
  if (!code.empty()) {
    if (code.size() != 3 || !is_alpha(code[0]) || !is_alpha(code[1]) || !is_alpha(code[2])) {
      return r;
    }
    currency = currency_index(code);
    if (currency == 0) return r;
  }
  const std::size_t n = tok.size();
  std::size_t k = dollar + 1;
  if (k == n || !is_digit(tok[k])) return r;
  std::uint64_t whole = 0;
  int significant = 0;
  for (; k < n; ++k) {
    const char c = tok[k];
    if (is_digit(c)) {
      if (significant == 0 && c == '0') continue;  // leading zeros
      if (++significant > 17) return r;
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '\'') {
      if (k + 1 == n || !is_digit(tok[k + 1])) return r;  // doubled or trailing separator
    } else {
      break;
    }
  }
  std::uint64_t frac = 0;
  if (k < n && is_point(tok[k])) {
    ++k;
    int frac_digits = 0;
    for (; k < n && is_digit(tok[k]); ++k) {
      if (++frac_digits > Money::frac_digits) return r;
      frac = frac * 10 + static_cast<std::uint64_t>(tok[k] - '0');
    }
    if (frac_digits == 0) return r;
    for (int d = frac_digits; d < Money::frac_digits; ++d) frac *= 10;
  }
  if (k != n) return r;
  Money m;
  set_units(m, static_cast<uint128>(whole) * 100000u + frac);
  m.negative = negative && !m.is_zero();  // no negative zero amount
  m.currency = currency;
  r.status = NumberScan::Status::number;
  r.value = Number(m);
  r.kind = {};
  return r;
}

// Reads "1.#INF" / "1.#NAN" after the "1.#" at tok[k]; letters after the three are ignored.
bool special_float(std::string_view tok, std::size_t k, bool negative, double& value) {
  if (tok.size() - k < 3) return false;
  std::string word;
  for (std::size_t j = k; j < k + 3; ++j) word += lower(tok[j]);
  for (std::size_t j = k + 3; j < tok.size(); ++j) {
    if (!is_alpha(tok[j])) return false;
  }
  if (word == "inf") {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return true;
  }
  if (word == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return false;
}

}  // namespace

// Length of the UTF-8 character at text[i], or 0 when the bytes there are not a valid,
// shortest-form UTF-8 sequence (stray continuation byte, truncated, overlong, surrogate,
// >U+10FFFF).
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t len;
  unsigned min_second = 0x80, max_second = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) min_second = 0xA0;  // overlong
    if (b0 == 0xED) max_second = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) min_second = 0x90;  // overlong
    if (b0 == 0xF4) max_second = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - i < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    const unsigned lo = k == 1 ? min_second : 0x80, hi = k == 1 ? max_second : 0xBF;
    if (b < lo || b > hi) return 0;
  }
  return len;
}

bool ends_value(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '"':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case ';':
      return true;
    default:
      return false;
  }
}

std::size_t token_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !ends_value(text[pos])) ++pos;
  return pos;
}

NumberScan scan_number(std::string_view text, std::size_t pos) {
  NumberScan r;
  r.end = pos;
  if (pos >= text.size()) return r;
  const std::size_t end = token_end(text, pos);
  const std::string_view tok = text.substr(pos, end - pos);
  const std::size_t n = tok.size();
  if (n == 0) return r;

  auto invalid = [&](std::string_view kind) {
    r.status = NumberScan::Status::invalid;
    r.kind = kind;
    r.end = end;
    return r;
  };
  auto number = [&](Number value) {
    r.status = NumberScan::Status::number;
    r.value = value;
    r.end = end;
    return r;
  };

  std::size_t i = 0;
  bool has_sign = false, negative = false;
  if (is_sign(tok[0])) {
    has_sign = true;
    negative = tok[0] == '-';
    i = 1;
  }
  if (i == n) return r;  // "+" or "-" alone

  // Hexadecimal integer: 2 to 8 of 0-9 A-F then "h", the whole token, no sign.
  if (!has_sign) {
    std::size_t h = 0;
    while (h < n && is_upper_hex(tok[h])) ++h;
    if (h >= 1 && h + 1 == n && tok[h] == 'h') {
      if (h >= 2 && h <= 8) {
        std::uint32_t bits = 0;
        for (std::size_t j = 0; j < h; ++j) {
          const char c = tok[j];
          bits = bits * 16 + static_cast<std::uint32_t>(is_digit(c) ? c - '0' : c - 'A' + 10);
        }
        return number(Number(static_cast<std::int32_t>(bits)));
      }
      if (is_digit(tok[0])) return invalid(integer_kind);
      return r;  // a word such as "Fh" or "FFFFFFFFFh"
    }
  }

  const char c = tok[i];

  // Money: [sign] [letters] "$" ...; the part before "$" is checked as a currency code.
  if (c == '$' || is_alpha(c)) {
    std::size_t j = i;
    while (j < n && (is_alpha(tok[j]) || is_sign(tok[j]))) ++j;
    if (j < n && tok[j] == '$') return scan_money(tok, i, j, negative, pos);
    return r;
  }

  // The mantissa: digits (with separators when it is an integer) and an optional point part.
  std::size_t k = i;
  bool has_point = false;
  if (c == '.') {
    if (i + 1 >= n || !is_digit(tok[i + 1])) return r;  // ".", ".abc": not a number
    has_point = true;
    k = i + 1;
    while (k < n && is_digit(tok[k])) ++k;
  } else if (is_digit(c)) {
    int digits = 0;
    bool separated = false;
    for (; k < n; ++k) {
      if (is_digit(tok[k])) {
        ++digits;
      } else if (tok[k] == '\'') {
        if (k + 1 == n || !is_digit(tok[k + 1])) return invalid(integer_kind);
        separated = true;
      } else {
        break;
      }
    }
    if (k == n) {
      // Integer, or a float when it has more than 10 digits or leaves the 32-bit range.
      if (digits <= 10) {
        std::int64_t v = 0;
        for (std::size_t j = i; j < n; ++j) {
          if (is_digit(tok[j])) v = v * 10 + (tok[j] - '0');
        }
        if (negative) v = -v;
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
          return number(Number(static_cast<std::int32_t>(v)));
        }
      }
      if (separated) return invalid(float_kind);
      return number(Number(read_float(tok)));
    }
    const char next = tok[k];
    if (next == '.' && k + 1 < n && tok[k + 1] == '#') {
      // "1.#INF" / "1.#NAN", and with "%" the percent of that float ("1.#INF%", the source form
      // of an infinite percent).
      const bool is_percent = tok[n - 1] == '%';
      double special = 0.0;
      if (!separated && k == i + 1 && tok[i] == '1' &&
          special_float(tok.substr(0, is_percent ? n - 1 : n), k + 2, negative, special)) {
        return number(is_percent ? Number(percent(special)) : Number(special));
      }
      return invalid(float_kind);
    }
    if (!is_point(next) && next != 'e' && next != 'E' && next != '%') {
      return invalid(integer_kind);  // "1x2", "12:30", "1/2", "1$", ...
    }
    if (separated) return invalid(float_kind);  // no separators in floats and percents
    if (is_point(next)) {
      has_point = true;
      ++k;
      while (k < n && is_digit(tok[k])) ++k;
    }
  } else {
    return r;
  }

  // Optional exponent, then an optional "%", then the end of the token.
  const std::size_t mantissa_end = k;
  bool plain_upper_exponent = false;  // digits "E" digits: the one exponent form of percents
  if (k < n && (tok[k] == 'e' || tok[k] == 'E')) {
    const bool upper = tok[k] == 'E';
    ++k;
    bool exp_sign = false;
    if (k < n && is_sign(tok[k])) {
      exp_sign = true;
      ++k;
    }
    const std::size_t exp_digits = k;
    while (k < n && is_digit(tok[k])) ++k;
    if (k == exp_digits) return invalid(float_kind);  // "1e", "1e+"
    plain_upper_exponent = upper && !exp_sign && !has_point;
  }
  const std::string_view written = tok.substr(0, k);
  if (k == n) return number(Number(read_float(written)));
  if (tok[k] == '%' && k + 1 == n && (k == mantissa_end || plain_upper_exponent)) {
    return number(Number(percent(read_percent(written, mantissa_end))));
  }
  return invalid(float_kind);
}

std::string error_excerpt(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  std::size_t i = pos;
  while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
    std::size_t len = utf8_length(text, i);
    if (len == 0) len = 1;
    if (i + len - pos > 30) break;
    i += len;
  }
  return std::string(text.substr(pos, i - pos));
}

int line_of(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  long long line = 1;
  for (std::size_t i = 0; i < pos; ++i) {
    if (text[i] == '\n') ++line;
  }
  return line > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                : static_cast<int>(line);
}

namespace {

std::string line_piece(std::string_view text, std::size_t pos) {
  return "(line " + std::to_string(line_of(text, pos)) + ")";
}

}  // namespace

void raise_invalid(std::string_view kind, std::string_view text, std::size_t pos) {
  raise(ErrorCode::bad_number_text, Category::syntax,
        line_piece(text, pos) + " invalid " + std::string(kind) + " at " + error_excerpt(text, pos),
        "invalid");
}

void raise_invalid_character(std::string_view text, std::size_t pos) {
  raise(ErrorCode::bad_number_text, Category::syntax,
        line_piece(text, pos) + " invalid character at " + error_excerpt(text, pos),
        "invalid-char");
}

void raise_missing(char closing, std::string_view text, std::size_t pos) {
  raise(ErrorCode::bad_number_text, Category::syntax,
        line_piece(text, pos) + " missing " + std::string(1, closing) + " at " +
            error_excerpt(text, pos),
        "missing");
}

Money Money::parse(std::string_view text) {
  const NumberScan scan = scan_number(text, 0);
  if (scan.status == NumberScan::Status::number && scan.end == text.size() &&
      scan.value.is_money()) {
    return scan.value.money();
  }
  raise_invalid(money_kind, text, 0);
}

}  // namespace maskfmt

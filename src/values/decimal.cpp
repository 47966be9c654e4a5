// Exact decimals: strict reading of decimal text, the canonical text, the nearest float, exact
// multiplication by an integer and the decimal of every number kind.
#include "maskfmt/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "values/digits.h"

namespace maskfmt {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The character at text[i] as a message quotes it: 'x' for printable ASCII, the whole UTF-8
// sequence for a valid one, else the byte in hex.
std::string quoted_char(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  // A lead byte 0xC2–0xDF announces two bytes and 0xF0–0xF4 four; the sequence is quoted only if
  // it fits in the text and each following byte has the continuation form 10xxxxxx.
  int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (len > 0 && i + static_cast<std::size_t>(len) <= text.size()) {
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      ok = ok && (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) == 0x80;
    }
    if (ok) return "'" + std::string(text.substr(i, static_cast<std::size_t>(len))) + "'";
  }
  constexpr char hex[] = "0123456789ABCDEF";
  // C0 controls and DEL are named as control characters, e.g. a newline gives "control character
  // 0x0A"; any other byte that failed the checks above, such as a stray continuation byte, is
  // reported as a plain byte.
  if (c < 0x20 || c == 0x7F) {
    return std::string("control character 0x") + hex[c >> 4] + hex[c & 15];
  }
  return std::string("byte 0x") + hex[c >> 4] + hex[c & 15];
}

// Always throws; the advice is chosen from the offending character, and the error carries its
// offset i.
[[noreturn]] void unexpected(std::string_view text, std::size_t i) {
  const char c = text[i];
  std::string advice;
  if (c == '.') {
    advice = " (a decimal has one decimal point)";
  } else if (c == ',' || c == '\'' || c == '_') {
    advice = " (write no group separators, and '.' as the decimal point)";
  } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
    advice = " (write no blanks)";
  } else {
    advice = " (write digits with an optional sign, one '.' and an exponent such as -1234.5e-3)";
  }
  throw DecimalError(i, "unexpected " + quoted_char(text, i) + advice);
}

// An all-zero or empty string becomes empty, which normalise treats as zero.
void strip_trailing_zeros(std::string& digits) {
  const std::size_t last = digits.find_last_not_of('0');
  digits.resize(last == std::string::npos ? 0 : last + 1);
}

// Every spelling of zero ("-0", "0.000e5") ends as empty digits, positive, point 0, so all zeros
// look alike.
void normalise(Decimal& d) {
  strip_trailing_zeros(d.digits);
  if (d.digits.empty()) {
    d.negative = false;
    d.point = 0;
  }
}

}  // namespace

// The result means 0.digits × 10^point, with no leading or trailing zeros in digits. Trace of
// "-012.50e1": the sign sets negative, the first loop skips '0', the run "12" sets point 2, '.' is
// taken, "50" is appended without moving the point, giving "1250"; the exponent makes point 3 and
// stripping leaves "125", i.e. 125.
void read_decimal(std::string_view text, Decimal& out) {
  out.negative = false;
  out.digits.clear();
  out.point = 0;
  if (text.empty()) throw DecimalError(0, "empty text (write a number such as -1234.5)");
  std::size_t i = 0;
  if (text[0] == '+' || text[0] == '-') {
    out.negative = text[0] == '-';
    i = 1;
  }
  bool any_digit = false, dot = false;
  std::int64_t point = 0;
  // Leading zeros, then the significant digits copied in one go per run.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '0') {
      any_digit = true;
      if (dot) --point;  // a zero between the point and the first significant digit
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && is_digit(text[end])) ++end;
    if (end > i) {
      any_digit = true;
      out.digits.append(text.data() + i, end - i);
      // Only digits before the point move it; fraction digits just extend the string.
      if (!dot) point += static_cast<std::int64_t>(end - i);
      i = end;
    }
    if (i < text.size() && text[i] == '.' && !dot) {
      dot = true;
      ++i;
    } else {
      break;
    }
  }
  // Text with no digit at all, such as "-" or ".", ends here: with something left the offending
  // character is named, otherwise "expected a digit".
  if (!any_digit) {
    if (i < text.size()) unexpected(text, i);
    throw DecimalError(i, "expected a digit");
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    const std::size_t exp_start = i;
    std::int64_t e = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      // Once e reaches 10^12, further digits are consumed but ignored, so e*10 + 9 never overflows
      // 64 bits however long the exponent is.
      if (e < 1'000'000'000'000) e = e * 10 + (text[i] - '0');
    }
    if (i == exp_start) {
      if (i < text.size()) unexpected(text, i);
      throw DecimalError(i, "expected the digits of the exponent");
    }
    if (i < text.size()) unexpected(text, i);
    point += exp_negative ? -e : e;
    // Stripping first lets a zero with any exponent, e.g. "0e99999999", pass as zero, since the
    // range check only applies to non-empty digits; the error points at the exponent's digits.
    strip_trailing_zeros(out.digits);
    if (!out.digits.empty() && (point > max_decimal_point || point < -max_decimal_point)) {
      throw DecimalError(exp_start, "exponent out of range (a decimal lies between 10^-" +
                                        std::to_string(max_decimal_point + 1) + " and 10^" +
                                        std::to_string(max_decimal_point) + ")");
    }
  } else if (i < text.size()) {
    unexpected(text, i);
  }
  out.point = point;
  normalise(out);
  // The count is taken after leading and trailing zeros are gone, so "1.000…0" costs one digit.
  if (out.digits.size() > max_decimal_digits) {
    throw DecimalError(0,
                       "more than " + std::to_string(max_decimal_digits) + " significant digits");
  }
  // Repeated for text without an exponent, such as a very long integer, which the check above
  // never sees.
  if (out.point > max_decimal_point || out.point < -max_decimal_point) {
    throw DecimalError(0, "value out of range (a decimal lies between 10^-" +
                              std::to_string(max_decimal_point + 1) + " and 10^" +
                              std::to_string(max_decimal_point) + ")");
  }
}

Decimal Decimal::parse(std::string_view text) {
  Decimal d;
  read_decimal(text, d);
  return d;
}

// Examples with digits "125": point 3 gives "125", point 1 "1.25", point -2 "0.00125", point 5
// "12500", point 41 "1.25e+40".
std::string Decimal::text() const {
  if (digits.empty()) return "0";
  std::string s;
  if (negative) s += '-';
  const auto n = static_cast<std::int64_t>(digits.size());
  if (point >= -6 && point <= 40) {
    if (point <= 0) {
      s += "0.";
      s.append(static_cast<std::size_t>(-point), '0');
      s += digits;
    } else if (point >= n) {
      s += digits;
      s.append(static_cast<std::size_t>(point - n), '0');
    } else {
      s.append(digits, 0, static_cast<std::size_t>(point));
      s += '.';
      s.append(digits, static_cast<std::size_t>(point));
    }
    return s;
  }
  s += digits[0];
  if (n > 1) {
    s += '.';
    s.append(digits, 1);
  }
  // The first digit is written before the point, so the exponent is one less than point.
  const std::int64_t e = point - 1;
  s += e < 0 ? "e-" : "e+";
  s += std::to_string(e < 0 ? -e : e);
  return s;
}

// The decimal is handed to std::from_chars as text, so the nearest double comes from one rounding
// instead of an accumulated sum; on result_out_of_range, which leaves v untouched, the sign of
// point chooses infinity or zero, e.g. "0.1e400" becomes infinity.
double Decimal::to_double() const {
  if (digits.empty()) return 0.0;
  std::string s = "0.";
  s += digits;
  s += 'e';
  s += std::to_string(point);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    v = point > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -v : v;
}

// Schoolbook multiplication from the last digit up; each step is at most 9·2^31 plus a carry, far
// below 2^64. Example: 2.5 ("25", point 1) times 4 gives "100"; one extra digit raises point to 2,
// and normalise leaves "1", point 2, i.e. 10.
Decimal multiply_decimal(const Decimal& d, std::int32_t factor) {
  Decimal r;
  if (d.is_zero() || factor == 0) return r;
  // The magnitude is taken in unsigned 64-bit arithmetic so INT32_MIN needs no negation in int32.
  const std::uint64_t f = factor < 0
                              ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(factor))
                              : static_cast<std::uint64_t>(factor);
  std::string reversed;
  reversed.reserve(d.digits.size() + 11);
  std::uint64_t carry = 0;
  for (auto it = d.digits.rbegin(); it != d.digits.rend(); ++it) {
    const std::uint64_t v = static_cast<std::uint64_t>(*it - '0') * f + carry;
    reversed.push_back(static_cast<char>('0' + v % 10));
    carry = v / 10;
  }
  for (; carry != 0; carry /= 10) reversed.push_back(static_cast<char>('0' + carry % 10));
  r.digits.assign(reversed.rbegin(), reversed.rend());
  r.point = d.point + static_cast<std::int64_t>(r.digits.size() - d.digits.size());
  // The product is negative when exactly one operand is.
  r.negative = d.negative != (factor < 0);
  normalise(r);
  return r;
}

Decimal decimal_of(const Number& n) {
  Decimal d;
  switch (n.kind()) {
    case NumberKind::integer: {
      // Integers keep all their digits with the point after them; normalise then strips trailing
      // zeros, so 100 becomes "1" with point 3.
      d.digits = std::to_string(n.integer_magnitude());
      d.point = static_cast<std::int64_t>(d.digits.size());
      d.negative = n.integer_negative();
      break;
    }
    case NumberKind::float_:
    case NumberKind::percent: {
      const double x = n.real();
      if (!std::isfinite(x)) {
        raise(ErrorCode::bad_argument, Category::script,
              "invalid argument: " + float_text(x) + " (not a decimal)", "invalid-arg");
      }
      if (x == 0) return d;
      // Limit 0 asks for the shortest round-trip digits, so 0.1 becomes "1" with point 0 rather
      // than the binary value's long expansion.
      const GeneratedDigits g = generate_digits(x, 0);
      d.digits.assign(g.text());
      d.point = g.point;
      d.negative = x < 0;
      break;
    }
    case NumberKind::money: {
      // Money gives whole and fraction digits together; leading zeros are cut and the point moved
      // back by as many, so 0.05 gives "5" with point -1 after normalise.
      const MoneyDigits md = money_digits(n.money());
      d.digits.assign(md.all());
      d.point = static_cast<std::int64_t>(md.whole_length);
      d.negative = n.money().negative;
      const std::size_t first = d.digits.find_first_not_of('0');
      // An amount of zero returns the canonical zero, dropping any minus sign.
      if (first == std::string::npos) return Decimal{};
      d.digits.erase(0, first);
      d.point -= static_cast<std::int64_t>(first);
      break;
    }
    case NumberKind::decimal:
      return n.decimal();
  }
  normalise(d);
  return d;
}

// The nearest double is computed in the initializer list, before the body moves d into the shared,
// immutable decimal.
Number::Number(Decimal d) : kind_(NumberKind::decimal), d_(d.to_double()) {
  dec_ = std::make_shared<const Decimal>(std::move(d));
}

Number Number::from_decimal(std::string_view text) {
  // The special values of SQL numeric and Python's Decimal, as floats.
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // The text is lowered ASCII-only and compared with a lowercase word, so "NaN", "INF" and
  // "-Infinity" match; a sign before "nan" is dropped.
  const auto is = [&](std::string_view word) {
    return t.size() == word.size() &&
           std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  if (is("nan")) return Number(std::numeric_limits<double>::quiet_NaN());
  if (is("inf") || is("infinity")) {
    const double inf = std::numeric_limits<double>::infinity();
    return Number(negative ? -inf : inf);
  }
  // The original text, sign included, goes to the strict parser, so anything not a special word
  // must be a valid decimal or a DecimalError propagates.
  Decimal d = Decimal::parse(text);
  // A decimal zero has no sign: a negative one ("-0.00") is the float -0.0, which keeps it
  // where the maps write the minus of a zero and writes what the decimal zero writes elsewhere.
  if (d.is_zero() && negative) return Number(-0.0);
  return Number(std::move(d));
}

}  // namespace maskfmt

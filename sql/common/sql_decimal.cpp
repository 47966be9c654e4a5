// Decimal text in and out of Numbers for the database extensions.
#include "sql_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace maskfmt::sql {

namespace {

__extension__ typedef unsigned __int128 uint128;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != b[i]) return false;
  }
  return true;
}

[[noreturn]] void bad_decimal(std::string_view text, std::string_view why) {
  std::string shown(text.substr(0, 64));
  if (text.size() > 64) shown += "...";
  raise(ErrorCode::bad_number_text, Category::syntax,
        "invalid decimal number \"" + shown + "\": " + std::string(why), "invalid-arg");
}

}  // namespace

Number number_of_decimal(std::string_view text, std::string_view currency) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equal_ignoring_case(body, "nan") || equal_ignoring_case(body, "infinity") ||
      equal_ignoring_case(body, "inf")) {
    if (!currency.empty()) bad_decimal(text, "an amount of money is a finite number");
    if (body.size() == 3 && (body[0] == 'n' || body[0] == 'N')) {
      return Number(std::numeric_limits<double>::quiet_NaN());
    }
    const double inf = std::numeric_limits<double>::infinity();
    return Number(negative ? -inf : inf);
  }
  // Digits with an optional point and exponent, gathered as a digit string and a scale.
  std::string digits;
  long exponent = 0;
  bool any_digit = false, point = false;
  std::size_t i = 0;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (!digits.empty() || c != '0') digits += c;
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit)
    bad_decimal(text,
                "expected a digit at offset " + std::to_string(text.size() - body.size() + i));
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) exp_negative = body[i++] == '-';
    long e = 0;
    const std::size_t start = i;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
      if (e < 100000000) e = e * 10 + (body[i] - '0');
    }
    if (i == start)
      bad_decimal(text, "expected a digit of the exponent at offset " +
                            std::to_string(text.size() - body.size() + i));
    exponent += exp_negative ? -e : e;
  }
  if (i < body.size()) {
    bad_decimal(text,
                "unexpected character at offset " + std::to_string(text.size() - body.size() + i));
  }
  // Trailing zeros only scale.
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // Money holds 17 whole and 5 fraction digits. Further fraction digits are folded into the
  // fifth one by rounding to odd: truncated, and the last kept digit made odd when it was even.
  // The mask's rounding to fewer digits then comes out as if it rounded the whole decimal (a
  // tie only stays a tie when nothing was dropped).
  if (digits.empty()) return currency.empty() ? Number(Money()) : Number(Money(0, currency));
  const long whole_digits = static_cast<long>(digits.size()) + exponent;
  if (whole_digits > 17) {
    raise(ErrorCode::overflow, Category::math,
          "the amount has more than 17 digits before the point (money holds amounts below 10^17)",
          "overflow");
  }
  bool dropped = false;
  if (exponent < -5) {
    const std::size_t drop = static_cast<std::size_t>(-5 - exponent);
    dropped = true;  // digits ends with a nonzero digit, which is dropped
    digits = digits.substr(0, digits.size() > drop ? digits.size() - drop : 0);
    exponent = -5;
  }
  uint128 units = 0;
  for (const char c : digits) units = units * 10 + static_cast<unsigned>(c - '0');
  for (long k = exponent + 5; k > 0; --k) units *= 10;
  if (dropped && units % 2 == 0) units += 1;
  Money m;
  if (!currency.empty()) m = Money(0, currency);
  m.negative = negative;
  m.units.low = static_cast<std::uint64_t>(units);
  m.units.high = static_cast<std::uint64_t>(units >> 64);
  return Number(m);
}

std::string decimal_text_of(const Number& n) {
  if (n.is_integer()) {
    std::string s = n.integer_negative() ? "-" : "";
    return s + std::to_string(n.integer_magnitude());
  }
  if (n.is_money()) {
    std::string t = n.money().text();  // "-EUR$123.45600"
    const bool negative = !t.empty() && t[0] == '-';
    t = t.substr(t.find('$') + 1);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    if (!negative || t == "0") return t;
    std::string out = "-";
    out += t;
    return out;
  }
  return float_decimal_text(n.real());
}

std::string float_decimal_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  std::array<char, 400> buffer;
  const auto r =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), d, std::chars_format::fixed);
  return std::string(buffer.data(), r.ptr);
}

}  // namespace maskfmt::sql

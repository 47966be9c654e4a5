// Decimal text in and out of Numbers for the database extensions.
#include "sql_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "maskfmt/decimal.h"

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

// Reads decimal text into the thread's decimal (its digit string is reused from row to row).
// Returns false for the texts of not-a-number and the infinities, whose float is then in special.
bool read(std::string_view text, Decimal& d, double& special) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equal_ignoring_case(body, "nan")) {
    special = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  if (equal_ignoring_case(body, "infinity") || equal_ignoring_case(body, "inf")) {
    special = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    return false;
  }
  read_decimal(text, d);
  return true;
}

// Money of a decimal: the units (0.00001 each) of its first digits. Digits after the fifth
// fraction digit are folded in by rounding to odd (truncated, the last kept digit made odd when
// it was even) when the mask rounds to fewer fraction digits: its rounding then comes out as if
// it rounded the whole decimal (a tie stays a tie only when nothing was dropped). Otherwise the
// amount is rounded half to even to the five digits that money holds.
Money money_of(const Decimal& d, std::string_view currency, bool fold_to_odd) {
  Money m;
  if (!currency.empty()) m = Money(0, currency);
  if (d.is_zero()) return m;
  if (d.point > 17) {
    raise(ErrorCode::overflow, Category::math,
          "the amount has more than 17 digits before the point (money holds amounts below 10^17)",
          "overflow");
  }
  // Digits up to the fifth fraction digit: point + 5 of them.
  const std::int64_t keep = d.point + Money::frac_digits;
  const std::int64_t n = static_cast<std::int64_t>(d.digits.size());
  uint128 units = 0;
  for (std::int64_t k = 0; k < keep && k < n; ++k) {
    units = units * 10 + static_cast<unsigned>(d.digits[static_cast<std::size_t>(k)] - '0');
  }
  for (std::int64_t k = n; k < keep; ++k) units *= 10;
  if (n > keep) {  // the dropped digits end with a nonzero one
    if (fold_to_odd) {
      if (units % 2 == 0) units += 1;
    } else {
      // Half to even: the first dropped digit decides, a 5 with nothing after it is a tie.
      const char first = keep >= 0 ? d.digits[static_cast<std::size_t>(keep)] : '0';
      const bool more = keep >= 0 ? n > keep + 1 : true;
      if (first > '5' || (first == '5' && (more || units % 2 != 0))) units += 1;
    }
  }
  if (units >= uint128{100000000000000000} * 100000) {
    raise(ErrorCode::overflow, Category::math,
          "the amount has more than 17 digits before the point (money holds amounts below 10^17)",
          "overflow");
  }
  m.negative = d.negative && units != 0;
  m.units.low = static_cast<std::uint64_t>(units);
  m.units.high = static_cast<std::uint64_t>(units >> 64);
  return m;
}

// The form that numeric_out and most stores write ("-12345.67", "0.5"), when money holds it in
// 64 bits of units (at most 14 whole and 5 fraction digits): read straight into the units.
bool read_plain_money(std::string_view t, Money& m) {
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) ++i;
  std::uint64_t units = 0;
  int whole = 0, frac = 0;
  bool any = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    units = units * 10 + static_cast<unsigned>(t[i] - '0');
    whole += units != 0;
    any = true;
  }
  if (whole > 14) return false;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (++frac > Money::frac_digits) return false;
      units = units * 10 + static_cast<unsigned>(t[i] - '0');
      any = true;
    }
  }
  if (!any || i != t.size()) return false;
  for (int k = frac; k < Money::frac_digits; ++k) units *= 10;
  m = Money();
  m.negative = negative && units != 0;
  m.units.low = units;
  return true;
}

}  // namespace

Number number_of_decimal(std::string_view text, std::string_view currency, bool money_exact,
                         bool fold_to_odd) {
  if (currency.empty() && money_exact) {
    Money m;
    if (read_plain_money(text, m)) return Number(m);
  }
  thread_local Decimal d;
  double special = 0;
  if (!read(text, d, special)) {
    if (!currency.empty()) {
      raise(ErrorCode::bad_argument, Category::user,
            "an amount of money is a finite number, not " + std::string(text), "invalid-arg");
    }
    return Number(special);
  }
  if (!currency.empty()) return Number(money_of(d, currency, fold_to_odd));
  // Decimals that money holds exactly in 64 bits of units (below 10^14, at most five fraction
  // digits) take money's path, which formats without allocating; the rest keep every digit as
  // decimals. Both round alike.
  const std::int64_t fraction_digits = static_cast<std::int64_t>(d.digits.size()) - d.point;
  if (money_exact && d.point <= 14 && fraction_digits <= Money::frac_digits) {
    return Number(money_of(d, {}, false));
  }
  return Number(d);
}

std::string decimal_text_of(const Number& n) {
  if (n.is_integer()) {
    std::string s = n.integer_negative() ? "-" : "";
    return s + std::to_string(n.integer_magnitude());
  }
  if (n.is_float() || n.is_percent()) return float_decimal_text(n.real());
  const Decimal d = decimal_of(n);
  // 0.d1d2…dn × 10^point written out: "-12.5", "0.0012", "1000".
  std::string out;
  if (d.is_zero()) return "0";
  if (d.negative) out += '-';
  const std::int64_t n_digits = static_cast<std::int64_t>(d.digits.size());
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= n_digits) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point - n_digits), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.point));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(d.point), std::string::npos);
  }
  return out;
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

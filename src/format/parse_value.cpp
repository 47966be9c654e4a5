// The value a match captured, and the comparisons of readings.
#include "format/parse_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "values/digits.h"
#include "values/money_units.h"
#include "values/powers.h"

namespace maskfmt::engine {

// The value, or a failure with its offset; code receives the ISO code the value's currency
// texts show.
std::optional<Number> ValueBuilder::build(const std::vector<Event>& events, std::string& code,
                                          Failure& failure) {
  clamped_ = false;
  shown_exponent_ = 0;
  std::string digits[scope_count];
  bool negative = false, exp_negative = false;
  std::optional<bool> special_nan;
  // The currencies the texts name: those of the first text, narrowed by the others.
  const std::vector<int>* first_codes = nullptr;
  std::vector<int> codes;
  bool have_currency = false;
  std::size_t currency_at = 0;
  std::string_view currency_shown;
  bool past_point = false;
  for (const Event& e : events) {
    const Token& t = tokens_[e.tok];
    switch (e.kind) {
      case Capture::minus:
        (t.scope == Scope::exp ? exp_negative : negative) = true;
        continue;
      case Capture::nan:
      case Capture::inf:
        special_nan = e.kind == Capture::nan;
        continue;
      case Capture::currency: {
        const CurrencyText& ct = pl_.currency[static_cast<std::size_t>(t.size - 1)][e.extra];
        if (!have_currency) {
          first_codes = &ct.codes;
          have_currency = true;
          currency_at = e.begin;
          currency_shown = ct.text;
        } else {
          if (first_codes != nullptr) codes = *first_codes;
          first_codes = nullptr;
          std::erase_if(codes, [&](int k) {
            return std::find(ct.codes.begin(), ct.codes.end(), k) == ct.codes.end();
          });
          if (codes.empty()) {
            failure = {e.begin,
                       "expected a text of the same currency as at " + std::to_string(currency_at),
                       true};
            return std::nullopt;
          }
        }
        continue;
      }
      default:
        break;
    }
    if (t.op != Op::run) continue;
    // In significant mode the decimal separator of one run holds for the runs after it.
    Scope target = t.point && past_point ? Scope::frac : t.scope;
    const int c = static_cast<int>(t.ctx);
    for (std::size_t p = e.begin; p < e.end;) {
      int value;
      int len = matcher_->digit_at(p, c, value);
      if (len > 0) {
        std::string& d = digits[idx(target)];
        if (target == Scope::frac && m_.fractional() &&
            static_cast<int>(d.size()) >= m_.max[idx(Scope::frac)]) {
          failure = {p,
                     "expected no more than " + std::to_string(m_.max[idx(Scope::frac)]) +
                         " fraction digits",
                     true};
          return std::nullopt;
        }
        d += static_cast<char>('0' + value);
      } else if ((len = matcher_->group_at(p, c)) == 0) {
        len = matcher_->point_at(p, c);
        if (target == Scope::frac || len == 0) {
          failure = {p, "expected a digit", true};
          return std::nullopt;
        }
        target = Scope::frac;
        past_point = true;
      }
      p += static_cast<std::size_t>(len);
    }
  }

  // The currency the texts name.
  int currency = 0;
  code = pl_.default_code;
  if (have_currency) {
    const std::vector<int>& codes_named = first_codes != nullptr ? *first_codes : codes;
    if (std::find(codes_named.begin(), codes_named.end(), pl_.default_currency) !=
        codes_named.end()) {
      currency = pl_.default_currency;
    } else if (codes_named.size() == 1) {
      currency = codes_named[0];
      if (currency != 0) code = currency_code(currency);
    } else {
      std::string names;
      for (std::size_t k = 0; k < codes_named.size() && k < 6; ++k) {
        if (k > 0) names += k + 1 == codes_named.size() ? " or " : ", ";
        names += currency_code(codes_named[k]);
      }
      if (codes_named.size() > 6) names += " or others";
      failure = {currency_at,
                 "the currency text " + quote_text(currency_shown) + " is ambiguous: " + names,
                 true};
      return std::nullopt;
    }
  }

  if (special_nan) {
    if (*special_nan) return Number(std::numeric_limits<double>::quiet_NaN());
    return Number(negative ? -HUGE_VAL : HUGE_VAL);
  }
  return number(digits, negative, exp_negative, currency, have_currency, failure);
}

// The value of the digits of the three scopes, with the signs and the currency.
std::optional<Number> ValueBuilder::number(std::string* digits, bool negative, bool exp_negative,
                                           int currency, bool money_mask, Failure& failure) {
  std::string& whole = digits[idx(Scope::whole)];
  const std::string& frac = digits[idx(Scope::frac)];
  const std::string& ex = digits[idx(Scope::exp)];
  if (whole.empty() && frac.empty()) {
    failure = {digits_at_, "expected a digit", true};
    return std::nullopt;
  }
  // The exponent, saturated far beyond any value a float holds.
  long long e = 0;
  for (char d : ex) e = std::min(e * 10 + (d - '0'), 1'000'000LL);
  if (exp_negative) e = -e;
  shown_exponent_ = e;
  // value = 0.D × 10^point... kept as the digits D (no leading or trailing zeros) × 10^scale.
  std::string d = whole + frac;
  long long scale = e - static_cast<long long>(frac.size());
  if (m_.multiplier == 100) scale -= 2;
  if (m_.multiplier == 1000) scale -= 3;
  const std::size_t lead = d.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.clear();
  } else {
    d.erase(0, lead);
    const std::size_t last = d.find_last_not_of('0');
    scale += static_cast<long long>(d.size() - last - 1);
    d.resize(last + 1);
  }
  const bool fixed = m_.fractional() && m_.got_exp == 0;
  const long long magnitude = static_cast<long long>(d.size()) + scale;  // digits before point
  if (d.empty()) {
    // Zero: the same kinds as any other value, negative only where the maps write the minus
    // of a zero (then an integer zero reads as the float -0.0, which writes it).
    const bool minus = negative && pl_.maps->signed_zero;
    if (money_mask || (fixed && m_.max[idx(Scope::frac)] != 0)) {
      Money zero;
      zero.currency = currency;
      zero.negative = minus;
      return Number(zero);
    }
    if (fixed && !minus) return Number(std::int32_t{0});
    return Number(minus ? -0.0 : 0.0);
  }
  if (fixed && !money_mask && m_.max[idx(Scope::frac)] == 0 && scale >= 0 && magnitude <= 10) {
    long long v = 0;
    for (char c : d) v = v * 10 + (c - '0');
    for (long long k = 0; k < scale; ++k) v *= 10;
    if (negative) v = -v;
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max()) {
      return Number(static_cast<std::int32_t>(v));
    }
  }
  // Money when the amount fits, also once formatting has scaled it by the multiplier.
  const int scaled_digits = m_.multiplier == 100 ? 2 : m_.multiplier == 1000 ? 3 : 0;
  // A text with more significant digits than a float shows (15) was written from money.
  const bool money_digits = d.size() > 15;
  if ((money_mask || fixed || money_digits) && scale >= -Money::frac_digits &&
      magnitude + scaled_digits <= 17) {
    Money money;
    uint128 units = 0;
    for (char c : d) units = units * 10 + static_cast<unsigned>(c - '0');
    for (long long k = -Money::frac_digits; k < scale; ++k) units *= 10;
    set_units(money, units);
    money.negative = negative;
    money.currency = currency;
    return Number(money);
  }
  // A float: the nearest to the decimal.
  if (magnitude > 400 || magnitude < -400) {
    failure = {digits_at_, "the value is beyond the range of a float", true};
    return std::nullopt;
  }
  std::string s = d;
  s += 'e';
  s += std::to_string(scale);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range && magnitude > 0) {
    // The largest float shows rounded up to 15 digits (1.79769313486232E308), beyond the
    // float range: such a text reads as the largest float, if the check agrees.
    v = std::numeric_limits<double>::max();
    clamped_ = true;
  } else if (r.ec != std::errc() || std::isinf(v) || v == 0) {
    failure = {digits_at_, "the value is beyond the range of a float", true};
    return std::nullopt;
  }
  return Number(negative ? -v : v);
}

bool same_value(const Number& a, const Number& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case NumberKind::integer:
      return a.integer() == b.integer();
    case NumberKind::money:
      return a.money().units == b.money().units && a.money().negative == b.money().negative &&
             a.money().currency == b.money().currency;
    default:
      return a.real() == b.real() || (std::isnan(a.real()) && std::isnan(b.real()));
  }
}

// Where the rounding period depends on the value's decimal exponent (significant mode, or an
// exponent with rounding digits), a value rounded up into the next decade can show a text that
// the shown value itself does not (through "5", 801 shows "1000", and 1000 shows "0"). The
// values of the lower decade that round to v are those closest to v: the largest value below
// 10^e, e the exponent of v, shows what any of them shows. None where that cannot happen.
std::optional<Number> below_decade(const Number& v, const MaskAnalysis& m, long long shown_exp) {
  if (m.fractional() && m.got_exp == 0) return std::nullopt;
  const double f = to_float(v);
  if (f == 0 && m.got_exp != 0 && shown_exp != 0 && shown_exp >= -323 && shown_exp <= 308) {
    // Zero with an exponent: what a value of that decade shows when it rounds to zero (35
    // through "9E0" shows "0E1"), with the minus of a negative zero.
    return Number(std::copysign(std::pow(10.0, static_cast<double>(shown_exp)), f));
  }
  if (!std::isfinite(f) || f == 0) return std::nullopt;
  const std::optional<int> e = exponent_of(f);
  if (!e) return std::nullopt;
  if (v.is_money()) {
    if (*e + Money::frac_digits < 1 || *e > 16) return std::nullopt;
    Money w = v.money();
    set_units(w, pow10_u128(*e + Money::frac_digits) - 1);
    return Number(w);
  }
  // The largest float below 10^e whose exponent the engine takes as e - 1 (log10 rounds up
  // the floats just below a power of ten).
  double below = std::nextafter(std::pow(10.0, *e), 0.0);
  double step = below - std::nextafter(below, 0.0);
  for (int k = 0; k < 64 && exponent_of(below) != *e - 1; ++k) {
    below -= step;
    step *= 2;
  }
  return Number(f < 0 ? -below : below);
}

}  // namespace maskfmt::engine

// Digit generation over std::to_chars (shortest round trip, or a fixed count of significant
// digits rounded from the exact binary value, ties to even) and the float and money splitters.
#include "values/digits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "values/money_units.h"
#include "values/powers.h"

namespace maskfmt {

namespace {

// Reads the scientific form written by std::to_chars ("d[.ddd]e±xx") into g, dropping the
// point and any trailing zeros.
void read_scientific(const char* first, const char* last, GeneratedDigits& g) {
  int n = 0;
  const char* p = first;
  g.digits[n++] = *p++;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && *p != 'e') g.digits[n++] = *p++;
  }
  // p is at 'e'; the exponent has a sign and at least two digits.
  ++p;
  const bool exp_negative = *p++ == '-';
  int e = 0;
  while (p != last) e = e * 10 + (*p++ - '0');
  while (n > 1 && g.digits[n - 1] == '0') --n;
  g.length = n;
  g.point = (exp_negative ? -e : e) + 1;
}

void shortest(double a, GeneratedDigits& g) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  read_scientific(buf, r.ptr, g);
}

void rounded(double a, int figures, GeneratedDigits& g) {
  char buf[40];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, figures - 1);
  read_scientific(buf, r.ptr, g);
}

// Cuts the shortest digits g (more than `limit` of them) to `limit` figures when that gives the
// correctly rounded result, and says whether it did. Let D be the shortest digits of v, n of
// them, and M a midpoint between two decimals of `limit` figures (it has limit + 1 ≤ n figures,
// the last a 5). If M lay strictly between v and D, it would be inside v's rounding interval on
// D's side and closer to v than D, and no longer than D: but D is the shortest such decimal and,
// among the shortest, the closest to v. So D and v round alike unless D is a midpoint itself
// (n = limit + 1 and a last digit 5), where only v's exact value can break the tie.
bool round_shortest(GeneratedDigits& g, int limit) {
  const int n = g.length;
  if (n == limit + 1 && g.digits[limit] == '5') return false;
  const bool up = g.digits[limit] >= '5';
  int k = limit;
  if (up) {
    while (k > 0 && g.digits[k - 1] == '9') --k;
    if (k == 0) {
      g.digits[0] = '1';
      k = 1;
      ++g.point;
    } else {
      ++g.digits[k - 1];
    }
  }
  while (k > 1 && g.digits[k - 1] == '0') --k;
  g.length = k;
  return true;
}

char* write_int(char* out, int value) {
  return std::to_chars(out, out + 12, value).ptr;
}

}  // namespace

GeneratedDigits generate_digits(double d, int limit) {
  GeneratedDigits g;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  g.negative = (bits >> 63) != 0;
  if (((bits >> 52) & 0x7ff) == 0x7ff) {
    g.point = special_position;
    return g;
  }
  const double a = std::fabs(d);
  if (a == 0.0) {
    g.point = zero_position;
    return g;
  }
  if (limit >= 1 && limit <= 15) {
    // The shortest digits are much cheaper to produce than a fixed count, and for a normal
    // float v they are the answer whenever they fit in the limit L ≤ 15. Proof: the shortest
    // digits D lie in v's rounding interval, so |D - v| ≤ u/2 with u one unit in the last place
    // of v, and u ≤ v·2^-52 for a normal float. Let 10^e ≤ v < 10^(e+1); decimals of at most L
    // significant digits lie δ = 10^(e+1-L) ≥ 10^(e-14) apart there and δ/10 apart below 10^e.
    // Then |D - v| ≤ v·2^-53 < 10^(e+1)·2^-53 < 0.12·δ, whereas every other such decimal is
    // at least δ - 0.12·δ away on D's grid, or, below 10^e, at least (v - 10^e) + δ/10 away,
    // which exceeds v·2^-53 for every v ≥ 10^e. So D, padded with zeros, is the unique decimal
    // of L digits nearest to v's exact value: what rounding to L figures gives. A subnormal
    // float has a larger u relative to its value and always takes the rounding path.
    if (a >= std::numeric_limits<double>::min()) {
      shortest(a, g);
      if (g.length <= limit || round_shortest(g, limit)) return g;
    }
    rounded(a, limit, g);
  } else {
    shortest(a, g);
    // Shortest digits never exceed 17, so only a limit of 16 can cut them.
    if (limit == 16 && g.length > 16) rounded(a, 16, g);
  }
  return g;
}

namespace {

// Places the decimal 0.d1…dn × 10^point (no leading or trailing zero; n = 0 for a zero) around
// 10^exp (exp already clamped) into the five strings.
void place_digits(const char* digits, int n, int point, bool negative, int exp,
                  SplitRecord& result) {
  result.sign.assign(1, negative ? '-' : '+');
  if (n == 0) {
    result.whole.assign(1, '0');
    result.frac.assign(1, '0');
  } else {
    const int p = point - exp;  // digits before the point of the scaled number
    if (p < 1) {
      result.whole.assign(1, '0');
      result.frac.assign(static_cast<std::size_t>(-p), '0');
      result.frac.append(digits, static_cast<std::size_t>(n));
    } else if (p >= n) {
      result.whole.assign(digits, static_cast<std::size_t>(n));
      result.whole.append(static_cast<std::size_t>(p - n), '0');
      result.frac.assign(1, '0');
    } else {
      result.whole.assign(digits, static_cast<std::size_t>(p));
      result.frac.assign(digits + p, static_cast<std::size_t>(n - p));
    }
  }
  result.exp_sign.assign(1, exp < 0 ? '-' : '+');
  char buf[12];
  result.exp.assign(buf, write_int(buf, exp < 0 ? -exp : exp));
}

void place_digits(const GeneratedDigits& g, bool negative, int exp, SplitRecord& result) {
  const bool zero = g.point == zero_position;
  place_digits(g.digits, zero ? 0 : g.length, g.point, negative, exp, result);
}

}  // namespace

SplitRecord& split_float_into(double number, int exp, int figures, SplitRecord& result) {
  if (figures < 0) figures = 0;
  exp = std::clamp(exp, -split_exp_limit, split_exp_limit);
  const GeneratedDigits g = generate_digits(number, figures);
  if (g.point == special_position) {
    raise(ErrorCode::bad_argument, Category::script, "invalid argument: " + float_text(number),
          "invalid-arg");
  }
  place_digits(g, number < 0.0, exp, result);
  return result;
}

SplitRecord& split_float_rounded_into(double number, int exp, int figures, SplitRecord& result) {
  const double a = std::fabs(number);
  if (figures < 1 || figures > 15 || !(a >= std::numeric_limits<double>::min()) || std::isinf(a)) {
    return split_float_into(number, exp, figures, result);
  }
  // generate_digits would try the shortest digits first; both give the same correctly rounded
  // digits, so going straight to them changes nothing.
  GeneratedDigits g;
  g.negative = std::signbit(number);
  rounded(a, figures, g);
  place_digits(g, number < 0.0, std::clamp(exp, -split_exp_limit, split_exp_limit), result);
  return result;
}

SplitRecord& split_decimal_into(std::uint64_t n, int k, bool negative, int exp,
                                SplitRecord& result) {
  exp = std::clamp(exp, -split_exp_limit, split_exp_limit);
  GeneratedDigits g;
  if (n == 0) {
    g.point = zero_position;
    negative = false;
  } else {
    char buf[20];
    const int size = write_digits_reversed(n, buf);
    int zeros = 0;  // trailing zeros are dropped, the point stays where it was
    while (buf[zeros] == '0') ++zeros;
    g.length = size - zeros;
    std::reverse_copy(buf + zeros, buf + size, g.digits);
    g.point = size - k;
  }
  place_digits(g, negative, exp, result);
  return result;
}

SplitRecord& split_digits_into(std::string_view digits, int point, bool negative, int exp,
                               SplitRecord& result) {
  exp = std::clamp(exp, -split_exp_limit, split_exp_limit);
  std::size_t first = 0, last = digits.size();
  while (first < last && digits[first] == '0') ++first;
  while (last > first && digits[last - 1] == '0') --last;
  const int n = static_cast<int>(last - first);
  place_digits(digits.data() + first, n, point - static_cast<int>(first), negative && n != 0, exp,
               result);
  return result;
}

namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the 8 digits of v < 10^8, leading zeros included, least significant first.
void write_8_reversed(std::uint32_t v, char* out) {
  for (int i = 0; i < 8; i += 2) {
    const std::uint32_t r = v % 100;
    v /= 100;
    out[i] = digit_pairs[std::size_t{2} * r + 1];
    out[i + 1] = digit_pairs[std::size_t{2} * r];
  }
}

}  // namespace

bool shortest_multiple(double a, int k, int shift, std::uint64_t limit, std::uint64_t& n) {
  const GeneratedDigits g = generate_digits(a, 0);
  if (g.point == special_position) return false;
  if (g.point == zero_position) {
    n = 0;
    return true;
  }
  // a = 0.d1…dl × 10^point; times 10^(shift + k), the first w digits are whole.
  const int w = g.point + shift + k;
  if (w > 18) return false;
  std::uint64_t whole = 0;
  for (int i = 0; i < w; ++i) whole = whole * 10 + (i < g.length ? g.digits[i] - '0' : 0);
  // The digits cut off: above, at or below one half of the last whole unit.
  bool up = false;
  if (w >= 0 && w < g.length) {
    const char first = g.digits[w];
    const bool more = w + 1 < g.length;  // digits are nonzero at the end
    up = first > '5' || (first == '5' && (more || whole % 2 != 0));
  }
  whole += up;
  if (whole >= limit) return false;
  n = whole;
  return true;
}

int write_digits_reversed(std::uint64_t n, char* out) {
  // 32-bit arithmetic on chunks of eight digits is much cheaper than 64-bit divisions.
  int size = 0;
  while (n >= 100000000) {
    write_8_reversed(static_cast<std::uint32_t>(n % 100000000), out + size);
    n /= 100000000;
    size += 8;
  }
  auto v = static_cast<std::uint32_t>(n);
  while (v >= 100) {
    const std::uint32_t r = v % 100;
    v /= 100;
    out[size++] = digit_pairs[std::size_t{2} * r + 1];
    out[size++] = digit_pairs[std::size_t{2} * r];
  }
  if (v >= 10) {
    out[size++] = digit_pairs[std::size_t{2} * v + 1];
    out[size++] = digit_pairs[std::size_t{2} * v];
  } else {
    out[size++] = static_cast<char>('0' + v);
  }
  return size;
}

SplitRecord split_float(double number, int exp, int figures) {
  SplitRecord r;
  split_float_into(number, exp, figures, r);
  return r;
}

MoneyDigits money_digits(const Money& m) {
  MoneyDigits md;
  constexpr std::uint64_t unit_scale = 100000;  // 10^frac_digits
  std::uint64_t whole, frac;
  if (m.units.high == 0) {
    // The usual amounts: 64-bit division is much cheaper than 128-bit.
    whole = m.units.low / unit_scale;
    frac = m.units.low % unit_scale;
  } else {
    const uint128 units = units_of(m);
    whole = static_cast<std::uint64_t>(units / unit_scale);
    frac = static_cast<std::uint64_t>(units % unit_scale);
  }
  char* end = std::to_chars(md.text, md.text + 18, whole).ptr;
  md.whole_length = static_cast<int>(end - md.text);
  for (int i = Money::frac_digits - 1; i >= 0; --i) {
    end[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  return md;
}

SplitRecord& split_money(const Money& x, int base, SplitRecord& result) {
  if (base < -split_exp_limit || base > split_exp_limit) {
    raise(ErrorCode::bad_argument, Category::script, "invalid argument: " + std::to_string(base),
          "invalid-arg");
  }
  const MoneyDigits md = money_digits(x);
  const std::string_view w = md.whole();
  const std::string_view all = md.all();
  const int nw = md.whole_length;
  const int nall = static_cast<int>(all.size());

  result.sign.assign(1, x.negative && !x.is_zero() ? '-' : '+');
  if (base == 0 || x.is_zero()) {
    result.whole.assign(w);
    result.frac.assign(md.frac());
  } else if (base > 0) {
    // The point moves base places to the left.
    const int keep = nw - base;
    if (keep <= 0) {
      result.whole.assign(1, '0');
      result.frac.assign(static_cast<std::size_t>(-keep), '0');
      result.frac.append(all);
    } else {
      result.whole.assign(all.substr(0, static_cast<std::size_t>(keep)));
      result.frac.assign(all.substr(static_cast<std::size_t>(keep)));
    }
  } else {
    // The point moves -base places to the right.
    const int stay = Money::frac_digits + base;  // fraction digits left after the point
    std::string_view head;
    if (stay <= 0) {
      head = all;
      result.frac.assign(1, '0');
    } else {
      head = all.substr(0, static_cast<std::size_t>(nall - stay));
      result.frac.assign(all.substr(static_cast<std::size_t>(nall - stay)));
    }
    const std::size_t first = std::min(head.find_first_not_of('0'), head.size());
    const std::size_t padding = stay <= 0 ? static_cast<std::size_t>(-stay) : 0;
    if (first == head.size()) {
      // Only zeros before the point. Then stay > 0 and there is no padding: with stay <= 0 the
      // head holds every digit of a nonzero amount.
      result.whole.assign(1, '0');
    } else {
      result.whole.assign(head.substr(first));
      result.whole.append(padding, '0');
    }
  }
  result.exp_sign.assign(1, base < 0 ? '-' : '+');
  char buf[12];
  result.exp.assign(buf, write_int(buf, base < 0 ? -base : base));
  return result;
}

std::optional<int> exponent_of(double x) {
  const double a = std::fabs(x);
  // The decade of a from its binary exponent and the table of powers of ten, used only where a
  // lies well inside it: at least a relative 10^-12 from both ends, log10(a) is at least
  // 4e-13 from both integers, far more than log10's error (a few units in the last place of a
  // value below 21, about 10^-14), so floor(log10(a)) is that decade. Near a power of ten,
  // where log10's rounding decides, log10 itself answers.
  if (a >= 1e-20 && a < 1e21) {
    const int b = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
    int e = (b * 78913) >> 18;  // about b·log10(2), at most one off
    if (a < pow10_of(e)) {
      --e;
    } else if (a >= pow10_of(e + 1)) {
      ++e;
    }
    if (a > pow10_of(e) * (1 + 1e-12) && a < pow10_of(e + 1) * (1 - 1e-12)) return e;
  }
  const double e = std::floor(std::log10(a));
  if (!std::isfinite(e)) return std::nullopt;
  return static_cast<int>(e);
}

}  // namespace maskfmt

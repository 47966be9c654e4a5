// Natives of arithmetic: the four operations, remainder and power, sign and parity, rounding,
// roots and logarithms, and the infix operators that stand for the two-argument natives.
#include <cmath>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// The four operations and remainder all go through arith with an operator character, which handles
// the kinds these natives accept.
Value n_add(Runtime& rt, Args a) {
  return arith(rt, '+', a[0], a[1]);
}

Value n_subtract(Runtime& rt, Args a) {
  return arith(rt, '-', a[0], a[1]);
}

Value n_multiply(Runtime& rt, Args a) {
  return arith(rt, '*', a[0], a[1]);
}

Value n_divide(Runtime& rt, Args a) {
  return arith(rt, '/', a[0], a[1]);
}

Value n_remainder(Runtime& rt, Args a) {
  return arith(rt, '%', a[0], a[1]);
}

// Both operands are turned into doubles, so the power is always computed in floating point.
Value n_power(Runtime& rt, Args a) {
  double x = a[0].kind == Kind::integer ? static_cast<double>(a[0].integer()) : a[0].real();
  double y = a[1].kind == Kind::integer ? static_cast<double>(a[1].integer()) : a[1].real();
  double r = std::pow(x, y);
  // Only two integers with a non-negative exponent give an integer: 2 ** 10 gives 1024, 2 ** -1
  // gives 0.5, and 2 ** 31 raises overflow because 2147483648 is past the 32-bit limit.
  if (a[0].kind == Kind::integer && a[1].kind == Kind::integer && a[1].integer() >= 0) {
    if (std::fabs(r) > 2147483647.0) rt.raise("overflow");
    return integer_value(static_cast<std::int64_t>(r));
  }
  return float_value(r);
}

// Integers are negated as 0 - v through arith; float, percent and time flip their double and keep
// their kind; money toggles its sign flag; other kinds come back unchanged.
Value n_negate(Runtime& rt, Args a) {
  Value v = a[0];
  switch (v.kind) {
    case Kind::integer:
      return arith(rt, '-', integer_value(0), v);
    case Kind::float_:
    case Kind::percent:
    case Kind::time:
      v.a.d = -v.real();
      return v;
    case Kind::money:
      v.flags ^= Value::negative_money;
      return v;
    case Kind::pair:
      return pair_value(-v.pair().x, -v.pair().y);
    default:
      return v;
  }
}

Value n_abs(Runtime& rt, Args a) {
  Value v = a[0];
  switch (v.kind) {
    case Kind::integer:
      return v.integer() < 0 ? arith(rt, '-', integer_value(0), v) : v;
    case Kind::float_:
    case Kind::percent:
    case Kind::time:
      v.a.d = std::fabs(v.real());
      return v;
    case Kind::money:
      // The cast keeps the mask in the flag byte's type, since ~ promotes to int.
      v.flags &= static_cast<std::uint8_t>(~Value::negative_money);
      return v;
    case Kind::pair:
      return pair_value(std::abs(v.pair().x), std::abs(v.pair().y));
    default:
      return v;
  }
}

double as_double(const Value& v) {
  Number n;
  if (to_number(v, n)) return to_float(n);
  return 0;
}

Value n_even(Runtime&, Args a) {
  if (a[0].kind == Kind::char_) return logic_value(a[0].character() % 2 == 0);
  if (a[0].kind == Kind::integer) return logic_value(a[0].integer() % 2 == 0);
  // Other numbers are truncated toward zero first: 3.7 counts as 3 and is odd, -2.5 counts as -2
  // and is even.
  return logic_value(std::fmod(std::trunc(as_double(a[0])), 2.0) == 0);
}

Value n_odd(Runtime& rt, Args a) {
  return logic_value(!n_even(rt, a).logic());
}

Value n_zero(Runtime&, Args a) {
  if (a[0].kind == Kind::pair) return logic_value(a[0].pair().x == 0 && a[0].pair().y == 0);
  if (a[0].kind == Kind::char_) return logic_value(a[0].character() == 0);
  if (a[0].kind == Kind::money) return logic_value(money_of(a[0]).is_zero());
  // Any kind to_number can't convert reads as 0 through as_double and so counts as zero here.
  return logic_value(as_double(a[0]) == 0);
}

Value n_positive(Runtime&, Args a) {
  return logic_value(as_double(a[0]) > 0);
}

Value n_negative(Runtime&, Args a) {
  return logic_value(as_double(a[0]) < 0);
}

Value n_sign(Runtime&, Args a) {
  double d = as_double(a[0]);
  // A NaN compares neither above nor below zero, so it gives 0.
  return integer_value(d > 0 ? 1 : d < 0 ? -1 : 0);
}

// The value is divided by the magnitude of the scale, rounded, and multiplied back.
Value n_round(Runtime& rt, Args a) {
  // round value /to scale /even /down /half-down /floor /ceiling /half-ceiling
  Value v = a[0];
  bool to = on(a[1]);
  double scale = to ? as_double(a[2]) : 1.0;
  // A zero scale can't divide, and a negative one acts as its magnitude.
  if (to && scale == 0) rt.raise("zero-divide");
  double x = as_double(v) / std::fabs(scale);
  double r;
  // The first set flag in the order /even, /down, /half-down, /floor, /ceiling, /half-ceiling
  // decides; /even uses nearbyint, which under the default rounding mode sends 2.5 to 2;
  // /half-down sends 2.5 to 2; /half-ceiling sends -2.5 to -2; the default rounds halves away from
  // zero, 2.5 to 3 and -2.5 to -3.
  if (on(a[3]))
    r = std::nearbyint(x);
  else if (on(a[4]))
    r = std::trunc(x);
  else if (on(a[5]))
    r = x < 0 ? -std::floor(-x + 0.5) : std::ceil(x - 0.5);
  else if (on(a[6]))
    r = std::floor(x);
  else if (on(a[7]))
    r = std::ceil(x);
  else if (on(a[8]))
    r = std::floor(x + 0.5);
  else
    r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
  double result = r * std::fabs(scale);
  // round/to 7 2 gives x 3.5, r 4 and result 8, an integer since the scale is one; without /to a
  // float such as 2.6 also comes back as the integer 3.
  bool want_int = v.kind == Kind::integer || (!to) || (to && a[2].kind == Kind::integer);
  // Money keeps its currency when there is no scale or the scale is money.
  if (v.kind == Kind::money && (!to || a[2].kind == Kind::money)) {
    Money m = to_money(result);
    m.currency = money_of(v).currency;
    return money_value(m);
  }
  // An integer value with a float scale falls through to a float: round/to 5 0.5 gives 5.0.
  if (want_int && (!to || a[2].kind == Kind::integer)) {
    // Results beyond the 32-bit integer range raise overflow rather than wrap.
    if (std::fabs(result) > 2147483647.0) rt.raise("overflow");
    return integer_value(static_cast<std::int64_t>(result));
  }
  if (v.kind == Kind::percent) return percent_value(result);
  return float_value(result);
}

double real_of(const Value& v) {
  Number n;
  return to_number(v, n) ? to_float(n) : 0.0;
}

// Only NaN is refused; infinities, such as exp of a large value, come back as floats.
Value math_result(Runtime& rt, double r) {
  if (std::isnan(r)) rt.raise("invalid-arg", {float_value(r)});
  return float_value(r);
}

Value n_square_root(Runtime& rt, Args a) {
  double x = real_of(a[0]);
  // Negative input raises positive before sqrt could give NaN; the logarithms below refuse zero as
  // well.
  if (x < 0) rt.raise("positive");
  return math_result(rt, std::sqrt(x));
}

Value n_exp(Runtime& rt, Args a) {
  return math_result(rt, std::exp(real_of(a[0])));
}

Value n_log_10(Runtime& rt, Args a) {
  double x = real_of(a[0]);
  if (x <= 0) rt.raise("positive");
  return math_result(rt, std::log10(x));
}

Value n_log_e(Runtime& rt, Args a) {
  double x = real_of(a[0]);
  if (x <= 0) rt.raise("positive");
  return math_result(rt, std::log(x));
}

// An infix operator's name and the name of the global function it applies.
struct OpDef {
  const char* name;
  const char* prefix;
};

const NativeDef math_natives[] = {
    {"add",
     "[\"Sum of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_add},
    {"subtract",
     "[\"Difference of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_subtract},
    {"multiply",
     "[\"Product of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_multiply},
    {"divide",
     "[\"Quotient of two values\" value1 [number! char! pair! time!] value2 [number! char! pair! "
     "time!]]",
     n_divide},
    {"remainder",
     "[\"Remainder of the division\" value1 [number! char! pair! time!] value2 [number! char! "
     "pair! time!]]",
     n_remainder},
    {"power",
     "[\"Number raised to a power\" number [integer! float! percent!] exponent [integer! float! "
     "percent!]]",
     n_power},
    {"negate", "[\"The value with its sign changed\" number [number! pair! time!]]", n_negate},
    {"abs", "[\"Absolute value\" value [number! pair! time!]]", n_abs},
    {"absolute", "[\"Absolute value\" value [number! pair! time!]]", n_abs},
    {"even?", "[\"True for an even number\" number [number! char!]]", n_even},
    {"odd?", "[\"True for an odd number\" number [number! char!]]", n_odd},
    {"zero?", "[\"True for zero\" value [number! char! pair! time!]]", n_zero},
    {"positive?", "[\"True above zero\" number [number! time!]]", n_positive},
    {"negative?", "[\"True below zero\" number [number! time!]]", n_negative},
    {"sign?", "[\"1, 0 or -1 by the sign\" number [number! time!]]", n_sign},
    {"round",
     "[\"Rounds a number\" value [number!] /to \"Round to a multiple\" scale [number!] /even /down "
     "/half-down /floor /ceiling /half-ceiling]",
     n_round},
    {"square-root", "[\"Square root\" value [number!]]", n_square_root},
    {"exp", "[\"e raised to the value\" value [number!]]", n_exp},
    {"log-10", "[\"Logarithm base 10\" value [number!]]", n_log_10},
    {"log-e", "[\"Natural logarithm\" value [number!]]", n_log_e},
};

// Entries such as equal? and and~ name functions registered outside this file, which must already
// be globals when register_math_natives runs.
const OpDef ops[] = {
    {"+", "add"},
    {"-", "subtract"},
    {"*", "multiply"},
    {"/", "divide"},
    {"//", "remainder"},
    {"**", "power"},
    {"=", "equal?"},
    {"<>", "not-equal?"},
    {"==", "strict-equal?"},
    {"!==", "strict-not-equal?"},
    {"=?", "same?"},
    {"<", "lesser?"},
    {">", "greater?"},
    {"<=", "lesser-or-equal?"},
    {">=", "greater-or-equal?"},
    {"and", "and~"},
    {"or", "or~"},
    {"xor", "xor~"},
};

}  // namespace

void register_math_natives(Runtime& rt) {
  // The natives are defined first so that add and the others are globals when the operators are
  // made from them.
  rt.define_natives(math_natives, std::size(math_natives));
  // The infix operators apply the two-argument natives of this file and of comparison and
  // logic, which are registered before.
  for (const OpDef& d : ops) {
    Value op = rt.make_op(rt.get_global(d.prefix));
    // The op's function takes the operator's own name, and the op is bound globally under it.
    op.function()->name = rt.intern(d.name);
    rt.set_global(d.name, op);
  }
}

}  // namespace maskfmt::script

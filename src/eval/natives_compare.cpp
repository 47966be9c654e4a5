// Natives of comparison and logic: equality (loose, strict, identity), ordering, the smaller
// and larger of two values, and the logical or bitwise and, or, xor and not.
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// The comparison uses `<= 0`, so when the two values compare equal the first argument is returned.
// The table binds both "min" and "minimum" to this function.
Value n_min(Runtime& rt, Args a) {
  return rt.compare(a[0], a[1]) <= 0 ? a[0] : a[1];
}

// The comparison uses `>= 0`, so a tie also returns the first argument. The table binds both "max"
// and "maximum" here.
Value n_max(Runtime& rt, Args a) {
  return rt.compare(a[0], a[1]) >= 0 ? a[0] : a[1];
}

// Loose equality calls Runtime::equal with strict set to false. The strict variants below pass
// true, which the spec text describes as also checking kind and letter case.
Value n_equal(Runtime& rt, Args a) {
  return logic_value(rt.equal(a[0], a[1], false));
}

Value n_not_equal(Runtime& rt, Args a) {
  return logic_value(!rt.equal(a[0], a[1], false));
}

Value n_strict_equal(Runtime& rt, Args a) {
  return logic_value(rt.equal(a[0], a[1], true));
}

Value n_strict_not_equal(Runtime& rt, Args a) {
  return logic_value(!rt.equal(a[0], a[1], true));
}

// Identity goes through Runtime::same, which is separate from both the loose and the strict
// equality.
Value n_same(Runtime& rt, Args a) {
  return logic_value(rt.same(a[0], a[1]));
}

// All four ordering natives test only the sign of Runtime::compare.
Value n_lesser(Runtime& rt, Args a) {
  return logic_value(rt.compare(a[0], a[1]) < 0);
}

Value n_greater(Runtime& rt, Args a) {
  return logic_value(rt.compare(a[0], a[1]) > 0);
}

Value n_lesser_eq(Runtime& rt, Args a) {
  return logic_value(rt.compare(a[0], a[1]) <= 0);
}

Value n_greater_eq(Runtime& rt, Args a) {
  return logic_value(rt.compare(a[0], a[1]) >= 0);
}

// Two integers combine bitwise on their 64-bit values, for example 6 and~ 3 gives 2. Two typesets
// combine bitwise on their masks. Any other pair, including an integer with a typeset, combines by
// truthiness into a logic. Any op other than '&' or '|' is treated as exclusive or.
Value logic_op(Runtime& rt, Args a, char op) {
  if (a[0].kind == Kind::integer && a[1].kind == Kind::integer) {
    std::int64_t x = a[0].integer(), y = a[1].integer();
    return integer_value(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
  }
  if (a[0].kind == Kind::typeset && a[1].kind == Kind::typeset) {
    std::uint64_t x = a[0].typeset(), y = a[1].typeset();
    return typeset_value(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
  }
  (void)rt;
  // Both operands were evaluated before the call, so the logical forms never short-circuit.
  // Exclusive or of two truth values is their inequality.
  bool x = a[0].truthy(), y = a[1].truthy();
  return logic_value(op == '&' ? (x && y) : op == '|' ? (x || y) : (x != y));
}

Value n_and(Runtime& rt, Args a) {
  return logic_op(rt, a, '&');
}

Value n_or(Runtime& rt, Args a) {
  return logic_op(rt, a, '|');
}

Value n_xor(Runtime& rt, Args a) {
  return logic_op(rt, a, '^');
}

// The result is always a logic computed from truthiness; integers get no bitwise complement.
Value n_not(Runtime&, Args a) {
  return logic_value(!a[0].truthy());
}

// Each entry gives the name, the spec text that defines the argument frame, and the function.
// Option flags and their arguments follow the mandatory arguments in the Args frame, as the spec
// lists them.
const NativeDef compare_natives[] = {
    {"min", "[\"The smaller value\" value1 value2]", n_min},
    {"max", "[\"The larger value\" value1 value2]", n_max},
    {"minimum", "[\"The smaller value\" value1 value2]", n_min},
    {"maximum", "[\"The larger value\" value1 value2]", n_max},
    {"equal?", "[\"True when the values are equal\" value1 [any-type!] value2 [any-type!]]",
     n_equal},
    {"not-equal?", "[\"True when the values differ\" value1 [any-type!] value2 [any-type!]]",
     n_not_equal},
    {"strict-equal?",
     "[\"True when equal with kind and letter case\" value1 [any-type!] value2 [any-type!]]",
     n_strict_equal},
    {"strict-not-equal?",
     "[\"True when not strictly equal\" value1 [any-type!] value2 [any-type!]]",
     n_strict_not_equal},
    {"same?", "[\"True when both are the same value\" value1 [any-type!] value2 [any-type!]]",
     n_same},
    {"lesser?", "[\"True when the first is less\" value1 value2]", n_lesser},
    {"greater?", "[\"True when the first is greater\" value1 value2]", n_greater},
    {"lesser-or-equal?", "[\"True when the first is less or equal\" value1 value2]", n_lesser_eq},
    {"greater-or-equal?", "[\"True when the first is greater or equal\" value1 value2]",
     n_greater_eq},
    {"and~", "[\"Logical or bitwise and\" value1 value2]", n_and},
    {"or~", "[\"Logical or bitwise or\" value1 value2]", n_or},
    {"xor~", "[\"Logical or bitwise exclusive or\" value1 value2]", n_xor},
    {"not", "[\"Logical complement\" value [any-type!]]", n_not},
};

}  // namespace

// Registration passes the table together with its entry count.
void register_compare_natives(Runtime& rt) {
  rt.define_natives(compare_natives, std::size(compare_natives));
}

}  // namespace maskfmt::script

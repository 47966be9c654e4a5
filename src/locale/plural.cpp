// The cardinal plural rules of the built-in languages. Every comparison is on real numbers and
// "x mod m" keeps the fraction (103.5 mod 100 is 3.5); each rule returns the category of the
// first condition that holds.
#include <cmath>

#include "locale/record.h"

namespace maskfmt {

namespace {

// True when x is a whole number within lo..hi.
bool in_range(double x, double lo, double hi) {
  return x >= lo && x <= hi;
}

// en, de: one for exactly 1 shown without fraction digits.
Plural one_if_integer_one(const PluralOperands& op) {
  return op.i == 1 && op.v == 0 ? Plural::one : Plural::other;
}

// The "many" case that fr and es share: a whole multiple of a million shown plainly, or an
// exponent outside 0..5.
bool million_or_large_exponent(const PluralOperands& op) {
  return (op.e == 0 && op.v == 0 && op.i != 0 && std::fmod(op.i, 1000000.0) == 0) || op.e < 0 ||
         op.e > 5;
}

Plural rule_fr(const PluralOperands& op) {
  if (op.i == 0 || op.i == 1) return Plural::one;
  if (million_or_large_exponent(op)) return Plural::many;
  return Plural::other;
}

Plural rule_es(const PluralOperands& op) {
  if (op.n == 1) return Plural::one;
  if (million_or_large_exponent(op)) return Plural::many;
  return Plural::other;
}

Plural rule_ru(const PluralOperands& op) {
  if (op.v != 0) return Plural::other;  // every other category needs v = 0
  const double r1 = std::fmod(op.i, 10.0);
  const double r2 = std::fmod(op.i, 100.0);
  if (op.v == 0 && r1 == 1 && r2 != 11) return Plural::one;
  if (op.v == 0 && in_range(r1, 2, 4) && !in_range(r2, 12, 14)) return Plural::few;
  if (op.v == 0 && (r1 == 0 || r1 >= 5 || in_range(r2, 11, 14))) return Plural::many;
  return Plural::other;
}

Plural rule_zh(const PluralOperands&) {
  return Plural::other;
}

Plural rule_ar(const PluralOperands& op) {
  const double r2 = std::fmod(op.n, 100.0);
  if (op.n == 0) return Plural::zero;
  if (op.n == 1) return Plural::one;
  if (op.n == 2) return Plural::two;
  if (in_range(r2, 3, 10)) return Plural::few;
  if (r2 >= 11) return Plural::many;
  return Plural::other;
}

// Ordered by language for binary search.
constexpr PluralRules::Row kCardinalRows[] = {
    {"ar", rule_ar},
    {"de", one_if_integer_one},
    {"en", one_if_integer_one},
    {"es", rule_es},
    {"fr", rule_fr},
    {"ru", rule_ru},
    {"zh", rule_zh},
};

}  // namespace

PluralOperands operands_of(double number, int visible_fraction_digits, int exponent) {
  PluralOperands op;
  op.n = std::fabs(number);
  op.i = std::floor(op.n);
  op.v = visible_fraction_digits;
  op.c = exponent;
  op.e = exponent;
  return op;
}

PluralRule PluralRules::find(std::string_view language) const {
  std::size_t lo = 0, hi = size_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = key_compare(rows_[mid].language, language);
    if (c == 0) return rows_[mid].rule;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

const PluralRules& builtin_cardinal_rules() {
  static const PluralRules table(kCardinalRows, sizeof kCardinalRows / sizeof kCardinalRows[0]);
  return table;
}

const PluralRules& builtin_ordinal_rules() {
  static const PluralRules table(nullptr, 0);
  return table;
}

}  // namespace maskfmt

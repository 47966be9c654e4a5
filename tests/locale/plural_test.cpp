// The cardinal plural rules, case by case.
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include "locale/record.h"

namespace maskfmt {
namespace {

// Each case builds operands from a number, its shown fraction digits v and its shown exponent,
// then checks the category that the language's built-in rule chooses. en 1 with v = 2 is "1.00"
// and so other, while fr counts both 1.5 and 1.00 as one. fr 1000000 is many but becomes other
// once a fraction digit is shown, and fr 12 is many with exponent 6 but other with 5.
TEST(CardinalRules, Cases) {
  struct Case {
    const char* language;
    double number;
    int v;         // fraction digits shown
    int exponent;  // exponent shown (c and e)
    Plural want;
  };
  using P = Plural;
  // ru follows the last digits (21 and 101 are one, 22 is few, 11 to 14 and 111 are many), while
  // ar's few and many follow n mod 100 (103 is few, 102 is other); -1 and -2 are judged by their
  // magnitude.
  const Case cases[] = {
      {"en", 1, 0, 0, P::one},           {"en", 1, 2, 0, P::other},
      {"en", 0, 0, 0, P::other},         {"en", -1, 0, 0, P::one},
      {"en", 1.5, 1, 0, P::other},       {"en", 123.456, 4, 0, P::other},
      {"de", 1, 0, 0, P::one},           {"de", 1, 1, 0, P::other},
      {"de", 2, 0, 0, P::other},         {"fr", 0, 0, 0, P::one},
      {"fr", 1.5, 1, 0, P::one},         {"fr", 1, 2, 0, P::one},
      {"fr", 2, 0, 0, P::other},         {"fr", 1000000, 0, 0, P::many},
      {"fr", 3000000, 0, 0, P::many},    {"fr", 1000000, 1, 0, P::other},
      {"fr", 2000000.5, 1, 0, P::other}, {"fr", 1500000, 0, 0, P::other},
      {"fr", 12, 0, 6, P::many},         {"fr", 12, 0, -1, P::many},
      {"fr", 12, 0, 5, P::other},        {"fr", 1, 0, 6, P::one},
      {"es", 1, 0, 0, P::one},           {"es", 1, 2, 0, P::one},
      {"es", 1.5, 1, 0, P::other},       {"es", 0, 0, 0, P::other},
      {"es", 1000000, 0, 0, P::many},    {"es", 7, 0, 9, P::many},
      {"ru", 1, 0, 0, P::one},           {"ru", 21, 0, 0, P::one},
      {"ru", 101, 0, 0, P::one},         {"ru", 11, 0, 0, P::many},
      {"ru", 2, 0, 0, P::few},           {"ru", 3, 0, 0, P::few},
      {"ru", 4, 0, 0, P::few},           {"ru", 22, 0, 0, P::few},
      {"ru", 12, 0, 0, P::many},         {"ru", 13, 0, 0, P::many},
      {"ru", 14, 0, 0, P::many},         {"ru", 5, 0, 0, P::many},
      {"ru", 20, 0, 0, P::many},         {"ru", 0, 0, 0, P::many},
      {"ru", 111, 0, 0, P::many},        {"ru", 1.5, 1, 0, P::other},
      {"ru", 2, 2, 0, P::other},         {"ru", 2.7, 0, 0, P::few},
      {"zh", 0, 0, 0, P::other},         {"zh", 1, 0, 0, P::other},
      {"zh", 1e6, 0, 0, P::other},       {"ar", 0, 0, 0, P::zero},
      {"ar", 1, 0, 0, P::one},           {"ar", 2, 0, 0, P::two},
      {"ar", 3, 0, 0, P::few},           {"ar", 103, 0, 0, P::few},
      {"ar", 10, 0, 0, P::few},          {"ar", 11, 0, 0, P::many},
      {"ar", 99, 0, 0, P::many},         {"ar", 100, 0, 0, P::other},
      {"ar", 102, 0, 0, P::other},       {"ar", 2.5, 1, 0, P::other},
      {"ar", 3.5, 1, 0, P::few},         {"ar", 103.5, 1, 0, P::few},
      {"ar", 10.5, 1, 0, P::other},      {"ar", 11.5, 1, 0, P::many},
      {"ar", 1, 2, 0, P::one},           {"ar", -2, 0, 0, P::two},
  };
  // find returns a callable rule, or nullptr for a language without one; a missing language stops
  // the loop.
  const PluralRules& rules = builtin_cardinal_rules();
  for (const Case& c : cases) {
    const PluralRule rule = rules.find(c.language);
    ASSERT_NE(rule, nullptr) << c.language;
    // Categories are compared by name so that a failure prints readable text instead of an enum
    // value.
    EXPECT_EQ(plural_name(rule(operands_of(c.number, c.v, c.exponent))), plural_name(c.want))
        << c.language << " " << c.number << " v=" << c.v << " e=" << c.exponent;
  }
}

TEST(CardinalRules, Table) {
  const PluralRules& rules = builtin_cardinal_rules();
  // Seven languages, the same ones NonFiniteNumbersFallToOther walks through; lookup ignores case,
  // and quv, unknown names and the empty name have no rule.
  EXPECT_EQ(rules.size(), 7u);
  EXPECT_NE(rules.find("RU"), nullptr);
  EXPECT_EQ(rules.find("quv"), nullptr);
  EXPECT_EQ(rules.find("xx"), nullptr);
  EXPECT_EQ(rules.find(""), nullptr);
  // The built-in ordinal table is empty, so no language, not even en, finds an ordinal rule.
  EXPECT_EQ(builtin_ordinal_rules().size(), 0u);
  EXPECT_EQ(builtin_ordinal_rules().find("en"), nullptr);
}

TEST(CardinalRules, Operands) {
  // operands_of drops the sign, so -2.5 gives n = 2.5 and i = 2. The exponent argument fills both
  // c and e, and w, f and t stay empty, unlike operands read from text.
  const PluralOperands op = operands_of(-2.5, 1, 3);
  EXPECT_EQ(op.n, 2.5);
  EXPECT_EQ(op.i, 2);
  EXPECT_EQ(op.v, 1);
  EXPECT_EQ(op.c, 3);
  EXPECT_EQ(op.e, 3);
  EXPECT_FALSE(op.w || op.f || op.t);
  // Category names match without case, and an unknown name gives nullopt.
  EXPECT_EQ(plural_of("MANY"), Plural::many);
  EXPECT_EQ(plural_of("several"), std::nullopt);
}

TEST(CardinalRules, NonFiniteNumbersFallToOther) {
  // For every built-in language, infinity with no shown fraction digits must select other.
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* language : {"en", "de", "fr", "es", "ru", "zh", "ar"}) {
    const PluralRule rule = builtin_cardinal_rules().find(language);
    EXPECT_EQ(rule(operands_of(inf, 0)), Plural::other) << language;
  }
}

}  // namespace
}  // namespace maskfmt

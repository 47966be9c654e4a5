// Plural rules read from their CLDR rule text ("i = 1 and v = 0 @integer 1"): the rules of every
// language of the locale pack, evaluated by one interpreter over the operands n i v w f t c e.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "locale/record.h"

namespace maskfmt {

// The operands of a number as written: "1.50" → n 1.5, i 1, v 2, w 1, f 50, t 5; "1.2c6" →
// n 1200000, i 1200000, v 0, c 6, e 6. None for text that is not a plain decimal number.
std::optional<PluralOperands> plural_operands_of_text(std::string_view text);

// The cardinal rules of one language: a condition per category, the first that holds wins;
// `other` holds when none does.
class PluralRuleSet {
 public:
  // Adds the rule of a category from its text; the samples after "@" are ignored. Throws
  // std::invalid_argument with the reason for a rule it cannot read.
  void add(Plural category, std::string_view rule);
  // The category of the operands.
  Plural select(const PluralOperands& op) const;
  bool empty() const { return rules_.empty(); }

  // The operands the engine supplies (n i v c e) completed with w, f and t from n and v.
  static PluralOperands complete(const PluralOperands& op);

 private:
  enum class Operand : unsigned char { n, i, v, w, f, t, c, e };
  struct Range {
    double lo, hi;
  };
  struct Relation {
    Operand operand;
    double modulus = 0;  // 0: none
    bool negated = false;
    std::vector<Range> ranges;
  };
  using Conjunction = std::vector<Relation>;
  struct Rule {
    Plural category;
    std::vector<Conjunction> alternatives;  // or of ands; empty never holds
  };
  static bool holds(const Relation& r, const PluralOperands& op);
  std::vector<Rule> rules_;
};

}  // namespace maskfmt

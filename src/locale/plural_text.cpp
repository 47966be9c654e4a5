// The interpreter of CLDR plural rule text.
#include "locale/plural_text.h"

#include <cmath>
#include <stdexcept>

namespace maskfmt {

namespace {

// Splits rule text into words: operands, numbers, "=", "!=", "..", ",", "and", "or", "mod", "%".
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Returns the next word and moves past it; an empty view means the text is used up. A run of
  // digits or of lower-case letters is one word, ".." and "!=" are two-character words, and any
  // other character is a word by itself.
  std::string_view next() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ >= text_.size()) return {};
    const std::size_t start = pos_;
    const char c = text_[pos_];
    if (c >= '0' && c <= '9') {
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    } else if (c >= 'a' && c <= 'z') {
      while (pos_ < text_.size() && text_[pos_] >= 'a' && text_[pos_] <= 'z') ++pos_;
    } else if (text_.substr(pos_, 2) == ".." || text_.substr(pos_, 2) == "!=") {
      pos_ += 2;
    } else {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  // Returns the word next() would return, then restores the position, so the same word comes again
  // on the following call.
  std::string_view peek() {
    const std::size_t saved = pos_;
    const std::string_view word = next();
    pos_ = saved;
    return word;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Reads a lexer word as a whole number. Only the first character is checked because next() returns
// a digit run as one word; a word such as "=" or the empty end-of-text word throws.
double number_of(std::string_view word) {
  if (word.empty() || word[0] < '0' || word[0] > '9')
    throw std::invalid_argument("number expected, found \"" + std::string(word) + "\"");
  double value = 0;
  for (const char c : word) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<PluralOperands> plural_operands_of_text(std::string_view text) {
  // The first 'c' or 'e' starts the exponent, and everything after it must be decimal digits, so
  // "1c" and "1e-3" give none.
  std::size_t exp_at = text.find_first_of("ce");
  int exponent = 0;
  if (exp_at != std::string_view::npos) {
    const std::string_view digits = text.substr(exp_at + 1);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      exponent = exponent * 10 + (c - '0');
    }
    text = text.substr(0, exp_at);
  }
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  std::string frac(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  // A text that starts with the point, such as ".5", has no whole digits and gives none.
  if (whole.empty()) return std::nullopt;
  for (const char c : whole + frac) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The exponent moves the point to the right: "1.2c6" is 1200000 with no fraction digits.
  for (int k = 0; k < exponent; ++k) {
    whole += frac.empty() ? '0' : frac[0];
    if (!frac.empty()) frac.erase(0, 1);
  }
  PluralOperands op;
  op.i = 0;
  for (const char c : whole) op.i = op.i * 10 + (c - '0');
  double f = 0;
  for (const char c : frac) f = f * 10 + (c - '0');
  // v counts the fraction digits left after the shift, trailing zeros included: "1.50" gives v 2
  // and f 50.
  op.v = static_cast<double>(frac.size());
  op.n = op.i + f / std::pow(10.0, op.v);
  // t and w drop the trailing zeros: "1.50" gives t 5 and w 1.
  std::string trimmed = frac;
  while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
  double t = 0;
  for (const char c : trimmed) t = t * 10 + (c - '0');
  op.f = f;
  op.t = t;
  op.w = static_cast<double>(trimmed.size());
  op.c = op.e = exponent;
  return op;
}

PluralOperands PluralRuleSet::complete(const PluralOperands& in) {
  PluralOperands op = in;
  // Operands read from text already carry f, t and w and pass through unchanged. Only operands
  // without f are derived: n 1.5 with v 2 gives f = round(0.5 × 100) = 50, then the loop strips
  // one zero, giving t 5 and w 1.
  if (!op.f) {
    const double scale = std::pow(10.0, op.v);
    double f = std::round((op.n - op.i) * scale);
    op.f = f;
    double w = op.v;
    while (w > 0 && std::fmod(f, 10.0) == 0) {
      f /= 10;
      --w;
    }
    op.t = f;
    op.w = w;
  }
  return op;
}

void PluralRuleSet::add(Plural category, std::string_view rule) {
  // The sample lists after "@integer" or "@decimal" are dropped before lexing.
  rule = rule.substr(0, rule.find('@'));
  Rule parsed{category, {}};
  Lexer lex(rule);
  // A rule with no condition adds nothing, because select() already returns other when no stored
  // rule holds.
  if (lex.peek().empty()) {
    // "other" has no condition: it is the fallback.
    if (category != Plural::other) throw std::invalid_argument("empty condition");
    return;
  }
  Conjunction conjunction;
  for (;;) {
    Relation relation;
    const std::string_view name = lex.next();
    static constexpr std::string_view kOperands = "nivwftce";
    // The index in "nivwftce" becomes the Operand value, so the string and the enum must keep the
    // same order.
    const std::size_t at = name.size() == 1 ? kOperands.find(name[0]) : std::string_view::npos;
    if (at == std::string_view::npos)
      throw std::invalid_argument("operand expected, found \"" + std::string(name) + "\"");
    relation.operand = static_cast<Operand>(at);
    std::string_view word = lex.next();
    // An optional "mod m" or "% m" comes between the operand and the comparison.
    if (word == "mod" || word == "%") {
      relation.modulus = number_of(lex.next());
      word = lex.next();
    }
    if (word == "!=") {
      relation.negated = true;
    } else if (word != "=") {
      throw std::invalid_argument("\"=\" or \"!=\" expected, found \"" + std::string(word) + "\"");
    }
    // A comma-separated list of single values and lo..hi ranges; the relation holds when any one
    // of them matches.
    for (;;) {
      const double lo = number_of(lex.next());
      double hi = lo;
      if (lex.peek() == "..") {
        lex.next();
        hi = number_of(lex.next());
      }
      relation.ranges.push_back({lo, hi});
      if (lex.peek() != ",") break;
      lex.next();
    }
    conjunction.push_back(std::move(relation));
    // "and" extends the current conjunction, while "or" closes it and starts another. The end of
    // the text closes the last conjunction and ends the rule.
    const std::string_view joint = lex.next();
    if (joint == "and") continue;
    parsed.alternatives.push_back(std::move(conjunction));
    conjunction.clear();
    if (joint == "or") continue;
    if (!joint.empty())
      throw std::invalid_argument("\"and\" or \"or\" expected, found \"" + std::string(joint) +
                                  "\"");
    break;
  }
  // Rules are tried in the order they were added, so the order of add() calls decides ties.
  rules_.push_back(std::move(parsed));
}

bool PluralRuleSet::holds(const Relation& r, const PluralOperands& op) {
  double x = 0;
  switch (r.operand) {
    case Operand::n:
      x = op.n;
      break;
    case Operand::i:
      x = op.i;
      break;
    case Operand::v:
      x = op.v;
      break;
    case Operand::w:
      // w, f and t are absent only in operands that were not completed; they then read as 0.
      x = op.w.value_or(0);
      break;
    case Operand::f:
      x = op.f.value_or(0);
      break;
    case Operand::t:
      x = op.t.value_or(0);
      break;
    case Operand::c:
      x = op.c;
      break;
    case Operand::e:
      x = op.e;
      break;
  }
  // "x mod m" keeps the fraction of n (103.5 mod 100 is 3.5); a range holds only whole values.
  if (r.modulus != 0) x = std::fmod(x, r.modulus);
  bool in = false;
  for (const Range& range : r.ranges) {
    // The check x == floor(x) rejects fractional values, so n 1.5 is in no range 1..2.
    if (x >= range.lo && x <= range.hi && x == std::floor(x)) {
      in = true;
      break;
    }
  }
  // A negated relation holds exactly when x matches none of the ranges.
  return in != r.negated;
}

Plural PluralRuleSet::select(const PluralOperands& given) const {
  // Completion runs once per selection, so every relation can read w, f and t.
  const PluralOperands op = complete(given);
  for (const Rule& rule : rules_) {
    for (const Conjunction& conjunction : rule.alternatives) {
      bool all = true;
      for (const Relation& relation : conjunction) {
        if (!holds(relation, op)) {
          all = false;
          break;
        }
      }
      // The first conjunction whose relations all hold decides. Each conjunction that add() stores
      // has at least one relation.
      if (all) return rule.category;
    }
  }
  return Plural::other;
}

}  // namespace maskfmt

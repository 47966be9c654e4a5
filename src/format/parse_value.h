// The value a match captured: the digits, signs and currency that the matcher's events name,
// made into the Number the text shows; and the helpers that decide whether two readings agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/parse.h"
#include "format/parse_matcher.h"
#include "maskfmt/number.h"

namespace maskfmt::engine {

// Why a text was refused: the byte offset and the reason, and whether it matched at all.
struct Failure {
  std::size_t offset = 0;
  std::string reason;
  bool set = false;
  bool matched = false;  // the whole text matched the program; the value was refused
};

// Keeps the failure that reaches further into the text.
inline void keep_further(Failure& kept, std::size_t offset, std::string reason) {
  if (kept.set && offset <= kept.offset) return;
  kept = {offset, std::move(reason), true, kept.matched};
}

class ValueBuilder {
 public:
  ValueBuilder(std::string_view text, const std::vector<Token>& tokens, const MaskAnalysis& m,
               const ParseLocale& pl, const Matcher* matcher)
      : text_(text), tokens_(tokens), m_(m), pl_(pl), matcher_(matcher) {}

  // The value, or a failure with its offset; code receives the ISO code the value's currency
  // texts show.
  std::optional<Number> build(const std::vector<Event>& events, std::string& code,
                              Failure& failure);

  // The value of the digits of the three scopes, with the signs and the currency.
  std::optional<Number> number(std::string* digits, bool negative, bool exp_negative, int currency,
                               bool money_mask, Failure& failure);

 public:
  std::size_t digits_at_ = 0;     // where the digits start, for messages about the value
  bool clamped_ = false;          // the value read as the largest float
  long long shown_exponent_ = 0;  // the exponent the text shows

 private:
  std::string_view text_;
  const std::vector<Token>& tokens_;
  const MaskAnalysis& m_;
  const ParseLocale& pl_;
  const Matcher* matcher_;
};

// True when a and b are the same value of the same kind (NaN equals NaN).
bool same_value(const Number& a, const Number& b);

// Where the rounding period depends on the value's decimal exponent (significant mode, or an
// exponent with rounding digits), a value rounded up into the next decade can show a text that
// the shown value itself does not (through "5", 801 shows "1000", and 1000 shows "0"). The
// largest value below 10^e, e the exponent of v, shows what any value of the lower decade that
// rounds to v shows. None where that cannot happen.
std::optional<Number> below_decade(const Number& v, const MaskAnalysis& m, long long shown_exp);

}  // namespace maskfmt::engine

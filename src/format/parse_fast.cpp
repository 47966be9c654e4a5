// The one-pass reading of exact texts: the text that format writes for a value, read without
// backtracking and confirmed by formatting the value again.
#include <algorithm>
#include <string>

#include "format/engine.h"
#include "format/parse.h"
#include "format/parse_value.h"

namespace maskfmt::engine {

// The exact text format writes for a value, read in one pass without backtracking and confirmed
// by formatting the value again; the general matcher, for everything else, would read the same
// value from it. Nothing when the text is not such a text (or the mask needs backtracking).
std::optional<Number> fast_parse(std::string_view text, const MaskAnalysis& m,
                                 const ParseLocale& pl, const Program& program) {
  // Programs marked risky, masks with an order error and texts over 4096 bytes are left to the
  // general matcher.
  if (program.risky || m.order_error || text.size() > 4096) return std::nullopt;
  // One digit string per scope; each is filled with ASCII digits whatever digit texts the input
  // used, so the builder sees plain digits.
  std::string digits[scope_count];
  bool negative = false, exp_negative = false, past_point = false;
  const std::vector<int>* codes = nullptr;
  bool money_mask = false;
  std::size_t pos = 0;
  // Whether s starts at pos; an empty s never matches, so an empty localized text is never
  // consumed, and the size check keeps compare inside the text.
  const auto at = [&](std::string_view s) {
    return !s.empty() && s.size() <= text.size() - pos && text[pos] == s[0] &&
           text.compare(pos, s.size(), s) == 0;
  };
  for (const Token& t : program.number) {
    const int c = static_cast<int>(t.ctx);
    // Only the first accepted text of a key is tried; the reformatting check would reject any
    // other text in any case.
    const auto own = [&](MapKey key) -> const std::string& {
      return pl.accepted[c][static_cast<int>(key)][0];
    };
    switch (t.op) {
      case Op::lit:
        if (!at(t.text)) return std::nullopt;
        pos += t.text.size();
        break;
      case Op::symbol: {
        const std::string& s = pl.accepted[c][t.key][0];
        if (!at(s)) return std::nullopt;
        pos += s.size();
        break;
      }
      // Signs are optional here: when neither text is present nothing is consumed, and the check
      // at the end decides. In the exponent scope a minus sets exp_negative instead of negative.
      case Op::sign:
      case Op::minus:
      case Op::bracket: {
        const std::string& minus =
            t.op == Op::bracket ? pl.accepted[c][t.key][0] : own(MapKey::minus);
        if (t.op == Op::sign && at(own(MapKey::plus))) {
          pos += own(MapKey::plus).size();
        } else if (at(minus)) {
          (t.scope == Scope::exp ? exp_negative : negative) = true;
          pos += minus.size();
        }
        break;
      }
      case Op::decimal:
        if (at(own(MapKey::decimal))) pos += own(MapKey::decimal).size();
        break;
      // pl.first[size][b] to pl.first[size][b + 1] spans the texts starting with byte b; the
      // longest one present wins, so for texts "A" and "AB" at "AB1" the token consumes "AB".
      case Op::currency: {
        const auto size = static_cast<std::size_t>(t.size - 1);
        const CurrencyText* best = nullptr;
        if (pos < text.size()) {
          const auto b = static_cast<unsigned char>(text[pos]);
          for (std::uint32_t k = pl.first[size][b]; k < pl.first[size][b + 1u]; ++k) {
            const CurrencyText& ct = pl.currency[size][k];
            if ((best == nullptr || ct.text.size() > best->text.size()) && at(ct.text)) best = &ct;
          }
        }
        // A second currency token must name the same codes as the first, or the text is rejected.
        if (best == nullptr || (codes != nullptr && *codes != best->codes)) return std::nullopt;
        codes = &best->codes;
        money_mask = true;
        pos += best->text.size();
        break;
      }
      case Op::run: {
        // A run that follows a decimal point read by an earlier run keeps filling the fraction.
        Scope target = t.point && past_point ? Scope::frac : t.scope;
        const std::string& group = own(MapKey::group);
        const std::string& point = own(MapKey::decimal);
        while (pos < text.size()) {
          int d = -1;
          std::size_t len = 1;
          // In ASCII-digit contexts one byte decides; otherwise the texts for 0 to 9 are tried in
          // order and the first that matches wins.
          if (pl.ascii_digits[c]) {
            if (text[pos] >= '0' && text[pos] <= '9') d = text[pos] - '0';
          } else {
            for (int k = 0; k <= 9 && d < 0; ++k) {
              if (at(pl.accepted[c][k][0])) {
                d = k;
                len = pl.accepted[c][k][0].size();
              }
            }
          }
          if (d >= 0) {
            std::string& to = digits[idx(target)];
            // Where the mask has a fraction, more fraction digits than its maximum cannot be
            // formatter output.
            if (target == Scope::frac && m.fractional() &&
                static_cast<int>(to.size()) >= m.max[idx(Scope::frac)]) {
              return std::nullopt;
            }
            to += static_cast<char>('0' + d);
            pos += len;
          } else if (t.groups && at(group)) {
            pos += group.size();
          } else if (t.point && !past_point && at(point)) {
            target = Scope::frac;
            past_point = true;
            pos += point.size();
          } else {
            break;
          }
        }
        break;
      }
      default:
        return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;
  // The value's currency is the locale default when the text's codes include it, else the only
  // code. For codes {3, 7} with default 7 the result is 7, while {3, 7} with default 5 is
  // ambiguous and returns nothing.
  int currency = 0;
  if (codes != nullptr) {
    if (std::find(codes->begin(), codes->end(), pl.default_currency) != codes->end()) {
      currency = pl.default_currency;
    } else if (codes->size() == 1) {
      currency = (*codes)[0];
    } else {
      return std::nullopt;
    }
  }
  Failure failure;
  ValueBuilder builder(text, program.number, m, pl, nullptr);
  const std::optional<Number> v =
      builder.number(digits, negative, exp_negative, currency, money_mask, failure);
  if (!v) return std::nullopt;
  // The buffer is reused by each call on this thread and cleared first.
  thread_local std::string again;
  again.clear();
  try {
    format_number_with_mask(*v, m, *pl.maps, again);
  } catch (const Error&) {
    return std::nullopt;
  }
  // Byte-for-byte agreement with format's own output is what lets the reading above skip
  // backtracking.
  if (again != text) return std::nullopt;
  return v;
}

}  // namespace maskfmt::engine

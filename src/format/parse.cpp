// Parsing: the backtracking matcher, the value that a match captured, the one-pass reading of
// exact texts, and the public entries.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "format/engine.h"
#include "format/parse.h"
#include "locale/record.h"
#include "maskfmt/locale.h"
#include "values/digits.h"
#include "values/money_units.h"

namespace maskfmt::engine {

namespace {

// Texts longer than this are refused (a number text is a few dozen bytes).
constexpr std::size_t max_text_size = std::size_t{1} << 20;
// The matcher gives up after this many tries of alternatives (only crafted texts with masks
// full of literal digits get near it).
constexpr std::uint64_t max_tries = 20'000'000;
// Whole matches looked at before giving up on finding one that checks out.
constexpr int max_matches = 16;

// ---------------------------------------------------------------------------------------------
// The matcher.

enum class Kind : std::uint8_t { none, plus, minus, currency, nan, inf };

struct Alt {
  std::uint32_t end;
  Kind kind;
  std::uint32_t extra;  // currency: the index of the currency text
};

struct Event {
  std::uint32_t tok;
  std::uint32_t begin, end;
  Kind kind;
  std::uint32_t extra;
};

struct Frame {
  std::uint32_t tok, pos;
  std::uint32_t alt_begin, alt_end, next;
  std::uint32_t events;
  bool success_below;
};

constexpr std::uint32_t end_of_text = std::numeric_limits<std::uint32_t>::max();

// The matcher's working storage, kept per thread so that a warm parse allocates nothing.
struct MatchScratch {
  std::vector<Alt> alts;
  std::vector<Frame> frames;
  std::vector<Event> events;
  std::vector<std::uint64_t> memo;
  std::vector<std::uint32_t> expected;
  bool busy = false;
};
thread_local MatchScratch match_scratch;

class Matcher {
 public:
  Matcher(std::string_view text, std::size_t end, const std::vector<Token>& tokens,
          const ParseLocale& pl, MatchScratch& scratch)
      : text_(text),
        end_(static_cast<std::uint32_t>(end)),
        tokens_(tokens),
        pl_(pl),
        alts_(scratch.alts),
        frames_(scratch.frames),
        events_(scratch.events),
        memo_(scratch.memo),
        expected_(scratch.expected) {
    alts_.clear();
    frames_.clear();
    events_.clear();
    expected_.clear();
  }

  // Calls found(events) for each whole match, in order of preference, until it returns true or
  // no match is left. Returns false when the search ran out of tries.
  template <typename Found>
  bool run(std::size_t begin, Found found) {
    const auto ntok = static_cast<std::uint32_t>(tokens_.size());
    const std::uint64_t states = static_cast<std::uint64_t>(ntok + 1) * (end_ + 1);
    const bool memo_ok = states <= (std::uint64_t{1} << 27);
    std::uint64_t tries = 0;
    push(0, static_cast<std::uint32_t>(begin));
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next == top.alt_end) {
        if (!top.success_below && memo_ok) remember_failure(top.tok, top.pos, states);
        const bool below = top.success_below;
        alts_.resize(top.alt_begin);
        events_.resize(top.events);
        frames_.pop_back();
        if (below && !frames_.empty()) frames_.back().success_below = true;
        continue;
      }
      if (++tries + scanned_ > max_tries) return false;
      const Alt alt = alts_[top.next++];
      events_.resize(top.events);
      const Token& t = tokens_[top.tok];
      if (alt.kind != Kind::none || t.op == Op::run) {
        events_.push_back({top.tok, top.pos, alt.end, alt.kind, alt.extra});
      }
      const std::uint32_t next_tok = top.tok + 1;
      if (next_tok == ntok) {
        if (alt.end == end_) {
          top.success_below = true;
          if (found(events_)) return true;
        } else {
          expect(alt.end, end_of_text);
        }
        continue;
      }
      if (memo_ok && failed(next_tok, alt.end, states)) continue;
      push(next_tok, alt.end);
    }
    return true;
  }

  std::size_t furthest() const { return furthest_; }
  const std::vector<std::uint32_t>& expected() const { return expected_; }

  // The length of a digit of the context at pos (0 for none) and its value.
  int digit_at(std::size_t pos, int c, int& value) const {
    if (pos >= end_) return 0;
    const char b = text_[pos];
    if (b >= '0' && b <= '9' && c != static_cast<int>(Context::superscript)) {
      value = b - '0';
      return 1;
    }
    for (int d = 0; d <= 9; ++d) {
      const std::string& own = pl_.accepted[c][d][0];
      if (starts_with(pos, own)) {
        value = d;
        return static_cast<int>(own.size());
      }
    }
    return 0;
  }

  int group_at(std::size_t pos, int c) const {
    if (pos >= end_) return 0;
    for (const std::string& s : pl_.accepted[c][static_cast<int>(MapKey::group)]) {
      if (starts_with(pos, s)) return static_cast<int>(s.size());
    }
    if (pl_.blank_group[c]) return indentation_length(text_.substr(0, end_), pos);
    return 0;
  }

  int point_at(std::size_t pos, int c) const {
    for (const std::string& s : pl_.accepted[c][static_cast<int>(MapKey::decimal)]) {
      if (starts_with(pos, s)) return static_cast<int>(s.size());
    }
    return 0;
  }

 private:
  bool starts_with(std::size_t pos, std::string_view s) const {
    return !s.empty() && s.size() <= end_ - pos && text_.compare(pos, s.size(), s) == 0;
  }

  void expect(std::uint32_t pos, std::uint32_t tok) {
    if (pos < furthest_) return;
    if (pos > furthest_) {
      furthest_ = pos;
      expected_.clear();
    }
    if (std::find(expected_.begin(), expected_.end(), tok) == expected_.end()) {
      expected_.push_back(tok);
    }
  }

  void remember_failure(std::uint32_t tok, std::uint32_t pos, std::uint64_t states) {
    if (!memo_used_) {
      memo_.assign((states + 63) / 64, 0);
      memo_used_ = true;
    }
    const std::uint64_t bit = static_cast<std::uint64_t>(tok) * (end_ + 1) + pos;
    memo_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }

  bool failed(std::uint32_t tok, std::uint32_t pos, std::uint64_t) const {
    if (!memo_used_) return false;
    const std::uint64_t bit = static_cast<std::uint64_t>(tok) * (end_ + 1) + pos;
    return (memo_[bit / 64] >> (bit % 64)) & 1;
  }

  void add(std::uint32_t end, Kind kind = Kind::none, std::uint32_t extra = 0) {
    alts_.push_back({end, kind, extra});
  }

  // The accepted texts of a key at pos, longest first.
  bool add_accepted(std::uint32_t pos, int c, int key, Kind kind) {
    const std::size_t first = alts_.size();
    for (const std::string& s : pl_.accepted[c][key]) {
      if (!starts_with(pos, s)) continue;
      const auto end = static_cast<std::uint32_t>(pos + s.size());
      bool seen = false;
      for (std::size_t k = first; k < alts_.size(); ++k) seen = seen || alts_[k].end == end;
      if (!seen) add(end, kind);
    }
    std::sort(alts_.begin() + static_cast<std::ptrdiff_t>(first), alts_.end(),
              [](const Alt& a, const Alt& b) { return a.end > b.end; });
    return alts_.size() > first;
  }

  // Literal text: blanks stand for each other and may be missing (the check decides), "-" also
  // matches U+2212; every other byte must be there.
  std::optional<std::uint32_t> match_lit(std::uint32_t pos, std::string_view lit) const {
    std::size_t p = pos;
    const std::string_view text = text_.substr(0, end_);
    for (std::size_t i = 0; i < lit.size();) {
      if (const int bl = blank_length(lit, i); bl > 0) {
        p += static_cast<std::size_t>(blank_length(text, p));
        i += static_cast<std::size_t>(bl);
        continue;
      }
      if (lit[i] == '-' && text.substr(p, 3) == "\u2212") {
        p += 3;
        ++i;
        continue;
      }
      if (p >= text.size() || text[p] != lit[i]) return std::nullopt;
      ++p;
      ++i;
    }
    return static_cast<std::uint32_t>(p);
  }

  void push(std::uint32_t tok, std::uint32_t pos) {
    const Token& t = tokens_[tok];
    const auto first = static_cast<std::uint32_t>(alts_.size());
    const int c = static_cast<int>(t.ctx);
    switch (t.op) {
      case Op::lit:
        if (const auto end = match_lit(pos, t.text)) {
          add(*end);
        } else {
          expect(pos, tok);
        }
        break;
      case Op::symbol:
        if (!add_accepted(pos, c, t.key, Kind::none)) expect(pos, tok);
        break;
      case Op::sign: {
        const bool plus = add_accepted(pos, c, static_cast<int>(MapKey::plus), Kind::plus);
        const bool minus = add_accepted(pos, c, static_cast<int>(MapKey::minus), Kind::minus);
        if (!plus && !minus) expect(pos, tok);
        add(pos);
        break;
      }
      case Op::minus:
        if (!add_accepted(pos, c, static_cast<int>(MapKey::minus), Kind::minus)) expect(pos, tok);
        add(pos);
        break;
      case Op::bracket:
      case Op::decimal:
        if (!add_accepted(pos, c, t.key, t.op == Op::bracket ? Kind::minus : Kind::none)) {
          expect(pos, tok);
        }
        add(pos);
        break;
      case Op::plain_sign:
        if (starts_with(pos, "+")) {
          add(pos + 1, Kind::plus);
        } else if (starts_with(pos, "-")) {
          add(pos + 1, Kind::minus);
        } else if (starts_with(pos, "\u2212")) {
          add(pos + 3, Kind::minus);
        } else {
          expect(pos, tok);
        }
        add(pos);
        break;
      case Op::currency: {
        const auto s = static_cast<std::size_t>(t.size - 1);
        const std::vector<CurrencyText>& list = pl_.currency[s];
        if (pos < end_) {
          const auto b = static_cast<unsigned char>(text_[pos]);
          for (std::uint32_t k = pl_.first[s][b]; k < pl_.first[s][b + 1u]; ++k) {
            if (starts_with(pos, list[k].text)) {
              add(static_cast<std::uint32_t>(pos + list[k].text.size()), Kind::currency, k);
            }
          }
        }
        if (alts_.size() == first) {
          expect(pos, tok);
        } else {
          std::sort(alts_.begin() + first, alts_.end(),
                    [](const Alt& a, const Alt& b) { return a.end > b.end; });
        }
        break;
      }
      case Op::special:
        if (const auto end = match_lit(pos, pl_.maps->nan)) add(*end, Kind::nan);
        if (const auto end = match_lit(pos, pl_.maps->inf)) add(*end, Kind::inf);
        if (alts_.size() == first) expect(pos, tok);
        break;
      case Op::run: {
        std::size_t p = pos;
        if (t.all_lengths) add(pos);
        for (;;) {
          int value;
          int len = digit_at(p, c, value);
          if (len == 0 && t.groups) len = group_at(p, c);
          if (len == 0 && t.point) len = point_at(p, c);
          if (len == 0) break;
          p += static_cast<std::size_t>(len);
          if (t.all_lengths) add(static_cast<std::uint32_t>(p));
        }
        expect(static_cast<std::uint32_t>(p), tok);
        if (t.all_lengths) {
          std::reverse(alts_.begin() + first, alts_.end());  // the longest run first
        } else {
          add(static_cast<std::uint32_t>(p));
        }
        scanned_ += p - pos;
        break;
      }
    }
    frames_.push_back({tok, pos, first, static_cast<std::uint32_t>(alts_.size()), first,
                       static_cast<std::uint32_t>(events_.size()), false});
  }

  std::string_view text_;
  std::uint32_t end_;
  const std::vector<Token>& tokens_;
  const ParseLocale& pl_;
  std::vector<Alt>& alts_;
  std::vector<Frame>& frames_;
  std::vector<Event>& events_;
  std::vector<std::uint64_t>& memo_;
  std::vector<std::uint32_t>& expected_;
  bool memo_used_ = false;
  std::uint32_t furthest_ = 0;
  std::uint64_t scanned_ = 0;  // bytes the runs looked at, counted with the tries
};

// ---------------------------------------------------------------------------------------------
// Messages.

std::string join_expected(std::vector<std::string> items) {
  std::vector<std::string> unique;
  for (std::string& s : items) {
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(std::move(s));
  }
  std::string out = "expected ";
  for (std::size_t i = 0; i < unique.size(); ++i) {
    if (i > 0) out += i + 1 == unique.size() ? " or " : ", ";
    out += unique[i];
  }
  return out;
}

void describe_token(const Token& t, const ParseLocale& pl, std::vector<std::string>& out) {
  const int c = static_cast<int>(t.ctx);
  switch (t.op) {
    case Op::lit:
      out.push_back(quote_text(t.text));
      break;
    case Op::symbol:
    case Op::decimal:
    case Op::bracket:
      out.push_back(describe_key(pl, c, t.key));
      break;
    case Op::sign:
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::plus)));
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::minus)));
      break;
    case Op::minus:
      out.push_back(describe_key(pl, c, static_cast<int>(MapKey::minus)));
      break;
    case Op::plain_sign:
      out.push_back("'+'");
      out.push_back("'-'");
      break;
    case Op::currency:
      out.push_back(t.size == 4   ? "a currency name"
                    : t.size == 3 ? "a currency code"
                                  : "a currency symbol");
      break;
    case Op::special:
      out.push_back(quote_text(pl.maps->nan));
      out.push_back(quote_text(pl.maps->inf));
      break;
    case Op::run:
      out.push_back("a digit");
      if (t.groups) out.push_back(describe_key(pl, c, static_cast<int>(MapKey::group)));
      if (t.point) out.push_back(describe_key(pl, c, static_cast<int>(MapKey::decimal)));
      break;
  }
}

struct Failure {
  std::size_t offset = 0;
  std::string reason;
  bool set = false;
  bool matched = false;  // the whole text matched the program; the value was refused
};

void keep_further(Failure& kept, std::size_t offset, std::string reason) {
  if (kept.set && offset <= kept.offset) return;
  kept = {offset, std::move(reason), true, kept.matched};
}

// ---------------------------------------------------------------------------------------------
// The value a match captured.

class ValueBuilder {
 public:
  ValueBuilder(std::string_view text, const std::vector<Token>& tokens, const MaskAnalysis& m,
               const ParseLocale& pl, const Matcher* matcher)
      : text_(text), tokens_(tokens), m_(m), pl_(pl), matcher_(matcher) {}

  // The value, or a failure with its offset; code receives the ISO code the value's currency
  // texts show.
  std::optional<Number> build(const std::vector<Event>& events, std::string& code,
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
        case Kind::minus:
          (t.scope == Scope::exp ? exp_negative : negative) = true;
          continue;
        case Kind::nan:
        case Kind::inf:
          special_nan = e.kind == Kind::nan;
          continue;
        case Kind::currency: {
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
              failure = {
                  e.begin,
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
  std::optional<Number> number(std::string* digits, bool negative, bool exp_negative, int currency,
                               bool money_mask, Failure& failure) {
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
      // Zero: the same kinds as any other value, never negative.
      if (money_mask || (fixed && m_.max[idx(Scope::frac)] != 0)) {
        Money zero;
        zero.currency = currency;
        return Number(zero);
      }
      if (fixed) return Number(std::int32_t{0});
      return Number(0.0);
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
    // through "9E0" shows "0E1").
    return Number(std::pow(10.0, static_cast<double>(shown_exp)));
  }
  if (!std::isfinite(f) || f == 0) return std::nullopt;
  const std::optional<int> e = exponent_of(f);
  if (!e) return std::nullopt;
  if (v.is_money()) {
    if (*e + Money::frac_digits < 1 || *e > 16) return std::nullopt;
    Money w = v.money();
    uint128 p = 1;
    for (int k = 0; k < *e + Money::frac_digits; ++k) p *= 10;
    set_units(w, p - 1);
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

// The exact text format writes for a value, read in one pass without backtracking and confirmed
// by formatting the value again; the general matcher, for everything else, would read the same
// value from it. Nothing when the text is not such a text (or the mask needs backtracking).
std::optional<Number> fast_parse(std::string_view text, const MaskAnalysis& m,
                                 const ParseLocale& pl, const Program& program) {
  if (program.risky || m.order_error || text.size() > 4096) return std::nullopt;
  std::string digits[scope_count];
  bool negative = false, exp_negative = false, past_point = false;
  const std::vector<int>* codes = nullptr;
  bool money_mask = false;
  std::size_t pos = 0;
  const auto at = [&](std::string_view s) {
    return !s.empty() && s.size() <= text.size() - pos && text[pos] == s[0] &&
           text.compare(pos, s.size(), s) == 0;
  };
  for (const Token& t : program.number) {
    const int c = static_cast<int>(t.ctx);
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
        if (best == nullptr || (codes != nullptr && *codes != best->codes)) return std::nullopt;
        codes = &best->codes;
        money_mask = true;
        pos += best->text.size();
        break;
      }
      case Op::run: {
        Scope target = t.point && past_point ? Scope::frac : t.scope;
        const std::string& group = own(MapKey::group);
        const std::string& point = own(MapKey::decimal);
        while (pos < text.size()) {
          int d = -1;
          std::size_t len = 1;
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
  thread_local std::string again;
  again.clear();
  try {
    format_number_with_mask(*v, m, *pl.maps, again);
  } catch (const Error&) {
    return std::nullopt;
  }
  if (again != text) return std::nullopt;
  return v;
}

// Runs one program over text[begin, end): the value of the first match that checks out, or the
// failure that reaches furthest.
std::optional<Number> run_program(std::string_view text, std::size_t begin, std::size_t end,
                                  const std::vector<Token>& tokens, bool risky,
                                  const MaskAnalysis& m, const ParseLocale& pl, bool strict,
                                  Failure& failure) {
  // A nested call (none exists today) would get storage of its own.
  std::unique_ptr<MatchScratch> own;
  MatchScratch* scratch = &match_scratch;
  if (scratch->busy) {
    own = std::make_unique<MatchScratch>();
    scratch = own.get();
  }
  struct Busy {
    MatchScratch& s;
    explicit Busy(MatchScratch& scratch) : s(scratch) { s.busy = true; }
    ~Busy() { s.busy = false; }
  } busy(*scratch);
  Matcher matcher(text, end, tokens, pl, *scratch);
  ValueBuilder builder(text, tokens, m, pl, &matcher);
  builder.digits_at_ = begin;
  std::optional<Number> value;
  std::optional<Number> second;
  int matches = 0;
  std::string code;
  const bool complete = matcher.run(begin, [&](const std::vector<Event>& events) {
    ++matches;
    Failure f;
    std::optional<Number> v = builder.build(events, code, f);
    if (v) {
      CheckResult check = check_text(text, begin, end, *v, code, m, pl, strict);
      if (!check.ok) {
        if (const std::optional<Number> w = below_decade(*v, m, builder.shown_exponent_)) {
          // The value may show only for values of the decade below it (see below_decade).
          if (check_text(text, begin, end, *w, code, m, pl, strict).ok) check.ok = true;
        }
      }
      if (!check.ok) {
        if (builder.clamped_) {
          f = {begin, "the value is beyond the range of a float", true};
        } else if (!m.fractional() && m.min[idx(Scope::whole)] == 0) {
          // Without a required digit, significant mode may show none of the value's digits.
          f = {begin, "the text shows no significant digit (the mask has no required digit)", true};
        } else {
          f = {check.offset, join_expected(check.expected), true};
        }
        v.reset();
      }
    }
    if (!v) {
      // The first match is the most natural reading of the text: its failure is reported.
      if (!failure.set) failure = std::move(f);
      return matches >= max_matches;
    }
    if (!value) {
      value = v;
      return !risky;
    }
    if (!same_value(*value, *v)) {
      second = v;
      return true;
    }
    return matches >= max_matches;
  });
  failure.matched = matches > 0;
  if (value && second) {
    failure = {begin,
               "the text is ambiguous: it reads as " + number_text(*value) + " and as " +
                   number_text(*second),
               true, true};
    return std::nullopt;
  }
  if (value) return value;
  if (!complete) {
    keep_further(failure, begin, "the text is too complex to read with this mask");
    return std::nullopt;
  }
  if (matches == 0) {
    std::vector<std::string> expected;
    for (std::uint32_t tok : matcher.expected()) {
      if (tok == end_of_text) {
        expected.push_back("the end of the text");
      } else {
        describe_token(tokens[tok], pl, expected);
      }
    }
    if (expected.empty()) expected.push_back("the end of the text");
    keep_further(failure, matcher.furthest(), join_expected(std::move(expected)));
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Per-thread cache of programs: the last few (mask, locale) pairs.

struct CachedProgram {
  std::shared_ptr<const MaskAnalysis> mask;
  const ParseLocale* locale = nullptr;
  std::shared_ptr<const Program> program;
};

struct ProgramCache {
  static constexpr std::size_t size = 8;
  std::array<CachedProgram, size> entries;
  std::size_t next = 0;

  CachedProgram& get(const std::shared_ptr<const MaskAnalysis>& mask, const ParseLocale& pl) {
    for (CachedProgram& e : entries) {
      if (e.mask == mask && e.locale == &pl) return e;
    }
    CachedProgram& e = entries[next];
    next = (next + 1) % size;
    e.mask = mask;
    e.locale = &pl;
    e.program = std::make_shared<const Program>(build_program(*mask, pl));
    return e;
  }

  // The analysis of a mask text used recently on this thread, or a new one.
  std::shared_ptr<const MaskAnalysis> analysis(std::string_view text) {
    for (const CachedProgram& e : entries) {
      if (e.mask && e.mask->mask == text) return e.mask;
    }
    return std::make_shared<const MaskAnalysis>(analyze_mask(text));
  }
};
thread_local ProgramCache program_cache;

const CharMaps& maps_for(std::string_view locale) {
  if (locale.empty()) {
    ensure_locale_data();
    return charmaps_for(locale_record().locale());
  }
  return charmaps_for(locale);
}

}  // namespace

Number parse_with(std::string_view text, const MaskAnalysis& m, const ParseLocale& pl,
                  const Program& program, const ParseOptions& options) {
  if (text.size() > max_text_size) {
    throw ParseError(max_text_size, "expected the end of the text (texts are read up to " +
                                        std::to_string(max_text_size) + " bytes)");
  }
  if (auto v = fast_parse(text, m, pl, program)) return *v;
  std::size_t begin = 0, end = text.size();
  if (!options.strict) {
    // Blanks around the text.
    while (begin < end) {
      const int len = blank_length(text, begin);
      if (len == 0) break;
      begin += static_cast<std::size_t>(len);
    }
    while (end > begin) {
      std::size_t start = end - 1;
      while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
      if (blank_length(text, start) != static_cast<int>(end - start)) break;
      end = start;
    }
  }
  Failure number_failure, special_failure;
  if (!m.order_error) {
    if (auto v = run_program(text, begin, end, program.number, program.risky, m, pl, options.strict,
                             number_failure)) {
      return *v;
    }
  }
  if (auto v = run_program(text, begin, end, program.special, false, m, pl, options.strict,
                           special_failure)) {
    return *v;
  }
  // A mask that formats no number: its error, unless the text was close to a special value.
  if (m.order_error) raise(ErrorCode::bad_mask, Category::user, *m.order_error);
  // A text that matched the number's layout is reported against it; else the failure that
  // read furthest.
  const Failure& f = number_failure.matched                           ? number_failure
                     : special_failure.matched                        ? special_failure
                     : special_failure.offset > number_failure.offset ? special_failure
                                                                      : number_failure;
  throw ParseError(f.offset, f.reason);
}

Number parse_number_with_mask(std::string_view text,
                              const std::shared_ptr<const MaskAnalysis>& mask, const CharMaps& maps,
                              const ParseOptions& options) {
  const ParseLocale& pl = parse_locale_for(maps);
  const CachedProgram& entry = program_cache.get(mask, pl);
  // The entry may be replaced by a nested call; keep what this call uses.
  const std::shared_ptr<const Program> program = entry.program;
  return parse_with(text, *mask, pl, *program, options);
}

}  // namespace maskfmt::engine

namespace maskfmt {

Number parse(std::string_view text, std::string_view mask_or_name, std::string_view locale,
             const ParseOptions& options) {
  // The locale is checked before the mask, as format does.
  const engine::CharMaps& maps = engine::maps_for(locale);
  const std::string named = is_format_name(mask_or_name) ? named_format(mask_or_name) : "";
  const std::string_view mask =
      is_format_name(mask_or_name) ? std::string_view(named) : mask_or_name;
  const auto analysis = engine::program_cache.analysis(mask);
  return engine::parse_number_with_mask(text, analysis, maps, options);
}

Number Mask::parse(std::string_view text, std::string_view locale,
                   const ParseOptions& options) const {
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  return engine::parse_number_with_mask(text, analysis_, engine::maps_for(locale), options);
}

Number Mask::parse(std::string_view text, const Locale& locale, const ParseOptions& options) const {
  if (!analysis_) raise(ErrorCode::bad_argument, Category::user, "Mask has been moved from");
  return engine::parse_number_with_mask(text, analysis_, engine::resolved_of(locale).maps, options);
}

}  // namespace maskfmt

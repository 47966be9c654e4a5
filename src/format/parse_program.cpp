// The token program of a mask: what the merging writes, segment by segment, as tokens that the
// matcher reads a text against; and which digit runs a following token may start within.
#include <algorithm>
#include <array>

#include "format/parse.h"

namespace maskfmt::engine {

namespace {

// ---------------------------------------------------------------------------------------------
// The token program: what the merging writes, segment by segment.

class Builder {
 public:
  Builder(const MaskAnalysis& m, std::vector<Token>& out) : m_(m), out_(out) {}

  Scope scope = Scope::whole;
  Context ctx = Context::none;

  void push(Op op, int key = 0) {
    Token t;
    t.op = op;
    t.scope = scope == Scope::exp ? Scope::exp : Scope::whole;
    t.ctx = ctx;
    t.key = key;
    out_.push_back(std::move(t));
  }

  void lit(std::string_view s) {
    if (s.empty()) return;
    if (out_.empty() || out_.back().op != Op::lit) push(Op::lit);
    out_.back().text += s;
  }

  // The mask's tokens [start, end), outside the digit ranges (see merge_text).
  void text(int start, int end) {
    const std::string_view mask = m_.mask;
    for (int k = start; k < end; ++k) {
      const MaskToken& t = m_.tokens[static_cast<std::size_t>(k)];
      const char c = mask[t.begin];
      switch (t.kind) {
        case TokenKind::quoted:
        case TokenKind::apostrophe:
          lit(quoted_text(t, mask));
          break;
        case TokenKind::exponent:
          push(Op::symbol, static_cast<int>(c == 'E' ? MapKey::exponent : MapKey::times));
          scope = Scope::exp;
          while (k + 1 < end) {
            const MaskToken& next = m_.tokens[static_cast<std::size_t>(k) + 1];
            if (indentation_length(mask, next.begin) != static_cast<int>(next.size())) break;
            lit(next.text(mask));
            ++k;
          }
          if (c == 'x') {
            push(Op::symbol, static_cast<int>(MapKey::d1));
            push(Op::symbol, static_cast<int>(MapKey::d0));
            ctx = Context::superscript;
          }
          break;
        case TokenKind::separator:
          if (c == '.') {
            scope = Scope::frac;
            push(Op::decimal, static_cast<int>(MapKey::decimal));
            break;
          }
          [[fallthrough]];  // a "$" run that opens no fraction here writes a currency
        case TokenKind::currency:
          push(Op::currency);
          out_.back().size = std::min(static_cast<int>(t.size()), 4);
          break;
        case TokenKind::sign:
          push(c == '+' ? Op::sign : Op::minus);
          break;
        case TokenKind::accounting: {
          const Scope kept = scope;
          scope = Scope::whole;  // brackets follow the mantissa sign
          push(Op::bracket, static_cast<int>(c == '(' ? MapKey::open : MapKey::close));
          scope = kept;
          break;
        }
        case TokenKind::multiplier:
          push(Op::symbol, static_cast<int>(t.size() == 1 ? MapKey::percent : MapKey::per_mille));
          break;
        default:
          lit(t.text(mask));
          break;
      }
    }
  }

  // A digit range: runs of digits between the literal text the range holds.
  void range(Scope s) {
    const ScopeRange r = m_.range[idx(s)];
    if (s == Scope::frac && !r.has_figures()) return;
    if (s != Scope::frac && !(s == Scope::whole ? m_.sign_whole : m_.sign_exp)) push(Op::minus);
    bool groups = false;
    for (int k = r.head_token; k < r.tail_token; ++k)
      groups = groups || m_.tokens[static_cast<std::size_t>(k)].kind == TokenKind::space;
    const bool point = s == Scope::whole && !m_.fractional();
    const auto run = [&] {
      push(Op::run);
      out_.back().scope = s;
      out_.back().groups = groups;
      out_.back().point = point;
    };
    run();  // the digits before the first figure (overflow, leading zeros) belong to it
    for (int k = r.head_token; k < r.tail_token; ++k) {
      const MaskToken& t = m_.tokens[static_cast<std::size_t>(k)];
      switch (t.kind) {
        case TokenKind::figure:
        case TokenKind::space:
          if (out_.back().op != Op::run) run();
          break;
        case TokenKind::quoted:
        case TokenKind::apostrophe:
          lit(quoted_text(t, m_.mask));
          break;
        default:
          lit(t.text(m_.mask));
          break;
      }
    }
  }

 private:
  const MaskAnalysis& m_;
  std::vector<Token>& out_;
};

// The first bytes a token can start with, as a 256-bit set.
using ByteSet = std::array<bool, 256>;

void add_first(ByteSet& set, std::string_view s) {
  if (!s.empty()) set[static_cast<unsigned char>(s[0])] = true;
}

void add_blanks(ByteSet& set) {
  for (unsigned char b : {0x20, 0xC2, 0xE2, 0xE3, 0x09, 0x0D, 0x0A}) set[b] = true;
}

ByteSet run_first_bytes(const Token& t, const ParseLocale& pl) {
  ByteSet set{};
  const int c = static_cast<int>(t.ctx);
  for (int d = 0; d <= 9; ++d) {
    for (const std::string& s : pl.accepted[c][d]) add_first(set, s);
  }
  if (t.groups) {
    for (const std::string& s : pl.accepted[c][static_cast<int>(MapKey::group)]) add_first(set, s);
    if (pl.blank_group[c]) add_blanks(set);
  }
  if (t.point) {
    for (const std::string& s : pl.accepted[c][static_cast<int>(MapKey::decimal)])
      add_first(set, s);
  }
  return set;
}

ByteSet token_first_bytes(const Token& t, const ParseLocale& pl) {
  ByteSet set{};
  const int c = static_cast<int>(t.ctx);
  switch (t.op) {
    case Op::lit:
      add_first(set, t.text);
      if (blank_length(t.text, 0) > 0) add_blanks(set);
      break;
    case Op::symbol:
    case Op::decimal:
    case Op::bracket:
      for (const std::string& s : pl.accepted[c][t.key]) add_first(set, s);
      break;
    case Op::currency:
      for (const CurrencyText& ct : pl.currency[static_cast<std::size_t>(t.size - 1)]) {
        add_first(set, ct.text);
      }
      break;
    case Op::run:
      return run_first_bytes(t, pl);
    default:
      break;  // signs never start with a digit or a separator
  }
  return set;
}

// A token that may match nothing: what follows it can follow the token before it.
bool may_be_empty(const Token& t) {
  switch (t.op) {
    case Op::sign:
    case Op::minus:
    case Op::bracket:
    case Op::decimal:
    case Op::plain_sign:
    case Op::run:
      return true;
    case Op::lit:
      // Blanks of literal text may be missing (the check decides).
      for (std::size_t i = 0; i < t.text.size();) {
        const int len = blank_length(t.text, i);
        if (len == 0) return false;
        i += static_cast<std::size_t>(len);
      }
      return true;
    default:
      return false;
  }
}

// Marks the runs that a following token may start within (all_lengths); true when there is one.
bool mark_risky_runs(std::vector<Token>& tokens, const ParseLocale& pl) {
  bool any = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].op != Op::run) continue;
    const ByteSet a = run_first_bytes(tokens[i], pl);
    bool past_decimal = false;
    for (std::size_t j = i + 1; j < tokens.size() && !tokens[i].all_lengths; ++j) {
      // The fraction's digits show only with the decimal separator: where it is hidden, the
      // fraction is empty.
      if (past_decimal && tokens[j].op == Op::run) continue;
      past_decimal = past_decimal || tokens[j].op == Op::decimal;
      const ByteSet b = token_first_bytes(tokens[j], pl);
      for (std::size_t k = 0; k < 256; ++k) {
        if (a[k] && b[k]) tokens[i].all_lengths = true;
      }
      if (!may_be_empty(tokens[j])) break;
    }
    any = any || tokens[i].all_lengths;
  }
  return any;
}

}  // namespace

Program build_program(const MaskAnalysis& m, const ParseLocale& pl) {
  Program p;
  const Context money_ctx = m.currency ? Context::finance : Context::none;
  const auto& r = m.range;
  const int size = static_cast<int>(m.tokens.size());
  {
    Builder b(m, p.number);
    b.ctx = money_ctx;
    b.text(0, r[idx(Scope::whole)].head_token);
    b.range(Scope::whole);
    int pos = r[idx(Scope::whole)].tail_token;
    if (m.fractional() && r[idx(Scope::frac)].set()) {
      b.text(pos, r[idx(Scope::frac)].head_token);
      b.range(Scope::frac);
      pos = r[idx(Scope::frac)].tail_token;
    }
    if (m.got_exp != 0) {
      b.text(pos, r[idx(Scope::exp)].head_token);
      b.range(Scope::exp);
      b.ctx = money_ctx;
      pos = r[idx(Scope::exp)].tail_token;
    }
    b.text(pos, size);
  }
  {
    // Not-a-number and infinity: the text around the digit ranges, which are skipped.
    Builder b(m, p.special);
    b.text(0, r[idx(Scope::whole)].head_token);
    if (!m.sign_whole) b.push(Op::plain_sign);
    b.push(Op::special);
    const int last = r[idx(Scope::exp)].set()    ? r[idx(Scope::exp)].tail_token
                     : r[idx(Scope::frac)].set() ? r[idx(Scope::frac)].tail_token
                                                 : r[idx(Scope::whole)].tail_token;
    b.text(last, size);
  }
  p.risky = mark_risky_runs(p.number, pl);
  mark_risky_runs(p.special, pl);
  return p;
}

}  // namespace maskfmt::engine

// The token program of a mask: what the merging writes, segment by segment, as tokens that the
// matcher reads a text against; and which digit runs a following token may start within.
#include <algorithm>
#include <array>

#include "format/parse.h"

namespace maskfmt::engine {

namespace {

bool is_figure_or_space(char c) {
  return is_figure(c) || c == ' ';
}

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

  // The text of the mask between start and end, outside the digit ranges (see merge_text).
  void text(int start, int end) {
    const std::string_view mask = m_.mask;
    int i = start;
    while (i < end) {
      const char c = mask[static_cast<std::size_t>(i)];
      switch (c) {
        case '\'':
          i = quote(i, end);
          continue;
        case 'E':
        case 'x': {
          push(Op::symbol, static_cast<int>(c == 'E' ? MapKey::exponent : MapKey::times));
          scope = Scope::exp;
          ++i;
          while (i < end) {
            const int len = indentation_length(mask, static_cast<std::size_t>(i));
            if (len == 0) break;
            lit(mask.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(len)));
            i += len;
          }
          if (c == 'x') {
            push(Op::symbol, static_cast<int>(MapKey::d1));
            push(Op::symbol, static_cast<int>(MapKey::d0));
            ctx = Context::superscript;
          }
          continue;
        }
        case '$': {
          int run = 0;
          while (i + run < end && mask[static_cast<std::size_t>(i + run)] == '$') ++run;
          push(Op::currency);
          out_.back().size = std::min(run, 4);
          i += run;
          continue;
        }
        case '+':
          push(Op::sign);
          ++i;
          continue;
        case '-':
          push(Op::minus);
          ++i;
          continue;
        case '(':
        case ')': {
          const Scope kept = scope;
          scope = Scope::whole;  // brackets follow the mantissa sign
          push(Op::bracket, static_cast<int>(c == '(' ? MapKey::open : MapKey::close));
          scope = kept;
          ++i;
          continue;
        }
        case '%':
          if (i + 1 < end && mask[static_cast<std::size_t>(i) + 1] == 'o') {
            push(Op::symbol, static_cast<int>(MapKey::per_mille));
            i += 2;
          } else {
            push(Op::symbol, static_cast<int>(MapKey::percent));
            ++i;
          }
          continue;
        case '.':
          scope = Scope::frac;
          push(Op::decimal, static_cast<int>(MapKey::decimal));
          ++i;
          continue;
        default:
          break;
      }
      if (mask.substr(static_cast<std::size_t>(i), 3) == "\xE2\x80\xB0") {
        push(Op::symbol, static_cast<int>(MapKey::per_mille));
        i += 3;
        continue;
      }
      lit(mask.substr(static_cast<std::size_t>(i), 1));
      ++i;
    }
  }

  // A digit range: runs of digits between the literal text the range holds.
  void range(Scope s) {
    const ScopeRange r = m_.range[idx(s)];
    if (s == Scope::frac && !r.has_figures()) return;
    if (s != Scope::frac && !(s == Scope::whole ? m_.sign_whole : m_.sign_exp)) push(Op::minus);
    bool groups = false;
    for (int i = r.head; i < r.tail; ++i)
      groups = groups || m_.mask[static_cast<std::size_t>(i)] == ' ';
    const bool point = s == Scope::whole && !m_.fractional();
    const auto run = [&] {
      push(Op::run);
      out_.back().scope = s;
      out_.back().groups = groups;
      out_.back().point = point;
    };
    run();  // the digits before the first figure (overflow, leading zeros) belong to it
    for (int i = r.head; i < r.tail;) {
      const char c = m_.mask[static_cast<std::size_t>(i)];
      if (is_figure_or_space(c)) {
        if (out_.back().op != Op::run) run();
        ++i;
      } else if (c == '\'') {
        i = quote(i, r.tail);
      } else {
        lit(m_.mask.substr(static_cast<std::size_t>(i), 1));
        ++i;
      }
    }
  }

 private:
  // Quoted text at mask[i] within a segment ending at end (see merge_quote).
  int quote(int i, int end) {
    const std::string_view mask = m_.mask;
    const auto at = static_cast<std::size_t>(i);
    if (i + 1 < end && mask[at + 1] == '\'') {
      lit("'");
      return i + 2;
    }
    const std::size_t close = mask.find('\'', at + 1);
    if (close == std::string_view::npos || static_cast<int>(close) >= end) {
      lit("'");
      return i + 1;
    }
    lit(mask.substr(at + 1, close - at - 1));
    return static_cast<int>(close) + 1;
  }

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
  const int size = static_cast<int>(m.mask.size());
  {
    Builder b(m, p.number);
    b.ctx = money_ctx;
    b.text(0, r[idx(Scope::whole)].head);
    b.range(Scope::whole);
    int pos = r[idx(Scope::whole)].tail;
    if (m.fractional() && r[idx(Scope::frac)].set()) {
      b.text(pos, r[idx(Scope::frac)].head);
      b.range(Scope::frac);
      pos = r[idx(Scope::frac)].tail;
    }
    if (m.got_exp != 0) {
      b.text(pos, r[idx(Scope::exp)].head);
      b.range(Scope::exp);
      b.ctx = money_ctx;
      pos = r[idx(Scope::exp)].tail;
    }
    b.text(pos, size);
  }
  {
    // Not-a-number and infinity: the text around the digit ranges, which are skipped.
    Builder b(m, p.special);
    b.text(0, r[idx(Scope::whole)].head);
    if (!m.sign_whole) b.push(Op::plain_sign);
    b.push(Op::special);
    const int last = r[idx(Scope::exp)].set()    ? r[idx(Scope::exp)].tail
                     : r[idx(Scope::frac)].set() ? r[idx(Scope::frac)].tail
                                                 : r[idx(Scope::whole)].tail;
    b.text(last, size);
  }
  p.risky = mark_risky_runs(p.number, pl);
  mark_risky_runs(p.special, pl);
  return p;
}

}  // namespace maskfmt::engine

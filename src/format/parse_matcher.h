// The parser's matcher: a backtracking search for the ways a text follows a mask's token
// program, longest alternatives first, with a memo of the (token, position) pairs that failed.
// Each whole match is handed to the caller as its events (which token matched which bytes and
// what it captured); when none is found, the furthest position reached and what was expected
// there make the message.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/parse.h"

namespace maskfmt::engine {

// The matcher gives up after this many tries of alternatives plus bytes scanned by the digit
// runs (only crafted texts with masks full of literal digits get near it).
inline constexpr std::uint64_t max_tries = 20'000'000;

// A digit run tried where this many bytes or more are left stops where the same token failed
// before (see Matcher::push_long_run); a shorter one is scanned to its end each time.
inline constexpr std::uint32_t long_run = 64;

// What an alternative captured: a sign, a currency text, a special value, or nothing.
enum class Capture : std::uint8_t { none, plus, minus, currency, nan, inf };

// One way a token matches at a position: where it ends and what it captured.
struct Alt {
  std::uint32_t end;
  Capture kind;
  std::uint32_t extra;  // currency: the index of the currency text
};

// A token of the current path and the bytes it matched.
struct Event {
  std::uint32_t tok;
  std::uint32_t begin, end;
  Capture kind;
  std::uint32_t extra;
};

// A token being tried at a position, with its alternatives.
struct Frame {
  std::uint32_t tok, pos;
  std::uint32_t alt_begin, alt_end, next;
  std::uint32_t events;
  bool success_below;
};

inline constexpr std::uint32_t end_of_text = std::numeric_limits<std::uint32_t>::max();

// The matcher's working storage; parse keeps one per thread so that a warm parse allocates
// nothing.
struct MatchScratch {
  std::vector<Alt> alts;
  std::vector<Frame> frames;
  std::vector<Event> events;
  std::vector<std::uint64_t> memo;
  std::vector<std::uint32_t> expected;
  bool busy = false;
};

// The search over one text and one token program.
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
    std::uint64_t tries = 0;  // kept in tries_ when the search ends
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
      if (++tries + scanned_ > max_tries) {
        tries_ = tries;
        return false;
      }
      const Alt alt = alts_[top.next++];
      events_.resize(top.events);
      const Token& t = tokens_[top.tok];
      if (alt.kind != Capture::none || t.op == Op::run) {
        events_.push_back({top.tok, top.pos, alt.end, alt.kind, alt.extra});
      }
      const std::uint32_t next_tok = top.tok + 1;
      if (next_tok == ntok) {
        if (alt.end == end_) {
          top.success_below = true;
          if (found(events_)) {
            tries_ = tries;
            return true;
          }
        } else {
          expect(alt.end, end_of_text);
        }
        continue;
      }
      if (memo_ok && failed(next_tok, alt.end, states)) continue;
      push(next_tok, alt.end);
    }
    tries_ = tries;
    return true;
  }

  std::size_t furthest() const { return furthest_; }
  // The work of the search that ended: alternatives tried and bytes the digit runs scanned.
  std::uint64_t work() const { return tries_ + scanned_; }
  const std::vector<std::uint32_t>& expected() const { return expected_; }

  // The length of a digit of the context at pos (0 for none) and its value.
  int digit_at(std::size_t pos, int c, int& value) const {
    if (pos >= end_) return 0;
    const char b = text_[pos];
    if (b >= '0' && b <= '9' && c != static_cast<int>(Context::superscript)) {
      value = b - '0';
      return 1;
    }
    if (const int size = pl_.digit_size[c]; size > 0) {
      // Digits alike but for their last byte: that byte names the only digit that may be here.
      if (static_cast<std::size_t>(size) > end_ - pos) return 0;
      const int d = pl_.digit_of_last[c][static_cast<unsigned char>(text_[pos + size - 1])];
      if (d < 0) return 0;
      const std::string& own = pl_.accepted[c][d][0];
      for (int k = 0; k + 1 < size; ++k) {
        if (text_[pos + k] != own[k]) return 0;
      }
      value = d;
      return size;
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

  // Notes what was expected at pos, when no failure reached further.
  void expect(std::uint32_t pos, std::uint32_t tok) {
    if (pos >= furthest_) expect_here(pos, tok);
  }
  void expect_here(std::uint32_t pos, std::uint32_t tok);

  void remember_failure(std::uint32_t tok, std::uint32_t pos, std::uint64_t states);

  bool failed(std::uint32_t tok, std::uint32_t pos, std::uint64_t) const {
    if (!memo_used_) return false;
    const std::uint64_t bit = static_cast<std::uint64_t>(tok) * (end_ + 1) + pos;
    return (memo_[bit / 64] >> (bit % 64)) & 1;
  }

  void add(std::uint32_t end, Capture kind = Capture::none, std::uint32_t extra = 0) {
    alts_.push_back({end, kind, extra});
  }

  // The accepted texts of a key at pos, longest first.
  bool add_accepted(std::uint32_t pos, int c, int key, Capture kind);

  // Literal text: blanks stand for each other and may be missing (the check decides), "-" also
  // matches U+2212; every other byte must be there.
  std::optional<std::uint32_t> match_lit(std::uint32_t pos, std::string_view lit) const;

  void push(std::uint32_t tok, std::uint32_t pos);

  // The length of the unit of a run at pos: a digit, or the group or decimal separator where
  // the run takes them; 0 for none.
  int run_unit_at(std::size_t pos, const Token& t, int c) const {
    int value;
    int len = digit_at(pos, c, value);
    if (len == 0 && t.groups) len = group_at(pos, c);
    if (len == 0 && t.point) len = point_at(pos, c);
    return len;
  }

  // The alternatives of a run token that may reach long_run bytes or more from pos.
  void push_long_run(std::uint32_t tok, std::uint32_t pos, std::uint32_t first);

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
  std::uint64_t tries_ = 0;    // alternatives tried
  std::uint64_t scanned_ = 0;  // bytes the runs looked at, counted with the tries
};

}  // namespace maskfmt::engine

// The parser's matcher: the alternatives of each token at a position, and the bookkeeping of
// the furthest failure.
#include "format/parse_matcher.h"

#include <algorithm>

namespace maskfmt::engine {

void Matcher::expect_here(std::uint32_t pos, std::uint32_t tok) {
  if (pos > furthest_) {
    furthest_ = pos;
    expected_.clear();
  }
  if (std::find(expected_.begin(), expected_.end(), tok) == expected_.end()) {
    expected_.push_back(tok);
  }
}

void Matcher::remember_failure(std::uint32_t tok, std::uint32_t pos, std::uint64_t states) {
  if (!memo_used_) {
    memo_.assign((states + 63) / 64, 0);
    memo_used_ = true;
  }
  const std::uint64_t bit = static_cast<std::uint64_t>(tok) * (end_ + 1) + pos;
  memo_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// The accepted texts of a key at pos, longest first.
bool Matcher::add_accepted(std::uint32_t pos, int c, int key, Capture kind) {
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
std::optional<std::uint32_t> Matcher::match_lit(std::uint32_t pos, std::string_view lit) const {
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

// A digit run may be tried from every position of a run before it that is tried at every
// length (in ar the decimal separator starts with the digits' first byte, so the whole run is).
// Scanned to its end from each of them, with each of its lengths an alternative, it would read
// the same bytes and try the same alternatives again, a cost of the square of the run's length.
// The runs of one token from any two positions of one chain of units are the same from where
// they meet; where the token failed before (the failure memo), every run from there and what
// follows it has been tried, and what the scan past it would note as expected has been noted.
// The scan stops there, and the alternatives are the shorter runs.
void Matcher::push_long_run(std::uint32_t tok, std::uint32_t pos, std::uint32_t first) {
  const Token& t = tokens_[tok];
  const int c = static_cast<int>(t.ctx);
  std::uint32_t p = pos;
  bool tried_on = false;
  if (t.all_lengths) add(pos);
  while (const int len = run_unit_at(p, t, c)) {
    p += static_cast<std::uint32_t>(len);
    if (failed(tok, p, 0)) {
      tried_on = true;
      break;
    }
    if (t.all_lengths) add(p);
  }
  scanned_ += p - pos;
  if (!tried_on) expect(p, tok);
  if (t.all_lengths) {
    std::reverse(alts_.begin() + first, alts_.end());  // the longest run first
  } else if (!tried_on) {
    add(p);
  }
}

void Matcher::push(std::uint32_t tok, std::uint32_t pos) {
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
      if (!add_accepted(pos, c, t.key, Capture::none)) expect(pos, tok);
      break;
    case Op::sign: {
      const bool plus = add_accepted(pos, c, static_cast<int>(MapKey::plus), Capture::plus);
      const bool minus = add_accepted(pos, c, static_cast<int>(MapKey::minus), Capture::minus);
      if (!plus && !minus) expect(pos, tok);
      add(pos);
      break;
    }
    case Op::minus:
      if (!add_accepted(pos, c, static_cast<int>(MapKey::minus), Capture::minus)) expect(pos, tok);
      add(pos);
      break;
    case Op::bracket:
    case Op::decimal:
      if (!add_accepted(pos, c, t.key, t.op == Op::bracket ? Capture::minus : Capture::none)) {
        expect(pos, tok);
      }
      add(pos);
      break;
    case Op::plain_sign:
      if (starts_with(pos, "+")) {
        add(pos + 1, Capture::plus);
      } else if (starts_with(pos, "-")) {
        add(pos + 1, Capture::minus);
      } else if (starts_with(pos, "\u2212")) {
        add(pos + 3, Capture::minus);
      } else {
        expect(pos, tok);
      }
      add(pos);
      break;
    case Op::currency: {
      const auto s = static_cast<std::size_t>(t.size - 1);
      const std::vector<CurrencyText>& list = pl_.currency[s];
      // The currency spacing may stand before or after the text (the check that follows
      // wants it exactly where format puts it).
      const std::string& spacing = pl_.maps->currency_spacing;
      const bool spaced_before = !spacing.empty() && starts_with(pos, spacing);
      for (const std::size_t from :
           {std::size_t{pos}, spaced_before ? pos + spacing.size() : std::size_t{end_}}) {
        if (from >= end_) continue;
        const auto b = static_cast<unsigned char>(text_[from]);
        for (std::uint32_t k = pl_.first[s][b]; k < pl_.first[s][b + 1u]; ++k) {
          if (!starts_with(from, list[k].text)) continue;
          const std::size_t after = from + list[k].text.size();
          add(static_cast<std::uint32_t>(after), Capture::currency, k);
          if (!spacing.empty() && starts_with(after, spacing))
            add(static_cast<std::uint32_t>(after + spacing.size()), Capture::currency, k);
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
      if (const auto end = match_lit(pos, pl_.maps->nan)) add(*end, Capture::nan);
      if (const auto end = match_lit(pos, pl_.maps->inf)) add(*end, Capture::inf);
      if (alts_.size() == first) expect(pos, tok);
      break;
    case Op::run: {
      if (end_ - pos >= long_run && memo_used_) {
        push_long_run(tok, pos, first);
        break;
      }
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

}  // namespace maskfmt::engine

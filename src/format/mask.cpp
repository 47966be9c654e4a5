// Mask analysis: the pass over the mask, the post-pass rules, group sizes, figure order checks
// and rounding digits.
#include "format/mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace maskfmt::engine {

[[noreturn]] void raise_mask_error(const MaskFault& fault) {
  raise_at(fault.at, ErrorCode::bad_mask, Category::user, fault.message);
}

std::optional<MaskFault> get_lengths(MaskAnalysis& a, Scope scope) {
  const std::string& f = a.figures[idx(scope)];
  a.max[idx(scope)] = static_cast<int>(f.size());
  a.min[idx(scope)] = static_cast<int>(std::count_if(f.begin(), f.end(), is_digit));
  // Whole and exponent figures: "#"s, then digits. Fraction figures: digits, then "#"s. The
  // figures are read from the scope's figure tokens, which give the offset of a violation.
  const bool hashes_first = scope != Scope::frac;
  bool second_part = false;  // digits seen (hashes_first) or "#" seen (fraction)
  for (const MaskToken& t : a.tokens) {
    if (t.kind != TokenKind::figure || t.scope != scope) continue;
    const bool hash = a.mask[t.begin] == '#';
    if (hashes_first) {
      if (!hash) second_part = true;
      if (hash && second_part) {
        return MaskFault{"# cannot follow digit! in the " +
                             std::string(scope == Scope::whole ? "whole" : "exponent") +
                             " part of " + quoted_mask(a.mask),
                         t.begin};
      }
    } else {
      if (hash) second_part = true;
      if (!hash && second_part) {
        return MaskFault{"digit! cannot follow # in the fractional part of " + quoted_mask(a.mask),
                         t.begin};
      }
    }
  }
  return std::nullopt;
}

std::vector<int>& grouping_of(std::string& figures, std::vector<int>& sizes) {
  sizes.clear();
  int run = 0;
  for (char c : figures) {
    if (c == ' ') {
      if (run > 0) sizes.push_back(run);
      run = 0;
    } else {
      ++run;
    }
  }
  if (run > 0) sizes.push_back(run);
  std::erase(figures, ' ');
  if (sizes.size() >= 2 && sizes[0] < sizes[1]) sizes[0] = sizes[1];
  std::reverse(sizes.begin(), sizes.end());
  return sizes;
}

double rounding_of(std::string_view figures) {
  const std::size_t first = figures.find_first_of("123456789");
  if (first == std::string_view::npos) return 0.0;
  // Read the digits with "#" as "0"; from_chars rounds a run of any length correctly and gives
  // infinity only beyond the float range.
  std::string digits(figures.substr(first));
  std::replace(digits.begin(), digits.end(), '#', '0');
  double value = 0.0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (r.ec == std::errc::result_out_of_range) return HUGE_VAL;
  return value;
}

namespace {

// Positions are ints; far beyond any real mask, a size limit keeps them exact.
void check_size(std::string_view mask) {
  if (mask.size() > max_mask_size) {
    raise(ErrorCode::bad_mask, Category::user,
          "Mask longer than " + std::to_string(max_mask_size) + " bytes");
  }
}

}  // namespace

MaskAnalysis analyze_mask(std::string_view mask) {
  check_size(mask);
  return analyze_mask(mask, lex_mask(mask));
}

MaskAnalysis analyze_mask(std::string_view mask, LexedMask lexed) {
  check_size(mask);
  if (lexed.error) raise_mask_error(*lexed.error);
  MaskAnalysis a;
  a.mask = mask;
  a.tokens = std::move(lexed.tokens);
  auto& whole = a.range[idx(Scope::whole)];
  auto& frac = a.range[idx(Scope::frac)];
  auto& expo = a.range[idx(Scope::exp)];
  // An empty scope opened at token k: its range is that token's place.
  const auto open_empty = [&](ScopeRange& r, const MaskToken& t, int k) {
    r.head = r.tail = static_cast<int>(t.begin);
    r.head_token = r.tail_token = k;
  };

  for (int k = 0; k < static_cast<int>(a.tokens.size()); ++k) {
    const MaskToken& t = a.tokens[static_cast<std::size_t>(k)];
    const char c = mask[t.begin];
    switch (t.kind) {
      case TokenKind::figure: {
        ScopeRange& r = a.range[idx(t.scope)];
        if (!r.set()) {
          r.head = static_cast<int>(t.begin);
          r.head_token = k;
        }
        r.tail = static_cast<int>(t.end);
        r.tail_token = k + 1;
        a.figures[idx(t.scope)] += c;
        break;
      }
      case TokenKind::space:  // a group separator place of the scope
        a.figures[idx(t.scope)] += ' ';
        break;
      case TokenKind::separator:
        a.got_frac = c;
        if (c == '$') a.currency = true;
        if (whole.tail < 0) open_empty(whole, t, k);
        break;
      case TokenKind::exponent:
        a.got_exp = c;
        if (whole.tail < 0) open_empty(whole, t, k);
        if (frac.tail < 0) open_empty(frac, t, k);
        break;
      case TokenKind::sign:
        (t.scope == Scope::exp ? a.sign_exp : a.sign_whole) = true;
        break;
      case TokenKind::accounting:
        a.sign_whole = true;
        break;
      case TokenKind::currency:
        a.currency = true;
        break;
      case TokenKind::multiplier:
        a.multiplier = t.size() == 1 ? 100 : 1000;
        break;
      default:  // quoted and literal text
        break;
    }
    if (c == '$' && t.size() >= 4) a.full_name = true;
  }

  if (!whole.set() || (!whole.has_figures() && !frac.has_figures())) {
    raise_mask_error({"Mask " + quoted_mask(mask) + " has no place for digits", mask.size()});
  }
  if (a.got_exp != 0 && !expo.has_figures()) {
    // The exponent marker is the token that opened the exponent.
    std::size_t at = mask.size();
    for (const MaskToken& t : a.tokens) {
      if (t.kind == TokenKind::exponent) {
        at = t.begin;
        break;
      }
    }
    raise_mask_error({"Mask " + quoted_mask(mask) + " is missing exponent digits", at});
  }
  if (a.got_frac == '$' && !frac.has_figures()) a.got_frac = 0;

  // Derived quantities, as the driver uses them.
  grouping_of(a.figures[idx(Scope::whole)], a.groups_whole);
  grouping_of(a.figures[idx(Scope::exp)], a.groups_exp);
  std::erase(a.figures[idx(Scope::frac)], ' ');
  for (Scope s : {Scope::whole, Scope::frac, Scope::exp}) {
    std::optional<MaskFault> order = get_lengths(a, s);
    if (!a.order_error) a.order_error = std::move(order);
    a.rounding[idx(s)] = rounding_of(a.figures[idx(s)]);
    const ScopeRange r = a.range[idx(s)];
    bool plain = r.set();
    for (int k = r.head_token; plain && k < r.tail_token; ++k) {
      const TokenKind kind = a.tokens[static_cast<std::size_t>(k)].kind;
      plain = kind == TokenKind::figure || kind == TokenKind::space;
    }
    a.plain[idx(s)] = plain;
  }
  const ScopeRange w = a.range[idx(Scope::whole)], f = a.range[idx(Scope::frac)];
  a.bare_fixed = a.got_frac == '.' && a.got_exp == 0 && a.multiplier == 0 && !a.currency &&
                 !a.sign_whole && !a.full_name && a.plain[idx(Scope::whole)] &&
                 a.plain[idx(Scope::frac)] && w.head == 0 && w.has_figures() &&
                 mask[static_cast<std::size_t>(w.tail)] == '.' && f.has_figures() &&
                 f.head == w.tail + 1 && static_cast<std::size_t>(f.tail) == mask.size();
  set_fixed_period(a);
  set_direct_fixed(a);
  return a;
}

}  // namespace maskfmt::engine

// Mask analysis: the pass over the mask, the post-pass rules, group sizes, figure order checks
// and rounding digits.
#include "format/mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace maskfmt::engine {

namespace {

// "‰" (U+2030) in UTF-8.
constexpr std::string_view per_mille_utf8 = "\xE2\x80\xB0";

[[noreturn]] void fail(std::string message) {
  raise(ErrorCode::bad_mask, Category::user, std::move(message));
}

// Number of Unicode characters of UTF-8 text (bytes that do not continue a sequence).
std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

int indentation_length(std::string_view s, std::size_t i) {
  const std::size_t left = s.size() - i;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (left == 0) return 0;
  if (b(0) == 0x20) return 1;
  if (left >= 2 && b(0) == 0xC2 && b(1) == 0xA0) return 2;  // U+00A0
  if (left < 3) return 0;
  if (b(0) == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xAF)) {
    return 3;  // U+2000 to U+200A, U+202F
  }
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

// Only the caret is escaped (doubled); every other character stands as it is, so the message
// shows the mask exactly as typed.
std::string quoted_mask(std::string_view mask) {
  const std::size_t line_breaks =
      static_cast<std::size_t>(std::count(mask.begin(), mask.end(), '\n'));
  const bool braces =
      mask.find('"') != std::string_view::npos || line_breaks > 2 || char_count(mask) > 49;
  std::string q;
  q.reserve(mask.size() + 2);
  q += braces ? '{' : '"';
  for (char c : mask) {
    q += c;
    if (c == '^') q += '^';
  }
  q += braces ? '}' : '"';
  return q;
}

std::optional<std::string> get_lengths(MaskAnalysis& a, Scope scope) {
  const std::string& f = a.figures[idx(scope)];
  a.max[idx(scope)] = static_cast<int>(f.size());
  a.min[idx(scope)] = static_cast<int>(std::count_if(f.begin(), f.end(), is_digit));
  // Whole and exponent figures: "#"s, then digits. Fraction figures: digits, then "#"s.
  const bool hashes_first = scope != Scope::frac;
  bool second_part = false;  // digits seen (hashes_first) or "#" seen (fraction)
  for (char c : f) {
    const bool hash = c == '#';
    if (hashes_first) {
      if (!hash) second_part = true;
      if (hash && second_part) {
        return "# cannot follow digit! in the " +
               std::string(scope == Scope::whole ? "whole" : "exponent") + " part of " +
               quoted_mask(a.mask);
      }
    } else {
      if (hash) second_part = true;
      if (!hash && second_part) {
        return "digit! cannot follow # in the fractional part of " + quoted_mask(a.mask);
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

MaskAnalysis analyze_mask(std::string_view mask) {
  // Positions are ints; far beyond any real mask, a size limit keeps them exact.
  if (mask.size() > max_mask_size) {
    fail("Mask longer than " + std::to_string(max_mask_size) + " bytes");
  }
  MaskAnalysis a;
  a.mask = mask;
  Scope scope = Scope::whole;
  auto& whole = a.range[idx(Scope::whole)];
  auto& frac = a.range[idx(Scope::frac)];
  auto& expo = a.range[idx(Scope::exp)];

  const std::size_t n = mask.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = mask[i];
    const int pos = static_cast<int>(i);
    // 1. A figure.
    if (is_figure(c)) {
      ScopeRange& r = a.range[idx(scope)];
      if (!r.set()) r.head = pos;
      r.tail = pos + 1;
      a.figures[idx(scope)] += c;
      ++i;
      continue;
    }
    // 2. Quoted text, when the apostrophe has a partner.
    if (c == '\'') {
      const std::size_t close = mask.find('\'', i + 1);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
      ++i;  // a lone apostrophe is literal text
      continue;
    }
    // 3. A space: a group separator place of the current scope.
    if (c == ' ') {
      a.figures[idx(scope)] += ' ';
      ++i;
      continue;
    }
    std::size_t run_end = i;
    if (c == '$') {
      while (run_end < n && mask[run_end] == '$') ++run_end;
      if (run_end - i >= 4) a.full_name = true;
    }
    // 4. A decimal separator: "." anywhere, or a "$" run right after whole figures.
    if (c == '.' || (c == '$' && scope == Scope::whole && whole.set())) {
      a.got_frac = c;
      if (c == '$') a.currency = true;
      if (scope != Scope::whole) fail("Extra decimal separator detected in " + quoted_mask(mask));
      if (whole.tail < 0) whole.head = whole.tail = pos;
      scope = Scope::frac;
      i = c == '$' ? run_end : i + 1;
      continue;
    }
    // 5. An exponent marker.
    if (c == 'E' || c == 'x') {
      a.got_exp = c;
      if (scope == Scope::exp) fail("Extra exponent detected in " + quoted_mask(mask));
      if (whole.tail < 0) whole.head = whole.tail = pos;
      if (frac.tail < 0) frac.head = frac.tail = pos;
      scope = Scope::exp;
      ++i;
      continue;
    }
    switch (c) {
      case '+':
      case '-':  // 6. A sign place.
        (scope == Scope::exp ? a.sign_exp : a.sign_whole) = true;
        ++i;
        continue;
      case '(':
      case ')':  // 7. An accounting place.
        a.sign_whole = true;
        ++i;
        continue;
      case '$':  // 8. A currency run.
        a.currency = true;
        i = run_end;
        continue;
      default:
        break;
    }
    // 9. Permille ("%o" or "‰") and percent.
    const bool permille_o = c == '%' && i + 1 < n && mask[i + 1] == 'o';
    if (permille_o || mask.substr(i, per_mille_utf8.size()) == per_mille_utf8) {
      if (a.multiplier != 0) fail("Extra permille marker in " + quoted_mask(mask));
      a.multiplier = 1000;
      i += permille_o ? 2 : per_mille_utf8.size();
      continue;
    }
    if (c == '%') {
      if (a.multiplier != 0) fail("Extra percent marker in " + quoted_mask(mask));
      a.multiplier = 100;
      ++i;
      continue;
    }
    // 10. Anything else is literal text.
    ++i;
  }

  if (!whole.set() || (!whole.has_figures() && !frac.has_figures())) {
    fail("Mask " + quoted_mask(mask) + " has no place for digits");
  }
  if (a.got_exp != 0 && !expo.has_figures()) {
    fail("Mask " + quoted_mask(mask) + " is missing exponent digits");
  }
  if (a.got_frac == '$' && !frac.has_figures()) a.got_frac = 0;

  // Derived quantities, as the driver uses them.
  grouping_of(a.figures[idx(Scope::whole)], a.groups_whole);
  grouping_of(a.figures[idx(Scope::exp)], a.groups_exp);
  std::erase(a.figures[idx(Scope::frac)], ' ');
  for (Scope s : {Scope::whole, Scope::frac, Scope::exp}) {
    std::optional<std::string> order = get_lengths(a, s);
    if (!a.order_error) a.order_error = std::move(order);
    a.rounding[idx(s)] = rounding_of(a.figures[idx(s)]);
    const ScopeRange r = a.range[idx(s)];
    bool plain = r.set();
    for (int i = r.head; plain && i < r.tail; ++i) {
      const char c = mask[static_cast<std::size_t>(i)];
      plain = is_figure(c) || c == ' ';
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

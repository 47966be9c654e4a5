// The mask lexer: the one left-to-right pass over a mask's characters.
#include "format/mask_lexer.h"

#include <algorithm>

#include "format/display_width.h"

namespace maskfmt::engine {

namespace {

// "‰" (U+2030) in UTF-8.
constexpr std::string_view per_mille_utf8 = "\xE2\x80\xB0";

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

LexedMask lex_mask(std::string_view mask) {
  LexedMask lexed;
  std::vector<MaskToken>& tokens = lexed.tokens;
  tokens.reserve(std::min<std::size_t>(mask.size(), 256));
  Scope scope = Scope::whole;
  bool whole_figures = false;  // the whole scope has a figure
  bool multiplier = false;     // a percent or permille marker was seen
  const std::size_t n = mask.size();
  std::size_t i = 0;
  const auto add = [&](TokenKind kind, std::size_t end) {
    tokens.push_back({kind, scope, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)});
    i = end;
  };
  // The first error of the pass, at the token about to be added.
  const auto fail = [&](std::string_view what) {
    if (!lexed.error) lexed.error = MaskFault{std::string(what) + quoted_mask(mask), i};
  };
  while (i < n) {
    const char c = mask[i];
    if (is_figure(c)) {
      if (scope == Scope::whole) whole_figures = true;
      add(TokenKind::figure, i + 1);
      continue;
    }
    if (c == '\'') {
      // Quoted text when the apostrophe has a partner; else a literal apostrophe.
      const std::size_t close = mask.find('\'', i + 1);
      if (close == std::string_view::npos) {
        add(TokenKind::apostrophe, i + 1);
      } else {
        add(TokenKind::quoted, close + 1);
      }
      continue;
    }
    if (c == ' ') {
      add(TokenKind::space, i + 1);
      continue;
    }
    std::size_t run_end = i;
    while (c == '$' && run_end < n && mask[run_end] == '$') ++run_end;
    if (c == '.' || (c == '$' && scope == Scope::whole && whole_figures)) {
      if (scope != Scope::whole) fail("Extra decimal separator detected in ");
      add(TokenKind::separator, c == '$' ? run_end : i + 1);
      scope = Scope::frac;
      continue;
    }
    if (c == 'E' || c == 'x') {
      if (scope == Scope::exp) fail("Extra exponent detected in ");
      add(TokenKind::exponent, i + 1);
      scope = Scope::exp;
      continue;
    }
    if (c == '+' || c == '-') {
      add(TokenKind::sign, i + 1);
      continue;
    }
    if (c == '(' || c == ')') {
      add(TokenKind::accounting, i + 1);
      continue;
    }
    if (c == '$') {
      add(TokenKind::currency, run_end);
      continue;
    }
    const bool permille_o = c == '%' && i + 1 < n && mask[i + 1] == 'o';
    const bool permille = permille_o || mask.substr(i, per_mille_utf8.size()) == per_mille_utf8;
    if (permille || c == '%') {
      if (multiplier) fail(permille ? "Extra permille marker in " : "Extra percent marker in ");
      multiplier = true;
      add(TokenKind::multiplier, i + (permille_o ? 2 : permille ? per_mille_utf8.size() : 1));
      continue;
    }
    // Anything else: one whole UTF-8 character (or one invalid byte) of literal text.
    std::size_t next = i;
    next_code_point(mask, next);
    add(TokenKind::literal, next);
  }
  return lexed;
}

}  // namespace maskfmt::engine

// Merging: the text outside the digit ranges (signs, currency, percent, exponent marker,
// decimal separator, literal text) and the digit ranges themselves, every produced character
// going through the character maps.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/engine.h"
#include "locale/pack.h"
#include "values/powers.h"

namespace maskfmt::engine {

namespace {

// A key whose text is longer than a glyph holds (rare): kept out of line.
[[gnu::noinline]] void emit_long(FormatState& st, int k) {
  st.out += st.maps.localize(st.context, k);
}

inline void emit(FormatState& st, MapKey key) {
  const int k = static_cast<int>(key);
  const CharMaps::Glyph& g = st.maps.key_glyphs[static_cast<int>(st.context)][k];
  if (g.size != CharMaps::Glyph::too_long) {
    st.out.glyph(g);
  } else {
    emit_long(st, k);
  }
}

// A character of a prepared digit string: a digit, a space (group place), "." or "#" padding.
inline void emit_char(FormatState& st, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 128) {
    const CharMaps::Glyph& g = st.maps.glyphs[static_cast<int>(st.context)][u];
    if (g.size != CharMaps::Glyph::too_long) {
      st.out.glyph(g);
      return;
    }
  }
  const int key = map_key_of(c);
  if (key >= 0) {
    st.out += st.maps.localize(st.context, key);
  } else {
    st.out += c;
  }
}

char take(std::string& s) {
  const char c = s.back();
  s.pop_back();
  return c;
}

// The text of a quoted or apostrophe token: what is between the apostrophes, or one apostrophe.
inline void merge_quote(FormatState& st, const MaskToken& t) {
  if (st.maps.escape_literals) [[unlikely]] {
    st.out.append(escape_marker_bytes(quoted_text(t, st.mask.mask)));
    return;
  }
  st.out.append(quoted_text(t, st.mask.mask));
}

// Literal text of the mask, copied as it stands (most literal tokens are one byte: a space, a
// comma, a sign character inside a digit range).
inline void merge_literal(FormatState& st, const MaskToken& t) {
  if (st.maps.escape_literals) [[unlikely]] {
    st.out.append(escape_marker_bytes(t.text(st.mask.mask)));
  } else if (t.size() == 1) {
    st.out += st.mask.mask[t.begin];
  } else {
    st.out.append(t.text(st.mask.mask));
  }
}

bool holds_nonzero_digit(const std::string& s) {
  for (const char c : s) {
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// The glyph of a character of a prepared digit string: those hold only ASCII digits, "#"
// padding and spaces (the mask keeps 7 bits, so a byte can never index past the table).
inline const CharMaps::Glyph& glyph_of(const std::array<CharMaps::Glyph, 128>& glyphs, char c) {
  return glyphs[static_cast<unsigned char>(c) & 0x7F];
}

// Writes glyphs straight into the output: the caller reserved 16 bytes for each.
inline char* put(char* w, const CharMaps::Glyph& g) {
  std::memcpy(w, &g, sizeof g);
  return w + g.size;
}

// merge_whole for a range of figures and spaces only, in a context without long texts: the
// same output, one glyph per character, the digits read from the end of s.
void merge_whole_plain(FormatState& st, Scope scope, std::string& s) {
  const MaskAnalysis& m = st.mask;
  const auto& glyphs = st.maps.glyphs[static_cast<int>(st.context)];
  const ScopeRange r = m.range[idx(scope)];
  std::size_t pos = s.size();
  const std::size_t max = static_cast<std::size_t>(m.max[idx(scope)]);
  const std::size_t extra = pos > max ? pos - max : 0;
  char* w = st.out.begin_write(sizeof(CharMaps::Glyph) *
                               (extra + static_cast<std::size_t>(r.tail - r.head)));
  if (st.maps.single_byte_digits[static_cast<int>(st.context)]) {
    // The same walk with one byte (or none, for "#") per character.
    const auto& bytes = st.maps.digit_bytes[static_cast<int>(st.context)];
    const auto put_byte = [&](char c) {
      const char b = bytes[static_cast<unsigned char>(c) & 0x7F];
      *w = b;
      w += b != 0;
    };
    for (std::size_t k = 0; k < extra; ++k) put_byte(s[--pos]);
    bool last_padding = false;
    const char* mask = m.mask.data();
    for (int i = r.head; i < r.tail; ++i) {
      if (mask[i] == ' ') {
        if (!last_padding) put_byte(' ');
      } else if (pos > 0) {
        const char d = s[--pos];
        last_padding = d == '#';
        put_byte(d);
      }
    }
    st.out.end_write(w);
    s.resize(pos);
    return;
  }
  for (std::size_t k = 0; k < extra; ++k) w = put(w, glyph_of(glyphs, s[--pos]));
  bool last_padding = false;
  const char* mask = m.mask.data();
  for (int i = r.head; i < r.tail; ++i) {
    if (mask[i] == ' ') {
      if (!last_padding) w = put(w, glyphs[' ']);
    } else if (pos > 0) {
      const char d = s[--pos];
      last_padding = d == '#';
      w = put(w, glyph_of(glyphs, d));
    }
  }
  st.out.end_write(w);
  s.resize(pos);
}

// The positional digit range of the whole part (fractional mode) or of the exponent.
void merge_whole(FormatState& st, Scope scope) {
  const MaskAnalysis& m = st.mask;
  std::string& s = scope == Scope::whole ? st.split.whole : st.split.exp;
  const bool sign_place = scope == Scope::whole ? m.sign_whole : m.sign_exp;
  if (!sign_place && st.get_sign() == '-') emit(st, MapKey::minus);
  if (m.plain[idx(scope)] && st.maps.all_short[static_cast<int>(st.context)]) {
    merge_whole_plain(st, scope, s);
    return;
  }
  // Digits beyond the mask's figures come first: the part is always shown in full.
  const int extra = static_cast<int>(s.size()) - m.max[idx(scope)];
  for (int k = 0; k < extra; ++k) emit_char(st, take(s));
  bool last_padding = false;
  const ScopeRange r = m.range[idx(scope)];
  for (int k = r.head_token; k < r.tail_token; ++k) {
    const MaskToken& t = m.tokens[static_cast<std::size_t>(k)];
    switch (t.kind) {
      case TokenKind::figure:
        if (!s.empty()) {
          const char d = take(s);
          last_padding = d == '#';
          emit_char(st, d);
        }
        break;
      case TokenKind::space:
        if (!last_padding) emit(st, MapKey::group);
        break;
      case TokenKind::quoted:
      case TokenKind::apostrophe:
        merge_quote(st, t);
        break;
      default:  // inside a digit range every other token is copied as is
        merge_literal(st, t);
        break;
    }
  }
}

// merge_frac for a range of figures and spaces only (see merge_whole_plain).
void merge_frac_plain(FormatState& st, std::string& s) {
  const MaskAnalysis& m = st.mask;
  const auto& glyphs = st.maps.glyphs[static_cast<int>(st.context)];
  const ScopeRange r = m.range[idx(Scope::frac)];
  std::size_t pos = s.size();
  const auto figures = static_cast<std::size_t>(r.tail - r.head);
  char* w = st.out.begin_write(sizeof(CharMaps::Glyph) * figures);
  if (m.figures[idx(Scope::frac)].size() == figures) {
    // No spaces: each figure shows the next character while there are any. s holds at least
    // one per required digit (they come first), so no required place is ever left empty.
    const std::size_t shown = pos < figures ? pos : figures;
    for (std::size_t k = 0; k < shown; ++k) w = put(w, glyph_of(glyphs, s[--pos]));
    st.out.end_write(w);
    s.resize(pos);
    return;
  }
  const char* mask = m.mask.data();
  for (int i = r.head; i < r.tail; ++i) {
    const char c = mask[i];
    if (c >= '0' && c <= '9') {
      w = put(w, glyph_of(glyphs, pos == 0 ? '0' : s[--pos]));
    } else if (pos > 0) {
      // "#" shows the next digit, a space a group separator, while digits remain.
      w = put(w, glyph_of(glyphs, c == ' ' ? ' ' : s[--pos]));
    } else {
      break;  // no digit left, and only "#" and spaces follow the first "#" of a fraction
    }
  }
  st.out.end_write(w);
  s.resize(pos);
}

// The fraction range in fractional mode.
void merge_frac(FormatState& st) {
  const MaskAnalysis& m = st.mask;
  const ScopeRange r = m.range[idx(Scope::frac)];
  if (!r.has_figures()) return;
  std::string& s = st.split.frac;
  if (m.plain[idx(Scope::frac)] && st.maps.all_short[static_cast<int>(st.context)]) {
    merge_frac_plain(st, s);
    return;
  }
  for (int k = r.head_token; k < r.tail_token; ++k) {
    const MaskToken& t = m.tokens[static_cast<std::size_t>(k)];
    switch (t.kind) {
      case TokenKind::figure:
        if (m.mask[t.begin] != '#') {
          if (s.empty()) {
            emit(st, MapKey::d0);
          } else {
            emit_char(st, take(s));
          }
        } else if (!s.empty()) {
          emit_char(st, take(s));
        }
        break;
      case TokenKind::space:
        if (!s.empty()) emit(st, MapKey::group);
        break;
      case TokenKind::quoted:
      case TokenKind::apostrophe:
        merge_quote(st, t);
        break;
      default:
        merge_literal(st, t);
        break;
    }
  }
}

// The whole range in significant mode. With dry set nothing is written and the prepared
// strings stay untouched; the result is the number of fraction digits shown either way.
int merge_significant(FormatState& st, bool dry) {
  const MaskAnalysis& m = st.mask;
  std::string& work = st.work;
  const bool frac_empty = st.split.frac.empty();
  // Taking characters from the end yields the whole digits, ".", then the fraction digits.
  work.assign(st.split.frac);
  if (!frac_empty) work += '.';
  work += st.split.whole;
  bool after_point = false;
  int fraction_digits = 0;
  const auto next = [&]() {
    const char c = take(work);
    if (c == '.') {
      after_point = true;
    } else if (after_point && c >= '0' && c <= '9') {
      ++fraction_digits;
    }
    if (!dry) emit_char(st, c);
    return c;
  };

  if (!dry && !m.sign_whole && st.mantissa_sign() == '-') emit(st, MapKey::minus);
  // Leading zeros (and the point and group places among them) before the first digit 1 to 9.
  if (holds_nonzero_digit(work)) {
    while (!work.empty() && (work.back() == '0' || work.back() == ' ' || work.back() == '.')) {
      next();
    }
  }
  const ScopeRange r = m.range[idx(Scope::whole)];
  for (int k = r.head_token; k < r.tail_token; ++k) {
    const MaskToken& t = m.tokens[static_cast<std::size_t>(k)];
    switch (t.kind) {
      case TokenKind::figure:
        // Each significant digit brings the separators before it; "#" gives nothing.
        if (m.mask[t.begin] != '#' && !work.empty()) {
          char taken = next();
          while ((taken == ' ' || taken == '.') && !work.empty()) taken = next();
        }
        break;
      case TokenKind::space:
        break;  // the group places come from the prepared strings
      case TokenKind::quoted:
      case TokenKind::apostrophe:
        if (!dry) merge_quote(st, t);
        break;
      default:
        if (!dry) merge_literal(st, t);
        break;
    }
  }
  // The whole part is always shown in full: its remaining digits, up to the point.
  if (frac_empty || work.find('.') != std::string::npos) {
    while (!work.empty()) {
      if (work.back() == '.') {
        work.pop_back();
        break;
      }
      next();
    }
  }
  if (!dry) {
    st.split.whole.clear();
    st.split.frac.clear();
  }
  return fraction_digits;
}

// The code point that starts s (first) or ends it (last); 0 for an empty text.
char32_t edge_code_point(std::string_view s, bool last) {
  if (s.empty()) return 0;
  std::size_t i = 0;
  if (last) {
    i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  }
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
  for (int k = 1; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  return cp;
}

}  // namespace

bool spaced_edge(std::string_view text, bool last) {
  const LocalePack* pack = LocalePack::instance();
  return pack != nullptr && !text.empty() && !pack->symbol_or_space(edge_code_point(text, last));
}

bool digit_edge(const CharMaps& maps, std::string_view s, bool at_end) {
  if (s.empty()) return false;
  const char c = at_end ? s.back() : s.front();
  if (c >= '0' && c <= '9') return true;
  for (const Context context : {Context::none, Context::finance}) {
    for (int d = 0; d < 10; ++d) {
      const std::string_view t = maps.localize(context, d);
      if (!t.empty() && (at_end ? s.ends_with(t) : s.starts_with(t))) return true;
    }
  }
  return false;
}

namespace {

// A currency text in a locale with currency spacing: the spacing before it when a digit ends
// the output so far, and the place after it noted for a digit that may follow.
void write_spaced_currency(FormatState& st, int run, const CurrencyQuery& q,
                           std::string_view text) {
  // The parser's marked maps write markers: the real texts decide.
  const std::string_view real =
      st.maps.text_maps != nullptr ? get_currency(*st.maps.text_maps, run, q) : text;
  if (!st.special && digit_edge(st.maps, st.out.view(), true) && spaced_edge(real, false)) {
    st.out += st.maps.currency_spacing;
  }
  st.out += text;
  if (!st.special && spaced_edge(real, true) &&
      st.spacing_count < static_cast<int>(st.spacing_at.size())) {
    st.spacing_at[static_cast<std::size_t>(st.spacing_count++)] = st.out.view().size();
  }
}

}  // namespace

void insert_currency_spacing(FormatState& st) {
  for (int k = st.spacing_count; k-- > 0;) {
    const std::size_t at = st.spacing_at[static_cast<std::size_t>(k)];
    if (digit_edge(st.maps, st.out.view().substr(at), false)) {
      st.out.insert(at, st.maps.currency_spacing);
    }
  }
}

void merge_text(FormatState& st, int start, int end) {
  const MaskAnalysis& m = st.mask;
  const std::string_view mask = m.mask;
  for (int k = start; k < end; ++k) {
    const MaskToken& t = m.tokens[static_cast<std::size_t>(k)];
    switch (t.kind) {
      case TokenKind::quoted:
      case TokenKind::apostrophe:
        merge_quote(st, t);
        break;
      case TokenKind::exponent: {
        const char c = mask[t.begin];
        emit(st, c == 'E' ? MapKey::exponent : MapKey::times);
        st.scope = Scope::exp;
        // Indentation right after the marker stays as it is ("0 x 13" → "× 10¹³"): each
        // indentation character is a token of its own (a space or a literal).
        while (k + 1 < end) {
          const MaskToken& next = m.tokens[static_cast<std::size_t>(k) + 1];
          if (indentation_length(mask, next.begin) != static_cast<int>(next.size())) break;
          merge_literal(st, next);
          ++k;
        }
        if (c == 'x') {
          emit(st, MapKey::d1);
          emit(st, MapKey::d0);
          st.context = Context::superscript;
        }
        break;
      }
      case TokenKind::separator:
        if (mask[t.begin] == '.') {
          st.scope = Scope::frac;
          if (m.frac_required_first() || holds_nonzero_digit(st.split.frac)) {
            emit(st, MapKey::decimal);
          }
          break;
        }
        [[fallthrough]];  // a "$" run that opens no fraction here writes a currency
      case TokenKind::currency: {
        const int run = static_cast<int>(t.size());
        const CurrencyQuery q{st.curr_name,        st.shown_n, st.shown_i,
                              st.visible_fraction, st.base,    st.special};
        const std::string_view text = get_currency(st.maps, run, q);
        if (st.maps.currency_spacing.empty()) {
          st.out += text;
        } else {
          write_spaced_currency(st, run, q, text);
        }
        if (run >= 4 && st.category_out != nullptr) *st.category_out = plural_category(st.maps, q);
        break;
      }
      case TokenKind::sign:
        if (mask[t.begin] == '+') {
          const char s = st.get_sign();
          if (s != 0) emit(st, s == '-' ? MapKey::minus : MapKey::plus);
        } else if (st.get_sign() == '-') {
          emit(st, MapKey::minus);
        }
        break;
      case TokenKind::accounting:
        if (st.mantissa_sign() == '-') {
          emit(st, mask[t.begin] == '(' ? MapKey::open : MapKey::close);
        }
        break;
      case TokenKind::multiplier:
        emit(st, t.size() == 1 ? MapKey::percent : MapKey::per_mille);
        break;
      default:  // figures and spaces outside the digit ranges, literal text
        merge_literal(st, t);
        break;
    }
  }
}

int merge_mask(FormatState& st, Scope scope) {
  const MaskAnalysis& m = st.mask;
  switch (scope) {
    case Scope::whole:
      if (m.fractional()) {
        merge_whole(st, Scope::whole);
      } else {
        merge_significant(st, false);
      }
      break;
    case Scope::frac:
      merge_frac(st);
      break;
    case Scope::exp:
      merge_whole(st, Scope::exp);
      st.context = m.currency ? Context::finance : Context::none;
      break;
  }
  return m.range[idx(scope)].tail_token;
}

void merge_bare_fixed(FormatState& st) {
  // The segments before the whole range and after the fraction are empty, and the one between
  // them is the "." that merge_text handles so.
  merge_whole(st, Scope::whole);
  st.scope = Scope::frac;
  if (st.mask.frac_required_first() || holds_nonzero_digit(st.split.frac)) {
    emit(st, MapKey::decimal);
  }
  merge_frac(st);
}

int visible_fraction_digits(const FormatState& st) {
  const MaskAnalysis& m = st.mask;
  if (m.fractional()) {
    if (!m.range[idx(Scope::frac)].has_figures()) return 0;
    return std::min(static_cast<int>(st.split.frac.size()), m.max[idx(Scope::frac)]);
  }
  return merge_significant(const_cast<FormatState&>(st), true);
}

void set_shown_number(FormatState& st) {
  constexpr std::uint64_t limit = 1000000000000000;  // 10^15
  std::uint64_t whole = 0;
  bool wide = false;
  double fraction = 0;
  if (st.prepared_k >= 0 && st.prepared_k <= 15) {
    // The digits are those of n / 10^k. The rounding to the mask's period left no nonzero
    // digit past the visible ones, so the fraction is the rest over 10^k (both exact floats).
    std::uint64_t rest;
    whole = divide_pow10(st.prepared_n, st.prepared_k, rest);
    if (whole >= limit) {
      wide = true;
      whole %= limit;
    }
    fraction = static_cast<double>(rest) / pow10_of(st.prepared_k);
  } else {
    // The strings are reversed: the most significant character is the last one.
    const std::string& w = st.split.whole;
    for (auto it = w.rbegin(); it != w.rend(); ++it) {
      if (*it < '0' || *it > '9') continue;
      whole = whole * 10 + static_cast<std::uint64_t>(*it - '0');
      if (whole >= limit) {
        whole %= limit;
        wide = true;
      }
    }
    double unit = 1;
    int left = st.visible_fraction;
    const std::string& f = st.split.frac;
    for (auto it = f.rbegin(); it != f.rend() && left > 0; ++it) {
      if (*it < '0' || *it > '9') continue;
      unit /= 10;
      fraction += unit * (*it - '0');
      --left;
    }
  }
  double i = static_cast<double>(whole) + (wide ? 1e15 : 0.0);
  double n = i + fraction;
  if (st.mask.got_exp != 0 && st.base != 0) {
    n *= std::pow(10.0, st.base);
    i = std::floor(n);
  }
  st.shown_n = n;
  st.shown_i = i;
}

}  // namespace maskfmt::engine

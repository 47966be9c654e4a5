// Mask explanation: the mask's tokens, each named for what it does; the analysis (analyze_mask)
// decides whether the mask is accepted and gives the error and the character it points at.
#include "format/explain.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "format/display_width.h"
#include "format/engine.h"
#include "format/mask.h"
#include "format/mask_lexer.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/pattern.h"

namespace maskfmt::engine {

namespace {

using Kind = TokenKind;
using Token = MaskToken;

// The mask's tokens, with the first and last figure token of each scope.
struct Walk {
  std::vector<Token> tokens;
  std::optional<std::size_t> pass_error_at;  // where the lexer found an error, if it did
  std::array<int, scope_count> first{-1, -1, -1}, last{-1, -1, -1};
};

Walk walk(const LexedMask& lexed) {
  Walk w;
  w.tokens = lexed.tokens;
  if (lexed.error) w.pass_error_at = lexed.error->at;
  for (std::size_t t = 0; t < w.tokens.size(); ++t) {
    if (w.tokens[t].kind != Kind::figure) continue;
    const int s = idx(w.tokens[t].scope);
    if (w.first[s] < 0) w.first[s] = static_cast<int>(t);
    w.last[s] = static_cast<int>(t);
  }
  return w;
}

const char* scope_name(Scope s) {
  switch (s) {
    case Scope::whole:
      return "whole part";
    case Scope::frac:
      return "fraction";
    case Scope::exp:
      return "exponent";
  }
  return "";
}

std::string plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string join_sizes(const std::vector<int>& sizes) {
  std::string s;
  for (int v : sizes) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s;
}

std::string shortest(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Small periods read better without an exponent: 1e-05 → 0.00001.
  if (s.find('e') != std::string::npos && v < 1 && v > 0) {
    const auto f = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, f.ptr);
  }
  return s;
}

// What one run of figures and spaces of a scope holds.
std::string describe_figures(std::string_view text, Scope scope) {
  int required = 0, optional = 0, spaces = 0;
  bool rounding = false;
  for (char c : text) {
    if (c == '#') ++optional;
    if (is_digit(c)) ++required;
    if (is_rounding_digit(c)) rounding = true;
    if (c == ' ') ++spaces;
  }
  std::string s = std::string(scope_name(scope)) + ": " +
                  plural(required + optional, "digit place", "digit places") + " (" +
                  std::to_string(required) + " required";
  if (optional > 0) s += ", " + std::to_string(optional) + " optional";
  s += ")";
  if (spaces > 0) {
    s += ", " + plural(spaces, "group separator place", "group separator places");
    if (scope == Scope::frac) s += " (ignored: fractions are not grouped)";
  }
  if (rounding) s += "; digits 1 to 9 are required digits that also set the rounding";
  return s;
}

std::string currency_kind(std::size_t run) {
  switch (run) {
    case 1:
      return "currency: single-letter identifier (symbol)";
    case 2:
      return "currency: standard identifier (symbol, may equal $)";
    case 3:
      return "currency: ISO code";
    default:
      return "currency: full name, in the plural form the value takes";
  }
}

// Text that looks like a mask character but is a literal: for the meaning of literal runs.
std::string literal_meaning(std::string_view text, bool in_range, Scope scope) {
  std::string s = "literal text: copied as is";
  if (in_range) s += " (inside the " + std::string(scope_name(scope)) + " digits)";
  if (text.find(',') != std::string_view::npos) s += "; \",\" does not group digits";
  return s;
}

void add_named(MaskExplanation& e) {
  const LocaleRecord& rec = locale_record();
  if (rec.locale().empty()) return;
  for (std::string_view name : {"dec", "sci", "eng", "percent", "std", "acct"}) {
    try {
      if (named_format(name) == e.mask) {
        e.named = "named format " + std::string(name) + " of " + std::string(rec.locale());
        return;
      }
    } catch (const Error&) {
    }
  }
}

void add_summary(MaskExplanation& e, const MaskAnalysis& a) {
  if (a.fractional()) {
    e.summary.push_back(
        "fractional mode: figures before the decimal separator are whole digits, after it "
        "fraction digits");
  } else {
    e.summary.push_back(
        "significant mode (no decimal separator): the required figures count significant "
        "digits and the value places the decimal point");
  }
  std::string whole = "whole part: " + plural(a.max[0], "digit place", "digit places") + ", " +
                      std::to_string(a.min[0]) + " required";
  if (a.groups_whole.size() >= 2) {
    whole += "; group sizes, rightmost first: " + join_sizes(a.groups_whole) + ", then groups of " +
             std::to_string(a.groups_whole[a.groups_whole.size() - 2]);
  } else {
    whole += "; no grouping";
  }
  e.summary.push_back(whole);
  if (a.fractional()) {
    e.summary.push_back("fraction: " + plural(a.max[1], "digit place", "digit places") + ", " +
                        std::to_string(a.min[1]) + " required" +
                        (a.max[1] == 0 ? " (whole units; no decimal separator is shown)" : ""));
  }
  if (a.got_exp != 0) {
    std::string x = "exponent: " + plural(a.max[2], "digit place", "digit places") + ", " +
                    std::to_string(a.min[2]) + " required";
    x += a.sign_exp ? ", with a sign place" : ", minus shown when negative";
    if (a.rounding[2] > 1) {
      x += "; the exponent is a multiple of " + shortest(a.rounding[2]);
      if (a.rounding[2] == 3) x += " (engineering notation)";
    }
    if (a.got_exp == 'x') x += "; written as ×10 with a superscript exponent";
    e.summary.push_back(x);
  }
  if (a.fractional() && a.got_exp == 0) {
    std::string r = "rounding: half to even, to a multiple of " + shortest(a.fixed_period);
    if (a.multiplier != 0)
      r += " (after the value is multiplied by " + std::to_string(a.multiplier) + ")";
    e.summary.push_back(r);
  } else if (a.fractional()) {
    // With an exponent the mantissa is rounded to the fraction figures of the mask.
    std::string r = "rounding: half to even, the mantissa to " +
                    plural(a.max[1], "fraction digit", "fraction digits");
    if (a.rounding[1] > 1) r += ", the last ones to a multiple of " + shortest(a.rounding[1]);
    e.summary.push_back(r);
  } else {
    // Significant mode rounds to the required digits; "#" places show the zeros that the
    // rounding leaves ("# ##0" writes 1234.5 as 1,000).
    const int digits = a.min[0];
    std::string r = digits == 0
                        ? std::string(
                              "rounding: half to even, to no significant digit (a value shows "
                              "as 0 or as the power of ten above it)")
                        : "rounding: half to even, to " +
                              plural(digits, "significant digit", "significant digits") +
                              " (the required ones)";
    const double rd = a.rounding[0];
    if (rd > 1) r += ", the last ones to a multiple of " + shortest(rd);
    e.summary.push_back(r);
  }
  if (a.multiplier != 0) {
    e.summary.push_back("multiplier: the value is shown times " + std::to_string(a.multiplier));
  }
  if (a.sign_whole) {
    e.summary.push_back("sign: written at the sign places of the mask");
  } else {
    e.summary.push_back("sign: a minus is written before a negative value");
  }
}

void add_warnings(MaskExplanation& e, const Walk& w, bool refused, bool fractional, bool exp) {
  std::string_view mask = e.mask;
  bool comma = false;
  for (const Token& t : w.tokens) {
    if (t.kind == Kind::literal && mask[t.begin] == ',') comma = true;
    if (t.kind == Kind::apostrophe) {
      e.warnings.push_back("the apostrophe at column " +
                           std::to_string(display_width(mask.substr(0, t.begin)) + 1) +
                           " has no partner: it is copied as is, and the text after it is read "
                           "as mask characters");
    }
  }
  if (comma) {
    e.warnings.push_back(
        "\",\" is literal text, not a group separator: a space marks the group places "
        "(\"# ##0.00\" writes 1,234.50 in English)");
  }
  if (!refused && !fractional && !exp) {
    std::string example;
    try {
      example = format_number_with_mask(Number(1234567.891), mask, "en");
    } catch (const Error&) {
    }
    std::string s = "a mask without \".\" counts significant digits";
    if (!example.empty()) s += ": 1234567.891 shows as \"" + example + "\"";
    s += "; end the whole digits with \".\" for whole units (\"# ##0.\")";
    e.warnings.push_back(s);
  }
  if (looks_like_pattern(mask)) {
    try {
      const PatternConversion c = mask_from_pattern(mask);
      // Suggest only a mask that is accepted (analyze_mask throws for the others).
      if (c.mask != mask && !analyze_mask(c.mask).order_error) {
        e.warnings.push_back(
            "this looks like an ICU or Excel pattern; the mask that most likely means it is \"" +
            c.mask + "\" (see maskfmt convert-pattern)");
      }
    } catch (const Error&) {
    }
  }
}

}  // namespace

bool looks_like_pattern(std::string_view text) {
  bool quoted = false, figure_before = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == ',' && figure_before && (is_figure(next) || next == '\0' || next == '.')) return true;
    if (c == '@' || c == '"' || c == '\\' || c == ';' || c == '[') return true;
    if (text.substr(i, 2) == "\xC2\xA4") return true;  // ¤
    if (c == 'e' && figure_before && (next == '+' || next == '-' || is_digit(next))) return true;
    if (is_figure(c)) figure_before = true;
  }
  return false;
}

MaskExplanation explain_mask(std::string_view mask) {
  MaskExplanation e;
  e.mask = mask;
  const LexedMask lexed = lex_mask(mask);
  const Walk w = walk(lexed);

  // The analysis decides whether the mask is accepted; its error points at the character.
  std::optional<MaskAnalysis> analysis;
  try {
    analysis = analyze_mask(mask, lexed);
    if (analysis->order_error) {
      e.error = analysis->order_error->message;
      e.error_at = analysis->order_error->at;
    }
  } catch (const Error& err) {
    e.error = err.message();
    e.error_at = err.at();
  }

  // Parts: figures and spaces of one scope inside its digit range form one run, and so do
  // neighbouring literal characters.
  const auto in_range = [&](std::size_t t, Scope s) {
    const int first = w.first[idx(s)], last = w.last[idx(s)];
    return first >= 0 && static_cast<int>(t) > first && static_cast<int>(t) < last;
  };
  for (std::size_t t = 0; t < w.tokens.size();) {
    const Token& tok = w.tokens[t];
    MaskExplanation::Part part{tok.begin, tok.end, {}};
    const std::string_view text = mask.substr(tok.begin, tok.end - tok.begin);
    const bool inside = in_range(t, tok.scope);
    std::size_t u = t + 1;
    const auto figure_run = [&](std::size_t k) {
      const Token& x = w.tokens[k];
      return x.scope == tok.scope &&
             (x.kind == Kind::figure || (x.kind == Kind::space && in_range(k, tok.scope)));
    };
    if (tok.kind == Kind::figure) {
      while (u < w.tokens.size() && figure_run(u)) ++u;
      part.end = w.tokens[u - 1].end;
      part.meaning = describe_figures(mask.substr(part.begin, part.end - part.begin), tok.scope);
    } else if (tok.kind == Kind::literal || (tok.kind == Kind::space && !inside)) {
      while (u < w.tokens.size() && in_range(u, tok.scope) == inside &&
             (w.tokens[u].kind == Kind::literal || (w.tokens[u].kind == Kind::space && !inside))) {
        ++u;
      }
      part.end = w.tokens[u - 1].end;
      const std::string_view run = mask.substr(part.begin, part.end - part.begin);
      part.meaning = run.find_first_not_of(' ') == std::string_view::npos
                         ? "space: copied as is (outside the digits it does not group)"
                         : literal_meaning(run, inside, tok.scope);
    } else if (inside && tok.kind != Kind::quoted && tok.kind != Kind::space &&
               e.error_at != tok.begin) {
      part.meaning = literal_meaning(text, true, tok.scope);
      if (tok.kind == Kind::multiplier) part.meaning += ", but the value is still multiplied";
      if (tok.kind == Kind::sign) part.meaning += ", but it still counts as a sign place";
    } else {
      switch (tok.kind) {
        case Kind::space:
          part.meaning = "group separator place";
          break;
        case Kind::quoted:
          part.meaning =
              text.size() == 2 ? "quoted nothing: an apostrophe" : "quoted text: copied as is";
          break;
        case Kind::apostrophe:
          part.meaning = "apostrophe without a partner: copied as is";
          break;
        case Kind::separator:
          if (e.error_at == tok.begin) {
            part.meaning = "a second decimal separator (refused)";
          } else if (text[0] == '.') {
            part.meaning = "decimal separator: the fraction follows";
          } else if (analysis && !analysis->fractional()) {
            part.meaning = currency_kind(text.size()) +
                           "; no fraction digits follow, so it is no decimal separator";
          } else {
            part.meaning = currency_kind(text.size()) + ", and the decimal separator";
          }
          break;
        case Kind::exponent:
          part.meaning = e.error_at == tok.begin && w.pass_error_at == tok.begin
                             ? "a second exponent marker (refused)"
                         : text[0] == 'E'
                             ? "exponent marker: the exponent digits follow"
                             : "exponent marker, written as ×10 and a superscript exponent";
          break;
        case Kind::sign:
          part.meaning = tok.scope == Scope::exp
                             ? (text[0] == '+' ? "exponent sign place: plus or minus"
                                               : "exponent minus place: minus when negative")
                             : (text[0] == '+' ? "sign place: plus or minus"
                                               : "minus place: minus for a negative value, "
                                                 "nothing otherwise");
          break;
        case Kind::accounting:
          part.meaning = "accounting place: shown only for a negative value";
          break;
        case Kind::currency:
          part.meaning = currency_kind(text.size());
          break;
        case Kind::multiplier:
          part.meaning = e.error_at == tok.begin ? "a second percent or permille marker (refused)"
                         : text[0] == '%' && text.size() == 1
                             ? "percent: the value times 100, with the locale's percent sign"
                             : "permille: the value times 1000, with the locale's permille sign";
          break;
        default:
          break;
      }
    }
    e.parts.push_back(std::move(part));
    t = u;
  }

  if (analysis && !e.error) {
    add_summary(e, *analysis);
    add_named(e);
  }
  add_warnings(e, w, e.error.has_value(), analysis && analysis->fractional(),
               analysis && analysis->got_exp != 0);
  return e;
}

MaskExplanation explain_format(std::string_view mask_or_name, std::string_view locale) {
  if (!is_format_name(mask_or_name)) return explain_mask(mask_or_name);
  std::string mask;
  std::string key(locale_record().locale());
  try {
    if (!locale.empty()) key = resolve_locale_tag(locale);
    // The engine's test locale has no named formats of its own: it takes the current locale's.
    mask = locale.empty() || key == "testing" ? named_format(mask_or_name)
                                              : mask_of(mask_or_name, locale);
  } catch (const Error& err) {
    MaskExplanation e;
    e.mask = mask_or_name;
    e.error = err.message();
    return e;
  }
  MaskExplanation e = explain_mask(mask);
  e.named = "named format " + std::string(mask_or_name) + " of " + key;
  // A pack format with a mask of its own for negative amounts (de-CH std: "$$-# ##0.00").
  if (!locale.empty() && key != "testing" && builtin_locales().find(key) == nullptr) {
    const std::string_view negative =
        named_masks(resolved_of(Locale::get(key)), mask_or_name, Number(0)).negative;
    if (!negative.empty()) {
      for (std::string& line : e.summary) {
        if (line.starts_with("sign: "))
          line = "sign: a negative value is written through the mask " + quoted_mask(negative);
      }
    }
  }
  return e;
}

std::string explanation_text(const MaskExplanation& e) {
  // Built by appending: g++ 12 warns (-Wrestrict, wrongly) on "literal" + std::string in
  // optimised builds.
  std::string out = "mask ";
  out += quoted_mask(e.mask);
  out += '\n';
  if (e.error) {
    out += "error: ";
    out += *e.error;
    out += '\n';
    if (e.error_at) {
      out += "  ";
      out += e.mask;
      out += "\n  ";
      out.append(display_width(std::string_view(e.mask).substr(0, *e.error_at)), ' ');
      out += "^\n";
    }
  }
  std::size_t column = 0;
  std::vector<std::string> shown;
  for (const auto& p : e.parts) {
    std::string part = "\"";
    part.append(e.mask, p.begin, p.end - p.begin);
    part += '"';
    column = std::max(column, display_width(part));
    shown.push_back(std::move(part));
  }
  column = std::min<std::size_t>(column, 24);
  for (std::size_t i = 0; i < e.parts.size(); ++i) {
    const std::size_t width = display_width(shown[i]);
    out += "  ";
    out += shown[i];
    out.append(width < column ? column - width : 0, ' ');
    out += "  ";
    out += e.parts[i].meaning;
    out += '\n';
  }
  for (const std::string& s : e.summary) {
    out += s;
    out += '\n';
  }
  if (!e.named.empty()) {
    out += e.named;
    out += '\n';
  }
  for (const std::string& s : e.warnings) {
    out += "warning: ";
    out += s;
    out += '\n';
  }
  return out;
}

}  // namespace maskfmt::engine

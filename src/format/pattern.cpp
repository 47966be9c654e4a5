// Conversion of ICU and spreadsheet number patterns to masks: each section is read into tokens
// (digit placeholders, grouping commas, the decimal point, the exponent, percent, currency,
// signs, literal text), and the tokens are written back in the mask language.
#include "maskfmt/pattern.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "format/display_width.h"
#include "format/mask.h"
#include "maskfmt/number.h"

namespace maskfmt {

namespace {

using engine::is_digit;

// Token kinds. section_mask acts on the kind alone, except for digits. A digit token's text is the
// placeholder character itself ("#", "?", "@" or a figure), and that text decides what the mask
// gets.
enum class Tok { digit, comma, point, exponent, percent, permille, currency, sign, literal };

struct Token {
  Tok kind;
  std::string text;  // digit char, sign char, literal text, exponent sign ("+", "-" or "")
  int count = 0;     // currency run length; exponent digit count
};

// Adds the note only when an equal one is not yet present. A construct that repeats within a
// section, or appears in both sections, is therefore reported once.
void note_once(std::vector<std::string>& notes, std::string note) {
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
}

// Splits the pattern into sections at ";" outside quotes and escapes.
std::vector<std::string_view> sections_of(std::string_view p) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // The open quote character. Only the same character closes it, so an apostrophe inside double
  // quotes does not end the quoted text.
  char quote = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      // Skips the escaped character, so "\;" does not split the pattern.
      ++i;
    } else if (c == ';') {
      out.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is always pushed, so the result never has fewer than one entry. "" gives one empty
  // section; "0;" gives "0" and "".
  out.push_back(p.substr(start));
  return out;
}

// Reads one section from left to right into tokens and records notes for constructs a mask cannot
// express. Adjacent pieces of literal text end up in one token.
std::vector<Token> tokenize(std::string_view s, std::vector<std::string>& notes) {
  std::vector<Token> t;
  // Merging keeps literal text in one token, so mask_literal later sees a whole run. For example,
  // 'kg' followed by a plain "x" becomes one literal "kgx".
  const auto literal = [&](std::string text) {
    if (!t.empty() && t.back().kind == Tok::literal) {
      t.back().text += text;
    } else {
      t.push_back({Tok::literal, std::move(text)});
    }
  };
  // Only the first "." is the decimal point. In "0.0.0" the second "." becomes literal text.
  bool point = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '\'') {
      // Two apostrophes outside a quote stand for one literal apostrophe.
      if (next == '\'') {
        literal("'");
        i += 2;
        continue;
      }
      std::string text;
      std::size_t j = i + 1;
      for (; j < s.size(); ++j) {
        if (s[j] == '\'') {
          // Inside quoted text, a doubled apostrophe is one apostrophe and does not close the
          // quote.
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            text += '\'';
            ++j;
            continue;
          }
          break;
        }
        text += s[j];
      }
      if (j >= s.size()) note_once(notes, "an unterminated quote runs to the end of its section");
      literal(text);
      // Steps past the closing apostrophe. When the quote is unterminated, j is already s.size(),
      // so i goes past the end and the loop stops.
      i = j + 1;
      continue;
    }
    if (c == '"') {
      // Double-quoted text has no escape for '"'. It runs to the next '"' or, failing that, to the
      // end of the section.
      const std::size_t close = s.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      if (close == std::string_view::npos) {
        note_once(notes, "an unterminated quote runs to the end of its section");
      }
      literal(std::string(s.substr(i + 1, end - i - 1)));
      i = end + 1;
      continue;
    }
    // A backslash at the very end of the section fails this test and is kept as literal text by
    // the last branch.
    if (c == '\\' && i + 1 < s.size()) {
      std::size_t j = i + 1;
      engine::next_code_point(s, j);
      literal(std::string(s.substr(i + 1, j - i - 1)));
      i = j;
      continue;
    }
    if (c == '[') {
      // A tag without "]" runs to the end of the section. The subtraction below removes the
      // closing bracket from inner only when one was found.
      const std::size_t close = s.find(']', i);
      const std::size_t end = close == std::string_view::npos ? s.size() : close + 1;
      const std::string_view inner =
          s.substr(i + 1, end - i - 1 - (close != std::string_view::npos));
      if (inner.starts_with("$")) {
        // A spreadsheet currency tag [$€-407]: its symbol is kept as literal text.
        const std::string_view symbol = inner.substr(1, inner.find('-') - 1);
        literal(std::string(symbol));
        // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "literal" +
        // std::string here in optimised builds.
        std::string note = "the currency tag [";
        note += inner;
        note += "] is kept as the literal text \"";
        note += symbol;
        note += "\"; \"$$\" writes the currency of the value instead";
        note_once(notes, note);
      } else {
        std::string note = "[";
        note += inner;
        note += "] (a colour or condition) is dropped: masks have neither";
        note_once(notes, note);
      }
      // Moves past "]", so for "[Red]0" the next token read is the "0".
      i = end;
      continue;
    }
    // "_" and "*" consume themselves and the character after them. At the end of a section they
    // fall through and become literal text.
    if ((c == '_' || c == '*') && i + 1 < s.size()) {
      std::size_t j = i + 1;
      engine::next_code_point(s, j);
      note_once(notes, std::string(c == '_' ? "\"_\" (space as wide as the next character)"
                                            : "\"*\" (padding with the next character)") +
                           " is dropped: masks do not pad to a width");
      i = j;
      continue;
    }
    if (engine::is_figure(c) || c == '?' || c == '@') {
      t.push_back({Tok::digit, std::string(1, c)});
      ++i;
      continue;
    }
    // Whether a comma groups, scales or is dropped depends on its position, which section_mask
    // decides.
    if (c == ',') {
      t.push_back({Tok::comma, ","});
      ++i;
      continue;
    }
    if (c == '.') {
      if (point) {
        literal(".");
      } else {
        t.push_back({Tok::point, "."});
        point = true;
      }
      ++i;
      continue;
    }
    // "E" or "e" starts an exponent only when an optional sign and at least one digit or "#"
    // follow. "0.00E+00" gives sign "+" and count 2. A bare "E" falls through to literal text.
    if (c == 'E' || c == 'e') {
      std::size_t j = i + 1;
      std::string sign;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) sign = s[j++];
      int digits = 0;
      while (j < s.size() && (is_digit(s[j]) || s[j] == '#')) ++digits, ++j;
      if (digits > 0) {
        if (c == 'e') {
          note_once(notes,
                    "the small \"e\" becomes \"E\", which writes the locale's exponent "
                    "symbol (\"E\" in most locales)");
        }
        t.push_back({Tok::exponent, sign, digits});
        i = j;
        continue;
      }
    }
    if (c == '%') {
      t.push_back({Tok::percent, "%"});
      ++i;
      continue;
    }
    if (s.substr(i, 3) == "\xE2\x80\xB0") {
      t.push_back({Tok::permille, "\xE2\x80\xB0"});
      i += 3;
      continue;
    }
    // A run of consecutive ¤ signs becomes one currency token whose count is the length of the
    // run.
    if (s.substr(i, 2) == "\xC2\xA4") {  // ¤
      int run = 0;
      while (s.substr(i, 2) == "\xC2\xA4") ++run, i += 2;
      t.push_back({Tok::currency, {}, run});
      continue;
    }
    // Signs and brackets stay as tokens. section_mask then makes each one a sign place or literal
    // text, depending on the section.
    if (c == '+' || c == '-' || c == '(' || c == ')') {
      t.push_back({Tok::sign, std::string(1, c)});
      ++i;
      continue;
    }
    // Any other character becomes literal text, one code point at a time.
    std::size_t j = i;
    engine::next_code_point(s, j);
    literal(std::string(s.substr(i, j - i)));
    i = j;
  }
  return t;
}

// Literal text in mask form: as it stands when no character of it means something in a mask,
// else in apostrophes (an apostrophe itself written as two).
std::string mask_literal(std::string_view text) {
  // These characters carry meaning in a mask. Text holding any of them, or the per-mille sequence,
  // is quoted: "kg" stays as it is, but "m2" becomes "'m2'".
  constexpr std::string_view special = "0123456789#.Ex$%+-()o'";
  const bool plain = text.find_first_of(special) == std::string_view::npos &&
                     text.find("\xE2\x80\xB0") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string out;
  std::string run;
  const auto flush = [&] {
    if (!run.empty()) out += "'" + run + "'";
    run.clear();
  };
  // Each apostrophe closes the current quoted run and is written doubled between runs. For
  // example, "it's" becomes "'it''''s'".
  for (char c : text) {
    if (c == '\'') {
      flush();
      out += "''";
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

// Maps the number of ¤ signs to the mask's currency form: one to three signs give "$$" to "$$$$",
// and five give "$". Four, or six and more, fall back to "$$" with a note.
std::string currency_run(int n, std::vector<std::string>& notes) {
  switch (n) {
    case 1:
      return "$$";
    case 2:
      return "$$$";
    case 3:
      return "$$$$";
    case 5:
      return "$";
    default:
      note_once(notes, std::to_string(n) + " currency signs have no mask form: \"$$\" is used");
      return "$$";
  }
}

// Writes one section as a mask. In the negative section "-", "(" and ")" become sign places;
// in the positive one they are literal text (a "+" is a sign place in both).
std::string section_mask(const std::vector<Token>& t, bool negative,
                         std::vector<std::string>& notes) {
  // The integer zone ends at the decimal point or the exponent.
  std::size_t zone_end = t.size();
  // The first pass finds where the integer zone ends (the first point or exponent) and whether the
  // section has a point, an exponent, or any "@".
  bool has_point = false, has_exp = false, significant = false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == Tok::point) has_point = true;
    if (t[k].kind == Tok::exponent) has_exp = true;
    if (t[k].kind == Tok::digit && t[k].text == "@") significant = true;
    if ((t[k].kind == Tok::point || t[k].kind == Tok::exponent) && zone_end == t.size()) {
      zone_end = k;
    }
  }
  // The second pass covers the integer zone. It records the first and last digit positions, all
  // integer digits (max_int), and the required ones that are neither "#" nor "?" (min_int). For
  // "#,##0.00" this gives first 0, last 4, max_int 4 and min_int 1.
  int first_int = -1, last_int = -1, max_int = 0, min_int = 0;
  for (std::size_t k = 0; k < zone_end; ++k) {
    if (t[k].kind != Tok::digit) continue;
    if (first_int < 0) first_int = static_cast<int>(k);
    last_int = static_cast<int>(k);
    ++max_int;
    if (t[k].text != "#" && t[k].text != "?") ++min_int;
  }
  // Exponent patterns whose integer part has optional digits ("##0.##E0") keep the exponent a
  // multiple of the number of integer digits.
  const bool engineering = has_exp && max_int > 1 && max_int > min_int;
  if (engineering && max_int > 9) {
    note_once(notes, "an exponent step of " + std::to_string(max_int) +
                         " is written as that "
                         "number of exponent digits");
  }

  std::string out;
  // Set once a point or exponent has been written. After that, commas and digits are no longer
  // treated as integer ones.
  bool in_fraction = false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const Token& x = t[k];
    const int ki = static_cast<int>(k);
    switch (x.kind) {
      case Tok::digit:
        if (significant) {
          // Only the first integer digit writes anything, and it writes the whole zone at once.
          // The later zone digits write nothing, and digits after the zone are dropped.
          if (ki == first_int) {
            // "@@##" → "##00": required significant digits, then the optional ones.
            int req = 0, opt = 0;
            for (std::size_t j = 0; j < zone_end; ++j) {
              if (t[j].kind != Tok::digit) continue;
              (t[j].text == "@" ? req : opt) += 1;
            }
            out += std::string(static_cast<std::size_t>(opt), '#') +
                   std::string(static_cast<std::size_t>(req), '0');
          } else if (ki > last_int) {
            note_once(notes, "digits after significant-digit \"@\" placeholders are dropped");
          }
          break;
        }
        // In an engineering pattern the integer run collapses to a single "0", and its length
        // becomes the exponent step. "##0.##E0" gives max_int 3 and min_int 1, and is written as
        // "0.##E3".
        if (engineering && !in_fraction && ki >= first_int && ki <= last_int) {
          if (ki == first_int) out += '0';
          break;
        }
        if (x.text == "?") {
          note_once(notes, "\"?\" becomes \"#\": masks do not pad digits with spaces");
          out += '#';
        } else {
          out += x.text;
        }
        break;
      case Tok::comma:
        // Only commas strictly between the first and last integer digit group, and each one is
        // written as a space. "#,##0" becomes "# ##0.".
        if (!in_fraction && ki > first_int && ki < last_int && !engineering && !significant) {
          out += ' ';
        } else if (!in_fraction && first_int >= 0 && ki > last_int) {
          note_once(notes,
                    "\",\" after the digits scales the value by 1/1000 in spreadsheets; "
                    "a mask cannot scale, divide the value first");
        } else if (in_fraction) {
          note_once(notes, "\",\" in the fraction is dropped: fraction digits are not grouped");
        }
        break;
      case Tok::point:
        out += '.';
        in_fraction = true;
        break;
      case Tok::exponent: {
        in_fraction = true;
        out += 'E';
        // A "+" after the "E" is kept. A "-" writes nothing, so "E-00" and "E00" both give "E00".
        if (x.text == "+") out += '+';
        if (engineering) {
          const std::string step = std::to_string(max_int);
          // Pads the step with zeros to the pattern's exponent digit count: "##0.##E00" has step
          // "3" and count 2, giving "E03".
          const int pad = std::max(0, x.count - static_cast<int>(step.size()));
          out += std::string(static_cast<std::size_t>(pad), '0') + step;
        } else {
          out += std::string(static_cast<std::size_t>(x.count), '0');
        }
        break;
      }
      case Tok::percent:
      case Tok::permille:
        out += x.text;
        break;
      case Tok::currency:
        out += currency_run(x.count, notes);
        break;
      case Tok::sign:
        // A "+" is always a sign place. In the positive section, "(" becomes the literal "'('".
        if (x.text == "+" || negative) {
          out += x.text;
        } else {
          out += mask_literal(x.text);
        }
        break;
      case Tok::literal:
        out += mask_literal(x.text);
        break;
    }
    // Without a decimal point a mask counts significant digits: "." after the whole digits
    // keeps whole units.
    if (ki == last_int && !has_point && !has_exp && !significant) {
      out += '.';
    }
  }
  if (significant && has_point) {
    note_once(notes,
              "a significant-digit pattern with a decimal point has no mask form: the "
              "\"@\" digits count significant digits and the point is dropped");
  }
  return out;
}

// The mask with its sign places (the sign and accounting tokens) removed.
std::string without_sign_places(std::string_view mask) {
  std::string out;
  // Re-reads the finished mask with the engine's lexer and drops only the sign and accounting
  // tokens. Two masks can then be compared for their layout apart from signs.
  for (const engine::MaskToken& t : engine::lex_mask(mask).tokens) {
    if (t.kind != engine::TokenKind::sign && t.kind != engine::TokenKind::accounting) {
      out += t.text(mask);
    }
  }
  return out;
}

}  // namespace

PatternConversion mask_from_pattern(std::string_view pattern) {
  PatternConversion r;
  const std::vector<std::string_view> sections = sections_of(pattern);
  // sections_of always returns at least one section, so sections[0] exists even for an empty
  // pattern.
  const std::vector<Token> positive = tokenize(sections[0], r.notes);
  const bool has_digit = std::any_of(positive.begin(), positive.end(),
                                     [](const Token& x) { return x.kind == Tok::digit; });
  // A pattern whose first section has no digit placeholder is reported as a user error, and no
  // mask is built.
  if (!has_digit) {
    raise(Category::user, "Pattern " + engine::quoted_mask(pattern) + " has no digit placeholder");
  }
  r.mask = section_mask(positive, false, r.notes);
  // An empty second section, as in "0;", is treated like no negative section at all.
  if (sections.size() >= 2 && !sections[1].empty()) {
    std::vector<Token> neg_tokens = tokenize(sections[1], r.notes);
    const bool neg_digits = std::any_of(neg_tokens.begin(), neg_tokens.end(),
                                        [](const Token& x) { return x.kind == Tok::digit; });
    // For "#,##0;-", the negative tokens become "-" followed by the positive ones. The result is
    // "-# ##0.", which matches the first case below.
    if (!neg_digits) {
      // A negative section without digits ("-") takes the positive one's digits.
      neg_tokens.insert(neg_tokens.end(), positive.begin(), positive.end());
    }
    const std::string negative = section_mask(neg_tokens, true, r.notes);
    if (negative == "-" + r.mask) {
      // The usual minus before the number: what a mask writes anyway.
    } else if (without_sign_places(negative) == without_sign_places(r.mask)) {
      // A "+" place of the positive section already writes the minus of negative values.
      if (without_sign_places(r.mask) == r.mask) r.mask = negative;
    } else {
      // This note goes in directly, not through note_once, because each section is converted only
      // once.
      r.notes.push_back("the negative section \"" + std::string(sections[1]) +
                        "\" differs from the positive one beyond \"-\", \"(\" and \")\"; a mask "
                        "has one layout for both signs, so negative values are written with "
                        "the positive section and a minus");
    }
  }
  // Any sections beyond the fourth are neither read nor noted.
  if (sections.size() >= 3) {
    r.notes.push_back("the zero section \"" + std::string(sections[2]) +
                      "\" is dropped: a mask writes zero like any other value");
  }
  if (sections.size() >= 4) {
    r.notes.push_back("the text section \"" + std::string(sections[3]) +
                      "\" is dropped: masks format numbers only");
  }
  return r;
}

}  // namespace maskfmt

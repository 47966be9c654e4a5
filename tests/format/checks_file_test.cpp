// Runs the engine's load-time test list (checks/format.checks) through the C++ engine until the
// script runtime can run it itself. The list is script text; this reads only the few fixed line
// shapes it uses:
//   "expected" = fmt VALUE MASK                  (locale testing)
//   "expected" = fmt-en VALUE MASK               (locale en)
//   "expected" = fmt-in VALUE MASK 'LOCALE
//   "message"  = fmt-error VALUE MASK            (the error's message, locale testing)
//   "message"  = fmt-error-in VALUE MASK 'LOCALE
//   ["+" "1" "23" "+" "2"] = split-money VALUE BASE
//   "chars"    = chars-of 'CLASS "text"
// MASK is a string, or a lit-word naming a format ('dec). Lines that define the shortcuts
// ("name: func ..."), comments and blank lines are skipped. Every failing line is reported with
// its line number.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/mask.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "values/digits.h"
#include "values/number_text.h"

namespace {

struct Token {
  enum Kind { string, list, lit_word, word, other } kind = other;
  std::string text;                // decoded string, word name, or raw text
  std::vector<std::string> items;  // strings of a list
};

// Decodes the caret escape at s[i] (after the caret); advances i.
void decode_caret(std::string_view s, std::size_t& i, std::string& out) {
  if (i >= s.size()) return;
  const char c = s[i++];
  switch (c) {
    case '/':
      out += '\n';
      break;
    case '-':
      out += '\t';
      break;
    case '(': {
      const std::size_t close = s.find(')', i);
      const std::string hex(s.substr(i, close - i));
      const unsigned long cp = std::stoul(hex, nullptr, 16);
      // UTF-8 encode.
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
      i = close + 1;
      break;
    }
    default:
      out += c;
      break;
  }
}

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Reads one token at s[i]; throws std::runtime_error on a malformed line.
Token read_token(std::string_view s, std::size_t& i) {
  Token t;
  const char c = s[i];
  if (c == '"') {
    t.kind = Token::string;
    ++i;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '^') {
        ++i;
        decode_caret(s, i, t.text);
      } else {
        t.text += s[i++];
      }
    }
    if (i >= s.size()) throw std::runtime_error("unclosed string");
    ++i;
  } else if (c == '{') {
    t.kind = Token::string;
    int depth = 1;
    ++i;
    while (i < s.size()) {
      const char d = s[i];
      if (d == '^') {
        ++i;
        decode_caret(s, i, t.text);
        continue;
      }
      if (d == '{') ++depth;
      if (d == '}' && --depth == 0) break;
      t.text += d;
      ++i;
    }
    if (i >= s.size()) throw std::runtime_error("unclosed braces");
    ++i;
  } else if (c == '[') {
    t.kind = Token::list;
    ++i;
    for (;;) {
      while (i < s.size() && blank(s[i])) ++i;
      if (i >= s.size()) throw std::runtime_error("unclosed list");
      if (s[i] == ']') {
        ++i;
        break;
      }
      t.items.push_back(read_token(s, i).text);
    }
  } else {
    const std::size_t start = i;
    while (i < s.size() && !blank(s[i])) ++i;
    t.text = s.substr(start, i - start);
    if (t.text[0] == '\'') {
      t.kind = Token::lit_word;
      t.text.erase(0, 1);
    } else {
      t.kind = Token::word;
    }
  }
  return t;
}

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size() || line[i] == ';') break;
    tokens.push_back(read_token(line, i));
  }
  return tokens;
}

maskfmt::Number read_number(const std::string& text) {
  const maskfmt::NumberScan scan = maskfmt::scan_number(text, 0);
  if (scan.status != maskfmt::NumberScan::Status::number || scan.end != text.size()) {
    throw std::runtime_error("not a number: " + text);
  }
  return scan.value;
}

// Formats VALUE MASK in a locale: a lit-word mask names a format.
std::string run_format(const Token& value, const Token& mask, std::string_view locale) {
  const maskfmt::Number n = read_number(value.text);
  if (mask.kind == Token::lit_word) return maskfmt::format_named(n, mask.text, locale);
  return maskfmt::format_number_with_mask(n, mask.text, locale);
}

std::string chars_of(std::string_view cls, std::string_view text) {
  using namespace maskfmt::engine;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    const std::string_view ch = text.substr(i, len);
    bool in = false;
    if (cls == "figure")
      in = len == 1 && is_figure(ch[0]);
    else if (cls == "digit")
      in = len == 1 && is_digit(ch[0]);
    else if (cls == "rounding-digit")
      in = len == 1 && is_rounding_digit(ch[0]);
    else if (cls == "indentation")
      in = indentation_length(text, i) == static_cast<int>(len);
    else
      throw std::runtime_error("unknown class " + std::string(cls));
    if (in) out += ch;
    i += len;
  }
  return out;
}

// Runs one case line; returns an empty string when it passes, else what went wrong.
std::string run_case(const std::vector<Token>& t) {
  if (t.size() < 3 || t[1].text != "=" || t[1].kind != Token::word) {
    return "not a case line";
  }
  const std::string& fn = t[2].text;
  const auto args = t.size() - 3;
  const auto compare = [](const std::string& expected, const std::string& got) {
    return expected == got ? std::string() : "expected \"" + expected + "\", got \"" + got + "\"";
  };
  try {
    if (fn == "split-money" && args == 2 && t[0].kind == Token::list) {
      const maskfmt::Number n = read_number(t[3].text);
      maskfmt::SplitRecord r;
      maskfmt::split_money(n.money(), std::stoi(t[4].text), r);
      const std::vector<std::string> got{r.sign, r.whole, r.frac, r.exp_sign, r.exp};
      if (got == t[0].items) return {};
      std::string g;
      for (const auto& s : got) g += "\"" + s + "\" ";
      return "got [" + g + "]";
    }
    if (t[0].kind != Token::string) return "expected value is not a string";
    const std::string& expected = t[0].text;
    if (fn == "chars-of" && args == 2) return compare(expected, chars_of(t[3].text, t[4].text));
    if (fn == "fmt" && args == 2) return compare(expected, run_format(t[3], t[4], "testing"));
    if (fn == "fmt-en" && args == 2) return compare(expected, run_format(t[3], t[4], "en"));
    if (fn == "fmt-in" && args == 3) return compare(expected, run_format(t[3], t[4], t[5].text));
    if ((fn == "fmt-error" && args == 2) || (fn == "fmt-error-in" && args == 3)) {
      const std::string locale = args == 3 ? t[5].text : "testing";
      try {
        const std::string got = run_format(t[3], t[4], locale);
        return "expected the error \"" + expected + "\", got the result \"" + got + "\"";
      } catch (const maskfmt::Error& e) {
        return compare(expected, e.message());
      }
    }
    return "unknown case shape";
  } catch (const maskfmt::Error& e) {
    return "error: " + e.message();
  } catch (const std::exception& e) {
    return std::string("harness: ") + e.what();
  }
}

TEST(FormatChecksFile, EveryCasePasses) {
  maskfmt::install_locale_data();
  std::ifstream in(MASKFMT_CHECKS_DIR "/format.checks");
  ASSERT_TRUE(in) << "cannot open " MASKFMT_CHECKS_DIR "/format.checks";
  std::string line;
  int number = 0;
  int cases = 0;
  std::ostringstream failures;
  int failed = 0;
  while (std::getline(in, line)) {
    ++number;
    // Definitions of the shortcuts: "name: func [...] [...]".
    {
      const std::size_t first = line.find_first_not_of(" \t");
      const std::size_t end = line.find_first_of(" \t", first);
      if (first != std::string::npos && end != std::string::npos && line[end - 1] == ':') continue;
    }
    std::vector<Token> tokens;
    try {
      tokens = tokenize(line);
    } catch (const std::exception& e) {
      failures << "line " << number << ": cannot parse: " << e.what() << "\n";
      ++failed;
      continue;
    }
    if (tokens.empty()) continue;
    ++cases;
    const std::string problem = run_case(tokens);
    if (!problem.empty()) {
      failures << "line " << number << ": " << problem << "\n    " << line << "\n";
      ++failed;
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_EQ(failed, 0) << failed << " of " << cases << " cases failed:\n" << failures.str();
}

}  // namespace

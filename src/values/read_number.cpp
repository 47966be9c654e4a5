// read_number: exactly one number from text, through the number-text scanner, with messages
// that say what to fix.
#include <cstddef>
#include <string>
#include <string_view>

#include "maskfmt/number.h"
#include "values/number_text.h"

namespace maskfmt {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skip_blanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  return pos;
}

// What to change in a money literal that does not read: "" when no advice fits.
// tok is the whole literal, "$" is at tok[dollar].
std::string money_advice(std::string_view tok, std::size_t dollar) {
  std::size_t i = 0;
  std::string sign;
  if (i < tok.size() && (tok[i] == '-' || tok[i] == '+')) sign = tok[i++];
  std::string_view code = tok.substr(i, dollar - i);
  std::string_view amount = tok.substr(dollar + 1);
  // The sign after the code ("EUR-$1.29") or after the "$" ("EUR$-1.29").
  std::string late_sign;
  if (!code.empty() && (code.back() == '-' || code.back() == '+')) {
    late_sign = code.back();
    code.remove_suffix(1);
  } else if (!amount.empty() && (amount[0] == '-' || amount[0] == '+')) {
    late_sign = amount[0];
    amount.remove_prefix(1);
  }
  if (!late_sign.empty() && sign.empty()) {
    return "write the sign first: " + late_sign + std::string(code) + "$" + std::string(amount);
  }
  for (char c : code) {
    if (!is_letter(c)) return {};
  }
  if (!code.empty() && code.size() != 3) {
    return "a currency code has three letters, such as EUR$" + std::string(amount);
  }
  if (code.size() == 3 && currency_index(code) == 0) {
    return "unknown currency code " + std::string(code);
  }
  // The digits: whole part, then the fraction after "." or ",".
  std::size_t k = 0, whole = 0;
  bool leading = true;
  for (; k < amount.size() && (is_digit(amount[k]) || amount[k] == '\''); ++k) {
    if (amount[k] == '0' && leading) continue;
    if (is_digit(amount[k])) {
      leading = false;
      ++whole;
    }
  }
  if (whole > 17) return "money has at most 17 digits before the point";
  if (k < amount.size() && (amount[k] == '.' || amount[k] == ',')) {
    std::size_t frac = 0;
    for (++k; k < amount.size() && is_digit(amount[k]); ++k) ++frac;
    if (frac > static_cast<std::size_t>(Money::frac_digits) && k == amount.size()) {
      return "money has at most 5 decimals";
    }
  }
  return {};
}

// Advice for a float or integer literal written with group separators: "1,234.5" → "write no
// group separators: 1234.5". "" when the literal is not such a number.
std::string grouping_advice(std::string_view tok) {
  if (tok.find(',') == std::string_view::npos || tok.find('.') == std::string_view::npos) {
    return {};
  }
  std::string plain;
  for (char c : tok) {
    if (c != ',') plain += c;
  }
  const NumberScan scan = scan_number(plain, 0);
  if (scan.status != NumberScan::Status::number || scan.end != plain.size()) return {};
  return "write no group separators: " + plain;
}

[[noreturn]] void refuse(std::string_view kind, std::string_view text, std::size_t pos,
                         const std::string& advice) {
  std::string message = "invalid ";
  message += kind;
  message += " at ";
  message += error_excerpt(text, pos);
  if (!advice.empty()) message += " (" + advice + ")";
  raise(ErrorCode::bad_number_text, Category::syntax, std::move(message), "invalid");
}

}  // namespace

Number read_number(std::string_view text) {
  const std::size_t start = skip_blanks(text, 0);
  if (start == text.size()) {
    raise(ErrorCode::bad_number_text, Category::syntax,
          "empty text (write a number such as 12, -1.5, 12% or EUR$12.50)", "invalid");
  }
  const NumberScan scan = scan_number(text, start);
  const std::string_view tok = text.substr(start, token_end(text, start) - start);
  switch (scan.status) {
    case NumberScan::Status::number:
      // Anything after the number but blanks makes the whole text a bad literal of its kind.
      if (skip_blanks(text, scan.end) == text.size()) return scan.value;
      refuse(kind_name(scan.value.kind()), text, start, {});
    case NumberScan::Status::invalid: {
      const std::size_t dollar = tok.find('$');
      std::string advice =
          dollar != std::string_view::npos ? money_advice(tok, dollar) : grouping_advice(tok);
      refuse(scan.kind, text, start, advice);
    }
    case NumberScan::Status::not_a_number:
      break;
  }
  // A sign after the code makes the scanner see a word: "EUR-$1.29".
  const std::size_t dollar = tok.find('$');
  refuse("number!", text, start, dollar != std::string_view::npos ? money_advice(tok, dollar) : "");
}

}  // namespace maskfmt

// maskfmt number values: the four kinds a mask formats (integer, float, percent, money),
// the exact decimal money amount with its optional currency, and the one error type that
// every core function throws.
//
// Money holds an exact count of 0.00001 units (at most 22 decimal digits: 17 before the
// point, 5 after it), a sign and a currency index into the built-in 170-code list.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace maskfmt {

// ---------------------------------------------------------------------------------------------
// Errors

// Error categories; each has a fixed display name ("Script Error", "Math Error", ...).
enum class Category {
  script,  // "Script Error"
  math,    // "Math Error"
  user,    // "User Error"
  syntax,  // "Syntax Error"
  throw_,  // "Throw Error"
};

// The display name of a category: category_name(Category::math) → "Math Error".
std::string_view category_name(Category category);

// A failure with its category, fixed English message and an optional identifier such as
// "overflow" or "invalid-arg" (the script runtime maps it to its error catalog).
class Error : public std::exception {
 public:
  Error(Category category, std::string message, std::string id = {})
      : category_(category), message_(std::move(message)), id_(std::move(id)) {}

  Category category() const noexcept { return category_; }
  const std::string& message() const noexcept { return message_; }
  const std::string& id() const noexcept { return id_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  Category category_;
  std::string message_;
  std::string id_;
};

// The one error path of the core: raise(Category::math, "math or number overflow").
[[noreturn]] void raise(Category category, std::string message, std::string id = {});

// ---------------------------------------------------------------------------------------------
// Currencies

// Number of codes in the currency list (AED … ZMW); positions are 1-based, 0 means none.
inline constexpr int currency_count = 170;

// The upper-case code of a 1-based currency position: currency_code(47) → "EUR"; "" for 0.
std::string_view currency_code(int index);

// The 1-based position of a code, matched without regard to letter case; 0 when unknown.
// currency_index("eur") → 47.
int currency_index(std::string_view code);

// ---------------------------------------------------------------------------------------------
// Money

__extension__ typedef unsigned __int128 uint128;

// An exact decimal amount: sign, currency and a count of 0.00001 units below 10^22.
struct Money {
  static constexpr int frac_digits = 5;
  // 10^22 - 1 units: seventeen nines, a point and five nines.
  static constexpr uint128 max_units = static_cast<uint128>(10000000000ULL) * 1000000000000ULL - 1;

  bool negative = false;
  int currency = 0;  // 0 for none, else the 1-based position in the currency list
  uint128 units = 0;

  bool is_zero() const { return units == 0; }
  std::string_view code() const { return currency_code(currency); }

  // Canonical text: "-EUR$123.45600", "$0.00000" (no group separators, all 5 fraction digits).
  std::string text() const;

  // Parses the money form of number text ("EUR$12.5", "-$1'000.50"); throws a syntax Error.
  static Money parse(std::string_view text);
  // Builds an amount from a signed count of 0.00001 units and a currency code ("" for none);
  // throws a script Error for an unknown code or an amount beyond 22 digits.
  static Money from_units(std::int64_t units, std::string_view code = {});
};

// ---------------------------------------------------------------------------------------------
// Number

enum class NumberKind {
  integer,  // 32-bit signed
  float_,   // 64-bit IEEE 754
  percent,  // float holding the fraction: 12% holds 0.12
  money,    // exact decimal amount
};

// Kind names as the system writes them: kind_name(NumberKind::money) → "money!".
std::string_view kind_name(NumberKind kind);

// Tag for building a percent: Number(percent(0.12)) is 12%.
struct Percent {
  double fraction;
};
constexpr Percent percent(double fraction) {
  return Percent{fraction};
}

class Number {
 public:
  Number() = default;  // the integer 0
  explicit Number(std::int32_t i) : kind_(NumberKind::integer), i_(i) {}
  explicit Number(double d) : kind_(NumberKind::float_), d_(d) {}
  explicit Number(Percent p) : kind_(NumberKind::percent), d_(p.fraction) {}
  explicit Number(const Money& m) : kind_(NumberKind::money), m_(m) {}

  NumberKind kind() const { return kind_; }
  bool is_integer() const { return kind_ == NumberKind::integer; }
  bool is_float() const { return kind_ == NumberKind::float_; }
  bool is_percent() const { return kind_ == NumberKind::percent; }
  bool is_money() const { return kind_ == NumberKind::money; }

  std::int32_t integer() const { return i_; }  // integer kind only
  double real() const { return d_; }           // float, or the fraction of a percent
  const Money& money() const { return m_; }    // money kind only

 private:
  NumberKind kind_ = NumberKind::integer;
  std::int32_t i_ = 0;
  double d_ = 0.0;
  Money m_{};
};

// ---------------------------------------------------------------------------------------------
// Conversions and arithmetic

// The float of any number: integers exactly, a percent its fraction, money correctly rounded.
double to_float(const Number& n);

// A float as money without currency: fails with "cannot MAKE money! from: 1e-06" when the float
// is not finite, is 1e17 or more in magnitude, is nonzero below 1e-5, or needs more than 5
// fraction digits in its shortest round-trip form.
Money to_money(double d);
Money to_money(std::int32_t i);

// n × factor: float → float, percent → percent, integer → integer (math overflow when out of
// range), money → exact money ("money! overflow/underflow" beyond 17 integer digits).
Number multiply(const Number& n, std::int32_t factor);

// Money comparisons: equality is false for different currencies (none matches any);
// compare() returns <0, 0, >0 and fails with "… not same denomination as …" for different ones.
bool money_equal(const Money& a, const Money& b);
int compare(const Money& a, const Money& b);

// Rounds x to a multiple of |period|, ties to the even multiple.
// round_even_to(123.456, 0.01) → 123.46; round_even_to(2.5, 1.0) → 2.0.
double round_even_to(double x, double period);
// The same rounding, also reporting the whole multiple n of |period| that the result was made
// from (|result| = n × |period|, or n ÷ (1 / |period|) for periods below 1); multiple is set to
// -1 when x was returned unchanged or is not finite.
double round_even_to(double x, double period, double& multiple);
// Exact money rounding; fails with "money! overflow/underflow" when the digit counts of amount
// and period differ by more than 16. A zero amount or period returns the amount unchanged.
Money round_even_to(const Money& x, const Money& period);

// The text form of a float in messages and source text: "1.5", "1.0", "1e+300"-style shortest
// round trip, with "1.#INF", "-1.#INF" and "1.#NaN" for the special values.
std::string float_text(double d);

// The source form of any number: "123", "1.5", "12%", "-EUR$1.50000".
std::string number_text(const Number& n);

// ---------------------------------------------------------------------------------------------
// Reading number text

// The one number that text holds, blanks and line breaks around it allowed: an integer ("123",
// "1'000", "FFh"), a float ("1,5", "-.5", "1e3", "1.#INF"), a percent ("12%") or money
// ("-EUR$12.5"). Anything else throws a syntax Error that names the kind being read and quotes
// the text, with advice where a common slip is recognised:
//   read_number("1''0")       → "invalid integer! at 1''0"
//   read_number("abc")        → "invalid number! at abc"
//   read_number("EUR$-1.29")  → "invalid money! at EUR$-1.29 (write the sign first: -EUR$1.29)"
//   read_number("XYZ$1")      → "invalid money! at XYZ$1 (unknown currency code XYZ)"
//   read_number("$1.123456")  → "invalid money! at $1.123456 (money has at most 5 decimals)"
//   read_number("1,234.5")    → "invalid float! at 1,234.5 (write no group separators: 1234.5)"
//   read_number("")           → "empty text (write a number such as 12, -1.5, 12% or EUR$12.50)"
Number read_number(std::string_view text);

}  // namespace maskfmt

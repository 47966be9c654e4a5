// maskfmt number values: the four kinds a mask formats (integer, float, percent, money),
// the exact decimal money amount with its optional currency, and the one error type that
// every core function throws.
//
//   maskfmt::Number(std::uint64_t{18446744073709551615u})     every digit kept
//   maskfmt::Number(maskfmt::Money::from_double(19.99, "CHF")) 19.99000 CHF
//   maskfmt::read_number("12.5%")                             the percent 0.125
//   catch (const maskfmt::Error& e) { e.code() == maskfmt::ErrorCode::bad_number_text; }
//
// Money holds an exact count of 0.00001 units (at most 22 decimal digits: 17 before the
// point, 5 after it), a sign and a currency index into the built-in 170-code list.
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "maskfmt/export.h"

MASKFMT_API_BEGIN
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

// What went wrong, as a program tests it: stable across releases, unlike the message texts.
enum class ErrorCode : std::uint8_t {
  other,                 // no more specific code (errors made outside the core, say)
  bad_mask,              // a mask that cannot be analysed, or whose figures are out of order
  unknown_format,        // a format name that the locale does not define
  unknown_locale,        // a locale name or tag that no available locale matches
  unknown_currency,      // a code outside the currency list, or one the locale has no names for
  bad_number_text,       // text that does not read as the number asked for
  overflow,              // a result beyond its range (integer, float or money)
  not_money,             // a float that is no exact amount of 0.00001 units ("1e-06")
  different_currencies,  // ordering two money amounts of different currencies
  bad_argument,          // any other invalid argument (NaN to split, an exponent beyond 5000)
};

// The name of a code as written in the enum: error_code_name(ErrorCode::bad_mask) → "bad_mask".
std::string_view error_code_name(ErrorCode code);

// A failure with its code, category, fixed English message and an optional identifier such as
// "overflow" or "invalid-arg" (the script runtime maps it to its error catalog).
class Error : public std::exception {
 public:
  Error() = default;  // ErrorCode::other, "Script Error", no message
  Error(Category category, std::string message, std::string id = {})
      : category_(category), message_(std::move(message)), id_(std::move(id)) {}
  Error(ErrorCode code, Category category, std::string message, std::string id = {})
      : code_(code), category_(category), message_(std::move(message)), id_(std::move(id)) {}

  ErrorCode code() const noexcept { return code_; }
  Category category() const noexcept { return category_; }
  const std::string& message() const noexcept { return message_; }
  const std::string& id() const noexcept { return id_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // Byte offset of the character the error points at in the text it is about: the mask of a
  // bad_mask error ("0.0.0" → 3, the mask's size when digits are missing), the text of a
  // ParseError. None when the error points at no character.
  std::optional<std::size_t> at() const noexcept { return at_; }
  void set_at(std::size_t offset) noexcept { at_ = offset; }

 private:
  ErrorCode code_ = ErrorCode::other;
  Category category_ = Category::script;
  std::string message_;
  std::string id_;
  std::optional<std::size_t> at_;
};

// The one error path of the core: raise(ErrorCode::overflow, Category::math, "math or number
// overflow", "overflow").
[[noreturn]] void raise(ErrorCode code, Category category, std::string message,
                        std::string id = {});
// The same with ErrorCode::other, for errors made outside the core.
[[noreturn]] void raise(Category category, std::string message, std::string id = {});
// raise for an error that points at the character at a byte offset (see Error::at).
[[noreturn]] void raise_at(std::size_t at, ErrorCode code, Category category, std::string message,
                           std::string id = {});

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

// The magnitude of a money amount: a count of 0.00001 units below 10^22, in two 64-bit halves.
struct MoneyUnits {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const MoneyUnits&, const MoneyUnits&) = default;
};

// An exact decimal amount: sign, currency and a count of 0.00001 units below 10^22.
//
//   maskfmt::Money(150000, "CHF")                  1.50000 CHF (units of 0.00001)
//   maskfmt::Money::from_double(0.1 + 0.2, "CHF")  0.30000 CHF (the nearest amount)
//   maskfmt::Money::parse("-EUR$12.5")             -12.50000 EUR
struct Money {
  static constexpr int frac_digits = 5;

  bool negative = false;
  int currency = 0;  // 0 for none, else the 1-based position in the currency list
  MoneyUnits units;

  Money() = default;  // zero, without currency
  // A signed count of 0.00001 units and a currency code ("" for none, any letter case); throws
  // ErrorCode::unknown_currency for a code outside the currency list. Every 64-bit count fits.
  explicit Money(std::int64_t units, std::string_view code = {});
  // A float is not a count of units: Money::from_double rounds it to one.
  template <std::floating_point T>
  Money(T, std::string_view = {}) = delete;

  bool is_zero() const { return units.low == 0 && units.high == 0; }
  std::string_view code() const { return currency_code(currency); }

  // Canonical text: "-EUR$123.45600", "$0.00000" (no group separators, all 5 fraction digits).
  std::string text() const;

  // Parses the money form of number text ("EUR$12.5", "-$1'000.50"); throws a syntax Error
  // (ErrorCode::bad_number_text).
  static Money parse(std::string_view text);
  // The same as Money(units, code).
  static Money from_units(std::int64_t units, std::string_view code = {});
  // The amount nearest to a float's exact value, ties to the even unit: from_double(0.1 + 0.2,
  // "CHF") → 0.30000 CHF, from_double(-0.000004) → 0. Throws ErrorCode::overflow for an
  // infinity or a magnitude that rounds to 10^17 or more, ErrorCode::bad_argument for NaN, and
  // ErrorCode::unknown_currency for an unknown code.
  static Money from_double(double amount, std::string_view code = {});
};

// ---------------------------------------------------------------------------------------------
// Number

enum class NumberKind {
  integer,  // whole number: 32-bit from the script, any 64-bit value from C++
  float_,   // 64-bit IEEE 754
  percent,  // float holding the fraction: 12% holds 0.12
  money,    // exact decimal amount
  decimal,  // exact decimal of any length (<maskfmt/decimal.h>), from decimal text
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

namespace detail {
// The character types, which are integer types but not numbers.
template <class T>
concept character = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
    std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
// The integer types a Number takes: every standard integer type but bool and the characters.
template <class T>
concept integer_value = std::is_integral_v<T> && !std::is_same_v<T, bool> && !character<T>;
}  // namespace detail

struct Decimal;

// One value of the kinds above. Integers keep every digit whatever their type:
//
//   maskfmt::Number(std::int64_t{9007199254740993})   formats as "9,007,199,254,740,993"
//   maskfmt::Number(UINT64_MAX), Number(std::size_t{0}), Number(short{-5})
//   maskfmt::Number(1234.5), Number(maskfmt::percent(0.125)), Number(money)
class Number {
 public:
  Number() : magnitude_(0) {}  // the integer 0
  template <detail::integer_value T>
  explicit Number(T i)
      : kind_(NumberKind::integer), negative_(i < 0), magnitude_(magnitude_of(i)) {}
  explicit Number(double d) : kind_(NumberKind::float_), d_(d) {}
  explicit Number(Percent p) : kind_(NumberKind::percent), d_(p.fraction) {}
  explicit Number(const Money& m) : kind_(NumberKind::money), m_(m) {}
  // An exact decimal (see <maskfmt/decimal.h>); real() is its nearest float.
  explicit Number(Decimal d);
  // The number of decimal text, exactly: Decimal::parse(text) as a decimal, except that "NaN",
  // "Infinity", "+Infinity", "-Infinity" and "inf" (any letter case) give the float, as does a
  // negative zero ("-0.00" is -0.0: a decimal zero has no sign). Throws
  // DecimalError naming the offending character and its offset.
  // from_decimal("-1234567890123456789012.5") keeps all 23 digits.
  static Number from_decimal(std::string_view text);
  // bool and characters are not numbers (they would silently become 1.0 or a code point).
  explicit Number(bool) = delete;
  template <detail::character T>
  explicit Number(T) = delete;

  NumberKind kind() const { return kind_; }
  bool is_integer() const { return kind_ == NumberKind::integer; }
  bool is_float() const { return kind_ == NumberKind::float_; }
  bool is_percent() const { return kind_ == NumberKind::percent; }
  bool is_money() const { return kind_ == NumberKind::money; }
  bool is_decimal() const { return kind_ == NumberKind::decimal; }

  // The accessors below read one kind each and throw ErrorCode::bad_argument for a Number of
  // another kind: Number(1.5).integer() → "Number::integer: the value is float!, not integer!".
  //
  // Integer kind. integer() is the value as a signed 64-bit integer; the values above
  // INT64_MAX (from unsigned 64-bit types) are read through the sign and magnitude.
  std::int64_t integer() const {
    expect(kind_ == NumberKind::integer, "integer");
    return negative_ ? static_cast<std::int64_t>(0 - magnitude_)
                     : static_cast<std::int64_t>(magnitude_);
  }
  bool integer_negative() const {
    expect(kind_ == NumberKind::integer, "integer_negative");
    return negative_;
  }
  std::uint64_t integer_magnitude() const {
    expect(kind_ == NumberKind::integer, "integer_magnitude");
    return magnitude_;
  }
  // The integer lies within the 32-bit range of the script's integers.
  bool fits_int32() const {
    expect(kind_ == NumberKind::integer, "fits_int32");
    return magnitude_ <= (negative_ ? std::uint64_t{0x80000000} : std::uint64_t{0x7FFFFFFF});
  }

  // Float, percent or decimal kind: the float, the fraction of a percent, or the float nearest
  // to a decimal.
  double real() const {
    expect(
        kind_ == NumberKind::float_ || kind_ == NumberKind::percent || kind_ == NumberKind::decimal,
        "real");
    return d_;
  }
  // Money kind.
  const Money& money() const {
    expect(kind_ == NumberKind::money, "money");
    return m_;
  }
  // Decimal kind: the exact digits.
  const Decimal& decimal() const {
    expect(kind_ == NumberKind::decimal, "decimal");
    return *dec_;
  }

  // Same kind and same value: integers by value, floats and percents as doubles compare (NaN
  // equals nothing), money by sign, currency and units (zero equals minus zero), decimals by
  // their digits.
  // Number(2) == Number(2.0) is false: the kinds differ.
  friend bool operator==(const Number& a, const Number& b);

 private:
  // Throws the accessor's kind error unless ok; the check is inline, the throw is not.
  void expect(bool ok, const char* accessor) const {
    if (!ok) wrong_kind(accessor);
  }
  [[noreturn]] void wrong_kind(const char* accessor) const;

  template <class T>
  static constexpr std::uint64_t magnitude_of(T i) {
    if constexpr (std::is_signed_v<T>) {
      // Through the unsigned type, so that the most negative value has a magnitude too.
      return i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    } else {
      return static_cast<std::uint64_t>(i);
    }
  }

  NumberKind kind_ = NumberKind::integer;
  bool negative_ = false;  // integer kind: the sign
  union {
    std::uint64_t magnitude_;  // integer kind: the absolute value
    double d_;
    Money m_;
  };
  std::shared_ptr<const Decimal> dec_;  // decimal kind: the digits (shared by copies)
};

// Declared here too, so that a shared library exports it (a friend declaration alone does not).
bool operator==(const Number& a, const Number& b);

// ---------------------------------------------------------------------------------------------
// Conversions and arithmetic

// The float of any number: integers exactly, a percent its fraction, money correctly rounded.
double to_float(const Number& n);

// A float as money without currency: fails with "cannot MAKE money! from: 1e-06" when the float
// is not finite, is 1e17 or more in magnitude, is nonzero below 1e-5, or needs more than 5
// fraction digits in its shortest round-trip form.
Money to_money(double d);
Money to_money(std::int32_t i);

// n × factor: float → float, percent → percent, integer → integer (math overflow beyond the
// 32-bit range for an integer within it, as the script's integers; beyond -2^63 to 2^64 - 1 for
// a wider one), money → exact money ("money! overflow/underflow" beyond 17 integer digits).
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
MASKFMT_API_END

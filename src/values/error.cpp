/*
 * Maps error categories and codes to display names, and throws the library's Error through the
 * raise helpers, which never return to their caller.
 */
#include "maskfmt/number.h"

namespace maskfmt {

std::string_view category_name(Category category) {
  switch (category) {
    case Category::script:
      return "Script Error";
    case Category::math:
      return "Math Error";
    case Category::user:
      return "User Error";
    case Category::syntax:
      return "Syntax Error";
    case Category::throw_:
      return "Throw Error";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer; it
  // falls back to the script category's name.
  return "Script Error";
}

std::string_view error_code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::other:
      return "other";
    case ErrorCode::bad_mask:
      return "bad_mask";
    case ErrorCode::unknown_format:
      return "unknown_format";
    case ErrorCode::unknown_locale:
      return "unknown_locale";
    case ErrorCode::unknown_currency:
      return "unknown_currency";
    case ErrorCode::bad_number_text:
      return "bad_number_text";
    case ErrorCode::overflow:
      return "overflow";
    case ErrorCode::not_money:
      return "not_money";
    case ErrorCode::different_currencies:
      return "different_currencies";
    case ErrorCode::bad_argument:
      return "bad_argument";
  }
  // Same fallback for an out-of-range code: "other".
  return "other";
}

void raise(ErrorCode code, Category category, std::string message, std::string id) {
  throw Error(code, category, std::move(message), std::move(id));
}

void raise(Category category, std::string message, std::string id) {
  throw Error(category, std::move(message), std::move(id));
}

void raise_at(std::size_t at, ErrorCode code, Category category, std::string message,
              std::string id) {
  // The error is built as a named object so its position can be set before the throw; message and
  // id are moved in.
  Error e(code, category, std::move(message), std::move(id));
  e.set_at(at);
  throw e;
}

}  // namespace maskfmt

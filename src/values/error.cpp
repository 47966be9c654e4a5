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
  return "Script Error";
}

void raise(Category category, std::string message, std::string id) {
  throw Error(category, std::move(message), std::move(id));
}

}  // namespace maskfmt

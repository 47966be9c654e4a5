// The error catalog: identifier → category and message template.
#include "eval/errors.h"

#include <array>

namespace maskfmt::script {

namespace {

// One row of the catalog. All three fields view string literals, so the views returned by the
// lookups below stay valid for the life of the program.
struct Entry {
  std::string_view id;
  std::string_view category;
  // ":argN" inserts the argument's source form (syntax errors: its display form), "@argN"
  // always the display form.
  std::string_view text;
};

// The table is searched front to back and ids are compared exactly, so the first row with an id
// wins. A row's category does not depend on the heading comment above it; "stack-overflow", for
// example, is filed as "internal".
constexpr std::array catalog{
    // script
    Entry{"no-value", "script", ":arg1 has no value"},
    Entry{"not-defined", "script", ":arg1 is not defined"},
    Entry{"need-value", "script", ":arg1 needs a value"},
    Entry{"expect-arg", "script", ":arg1 does not allow :arg2 for its :arg3 argument"},
    Entry{"no-arg", "script", ":arg1 is missing its :arg2 argument"},
    Entry{"invalid-arg", "script", "invalid argument: :arg1"},
    Entry{"no-refine", "script", ":arg1 has no option called :arg2"},
    Entry{"invalid-path", "script", "cannot access :arg2 in path :arg1"},
    Entry{"bad-path-set", "script", "cannot set :arg2 in path :arg1"},
    Entry{"bad-func-def", "script", "invalid function definition: :arg1"},
    Entry{"bad-make-arg", "script", "cannot MAKE :arg1 from: :arg2"},
    Entry{"bad-to-arg", "script", "cannot convert :arg2 to :arg1"},
    Entry{"out-of-range", "script", "value out of range: :arg1"},
    Entry{"past-end", "script", "out of range or past end"},
    Entry{"invalid-compare", "script", "cannot compare :arg1 with :arg2"},
    Entry{"not-related", "script", "incompatible argument for :arg1 of :arg2"},
    Entry{"invalid-type", "script", ":arg1 type is not allowed here"},
    Entry{"not-same-kind", "script", ":arg1 and :arg2 are not of the same kind"},
    Entry{"locked-word", "script", "cannot set :arg1: it is protected"},
    Entry{"stack-overflow", "internal", "stack overflow: calls nested deeper than :arg1"},
    Entry{"too-deep", "script", "nesting deeper than :arg1 levels"},
    Entry{"no-memory", "internal", "not enough memory"},
    Entry{"internal-fault", "internal", "internal fault: @arg1"},
    Entry{"too-long", "script", "series longer than :arg1 items"},
    Entry{"too-many-steps", "script", "evaluation longer than :arg1 steps"},
    Entry{"too-many-words", "script", "more than :arg1 distinct words"},
    Entry{"not-aligned", "user", ":arg1"},
    // math
    Entry{"zero-divide", "math", "attempt to divide by zero"},
    Entry{"overflow", "math", "math or number overflow"},
    Entry{"positive", "math", "positive number required"},
    // user
    Entry{"message", "user", ":arg1"},
    // throw
    Entry{"break", "throw", "no loop to break"},
    Entry{"continue", "throw", "no loop to continue"},
    Entry{"return", "throw", "return or exit not in a function"},
    Entry{"throw", "throw", "no catch for throw: :arg1"},
};

}  // namespace

// Linear scan over the catalog. An unknown id yields an empty view, which callers can detect with
// empty().
std::string_view catalog_template(std::string_view id) {
  for (const Entry& e : catalog)
    if (e.id == id) return e.text;
  return {};
}

std::string_view catalog_category(std::string_view id) {
  for (const Entry& e : catalog)
    if (e.id == id) return e.category;
  // Unknown ids fall back to "script", so an error raised with an id the table lacks still gets a
  // category.
  return "script";
}

// The listed category words map to fixed titles. Any other word gets its first byte upper-cased
// and " Error" appended, so "parse" gives "Parse Error" and an empty word gives " Error".
std::string category_title(std::string_view type) {
  if (type == "script") return "Script Error";
  if (type == "math") return "Math Error";
  if (type == "user") return "User Error";
  if (type == "syntax") return "Syntax Error";
  if (type == "throw") return "Throw Error";
  if (type == "internal") return "Internal Error";
  if (type == "access") return "Access Error";
  std::string t(type);
  // The cast to unsigned char keeps toupper defined for bytes above 127. Only the first byte
  // changes.
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t + " Error";
}

}  // namespace maskfmt::script

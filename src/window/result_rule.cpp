#include "window/result_rule.h"

#include <algorithm>
#include <exception>

#include "eval/errors.h"
#include "eval/runtime.h"
#include "maskfmt/format.h"

namespace maskfmt::app {

namespace {

// The text of the number field as the window formats it: a number, or the error that refuses
// it (its syntax error, or "format does not allow list! for its value argument" for a value of
// another kind).
Number read_number_field(script::Runtime& rt, std::string_view text) {
  const script::Value v = rt.read_value(text);
  Number number;
  if (!script::to_number(v, number)) {
    script::Value error = rt.make_error(
        "expect-arg",
        {rt.make_word("format"), script::datatype_value(v.kind), rt.make_word("value")});
    error.b.err->where = rt.intern("format");
    rt.raise_value(error);
  }
  return number;
}

}  // namespace

bool is_known_format(std::string_view mask_text) {
  const auto names = known();
  return std::find(names.begin(), names.end(), mask_text) != names.end();
}

std::string known_formats_hint() {
  std::string hint = "Can be one of [";
  const auto names = known();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) hint += ' ';
    hint += names[i];
  }
  return hint + "]";
}

// The message line of the full text, cut out: the part after the leading "***", or from the
// opening brace when the message is a braced literal, up to the line break that ends it.
// Working on the error's message rather than searching the full text keeps a "***" or a "{"
// that the message quotes (a mask "***", number text "{abc") from cutting the message short.
std::string shown_error_text(script::Runtime& rt, const script::Value& error) {
  const script::ErrorObj& e = *error.b.err;
  std::string message = rt.error_message(error);
  if (!message.empty() && message.front() == '{') return message + "\n";
  std::string text = " ";
  text += script::category_title(rt.name_of(rt.canon(e.type)));
  text += ": ";
  text += message;
  return text + "\n";
}

std::string tester_result(script::Runtime& rt, std::string_view mask_text,
                          std::string_view number_text, std::string_view locale_key) {
  // Reading the number field makes script values; what earlier keystrokes made is collected
  // here, where nothing of the runtime is held, once enough has piled up.
  rt.safe_point();
  std::string result;
  script::Outcome r;
  try {
    r = rt.protect([&] {
      const Number number = read_number_field(rt, number_text);
      // "Dec" or "DEC" is a mask, even though format() would take it as a name; a name is the
      // current locale's named format, written in the selected locale.
      result = format_number_with_mask(
          number, is_known_format(mask_text) ? named_format(mask_text) : std::string(mask_text),
          locale_key);
      return script::unset_value();
    });
  } catch (const std::exception& error) {
    // Not one of the system's errors (a fault of the code): the window still shows something
    // and stays usable.
    return shown_error_text(rt, rt.make_error("message", {rt.make_string(error.what())}));
  }
  return r.ok ? result : shown_error_text(rt, r.error);
}

}  // namespace maskfmt::app

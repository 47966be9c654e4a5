#include "app/result_rule.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "eval/runtime.h"
#include "maskfmt/format.h"

namespace maskfmt::app {

namespace {

Category category_of(std::string_view type) {
  if (type == "math") return Category::math;
  if (type == "user") return Category::user;
  if (type == "syntax") return Category::syntax;
  if (type == "throw") return Category::throw_;
  return Category::script;
}

// What the number field's text reads as: a number, or the kind name of the value read.
struct FieldValue {
  std::optional<Number> number;
  std::string kind;
};

// Reads the number field's text with the script reader (read-value): one value, or the list of
// all values when there are none or several. Its syntax errors come back as maskfmt::Error.
FieldValue read_number_field(script::Runtime& rt, std::string_view text) {
  script::Outcome read = rt.protect([&] { return rt.read_value(text); });
  if (!read.ok) {
    const script::ErrorObj& error = *read.error.b.err;
    throw Error(category_of(rt.name_of(rt.canon(error.type))), rt.error_message(read.error));
  }
  FieldValue field;
  Number number;
  if (script::to_number(read.value, number)) field.number = number;
  field.kind = script::kind_name_of(read.value.kind);
  return field;
}

std::size_t utf8_length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool needs_braces(std::string_view text) {
  return text.find('"') != std::string_view::npos ||
         std::count(text.begin(), text.end(), '\n') > 2 || utf8_length(text) > 49;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '^') {
      out += "^^";
    } else if (c == '\n') {
      out += "^/";
    } else if (c == '\t') {
      out += "^-";
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "^(%04X)", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string braced(std::string_view text) {
  // Braces that have no partner would end the literal early or leave it open: escape them.
  std::vector<bool> escape(text.size(), false);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      open.push_back(i);
    } else if (text[i] == '}') {
      if (open.empty()) {
        escape[i] = true;
      } else {
        open.pop_back();
      }
    }
  }
  for (std::size_t i : open) escape[i] = true;

  std::string out = "{";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' || escape[i]) out += '^';
    out += text[i];
  }
  return out + "}";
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

std::string literal_string(std::string_view text) {
  return needs_braces(text) ? braced(text) : quoted(text);
}

std::string display_message(const Error& error) {
  if (error.category() == Category::user) return literal_string(error.message());
  return error.message();
}

// The message line of the full text, cut out: the part after the leading "***", or from the
// opening brace when the message is a braced literal, up to the line break that ends it.
// Working on the error itself rather than searching the full text keeps a "***" or a "{" that
// the message quotes (a mask "***", number text "{abc") from cutting the message short.
std::string shown_error_text(const Error& error) {
  std::string message = display_message(error);
  if (!message.empty() && message.front() == '{') return message + "\n";
  std::string text = " ";
  text += category_name(error.category());
  text += ": ";
  text += message;
  return text + "\n";
}

std::string tester_result(script::Runtime& rt, std::string_view mask_text,
                          std::string_view number_text, std::string_view locale_key) {
  // Reading the number field makes script values; what earlier keystrokes made is collected
  // here, where nothing of the runtime is held, once enough has piled up.
  rt.safe_point();
  try {
    FieldValue value = read_number_field(rt, number_text);
    if (!value.number) {
      raise(Category::script, "format does not allow " + value.kind + " for its value argument",
            "expect-arg");
    }
    if (is_known_format(mask_text)) {
      return format_named(*value.number, mask_text, locale_key);
    }
    // "Dec" or "DEC" is a mask, even though format() would take it as a name.
    return format_number_with_mask(*value.number, mask_text, locale_key);
  } catch (const Error& error) {
    return shown_error_text(error);
  } catch (const std::exception& error) {
    // Not one of the system's errors (out of memory, a fault of the code): the window still
    // shows something and stays usable.
    return shown_error_text(Error(Category::script, error.what()));
  }
}

}  // namespace maskfmt::app

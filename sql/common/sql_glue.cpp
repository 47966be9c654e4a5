// The C interface of the database extensions over the core: every call catches what the core
// throws and answers a status, results live in per-thread buffers, and compiled masks and
// resolved locales are kept per thread so that a query over many rows analyses its mask and
// finds its locale once.
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/explain.h"
#include "format/mask.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "maskfmt/format.h"
#include "maskfmt/info.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"
#include "maskfmt_sql.h"
#include "sql_decimal.h"

namespace {

using maskfmt::ErrorCode;

// What the extensions need to know of a mask beyond the library's compiled form.
struct MaskTraits {
  // Fixed-point without exponent: money formats as exactly as the decimal it holds (with an
  // exponent, money's rounding follows its float: 0.495 through "0.0E0" gives "4.9E-1").
  bool money_exact = false;
  // Also rounds every value to at most four fraction digits (without rounding digits, at most
  // four fraction figures less the digits a percent or permille sign shifts).
  bool rounds_above_fifth = false;
};

// What one thread keeps between calls: the last result and message, and the caches.
struct ThreadState {
  std::string result;
  std::string error;
  std::string currency;
  // Compiled masks and resolved locales by their text. The last one used is checked first:
  // a query applies one mask in one locale to every row.
  std::unordered_map<std::string, maskfmt::Mask> masks;
  std::unordered_map<std::string, maskfmt::Locale> locales;
  std::unordered_map<std::string, MaskTraits> traits;  // of masks by their text
  const MaskTraits* last_traits = nullptr;
  std::string last_traits_text;
  const maskfmt::Mask* last_mask = nullptr;
  std::string last_mask_text;
  maskfmt::Locale last_locale;
  std::string last_locale_text;
  bool has_last_locale = false;
};

// Past this many entries a cache is emptied, so that queries with a mask per row stay bounded.
constexpr std::size_t kCacheLimit = 256;

ThreadState& state() {
  thread_local ThreadState s;
  return s;
}

std::string_view view(maskfmt_sql_str s) {
  return s.size == 0 ? std::string_view() : std::string_view(s.data, s.size);
}

maskfmt_sql_str str_of(const std::string& s) {
  return maskfmt_sql_str{s.data(), s.size()};
}

// A failure of the glue itself (a text that is not UTF-8), thrown to the one catch below.
struct GlueError {
  maskfmt_sql_status status;
  std::string message;
};

// The byte offset of the first byte that does not belong to a well-formed UTF-8 sequence, or
// npos when the text is valid (no overlong forms, surrogates or code points past U+10FFFF).
std::size_t invalid_utf8_at(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (n - i < len) return i;
    if (p[i + 1] < lo || p[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

// Refuses a text that is not UTF-8, naming its role: "the mask is not valid UTF-8 (byte 0xFF at
// offset 3)".
void check_utf8(std::string_view text, const char* role, maskfmt_sql_status status) {
  const std::size_t at = invalid_utf8_at(text);
  if (at == std::string_view::npos) return;
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(text[at]);
  std::string message = std::string(role) + " is not valid UTF-8 (byte 0x";
  message += hex[byte >> 4];
  message += hex[byte & 0xF];
  message += " at offset " + std::to_string(at) + ")";
  throw GlueError{status, std::move(message)};
}

// The number of decimal text; a text that does not read is checked for UTF-8 first, so that
// the message never quotes broken bytes.
maskfmt::Number number_of(std::string_view text, std::string_view currency,
                          const MaskTraits& traits) {
  try {
    return maskfmt::sql::number_of_decimal(text, currency, traits.money_exact,
                                           traits.rounds_above_fifth);
  } catch (const maskfmt::Error& e) {
    if (e.code() == ErrorCode::bad_number_text) {
      check_utf8(text, currency.empty() ? "the number" : "the amount", MASKFMT_SQL_BAD_TEXT);
    }
    throw;
  }
}

maskfmt::Locale locale_of(ThreadState& s, std::string_view name) {
  if (s.has_last_locale && name == s.last_locale_text) return s.last_locale;
  auto it = s.locales.find(std::string(name));
  if (it == s.locales.end()) {
    check_utf8(name, "the locale", MASKFMT_SQL_BAD_ARGUMENT);
    const maskfmt::Locale locale = maskfmt::Locale::get(name);
    if (s.locales.size() >= kCacheLimit) s.locales.clear();
    it = s.locales.emplace(std::string(name), locale).first;
  }
  s.last_locale = it->second;
  s.last_locale_text.assign(name);
  s.has_last_locale = true;
  return it->second;
}

// The compiled mask of a text taken as a mask; names of formats are resolved by the caller.
const maskfmt::Mask& mask_of(ThreadState& s, std::string_view text) {
  if (s.last_mask != nullptr && text == s.last_mask_text) return *s.last_mask;
  auto it = s.masks.find(std::string(text));
  if (it == s.masks.end()) {
    check_utf8(text, "the mask", MASKFMT_SQL_BAD_ARGUMENT);
    maskfmt::Mask mask = maskfmt::Mask::compile(text);
    if (s.masks.size() >= kCacheLimit) {
      s.masks.clear();
      s.last_mask = nullptr;
    }
    it = s.masks.emplace(std::string(text), std::move(mask)).first;
  }
  s.last_mask = &it->second;  // unordered_map keeps its elements in place
  s.last_mask_text.assign(text);
  return it->second;
}

// Formats a value into the thread's result: through the cached compiled mask, or through the
// locale's own named format when the mask is a format name.
void format_into(ThreadState& s, const maskfmt::Number& value, std::string_view mask_text,
                 std::string_view locale_name) {
  const maskfmt::Locale locale = locale_of(s, locale_name);
  s.result.clear();
  if (maskfmt::is_format_name(mask_text)) {
    locale.format_to(s.result, value, mask_text);
  } else {
    mask_of(s, mask_text).format_to(s.result, value, locale);
  }
}

// The traits of a mask text (a format name: of the locale's mask of that name).
const MaskTraits& traits_of(ThreadState& s, std::string_view mask_text,
                            const maskfmt::Locale& locale) {
  if (s.last_traits != nullptr && mask_text == s.last_traits_text) return *s.last_traits;
  std::string key(mask_text);
  if (maskfmt::is_format_name(mask_text)) {
    const std::optional<std::string_view> named = locale.named_format(mask_text);
    if (!named) {
      maskfmt::raise(ErrorCode::unknown_format, maskfmt::Category::user,
                     "Unknown format name: " + std::string(mask_text));
    }
    key = *named;
    s.last_traits = nullptr;  // a name's traits depend on the locale: not kept as the last
  }
  auto it = s.traits.find(key);
  if (it == s.traits.end()) {
    check_utf8(key, "the mask", MASKFMT_SQL_BAD_ARGUMENT);
    using maskfmt::engine::idx;
    using maskfmt::engine::Scope;
    const maskfmt::engine::MaskAnalysis a = maskfmt::engine::analyze_mask(key);
    MaskTraits t;
    t.money_exact = a.fractional() && a.got_exp == 0;
    const int shift = a.multiplier == 100 ? 2 : a.multiplier == 1000 ? 3 : 0;
    t.rounds_above_fifth = t.money_exact &&
                           a.rounding[idx(Scope::whole)] + a.rounding[idx(Scope::frac)] == 0 &&
                           a.max[idx(Scope::frac)] + shift <= 4;
    if (s.traits.size() >= kCacheLimit) {
      s.traits.clear();
      s.last_traits = nullptr;
    }
    it = s.traits.emplace(key, t).first;
  }
  if (!maskfmt::is_format_name(mask_text)) {
    s.last_traits = &it->second;
    s.last_traits_text.assign(mask_text);
  }
  return it->second;
}

maskfmt_sql_status status_of(ErrorCode code) {
  switch (code) {
    case ErrorCode::bad_number_text:
      return MASKFMT_SQL_BAD_TEXT;
    case ErrorCode::overflow:
    case ErrorCode::not_money:
      return MASKFMT_SQL_OUT_OF_RANGE;
    default:
      return MASKFMT_SQL_BAD_ARGUMENT;
  }
}

// A message as the hosts take it, a C string: the control characters of the text it quotes (a
// NUL byte would end it early) are written as \xHH.
std::string c_message(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      constexpr char hex[] = "0123456789ABCDEF";
      out += {'\\', 'x', hex[b >> 4], hex[b & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

// Keeps a message for maskfmt_sql_error; without memory for it, the message is empty.
void set_error(ThreadState* s, std::string_view message) noexcept {
  if (s == nullptr) return;
  try {
    s->error = c_message(message);
  } catch (...) {
    s->error.clear();
  }
}

// Runs f, turning every exception into a status and the thread's message.
template <class F>
maskfmt_sql_status guarded(F&& f) noexcept {
  ThreadState* s = nullptr;
  try {
    s = &state();
    f(*s);
    return MASKFMT_SQL_OK;
  } catch (const GlueError& e) {
    set_error(s, e.message);
    return e.status;
  } catch (const maskfmt::Error& e) {
    set_error(s, e.message());
    return status_of(e.code());
  } catch (const std::bad_alloc&) {
    if (s != nullptr) s->error.clear();
    return MASKFMT_SQL_NO_MEMORY;
  } catch (const std::exception& e) {
    try {
      if (s != nullptr) s->error = std::string("internal error: ") + e.what();
    } catch (...) {
    }
    return MASKFMT_SQL_INTERNAL;
  } catch (...) {
    try {
      if (s != nullptr) s->error = "internal error";
    } catch (...) {
    }
    return MASKFMT_SQL_INTERNAL;
  }
}

// Decimal text of a value read by parse, and its kind.
void value_of(ThreadState& s, const maskfmt::Number& n, maskfmt_sql_value* out) {
  out->integer = 0;
  out->real = 0;
  s.currency.clear();
  if (n.is_integer() && (!n.integer_negative() || n.integer_magnitude() <= (1ULL << 63)) &&
      (n.integer_negative() || n.integer_magnitude() < (1ULL << 63))) {
    out->kind = MASKFMT_SQL_INTEGER;
    out->integer = n.integer();
    s.result = std::to_string(out->integer);
  } else if (n.is_float() || n.is_percent()) {
    out->kind = MASKFMT_SQL_FLOAT;
    out->real = n.real();
    s.result = maskfmt::sql::float_decimal_text(out->real);
  } else {
    out->kind = MASKFMT_SQL_DECIMAL;
    s.result = maskfmt::sql::decimal_text_of(n);
    if (n.is_money()) s.currency.assign(n.money().code());
  }
  out->decimal = str_of(s.result);
  out->currency = str_of(s.currency);
}

}  // namespace

extern "C" {

maskfmt_sql_str maskfmt_sql_cstr(const char* text) {
  return maskfmt_sql_str{text, text == nullptr ? 0 : std::strlen(text)};
}

const char* maskfmt_sql_error(void) {
  try {
    return state().error.c_str();
  } catch (...) {
    return "internal error";
  }
}

maskfmt_sql_status maskfmt_sql_format_float(double value, maskfmt_sql_str mask,
                                            maskfmt_sql_str locale, maskfmt_sql_str* out) {
  return guarded([&](ThreadState& s) {
    format_into(s, maskfmt::Number(value), view(mask), view(locale));
    *out = str_of(s.result);
  });
}

maskfmt_sql_status maskfmt_sql_format_int(int64_t value, maskfmt_sql_str mask,
                                          maskfmt_sql_str locale, maskfmt_sql_str* out) {
  return guarded([&](ThreadState& s) {
    format_into(s, maskfmt::Number(value), view(mask), view(locale));
    *out = str_of(s.result);
  });
}

maskfmt_sql_status maskfmt_sql_format_decimal(maskfmt_sql_str decimal, maskfmt_sql_str mask,
                                              maskfmt_sql_str locale, maskfmt_sql_str* out) {
  return guarded([&](ThreadState& s) {
    const MaskTraits& traits = traits_of(s, view(mask), locale_of(s, view(locale)));
    format_into(s, number_of(view(decimal), {}, traits), view(mask), view(locale));
    *out = str_of(s.result);
  });
}

maskfmt_sql_status maskfmt_sql_format_money(maskfmt_sql_str amount, maskfmt_sql_str currency,
                                            maskfmt_sql_str mask, maskfmt_sql_str locale,
                                            maskfmt_sql_str* out) {
  return guarded([&](ThreadState& s) {
    check_utf8(view(currency), "the currency", MASKFMT_SQL_BAD_ARGUMENT);
    const std::string_view code = view(currency);
    if (maskfmt::currency_index(code) == 0) {
      throw GlueError{MASKFMT_SQL_BAD_ARGUMENT,
                      "unknown currency code \"" + std::string(code) +
                          "\" (write a three-letter ISO 4217 code such as EUR)"};
    }
    const MaskTraits& traits = traits_of(s, view(mask), locale_of(s, view(locale)));
    format_into(s, number_of(view(amount), code, traits), view(mask), view(locale));
    *out = str_of(s.result);
  });
}

maskfmt_sql_status maskfmt_sql_parse(maskfmt_sql_str text, maskfmt_sql_str mask,
                                     maskfmt_sql_str locale, int strict, maskfmt_sql_value* out) {
  return guarded([&](ThreadState& s) {
    check_utf8(view(text), "the text", MASKFMT_SQL_BAD_TEXT);
    check_utf8(view(mask), "the mask", MASKFMT_SQL_BAD_ARGUMENT);
    check_utf8(view(locale), "the locale", MASKFMT_SQL_BAD_ARGUMENT);
    // The locale is resolved first, so that an unknown one fails as it does in formatting,
    // and a format name is the locale's own named format, as in formatting.
    const maskfmt::Locale resolved = locale_of(s, view(locale));
    std::string_view mask_text = view(mask);
    maskfmt::ParseOptions options;
    options.strict = strict != 0;
    if (maskfmt::is_format_name(mask_text)) {
      const std::optional<std::string_view> named = resolved.named_format(mask_text);
      if (!named) {
        maskfmt::raise(ErrorCode::unknown_format, maskfmt::Category::user,
                       "Unknown format name: " + std::string(mask_text));
      }
      // A pack locale's named format writes each currency with its digits and negative amounts
      // through their own mask where CLDR gives one: read as format writes, by name.
      if (maskfmt::resolve_locale_tag(resolved.key()) == resolved.key() &&
          maskfmt::builtin_locales().find(resolved.key()) == nullptr) {
        value_of(s, maskfmt::parse(view(text), mask_text, resolved.key(), options), out);
        return;
      }
      mask_text = *named;
    }
    const maskfmt::Number n = mask_of(s, mask_text).parse(view(text), resolved, options);
    value_of(s, n, out);
  });
}

maskfmt_sql_status maskfmt_sql_explain(maskfmt_sql_str mask, maskfmt_sql_str* out) {
  return guarded([&](ThreadState& s) {
    check_utf8(view(mask), "the mask", MASKFMT_SQL_BAD_ARGUMENT);
    s.result = maskfmt::engine::explanation_text(maskfmt::engine::explain_mask(view(mask)));
    *out = str_of(s.result);
  });
}

namespace {

bool same_tag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct LocaleRows {
  std::vector<std::string> texts;  // keys and names, kept in place for the rows' pointers
  std::vector<maskfmt_sql_locale_row> rows;
};

const LocaleRows* locale_rows() noexcept {
  static const LocaleRows* rows = []() -> const LocaleRows* {
    try {
      auto* r = new LocaleRows;
      std::vector<std::pair<std::string, std::string>> listed;
      std::vector<int> builtin;
      // Locale::available() lists the built-in keys, then the pack's tags (locale_tags()).
      const std::vector<std::string> tags = maskfmt::locale_tags();
      const std::set<std::string_view> pack_tags(tags.begin(), tags.end());
      for (const std::string_view key : maskfmt::Locale::available()) {
        if (pack_tags.contains(key)) continue;
        const maskfmt::Locale locale = maskfmt::Locale::get(key);
        listed.emplace_back(std::string(key), std::string(locale.language_name()));
        builtin.push_back(1);
      }
      const std::size_t builtins = listed.size();
      if (const maskfmt::LocalePack* pack = maskfmt::LocalePack::instance()) {
        for (const maskfmt::LocalePack::Listed& l : pack->listing()) {
          bool seen = false;  // the pack also holds the built-in languages' data
          for (std::size_t i = 0; i < builtins; ++i)
            seen = seen || same_tag(listed[i].first, l.tag);
          if (seen) continue;
          listed.emplace_back(std::string(l.tag), std::string(l.name));
          builtin.push_back(0);
        }
      }
      r->texts.reserve(listed.size() * 2);
      for (std::size_t i = 0; i < listed.size(); ++i) {
        r->texts.push_back(std::move(listed[i].first));
        r->texts.push_back(std::move(listed[i].second));
      }
      for (std::size_t i = 0; i < listed.size(); ++i) {
        r->rows.push_back({r->texts[2 * i].c_str(), r->texts[2 * i + 1].c_str(), builtin[i]});
      }
      return r;
    } catch (...) {
      return nullptr;
    }
  }();
  return rows;
}

}  // namespace

size_t maskfmt_sql_locale_count(void) {
  const LocaleRows* rows = locale_rows();
  return rows == nullptr ? 0 : rows->rows.size();
}

maskfmt_sql_locale_row maskfmt_sql_locale_at(size_t index) {
  const LocaleRows* rows = locale_rows();
  if (rows == nullptr || index >= rows->rows.size()) return {"", "", 0};
  return rows->rows[index];
}

}  // extern "C"

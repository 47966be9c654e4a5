// maskfmt format [-l LOCALE] [--from MASK_IN [--from-locale L]] MASK [VALUE...]: formats values
// through a mask or a named format, one result per line; without values, streams them from
// standard input one per line. With --from, each value is a text written through MASK_IN.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/cli_fields.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/cli_parse.h"
#include "format/charmap.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"
#include "values/plain_decimal.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt format [-l LOCALE] [--from MASK_IN [--from-locale L]]\n"
    "                      [--field FIELDS] [-d C] [--header[=N]] [--] MASK [VALUE...]\n"
    "\n"
    "Formats each VALUE (number text: 12, -1.5, 1e-3, 12%, EUR$12.50, 1.#INF; also nan, inf,\n"
    "-inf and infinity in any letter case) through MASK and prints one result per line. MASK\n"
    "is a mask (\"# ##0.00\", \"0.0E0\", \"$$# ##0.00\") or a format name (letters only, any\n"
    "case: dec sci eng pct std acct, cash where the currency has cash digits), a named format\n"
    "of LOCALE.\n"
    "  -l, --locale LOCALE   ar de en es fr ru zh quv, or testing (default: en); it becomes the\n"
    "                        current locale first. de_DE.UTF-8 or DE find de. Any other CLDR\n"
    "                        locale (de-CH, pt-BR, hi-IN; maskfmt locales --all) formats too,\n"
    "                        its money formats with the currency's digits.\n"
    "  --from MASK_IN        each value is a text written through MASK_IN (a mask or a name),\n"
    "                        read back first (see maskfmt parse): converts reports between\n"
    "                        masks and locales\n"
    "  --from-locale L       the locale of those texts (default: LOCALE)\n"
    "  --field FIELDS        format these fields of each line and pass the rest through byte\n"
    "                        for byte: 2, 1,3, 2-4, 3- or -2 (default: 1)\n"
    "  -d, --delimiter C     fields are separated by the character C, and a field in double\n"
    "                        quotes may hold C (CSV); by default by blanks\n"
    "  --header[=N]          the first N lines (default 1) pass unchanged\n"
    "Without VALUE arguments the values are read from standard input, one per line, and each\n"
    "result is written as soon as its line is complete. A value that fails gives the line\n"
    "\"error: MESSAGE\" (\"error: line N: MESSAGE\" for standard input) and formatting goes on.\n"
    "A MASK or VALUE that starts with \"-\" and a letter goes after \"--\", which ends the\n"
    "options wherever it stands (maskfmt format dec -- -EUR$1.29).\n"
    "Output: the mask's literal text is written as given, control characters included; only\n"
    "messages show control characters as \\xHH.\n"
    "  maskfmt format '# ##0.00' 1234.5          1,234.50\n"
    "  maskfmt format -l de std EUR\\$1234.5      1.234,50 €\n"
    "  maskfmt format pct 0.256                  26%\n"
    "  maskfmt format -d , --field 2 --header '# ##0.00' < prices.csv\n"
    "Exit status: 0 all values formatted, 1 a value failed (or the output cannot be written),\n"
    "2 bad usage or unknown locale.\n";

constexpr OptionSpec options[] = {
    {'l', "locale", true}, {'\0', "from", true}, {'\0', "from-locale", true},
    field_option,          delimiter_option,     header_option};
constexpr CommandSpec spec{"format", usage_text, options, 1, CommandSpec::any};

// The spellings of not-a-number and infinity that other tools write ("nan", "inf", "-inf",
// "infinity", any letter case, blanks around), as the float they stand for.
std::optional<double> special_float(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  double sign = 1;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') sign = -1;
    text.remove_prefix(1);
  }
  std::string word(text);
  for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (word == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (word == "inf" || word == "infinity") return sign * std::numeric_limits<double>::infinity();
  return std::nullopt;
}

struct Formatter : LineResults {
  std::string mask;                    // the mask to apply
  std::optional<Mask> compiled;        // the same, analysed once (unless it has an error)
  std::optional<std::string> failure;  // an unknown format name fails every value
  std::string_view locale;
  // The same locale resolved once, for plain decimals: found by name on every call it costs a
  // lookup per line.
  std::optional<Locale> resolved;
  std::string current;              // the current locale's name, when no locale is given
  std::optional<std::string> from;  // the mask the values were written through (--from)
  std::string from_locale;
  std::optional<Locale> object;  // the pack locale of a named format
  std::string name;              // that format's name

  // The value a text stands for: number text (exactly one number, blanks around it and the CR
  // of a CR LF line allowed; "nan", "inf" and "infinity" too), or with --from a text written
  // through that mask.
  Number value_of(std::string_view text) const {
    if (failure) raise(Category::user, *failure);
    if (from) return parse(text, *from, from_locale);
    if (const std::optional<double> special = special_float(text)) return Number(*special);
    return read_number(text);
  }

  // Formats one value; line is its line on standard input, 0 for an argument.
  void one(std::string_view text, long long line) {
    // Plain decimal text through the compiled mask; a value that fails there is tried again
    // below, which reports it (a failing call leaves the output untouched).
    if (compiled && !from && !failure) {
      if (const std::optional<Number> value = read_plain_decimal(text)) {
        try {
          if (resolved) {
            compiled->format_to(out, *value, *resolved);
          } else {
            compiled->format_to(out, *value, locale);
          }
          out += '\n';
          if (out.size() >= 1u << 16) flush();
          return;
        } catch (const Error&) {
        }
      }
    }
    answer(line, [&] {
      // Appends straight to the pending output; a failing call leaves it untouched.
      write(out, value_of(text));
      out += '\n';
    });
  }

  // Appends the text of a value, as every path of the command writes it; a failing call
  // leaves `to` untouched.
  void write(std::string& to, const Number& value) const {
    if (object) {
      // A named format of a pack locale: its money formats take the value's currency digits
      // and its negative amounts the format's negative mask.
      object->format_to(to, value, name);
    } else if (compiled) {
      compiled->format_to(to, value, locale);
    } else {
      format_number_with_mask_to(to, value, mask, locale);
    }
  }

  // The formatted text of one field.
  std::string convert(std::string_view text) const {
    std::string result;
    write(result, value_of(text));
    return result;
  }
};

}  // namespace

int format_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  const std::string_view mask = parsed.operands[0];

  Formatter f;
  std::string locale;
  try {
    install_locale_data();
    if (const std::optional<std::string_view> given = parsed.value("locale")) {
      locale = locale_option(*given);
    }
    if (const std::optional<std::string_view> from = parsed.value("from")) {
      // A named format of the texts' locale.
      const std::optional<std::string_view> from_locale = parsed.value("from-locale");
      f.from_locale = from_locale ? locale_option(*from_locale) : locale;
      f.from = resolve_mask(*from, f.from_locale);
      // By name for a pack locale, as parse takes it (each currency with its own digits).
      if (is_format_name(*from) && !f.from_locale.empty() && !is_builtin_locale(f.from_locale) &&
          f.from_locale != "testing")
        f.from = std::string(*from);
    }
    // The engine's own test locale has no locale entry: it does not become current.
    const bool builtin = locale.empty() || locale == "testing" || builtin_locales().find(locale);
    if (builtin && !locale.empty() && locale != "testing") load_locale(locale);
    // The current locale by its name: the same maps, found without reading the record.
    f.locale = locale;
    if (locale.empty()) {
      f.current = locale_record().locale();
      f.locale = f.current;
    }
    f.mask = resolve_mask(mask, locale);
    if (!builtin && is_format_name(mask)) {
      f.object = Locale::get(locale);
      f.name = std::string(mask);
    } else {
      // A mask with an error is left as text: each value reports it, as format does.
      try {
        f.compiled = Mask::compile(f.mask);
        // Only where the object stands for the very locale the name finds.
        const Locale object = Locale::get(f.locale);
        if (&engine::resolved_of(object) == &engine::resolved_for(f.locale)) f.resolved = object;
      } catch (const Error&) {
      }
    }
  } catch (const Error& e) {
    // A name the locale does not define fails each value (status 1, as a value would); any
    // other error (a locale, a mask) ends the command with bad usage.
    if (e.code() != ErrorCode::unknown_format) {
      report_error("format", e.message());
      return 2;
    }
    f.failure = e.message();
  }

  FieldOptions fields;
  if (const std::optional<std::string> bad = field_options(parsed, fields)) {
    report_error("format", *bad);
    return 2;
  }
  if (fields.active) {
    return answer_values("format", f, std::span(parsed.operands).subspan(1),
                         [&](std::string_view line, long long n) {
                           answer_fields(f, fields, line, n,
                                         [&f](std::string_view text) { return f.convert(text); });
                         });
  }
  return answer_values("format", f, std::span(parsed.operands).subspan(1),
                       [&f](std::string_view line, long long n) { f.one(line, n); });
}

}  // namespace maskfmt::cli

// maskfmt parse [-l LOCALE] [--strict] MASK [TEXT...]: reads texts written through a mask (or a
// named format) back as values, one per line in number-text form; without texts, streams them
// from standard input one per line.
#include "cli/cli_parse.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_fields.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "locale/locale_data.h"
#include "locale/pack.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt parse [-l LOCALE] [--strict] [--field FIELDS] [-d C] [--header[=N]]\n"
    "                     [--] MASK [TEXT...]\n"
    "\n"
    "Reads each TEXT, as format writes it through MASK in LOCALE, back as a value and prints it\n"
    "in number-text form (1234.5, $1234.50000, EUR$12.50000, 1.#INF), one per line; format reads\n"
    "that form again. MASK is a mask or a format name (letters only, any case: dec sci eng pct\n"
    "std acct, cash where the currency has cash digits), a named format of LOCALE.\n"
    "  -l, --locale LOCALE   ar de en es fr ru zh quv, or testing (default: en); de_DE.UTF-8,\n"
    "                        de-AT or DE find de\n"
    "      --strict          accept only the exact text format writes (by default blanks around\n"
    "                        the text, plain spaces and minus signs, ASCII digits and missing\n"
    "                        group separators or padding zeros are accepted)\n"
    "  --field FIELDS        read these fields of each line and pass the rest through byte\n"
    "                        for byte: 2, 1,3, 2-4, 3- or -2 (default: 1)\n"
    "  -d, --delimiter C     fields are separated by the character C, and a field in double\n"
    "                        quotes may hold C (CSV); by default by blanks\n"
    "  --header[=N]          the first N lines (default 1) pass unchanged\n"
    "Without TEXT arguments the texts are read from standard input, one per line. A text that\n"
    "cannot be read gives the line \"error: MESSAGE\" (\"error: line N: MESSAGE\" for standard\n"
    "input) and reading goes on with the next one.\n"
    "  maskfmt parse -l de '# ##0.00' 1.234,50    $1234.50000\n"
    "  maskfmt parse acct '($1,234.50)'           -USD$1234.50000\n"
    "Exit status: 0 all texts read, 1 a text failed (or the output cannot be written), 2 bad\n"
    "usage or unknown locale.\n";

constexpr OptionSpec options[] = {
    {'l', "locale", true}, {'\0', "strict", false}, field_option, delimiter_option, header_option};
constexpr CommandSpec spec{"parse", usage_text, options, 1, CommandSpec::any};

struct Reader : LineResults {
  std::string mask;
  std::optional<std::string> failure;  // an unknown format name fails every text
  std::string locale;
  ParseOptions options;

  // Reads one text; line is its line on standard input, 0 for an argument.
  void one(std::string_view text, long long line) {
    // In strict mode the CR of a CR LF line is not part of the text.
    if (options.strict && line > 0 && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    answer(line, [&] {
      out += convert(text);
      out += '\n';
    });
  }

  // The number text of one text (or field).
  std::string convert(std::string_view text) const {
    if (failure) raise(Category::user, *failure);
    return number_text(parse(text, mask, locale, options));
  }
};

}  // namespace

std::string locale_option(std::string_view name) {
  try {
    return resolve_locale_tag(name);
  } catch (const Error& e) {
    if (e.code() != ErrorCode::unknown_locale) throw;
    raise(ErrorCode::unknown_locale, Category::user,
          e.message() + "; maskfmt locales --all lists every locale");
  }
}

bool is_builtin_locale(std::string_view key) {
  return !key_equal(key, "testing") && builtin_locales().find(key) != nullptr;
}

std::string resolve_mask(std::string_view mask_or_name, std::string_view locale) {
  // The library's rule: a name is a named format of the locale that formats. The engine's test
  // locale has no named formats: it takes the current locale's.
  if (locale.empty() || key_equal(locale, "testing")) return mask_of(mask_or_name);
  return mask_of(mask_or_name, locale);
}

int parse_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  const std::string_view mask = parsed.operands[0];

  Reader r;
  r.options.strict = parsed.flag("strict");
  try {
    install_locale_data();
    if (const std::optional<std::string_view> given = parsed.value("locale")) {
      r.locale = locale_option(*given);
      // Only a built-in locale can become current; the others are used by name.
      if (is_builtin_locale(r.locale)) load_locale(r.locale);
    }
    r.mask = resolve_mask(mask, r.locale);
    // A named format of a pack locale goes to parse by name: its money formats read each
    // currency with that currency's digits.
    if (is_format_name(mask) && !r.locale.empty() && !is_builtin_locale(r.locale) &&
        r.locale != "testing")
      r.mask = std::string(mask);
  } catch (const Error& e) {
    // A name the locale does not define fails each value (status 1, as a value would); any
    // other error (a locale, a mask) ends the command with bad usage.
    if (e.code() != ErrorCode::unknown_format) {
      report_error("parse", e.message());
      return 2;
    }
    r.failure = e.message();
  }

  FieldOptions fields;
  if (const std::optional<std::string> bad = field_options(parsed, fields)) {
    report_error("parse", *bad);
    return 2;
  }
  if (fields.active) {
    return answer_values("parse", r, std::span(parsed.operands).subspan(1),
                         [&](std::string_view line, long long n) {
                           answer_fields(r, fields, line, n,
                                         [&r](std::string_view text) { return r.convert(text); });
                         });
  }
  return answer_values("parse", r, std::span(parsed.operands).subspan(1),
                       [&r](std::string_view line, long long n) { r.one(line, n); });
}

}  // namespace maskfmt::cli

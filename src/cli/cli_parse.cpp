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
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "locale/locale_data.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt parse [-l LOCALE] [--strict] MASK [TEXT...]\n"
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
    "Without TEXT arguments the texts are read from standard input, one per line. A text that\n"
    "cannot be read gives the line \"error: MESSAGE\" (\"error: line N: MESSAGE\" for standard\n"
    "input) and reading goes on with the next one.\n"
    "  maskfmt parse -l de '# ##0.00' 1.234,50    $1234.50000\n"
    "  maskfmt parse acct '($1,234.50)'           -USD$1234.50000\n"
    "Exit status: 0 all texts read, 1 a text failed (or the output cannot be written), 2 bad\n"
    "usage or unknown locale.\n";

constexpr OptionSpec options[] = {{'l', "locale", true}, {'\0', "strict", false}};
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
      if (failure) raise(Category::user, *failure);
      out += number_text(parse(text, mask, locale, options));
      out += '\n';
    });
  }
};

}  // namespace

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
      r.locale = resolve_locale_key(*given);
      // The engine's own test locale has no locale entry: it cannot become current.
      if (r.locale != "testing") load_locale(r.locale);
    }
    r.mask = resolve_mask(mask, r.locale);
  } catch (const Error& e) {
    // A name the locale does not define fails each value (status 1, as a value would); any
    // other error (a locale, a mask) ends the command with bad usage.
    if (e.code() != ErrorCode::unknown_format) {
      report_error("parse", e.message());
      return 2;
    }
    r.failure = e.message();
  }

  return answer_values("parse", r, std::span(parsed.operands).subspan(1),
                       [&r](std::string_view line, long long n) { r.one(line, n); });
}

}  // namespace maskfmt::cli

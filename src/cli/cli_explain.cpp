// maskfmt explain [-l LOCALE] MASK: what each character or run of a mask does, the digit places,
// group sizes, rounding and exponent it sets, the named format it is, the traps it falls into,
// and for a refused mask the error with a caret under the offending character.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/cli_parse.h"
#include "format/explain.h"
#include "locale/record.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt explain [-l LOCALE] [--] MASK\n"
    "\n"
    "Explains MASK part by part: digit places, group separators, the decimal separator, the\n"
    "exponent, sign, currency and percent places and literal text; then the mode, the group\n"
    "sizes, the rounding and the named format the mask is. A refused mask shows its error with a\n"
    "caret under the character it points at. Warnings name the usual traps: \",\" is literal\n"
    "text, a mask without \".\" counts significant digits, an apostrophe without a partner, a\n"
    "pattern of another tool (see maskfmt convert-pattern).\n"
    "MASK may be a named format (dec sci eng pct std acct) of LOCALE.\n"
    "  -l, --locale LOCALE   the locale whose named formats are used (default: en)\n"
    "  maskfmt explain '# ##0.00'\n"
    "Exit status: 0 the mask is accepted, 1 it is refused, 2 bad usage or unknown locale.\n";

constexpr OptionSpec options[] = {{'l', "locale", true}};
constexpr CommandSpec spec{"explain", usage_text, options, 1, 1};

}  // namespace

int explain_command(Args args) {
  ParsedArgs parsed;
  if (const std::optional<int> status = parse_args(spec, args, parsed)) return *status;
  std::string locale = "en";
  try {
    install_locale_data();
    if (const std::optional<std::string_view> given = parsed.value("locale")) {
      locale = locale_option(*given);
    }
    if (is_builtin_locale(locale)) load_locale(locale);
  } catch (const Error& e) {
    report_error("explain", e.message());
    return 2;
  }
  const engine::MaskExplanation e =
      engine::explain_format(parsed.operands[0], is_builtin_locale(locale) ? "" : locale);
  write_out(printable(engine::explanation_text(e), LineFeed::keep));
  return e.error ? 1 : 0;
}

}  // namespace maskfmt::cli

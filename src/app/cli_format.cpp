// maskfmt format [-l LOCALE] MASK [VALUE...]: formats values through a mask or a named format,
// one result per line; without values, streams them from standard input one per line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_io.h"
#include "app/cli_options.h"
#include "maskfmt/format.h"
#include "maskfmt/locale.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt format [-l LOCALE] [--] MASK [VALUE...]\n"
    "\n"
    "Formats each VALUE (number text: 12, -1.5, 1e-3, 12%, EUR$12.50, 1.#INF) through MASK and\n"
    "prints one result per line. MASK is a mask (\"# ##0.00\", \"0.0E0\", \"$$# ##0.00\") or one "
    "of\n"
    "the names dec sci eng pct std acct, which take the named format of LOCALE.\n"
    "  -l, --locale LOCALE   ar de en es fr ru zh quv, or testing (default: en); it becomes the\n"
    "                        current locale first. de_DE.UTF-8, de-AT or DE find de.\n"
    "Without VALUE arguments the values are read from standard input, one per line, and each\n"
    "result is written as soon as its line is complete. A value that fails gives the line\n"
    "\"error: MESSAGE\" (\"error: line N: MESSAGE\" for standard input) and formatting goes on.\n"
    "A MASK that starts with \"-\" and a letter goes after \"--\".\n"
    "  maskfmt format '# ##0.00' 1234.5          1,234.50\n"
    "  maskfmt format -l de std EUR\\$1234.5      1.234,50 €\n"
    "  maskfmt format pct 0.256                  26%\n"
    "Exit status: 0 all values formatted, 1 a value failed (or the output cannot be written),\n"
    "2 bad usage or unknown locale.\n";

constexpr OptionSpec options[] = {{'l', "locale", true}};
constexpr CommandSpec spec{"format", usage_text, options, 1, CommandSpec::any};

// Input lines longer than this are refused (each is reported and skipped).
constexpr std::size_t max_line = 1u << 20;

struct Formatter {
  std::string mask;                    // the mask to apply
  std::optional<std::string> failure;  // an unknown format name fails every value
  std::string_view locale;
  std::string out;  // output waiting to be written
  bool all_ok = true;

  // Formats one value; line is its line on standard input, 0 for an argument.
  void one(std::string_view text, long long line) {
    try {
      if (failure) raise(Category::user, *failure);
      // The value is number text: exactly one number, blanks around it (the CR of a CR LF
      // line too) allowed. Appends straight to the pending output; a failing call leaves it
      // untouched.
      format_number_with_mask_to(out, read_number(text), mask, locale);
      out += '\n';
    } catch (const Error& e) {
      fail(line, e.message());
    } catch (const std::bad_alloc&) {
      fail(line, "not enough memory");
    }
    if (out.size() >= 1u << 16) flush();
  }

  void fail(long long line, std::string_view message) {
    all_ok = false;
    out += "error: ";
    if (line > 0) out += "line " + std::to_string(line) + ": ";
    out += printable(message, LineFeed::escape);
    out += '\n';
  }

  // Writes the pending output; false once standard output fails.
  bool flush() {
    const bool ok = write_out(out) && flush_out();
    out.clear();
    return ok;
  }
};

// Reads standard input line by line. Each read takes what has arrived (up to a buffer), and the
// results of its complete lines are written before the next read waits: slow input sees every
// result at once, bulk input is formatted a buffer at a time. False when standard input cannot
// be read; reading stops early when standard output fails.
bool stream_stdin(Formatter& f) {
  static char buffer[1u << 16];
  std::string line;  // a line that spans reads; at most max_line bytes are kept
  bool too_long = false;
  long long number = 0;
  for (;;) {
    if (!f.flush()) return true;
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    std::size_t start = 0;
    while (start < size) {
      const void* nl = std::memchr(buffer + start, '\n', size - start);
      const std::size_t end =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - buffer) : size;
      const std::size_t piece = end - start;
      if (!too_long) {
        if (line.size() + piece > max_line) {
          too_long = true;
          line.clear();
        } else {
          line.append(buffer + start, piece);
        }
      }
      if (nl == nullptr) break;
      ++number;
      if (too_long) {
        f.fail(number, "line longer than 1 MiB");
      } else {
        f.one(line, number);
      }
      line.clear();
      too_long = false;
      start = end + 1;
    }
  }
  // A last line without line break.
  if (too_long) {
    f.fail(number + 1, "line longer than 1 MiB");
  } else if (!line.empty()) {
    f.one(line, number + 1);
  }
  f.flush();
  return true;
}

bool is_known_name(std::string_view name) {
  for (std::string_view k : known()) {
    if (k == name) return true;
  }
  return false;
}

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
      locale = resolve_locale_key(*given);
      // The engine's own test locale has no locale entry: it cannot become current.
      if (locale != "testing") load_locale(locale);
    }
    f.locale = locale;
    f.mask = is_known_name(mask) ? named_format(mask) : std::string(mask);
  } catch (const Error& e) {
    if (e.message().starts_with("Unknown format name")) {
      f.failure = e.message();
    } else {
      const std::string line = "maskfmt format: " + printable(e.message(), LineFeed::escape) + "\n";
      std::fputs(line.c_str(), stderr);
      return 2;
    }
  }

  if (parsed.operands.size() > 1) {
    for (std::size_t i = 1; i < parsed.operands.size(); ++i) f.one(parsed.operands[i], 0);
    f.flush();
  } else if (!stream_stdin(f)) {
    const std::string line =
        std::string("maskfmt format: cannot read standard input: ") + std::strerror(errno) + "\n";
    std::fputs(line.c_str(), stderr);
    return 1;
  }
  return f.all_ok ? 0 : 1;
}

}  // namespace maskfmt::cli

// maskfmt format [-l LOCALE] MASK [VALUE...]: formats values through a mask or a named format,
// one result per line; without values, streams them from standard input one per line.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_io.h"
#include "locale/record.h"
#include "maskfmt/format.h"
#include "maskfmt/number.h"

namespace maskfmt::cli {

namespace {

constexpr const char* usage_text =
    "usage: maskfmt format [-l LOCALE] MASK [VALUE...]\n"
    "\n"
    "Formats each VALUE (number text: 12, -1.5, 1e-3, 12%, EUR$12.50, 1.#INF) through MASK and\n"
    "prints one result per line. MASK is a mask (\"# ##0.00\", \"0.0E0\", \"$$# ##0.00\") or one "
    "of\n"
    "the names dec sci eng pct std acct, which take the named format of LOCALE.\n"
    "  -l, --locale LOCALE   ar de en es fr ru zh quv, or testing (default: en); it becomes the\n"
    "                        current locale first\n"
    "Without VALUE arguments the values are read from standard input, one per line, and the\n"
    "results written as they come. A value that fails gives the line \"error: MESSAGE\" and\n"
    "formatting goes on with the next one.\n"
    "  maskfmt format '# ##0.00' 1234.5          1,234.50\n"
    "  maskfmt format -l de std EUR\\$1234.5      1.234,50 €\n"
    "Exit status: 0 all values formatted, 1 a value failed, 2 bad usage or unknown locale.\n";

// Input lines longer than this are refused (each is reported and skipped).
constexpr std::size_t max_line = 1u << 20;

struct Formatter {
  std::string mask;                    // the mask to apply
  std::optional<std::string> failure;  // an unknown format name fails every value
  std::string_view locale;
  std::string out;  // output waiting to be written
  bool all_ok = true;

  void one(std::string_view text) {
    try {
      if (failure) raise(Category::user, *failure);
      // The value is number text: exactly one number, blanks around it (the CR of a CR LF
      // line too) allowed. Appends straight to the pending output; a failing call leaves it
      // untouched.
      format_number_with_mask_to(out, read_number(text), mask, locale);
      out += '\n';
    } catch (const Error& e) {
      all_ok = false;
      out += "error: ";
      out += printable(e.message(), LineFeed::escape);
      out += '\n';
    } catch (const std::bad_alloc&) {
      all_ok = false;
      out += "error: not enough memory\n";
    }
    if (out.size() >= 1u << 16) flush();
  }

  void flush() {
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    out.clear();
  }
};

// Reads standard input line by line with a fixed buffer; output is written whenever the input
// has to be waited for, so results follow the values as they come.
bool stream_stdin(Formatter& f) {
  static char buffer[1u << 16];
  std::string line;  // a line that spans buffer fills; at most max_line bytes are kept
  bool too_long = false;
  for (;;) {
    f.flush();
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
    if (got == 0) break;
    std::size_t start = 0;
    while (start < got) {
      const void* nl = std::memchr(buffer + start, '\n', got - start);
      const std::size_t end =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - buffer) : got;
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
      if (too_long) {
        f.all_ok = false;
        f.out += "error: line longer than 1 MiB\n";
      } else {
        f.one(line);
      }
      line.clear();
      too_long = false;
      start = end + 1;
    }
  }
  // A last line without line break.
  if (too_long) {
    f.all_ok = false;
    f.out += "error: line longer than 1 MiB\n";
  } else if (!line.empty()) {
    f.one(line);
  }
  f.flush();
  return !std::ferror(stdin);
}

bool is_known_name(std::string_view name) {
  for (std::string_view k : known()) {
    if (k == name) return true;
  }
  return false;
}

}  // namespace

int format_command(Args args) {
  std::string_view locale;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(usage_text, stdout);
      return 0;
    }
    if (a == "-l" || a == "--locale") {
      if (i + 1 >= args.size()) {
        std::fputs(usage_text, stderr);
        return 2;
      }
      locale = args[++i];
      continue;
    }
    if (a == "--") ++i;
    break;
  }
  if (i >= args.size()) {
    std::fputs(usage_text, stderr);
    return 2;
  }
  const std::string_view mask = args[i++];

  Formatter f;
  try {
    install_locale_data();
    // The engine's own test locale has no locale entry: it cannot become current.
    if (!locale.empty() && !key_equal(locale, "testing")) load_locale(locale);
    f.locale = locale;
    if (is_known_name(mask)) {
      f.mask = named_format(mask);
    } else {
      f.mask = mask;
    }
  } catch (const Error& e) {
    if (e.message().starts_with("Unknown format name")) {
      f.failure = e.message();
    } else {
      std::fprintf(stderr, "maskfmt format: %s\n",
                   printable(e.message(), LineFeed::escape).c_str());
      return 2;
    }
  }

  if (i < args.size()) {
    for (; i < args.size(); ++i) f.one(args[i]);
    f.flush();
  } else if (!stream_stdin(f)) {
    std::fputs("maskfmt format: cannot read standard input\n", stderr);
    return 1;
  }
  return f.all_ok ? 0 : 1;
}

}  // namespace maskfmt::cli

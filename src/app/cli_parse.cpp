// maskfmt parse [-l LOCALE] [--strict] MASK [TEXT...]: reads texts written through a mask (or a
// named format) back as values, one per line in number-text form; without texts, streams them
// from standard input one per line.
#include "app/cli_parse.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_io.h"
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
    "that form again. MASK is a mask or one of the names dec sci eng pct std acct, which take the\n"
    "named format of LOCALE.\n"
    "  -l, --locale LOCALE   ar de en es fr ru zh quv, or testing (default: en)\n"
    "      --strict          accept only the exact text format writes (by default blanks around\n"
    "                        the text, plain spaces and minus signs, ASCII digits and missing\n"
    "                        group separators or padding zeros are accepted)\n"
    "Without TEXT arguments the texts are read from standard input, one per line. A text that\n"
    "cannot be read gives the line \"error: MESSAGE\" and reading goes on with the next one.\n"
    "  maskfmt parse -l de '# ##0.00' 1.234,50    $1234.50000\n"
    "  maskfmt parse acct '($1,234.50)'           -USD$1234.50000\n"
    "Exit status: 0 all texts read, 1 a text failed, 2 bad usage or unknown locale.\n";

// Input lines longer than this are refused (each is reported and skipped).
constexpr std::size_t max_line = 1u << 20;

struct Reader {
  std::string mask;
  std::optional<std::string> failure;  // an unknown format name fails every text
  std::string_view locale;
  ParseOptions options;
  std::string out;
  bool all_ok = true;

  void one(std::string_view text) {
    try {
      if (failure) raise(Category::user, *failure);
      out += number_text(parse(text, mask, locale, options));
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

// Reads standard input line by line (a CR before the line feed is a blank around the text);
// results are written whenever the input has to be waited for.
bool stream_stdin(Reader& r) {
  static char buffer[1u << 16];
  std::string line;
  bool too_long = false;
  const auto finish_line = [&] {
    if (too_long) {
      r.all_ok = false;
      r.out += "error: line longer than 1 MiB\n";
    } else {
      r.one(line);
    }
    line.clear();
    too_long = false;
  };
  for (;;) {
    r.flush();
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
    if (got == 0) break;
    std::size_t start = 0;
    while (start < got) {
      const void* nl = std::memchr(buffer + start, '\n', got - start);
      const std::size_t end =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - buffer) : got;
      if (!too_long) {
        if (line.size() + (end - start) > max_line) {
          too_long = true;
          line.clear();
        } else {
          line.append(buffer + start, end - start);
        }
      }
      if (nl == nullptr) break;
      if (r.options.strict && !line.empty() && line.back() == '\r') line.pop_back();
      finish_line();
      start = end + 1;
    }
  }
  if (too_long || !line.empty()) finish_line();
  r.flush();
  return !std::ferror(stdin);
}

bool is_known_name(std::string_view name) {
  for (std::string_view k : known()) {
    if (k == name) return true;
  }
  return false;
}

}  // namespace

std::string resolve_mask(std::string_view mask_or_name, std::string_view locale) {
  if (!is_known_name(mask_or_name)) return std::string(mask_or_name);
  // Named formats are the current locale's: the locale given becomes current first.
  if (!locale.empty() && !key_equal(locale, "testing")) load_locale(locale);
  return named_format(mask_or_name);
}

int parse_command(Args args) {
  std::string_view locale;
  ParseOptions options;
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
    if (a == "--strict") {
      options.strict = true;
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

  Reader r;
  r.options = options;
  try {
    install_locale_data();
    // The engine's own test locale has no locale entry: it cannot become current.
    if (!locale.empty() && !key_equal(locale, "testing")) load_locale(locale);
    r.locale = locale;
    r.mask = resolve_mask(mask, locale);
  } catch (const Error& e) {
    if (e.message().starts_with("Unknown format name")) {
      r.failure = e.message();
    } else {
      std::fprintf(stderr, "maskfmt parse: %s\n", printable(e.message(), LineFeed::escape).c_str());
      return 2;
    }
  }

  if (i < args.size()) {
    for (; i < args.size(); ++i) r.one(args[i]);
    r.flush();
  } else if (!stream_stdin(r)) {
    std::fputs("maskfmt parse: cannot read standard input\n", stderr);
    return 1;
  }
  return r.all_ok ? 0 : 1;
}

}  // namespace maskfmt::cli

// Plumbing shared by the subcommands of the maskfmt command-line program.
#include "app/cli_io.h"

#include <cstdio>

namespace maskfmt::cli {

std::string printable(std::string_view s, LineFeed line_feed) {
  std::string out;
  out.reserve(s.size());
  const auto hex = [&out](unsigned char b) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
  };
  const bool keep_lf = line_feed == LineFeed::keep;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\t' && !(keep_lf && b == '\n')) || b == 0x7F) {
        hex(b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence is copied whole when its lead byte and continuation bytes are well
    // formed; otherwise only the lead byte is escaped and the scan goes on after it.
    std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (b > 0xF4 || i + len > s.size()) len = 0;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 0;
    }
    if (len == 0) {
      hex(b);
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool asks_for_help(Args args) {
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

std::optional<int> check_no_arguments(Args args, const char* usage) {
  if (asks_for_help(args)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (!args.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  return std::nullopt;
}

bool read_stdin(std::string& text) {
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    if (text.size() + got > max_stdin_bytes) return false;
    text.append(buffer, got);
  }
  return !std::ferror(stdin);
}

}  // namespace maskfmt::cli

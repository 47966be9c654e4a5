// Plumbing shared by the subcommands of the maskfmt command-line program.
#include "cli/cli_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "maskfmt/number.h"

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

PrintableStream::PrintableStream(std::FILE* file) : std::ostream(nullptr), buffer_(file) {
  rdbuf(&buffer_);
}

PrintableStream::Buffer::int_type PrintableStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize PrintableStream::Buffer::xsputn(const char* s, std::streamsize n) {
  const std::string text =
      printable(std::string_view(s, static_cast<std::size_t>(n)), LineFeed::keep);
  if (file_ == stdout) return write_out(text) ? n : 0;
  return std::fwrite(text.data(), 1, text.size(), file_) == text.size() ? n : 0;
}

namespace {

int write_errno = 0;  // errno of the first failed write to standard output; 0 while all went well

bool remember_failure() {
  write_errno = errno != 0 ? errno : EIO;
  return false;
}

}  // namespace

bool write_out(std::string_view text) {
  if (write_errno != 0) return false;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return remember_failure();
  return true;
}

bool flush_out() {
  if (write_errno != 0) return false;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return remember_failure();
  return true;
}

int finish_output(std::string_view command, int status) {
  flush_out();
  if (write_errno == 0) return status;
  if (write_errno != EPIPE) {
    report_error(command,
                 std::string("cannot write standard output: ") + std::strerror(write_errno));
  }
  return 1;
}

void report_error(std::string_view command, std::string_view message) {
  std::string line = "maskfmt";
  if (!command.empty()) {
    line += ' ';
    line += command;
  }
  line += ": ";
  line += printable(message, LineFeed::escape);
  line += '\n';
  std::fputs(line.c_str(), stderr);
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

void LineResults::fail(long long line, std::string_view message) {
  all_ok = false;
  out += "error: ";
  if (line > 0) out += "line " + std::to_string(line) + ": ";
  out += printable(message, LineFeed::escape);
  out += '\n';
}

void LineResults::answer(long long line, const std::function<void()>& produce,
                         const std::function<std::string()>& where) {
  try {
    produce();
  } catch (const Error& e) {
    fail(line, where ? where() + e.message() : e.message());
  } catch (const std::bad_alloc&) {
    fail(line, "not enough memory");
  }
  if (out.size() >= 1u << 16) flush();
}

bool LineResults::flush() {
  const bool ok = write_out(out) && flush_out();
  out.clear();
  return ok;
}

bool stream_stdin_lines(LineResults& results,
                        const std::function<void(std::string_view, long long)>& one) {
  static char buffer[1u << 16];
  std::string line;  // a line that spans reads; at most max_line bytes are kept
  bool too_long = false;
  long long number = 0;
  for (;;) {
    if (!results.flush()) return true;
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
      if (nl != nullptr && line.empty() && !too_long && piece <= max_line) {
        // A whole line inside this read: answered where it lies.
        one(std::string_view(buffer + start, piece), ++number);
        start = end + 1;
        continue;
      }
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
        results.fail(number, "line longer than 1 MiB");
      } else {
        one(line, number);
      }
      line.clear();
      too_long = false;
      start = end + 1;
    }
  }
  // A last line without line break.
  if (too_long) {
    results.fail(number + 1, "line longer than 1 MiB");
  } else if (!line.empty()) {
    one(line, number + 1);
  }
  results.flush();
  return true;
}

int answer_values(std::string_view command, LineResults& results,
                  std::span<const std::string_view> values,
                  const std::function<void(std::string_view, long long)>& one) {
  if (!values.empty()) {
    for (std::string_view v : values) one(v, 0);
    results.flush();
  } else if (!stream_stdin_lines(results, one)) {
    report_error(command, std::string("cannot read standard input: ") + std::strerror(errno));
    return 1;
  }
  return results.all_ok ? 0 : 1;
}

}  // namespace maskfmt::cli

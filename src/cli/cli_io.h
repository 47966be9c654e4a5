// Plumbing shared by the subcommands of the maskfmt command-line program: safe display of text
// that came from the user, standard input, and standard output with its write errors.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/cli_commands.h"

namespace maskfmt::cli {

// Whether a line feed in the text is kept as it is or written as \x0A.
enum class LineFeed { escape, keep };

// The text with control characters (other than tab, and line feed when kept), DEL and bytes
// that are not UTF-8 written as \xHH, so that no input can drive the terminal.
// printable("1\x7F\n", LineFeed::escape) gives the 9 characters 1\x7F\x0A.
std::string printable(std::string_view s, LineFeed line_feed);

// An output stream onto a C stream that writes everything through printable (line feeds
// kept), for reports whose text comes from scripts: start-up reports, user test lists.
class PrintableStream : public std::ostream {
 public:
  explicit PrintableStream(std::FILE* file);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::FILE* file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    std::FILE* file_;
  };
  Buffer buffer_;
};

// Standard input beyond this many bytes is refused.
inline constexpr std::size_t max_stdin_bytes = 64u << 20;

// The one way the program reports an error: "maskfmt COMMAND: MESSAGE" on one line of standard
// error ("maskfmt: MESSAGE" when command is empty), with the message made printable since it
// may quote the user's text. report_error("format", "Unsupported locale xx") prints
// "maskfmt format: Unsupported locale xx".
void report_error(std::string_view command, std::string_view message);

// Reads all of standard input into text; false when it cannot be read or passes max_stdin_bytes.
bool read_stdin(std::string& text);

// Standard output. Writes go through stdio; the first failed write or flush is remembered, and
// every later call does nothing and gives false, so a command can stop early.
bool write_out(std::string_view text);
bool flush_out();

// The exit status of a command once it has written everything: flushes standard output and
// gives `status` when every write succeeded. A failed write (a full disk, /dev/full) prints
// "maskfmt COMMAND: cannot write standard output: REASON" on standard error and gives 1; a
// reader that closed the pipe early ends the program quietly (status 1, no message).
int finish_output(std::string_view command, int status);

// The output of a command that answers one line per input value (format, parse): results
// gather in `out` and are written in blocks; a failing value gives "error: MESSAGE", or
// "error: line N: MESSAGE" for line N of standard input.
struct LineResults {
  std::string out;  // output waiting to be written
  bool all_ok = true;

  void fail(long long line, std::string_view message);
  // Runs produce, which appends one answer to `out`; a failure becomes its error line instead
  // (produce appends nothing when it fails), its message after where() when given ("field 2: ").
  // Flushes once enough output is pending.
  void answer(long long line, const std::function<void()>& produce,
              const std::function<std::string()>& where = {});
  // Writes the pending output; false once standard output fails.
  bool flush();
};

// Input lines longer than this are refused (each is reported and skipped).
inline constexpr std::size_t max_line = 1u << 20;

// Reads standard input line by line and calls one(line, number) for each (numbers from 1; a CR
// before the line feed stays in the line). Each read takes what has arrived, and the results of
// its complete lines are flushed before the next read waits: slow input sees every result at
// once, bulk input is answered a buffer at a time. Lines over max_line are reported through
// results.fail. False when standard input cannot be read; stops early when standard output
// fails.
bool stream_stdin_lines(LineResults& results,
                        const std::function<void(std::string_view, long long)>& one);

// Answers the values given as arguments (line number 0), or, when there are none, each line of
// standard input, and gives the exit status: 0 when every one succeeded, 1 when one failed or
// standard input could not be read ("maskfmt COMMAND: cannot read standard input: REASON").
int answer_values(std::string_view command, LineResults& results,
                  std::span<const std::string_view> values,
                  const std::function<void(std::string_view, long long)>& one);

}  // namespace maskfmt::cli

// The maskfmt program as a whole, end to end: every subcommand answers --help, usage errors exit
// with status 2, and `format` survives hostile standard input (bytes that are not UTF-8, a
// megabyte-long line, binary data) with error lines and a normal exit, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "maskfmt/version.h"

namespace {

using maskfmt::test::Outcome;
using maskfmt::test::run;

const char* const subcommands[] = {"format",  "read",    "eval",    "check",          "legend",
                                   "locales", "preview", "explain", "convert-pattern"};

// The lines of text that start with "error: ".
int error_lines(const std::string& text) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("error: ", 0) == 0) ++count;
  }
  return count;
}

TEST(CliGeneral, EverySubcommandAnswersHelp) {
  for (const char* name : subcommands) {
    SCOPED_TRACE(name);
    for (const char* option : {"--help", "-h"}) {
      const Outcome r = run({name, option});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.rfind(std::string("usage: maskfmt ") + name, 0), 0u) << r.out;
    }
  }
  // The program's own help names every subcommand.
  for (const char* option : {"--help", "-h", "help"}) {
    const Outcome r = run({option});
    EXPECT_EQ(r.status, 0);
    for (const char* name : subcommands) {
      EXPECT_NE(r.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
  }
}

TEST(CliGeneral, VersionIsTheLibrarys) {
  EXPECT_EQ(maskfmt::version(), MASKFMT_VERSION);
  for (const char* option : {"--version", "-V"}) {
    const Outcome r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "maskfmt " + std::string(maskfmt::version()) + "\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(CliGeneral, BadUsageExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;  // expected at the start of standard error
  };
  const Case cases[] = {
      {{}, "usage: maskfmt COMMAND"},
      {{"frobnicate"}, "maskfmt: unknown command 'frobnicate'"},
      {{"FORMAT"}, "maskfmt: unknown command 'FORMAT'"},
      {{"--version-of-nothing"}, "maskfmt: unknown command '--version-of-nothing'"},
      {{"read"}, "maskfmt read: missing argument\nusage: maskfmt read"},
      {{"eval"}, "maskfmt eval: missing argument\nusage: maskfmt eval"},
      {{"format"}, "maskfmt format: missing argument\nusage: maskfmt format"},
      {{"locales", "en"}, "maskfmt locales: unexpected argument en\nusage: maskfmt locales"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
}

TEST(CliGeneral, LocalesListsKeysAndNames) {
  const Outcome r = run({"locales"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "ar\t\u0627\u0644\u0639\u0631\u0628\u064A\u0629\n"
            "de\tDeutsch\n"
            "en\tEnglish\n"
            "es\tespa\u00F1ol\n"
            "fr\tfran\u00E7ais\n"
            "ru\t\u0440\u0443\u0441\u0441\u043A\u0438\u0439\n"
            "zh\t\u4E2D\u6587\n"
            "quv\tEnglish (pseudo-locale: ' groups digits, 1.#INF and 1.#NAN)\n");
  // The engine's test locale only on request, then the locales of the CLDR pack.
  for (const char* all : {"--all", "-a"}) {
    const Outcome every = run({"locales", all});
    EXPECT_TRUE(every.out.starts_with(r.out + "testing\tthe formatting engine's test locale\n"
                                              "af\tAfrikaans\n"));
    EXPECT_NE(every.out.find("\nde-CH\tDeutsch\n"), std::string::npos);
    EXPECT_NE(every.out.find("\nsr-Latn\tsrpski\n"), std::string::npos);
  }
}

// Streams `input` through `maskfmt format 0.00`.
#define FORMAT_STDIN(result, input)                      \
  const Outcome result = run({"format", "0.00"}, input); \
  ASSERT_EQ(result.signal, 0) << "killed by a signal"

TEST(CliGeneral, FormatStreamsLinesAndGoesOnAfterAFailingValue) {
  FORMAT_STDIN(r, "1.5\n\xFF\xFE\n2\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(error_lines(r.out) + error_lines(r.err), 1) << r.out << r.err;
  // the values around the bad line are formatted, in order
  const std::size_t first = r.out.find("1.50"), second = r.out.find("2.00");
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(second, std::string::npos) << r.out;
  EXPECT_LT(first, second);
  // bytes that are not UTF-8 are never echoed raw
  EXPECT_EQ(r.out.find('\xFF'), std::string::npos);
  EXPECT_EQ(r.err.find('\xFF'), std::string::npos);
}

TEST(CliGeneral, FormatSurvivesAMegabyteLine) {
  for (const char fill : {'9', 'x', ' '}) {
    SCOPED_TRACE(std::string(1, fill));
    FORMAT_STDIN(r, std::string(1 << 20, fill) + "\n3\n");
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    EXPECT_NE(r.out.find("3.00"), std::string::npos) << "the line after it is still formatted";
    // an error line quotes a short excerpt, not the megabyte
    EXPECT_LT(r.out.size() + r.err.size(), 64u * 1024u);
  }
}

TEST(CliGeneral, FormatSurvivesBinaryInput) {
  std::mt19937 rng(20261213);
  std::string binary;
  for (int i = 0; i < 256 * 1024; ++i) binary += static_cast<char>(rng() & 0xFF);
  FORMAT_STDIN(r, binary);
  EXPECT_EQ(r.status, 1);
  EXPECT_GT(error_lines(r.out) + error_lines(r.err), 0);
  // no control character other than line breaks and tabs reaches the terminal
  for (const std::string* text : {&r.out, &r.err}) {
    for (const char c : *text) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) << static_cast<int>(b);
      if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) break;
    }
  }
}

// Output that cannot be written is a failure: a message on standard error and status 1,
// whichever command wrote it, and whether it came from arguments or from streamed input.
TEST(CliGeneral, AFullDiskIsAnError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {{"format", "0", "1"}, ""},  {{"format", "0.00"}, "1\n2\n"}, {{"eval", "1 + 2"}, ""},
      {{"eval", "print 1 2"}, ""}, {{"read", "12"}, ""},           {{"legend"}, ""},
      {{"locales"}, ""},           {{"format", "--help"}, ""},     {{"check", "-"}, "1 = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Outcome r = run(c.args, c.input, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "maskfmt " + c.args[0] + ": cannot write standard output: No space left on device\n");
  }
  close(full);
}

// A reader that closes the pipe early ends the program without a word.
TEST(CliGeneral, AClosedPipeEndsQuietly) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"format", "0", "1", "2"}, std::vector<std::string>{"legend"},
        std::vector<std::string>{"eval", "loop 100000 [print 1]"}}) {
    SCOPED_TRACE(args[0]);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    // The parent may ignore SIGPIPE; the program must end quietly all the same.
    signal(SIGPIPE, SIG_IGN);
    const Outcome r = run(args, "", fds[1]);
    signal(SIGPIPE, SIG_DFL);
    close(fds[1]);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.signal == SIGPIPE || r.status == 1) << r.status << " " << r.signal;
  }
}

// Streaming: each result is written as soon as its line is complete, while the input is still
// open and the next line has not come.
TEST(CliGeneral, FormatWritesEachResultAsItsLineArrives) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(MASKFMT_EXE, MASKFMT_EXE, "format", "0.00", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Reads what arrives within the time limit.
  const auto read_for = [&](int ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[256];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  };
  ASSERT_EQ(write(in[1], "1\n", 2), 2);
  EXPECT_EQ(read_for(10000), "1.00\n");
  ASSERT_EQ(write(in[1], "2.5\nx", 5), 5);
  EXPECT_EQ(read_for(10000), "2.50\n");
  close(in[1]);
  EXPECT_EQ(read_for(10000), "error: line 3: invalid number! at x\n");
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

}  // namespace

// `maskfmt format` and `maskfmt legend` end to end: runs the built program and checks its
// output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  std::string out, err;
  int status = -1;  // exit status, or -1 when the program did not exit normally
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with args, feeding `input` on standard input.
Outcome run(const std::vector<std::string>& args, const std::string& input = {}) {
  char in_path[] = "/tmp/cli_format_in_XXXXXX";
  char out_path[] = "/tmp/cli_format_out_XXXXXX";
  char err_path[] = "/tmp/cli_format_err_XXXXXX";
  const int in_fd = mkstemp(in_path), out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
  Outcome r;
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) return r;
  if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return r;
  lseek(in_fd, 0, SEEK_SET);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(MASKFMT_EXE));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    execv(MASKFMT_EXE, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  close(in_fd);
  close(out_fd);
  close(err_fd);
  unlink(in_path);
  unlink(out_path);
  unlink(err_path);
  return r;
}

TEST(CliFormat, Cases) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status;
  };
  const Case cases[] = {
      {{"format", "# ##0.00", "1234.5", "-1.5"}, "", "1,234.50\n-1.50\n", 0},
      // Named formats come from the locale given, which becomes current first.
      {{"format", "-l", "de", "std", "EUR$1234.5"}, "", "1.234,50\u00A0€\n", 0},
      {{"format", "--locale", "en", "acct", "-1234.5"}, "", "($1,234.50)\n", 0},
      {{"format", "-l", "testing", "0.0E0", "-0.026"}, "", "-2.6E-2\n", 0},
      // A mask that starts with "-" is a mask, and values may be negative.
      {{"format", "-0.0", "-1.25", "1.25"}, "", "-1.2\n1.2\n", 0},
      // Failing values give an error line, the others still format; exit status 1.
      {{"format", "0.0", "abc", "2", "$1.123456", ""},
       "",
       "error: (line 1) invalid number! at abc\n2.0\n"
       "error: (line 1) invalid money! at $1.123456\n"
       "error: (line 1) invalid number! at \n",
       1},
      {{"format", "pct", "1"}, "", "error: Unknown format name: pct\n", 1},
      {{"format", "0.0.0", "1"}, "", "error: Extra decimal separator detected in \"0.0.0\"\n", 1},
      {{"format", "0#", "1.#NaN"}, "", "NaN\n", 0},
      // Standard input: one value per line, CR LF accepted, a last line without line break.
      {{"format", "-l", "ru", "0 $$$$"},
       "21\r\nUSD$21\n\nx\n5",
       "20 российский рубль\n20 доллар США\n"
       "error: (line 1) invalid number! at \n"
       "error: (line 1) invalid number! at x\n5 российских рублей\n",
       1},
      {{"format", "0"}, "", "", 0},
      {{"legend", "x"}, "", "", 2},
      {{"format"}, "", "", 2},
      {{"format", "-l"}, "", "", 2},
      {{"format", "-l", "xx", "0", "1"}, "", "", 2},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input);
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.status, c.status) << shown << r.err;
  }
  EXPECT_EQ(run({"format", "-l", "xx", "0", "1"}).err,
            "maskfmt format: Locale xx is not supported\n");
}

TEST(CliFormat, StreamsLongInput) {
  std::string input, expected;
  for (int i = 0; i < 30000; ++i) {
    input += std::to_string(i) + ".5\n";
    expected += std::to_string(i + (i % 2)) + "\n";  // ties to even
  }
  const Outcome r = run({"format", "--", "0."}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected);
}

TEST(CliFormat, Legend) {
  const Outcome r = run({"legend"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Legend:\n[.]    decimal separator\n"));
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 19);
}

}  // namespace

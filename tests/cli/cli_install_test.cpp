// What is installed beside the program: the manual page made from the help texts, and the bash
// completion of commands, options, named formats and locale tags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

// The words bash completion offers for a command line whose last word is being typed. The
// words are passed as arguments of the script, so no quoting is needed.
std::string completions(const std::vector<std::string>& words) {
  char path[] = "/tmp/maskfmt_completion_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "cannot make a temporary file";
  const std::string script =
      "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
      "_maskfmt; printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const bool written =
      write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  close(fd);
  std::string command = std::string("bash ") + path + " '" MASKFMT_COMPLETION "' '" MASKFMT_EXE "'";
  for (const std::string& w : words) command += " '" + w + "'";
  std::string out;
  if (std::FILE* pipe = written ? popen(command.c_str(), "r") : nullptr) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  unlink(path);
  return out == "\n" ? "" : out;
}

TEST(CliInstall, BashCompletion) {
  struct Case {
    std::vector<std::string> words;
    const char* offered;
  };
  const Case cases[] = {
      {{"f"}, "format\n"},
      {{"con"}, "convert-pattern\n"},
      {{"format", "--fi"}, "--field\n"},
      {{"format", "--from-"}, "--from-locale\n"},
      {{"parse", "--st"}, "--strict\n"},
      {{"format", "-l", "de-C"}, "de-CH\n"},
      {{"format", "--locale", "testi"}, "testing\n"},
      {{"format", "-l", "de", "p"}, "pct\n"},
      {{"preview", "ac"}, "acct\n"},
      {{"format", "dec", "p"}, ""},  // values, not masks, after the mask
      {{"format", "--from", "s"}, "sci\nstd\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    EXPECT_EQ(completions(c.words), c.offered) << line;
  }
}

TEST(CliInstall, ManualPageHasEveryCommandAndOption) {
  const std::string page = maskfmt::test::slurp(MASKFMT_MANPAGE);
  ASSERT_EQ(page.rfind(".TH MASKFMT 1", 0), 0u) << page.substr(0, 200);
  for (const char* piece :
       {".SS format", ".SS parse", ".SS check", ".SS convert\\-pattern", "\\-\\-field FIELDS",
        "\\-\\-header[=N]", ".SH OUTPUT", "control characters included", ".SH EXIT STATUS"}) {
    EXPECT_NE(page.find(piece), std::string::npos) << piece;
  }
}

}  // namespace

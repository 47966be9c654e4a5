// Runs the built maskfmt program (MASKFMT_EXE, defined by the test's CMakeLists.txt) with
// arguments and standard input, and captures what it writes and how it ended. Shared by the
// end-to-end tests of the command-line program.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace maskfmt::test {

struct Outcome {
  std::string out, err;
  int status = -1;       // exit status, or -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  long peak_rss_kb = 0;  // the most memory the program held at once
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with args, feeding `input` on standard input. Standard input, output and
// error go through temporary files, so any amount of either side fits without a deadlock.
// With out_fd_override, standard output goes to that descriptor instead (/dev/full, a closed pipe)
// and Outcome::out stays empty.
inline Outcome run(const std::vector<std::string>& args, const std::string& input = {},
                   int out_fd_override = -1) {
  char in_path[] = "/tmp/maskfmt_cli_in_XXXXXX";
  char out_path[] = "/tmp/maskfmt_cli_out_XXXXXX";
  char err_path[] = "/tmp/maskfmt_cli_err_XXXXXX";
  const int in_fd = mkstemp(in_path), out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
  Outcome r;
  const auto cleanup = [&] {
    for (const int fd : {in_fd, out_fd, err_fd}) {
      if (fd >= 0) close(fd);
    }
    if (in_fd >= 0) unlink(in_path);
    if (out_fd >= 0) unlink(out_path);
    if (err_fd >= 0) unlink(err_path);
  };
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 ||
      write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    cleanup();
    return r;
  }
  lseek(in_fd, 0, SEEK_SET);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(MASKFMT_EXE));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd_override >= 0 ? out_fd_override : out_fd, 1);
    dup2(err_fd, 2);
    execv(MASKFMT_EXE, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  struct rusage usage {};
  if (pid > 0 && wait4(pid, &wstatus, 0, &usage) == pid) {
    r.peak_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  }
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  cleanup();
  return r;
}

}  // namespace maskfmt::test

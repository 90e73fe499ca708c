// run_program.h - the real brevix program beside a benchmark, run in a
// directory with its output dropped, as a timed whole job.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"

// The exit code of the program run in dir with args, -1 when it did not exit.
inline int runBrevixForStatus(const std::string& dir, const std::vector<std::string>& args) {
  const std::string exe = plat::executable_directory() + "brevix";
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when the program ran in dir with args and exited with 0.
inline bool runBrevixQuietly(const std::string& dir, const std::vector<std::string>& args) {
  return runBrevixForStatus(dir, args) == 0;
}

// run_brevix.h - the built brevix program run as a child process in a
// directory, with environment changes, its output and exit code kept.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// env entries are "NAME=value", or "NAME" to remove it.
inline ProgramRun runBrevixIn(const TempDir& dir, const std::vector<std::string>& args,
                              const std::vector<std::string>& env = {}) {
  const std::string exe = std::string(BREVIX_BINARY_DIR) + "/brevix";
  const std::string outPath = dir.file("run.out"), errPath = dir.file("run.err");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) _exit(126);
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    alarm(60);  // never outlive a stuck test
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

// run_brevix.h - the built brevix program run as a user runs it: in a
// scratch directory, with arguments and environment changes, its output and
// exit code kept; headless scripts after the welcome screen; screenshots read
// back as pixels.
#pragma once

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

// Starts the built program in dir with args; environment changes in env
// ("NAME=value", or "NAME" to remove it). Its output goes to files in dir.
// program: another copy of the executable (with a data directory of its own).
inline pid_t start_brevix(const TempDir& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, const std::string& program = "") {
  const std::string exe = program.empty() ? std::string(BREVIX_BINARY_DIR) + "/brevix" : program;
  const std::string out_path = dir.file("stdout.txt"), err_path = dir.file("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr))
      _exit(126);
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
  return pid;
}

// Waits for a program start_brevix started; its exit code (128 + the signal
// that ended it) and output.
inline RunResult finish_brevix(const TempDir& dir, pid_t pid) {
  RunResult r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readFile(dir.file("stdout.txt"));
  r.err = readFile(dir.file("stderr.txt"));
  return r;
}

// Runs the built program in dir with args and waits for it.
inline RunResult run_brevix(const TempDir& dir, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}, const std::string& program = "") {
  return finish_brevix(dir, start_brevix(dir, args, env, program));
}

// The key that passes the welcome screen.
inline constexpr const char* kPastWelcome = "key Enter\n";

// Runs a script after the welcome screen, in user mode so that the setup file
// stays in dir.
inline RunResult run_script(const TempDir& dir, const std::string& script, bool no_mouse = false) {
  std::ofstream(dir.file("input.txt")) << kPastWelcome << script;
  std::vector<std::string> args{"USER", "--headless", "--script", dir.file("input.txt")};
  if (no_mouse) args.push_back("--no-mouse");
  return run_brevix(dir, args);
}

// A PNG screenshot as 0xRRGGBB per pixel.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline bool read_png(const std::string& path, Shot& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height);
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    shot.rgb[i] = (uint32_t{bytes[3 * i]} << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return true;
}


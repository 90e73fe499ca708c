// bench_dir.h - a scratch directory for one benchmark program, made at its
// first use and removed with everything in it when the program ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The directory's path, ending in '/'; name goes into the directory's name.
inline const std::string& benchDir(const char* name) {
  static const std::string dir = [name] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/brevix-" + name + "-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  static const struct Cleanup {
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup;
  return dir;
}

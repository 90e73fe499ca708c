// temp_dir.h - a scratch directory for one test, removed with everything in
// it when the test ends; and whole-file reading.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevix-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// What a port has written to the PCL file at path so far: while the run's
// first job to it is not yet whole, its bytes are in this process's
// temporary file beside it (NAME.brx~PID~XXXXXX), renamed over path at the
// job's end.
inline std::string readPortFile(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string mark = file.filename().string() + ".brx~" + std::to_string(getpid()) + "~";
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ignored))
    if (e.path().filename().string().rfind(mark, 0) == 0) return readFile(e.path().string());
  return readFile(path);
}

// The temporary files of our rewrites (NAME.brx~PID~XXXXXX) in dir: what a
// failed or killed write left behind.
inline int temporaryFilesIn(const std::string& dir) {
  int n = 0;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(dir, ignored))
    if (e.path().filename().string().find(".brx~") != std::string::npos) ++n;
  return n;
}

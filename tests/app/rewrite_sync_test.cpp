// rewrite_sync_test.cpp - the real program's rewrites of the setup file (a
// save at quit) and of BRX.IMB (serials stored before a job), watched with
// strace: each new file is created exclusively and without following a
// link, and synced before it is renamed over the old one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

constexpr char kStrace[] = "/usr/bin/strace";

struct Rewrite {
  std::string target;
  bool exclusive = false;  // O_EXCL and O_NOFOLLOW
  bool synced = false;     // fsync of its descriptor before the rename
};

// The renames of our temporary files in an strace log, in order.
std::vector<Rewrite> rewritesIn(const std::string& log) {
  static const std::regex open(R"re(openat\(AT_FDCWD, "([^"]*\.brx~[^"]*)", ([A-Z_|]+)[^)]*\) = (\d+))re");
  static const std::regex sync(R"re(f(?:data)?sync\((\d+)\) += 0)re");
  static const std::regex closed(R"re(close\((\d+)\))re");
  static const std::regex renamed(R"re(rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]*\.brx~[^"]*)", (?:AT_FDCWD, )?"([^"]*)")re");
  std::map<std::string, Rewrite> open_files;  // by temporary name
  std::map<int, std::string> by_fd;
  std::vector<Rewrite> done;
  std::istringstream lines(log);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, open)) {
      Rewrite r;
      const std::string flags = m[2];
      r.exclusive = flags.find("O_EXCL") != std::string::npos && flags.find("O_NOFOLLOW") != std::string::npos;
      open_files[m[1]] = r;
      by_fd[std::stoi(m[3])] = m[1];
    } else if (std::regex_search(line, m, sync)) {
      const auto it = by_fd.find(std::stoi(m[1]));
      if (it != by_fd.end()) open_files[it->second].synced = true;
    } else if (std::regex_search(line, m, closed)) {
      by_fd.erase(std::stoi(m[1]));
    } else if (std::regex_search(line, m, renamed)) {
      Rewrite r = open_files[m[1]];
      r.target = m[2];
      done.push_back(r);
    }
  }
  return done;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(RewriteSync, SetupSaveAndImbSerialsSyncTheirNewFileBeforeTheRename) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed: skipped";
  TempDir dir;
  std::ofstream(dir.file("input.txt")) << kPastWelcome << "key Q\n";
  std::ofstream(dir.file("BRX.IMB"), std::ios::binary) << "BREVIX IMB SETTINGS 1\r\n1 IMB 00 270 123456 4000\r\n";
  const std::string exe = std::string(BREVIX_BINARY_DIR) + "/brevix";
  const std::vector<std::string> trace{"-f", "-qq", "-o", dir.file("trace.txt"), "-e",
                                       "trace=openat,fsync,fdatasync,close,rename,renameat,renameat2", exe};
  struct Job {
    const char* what;
    std::vector<std::string> args;
    const char* target;
  };
  const Job jobs[] = {
      {"a setup save at quit", {"USER", "--headless", "--script", dir.file("input.txt")}, "BRX.OVL"},
      {"serials stored for --print", {"USER", "--print", "--lpt1=" + dir.file("out.pcl")}, "BRX.IMB"},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    std::vector<std::string> args = trace;
    args.insert(args.end(), job.args.begin(), job.args.end());
    // LeakSanitizer cannot run under ptrace (the sanitizer build).
    const RunResult r = run_brevix(dir, args, {"ASAN_OPTIONS=detect_leaks=0"}, kStrace);
    const std::string log = readFile(dir.file("trace.txt"));
    if (r.exit_code != 0 && log.find("openat") == std::string::npos)
      GTEST_SKIP() << "strace cannot trace here (" << r.err << "): skipped";
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int seen = 0;
    for (const Rewrite& w : rewritesIn(log)) {
      if (!endsWith(w.target, job.target)) continue;
      ++seen;
      EXPECT_TRUE(w.exclusive) << w.target << ": created without O_EXCL | O_NOFOLLOW";
      EXPECT_TRUE(w.synced) << w.target << ": renamed before its new file was synced";
    }
    EXPECT_GE(seen, 1) << "no rewrite of " << job.target << " in\n" << log;
  }
}

}  // namespace

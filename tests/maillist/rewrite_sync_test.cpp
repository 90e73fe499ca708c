// rewrite_sync_test.cpp - every new list, import and export is synced before
// it is renamed over the old file: the system calls of the real rewrites,
// watched with strace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

bool haveStrace() { return access("/usr/bin/strace", X_OK) == 0; }

// Runs argv under strace (every process, the calls that matter) in dir; the
// trace of each process, one after the other (a file per process, so that
// no call is split by another process's).
std::string traced(const TempDir& dir, const std::vector<std::string>& argv) {
  const std::string log = dir.file("trace");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout) || !freopen(dir.file("stderr.txt").c_str(), "w", stderr)) _exit(126);
    std::vector<std::string> args = {"/usr/bin/strace", "-ff", "-qq", "-o", log,
                                     "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2"};
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<char*> a;
    for (std::string& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    alarm(120);
    execv(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("trace.", 0) == 0) {
      all += readFile(e.path().string());
      std::filesystem::remove(e.path());
      all += "--- next process\n";
    }
  return all;
}

// The renames of our temporary files (NAME.brx~PID~XXXXXX) in a trace, and
// for each whether its file had been synced since it was opened.
struct Rename {
  std::string target;
  bool synced;
};
std::vector<Rename> renamesOf(const std::string& trace) {
  static const std::regex opened(R"re(()openat\([^"]*"([^"]*\.brx~\d+~\w{6})".*= (\d+))re");
  static const std::regex synced_(R"re(()f(?:data)?sync\((\d+)\) += 0)re");
  static const std::regex renamed(
      R"re(()rename(?:at2?)?\((?:[^"]*)"([^"]*\.brx~\d+~\w{6})", (?:[^"]*)"([^"]*)".*= 0)re");
  std::map<std::string, std::string> fdFile;  // "pid fd" -> temporary file
  std::map<std::string, bool> synced;         // temporary file -> synced
  std::vector<Rename> out;
  std::istringstream in(trace);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--- next process", 0) == 0) fdFile.clear();  // another process's descriptors
    if (std::regex_search(line, m, opened)) {
      fdFile[m[1].str() + " " + m[3].str()] = m[2];
      synced[m[2]] = false;
    } else if (std::regex_search(line, m, synced_)) {
      auto f = fdFile.find(m[1].str() + " " + m[2].str());
      if (f != fdFile.end()) synced[f->second] = true;
    } else if (std::regex_search(line, m, renamed)) {
      out.push_back({m[3], synced[m[2]]});
    }
  }
  return out;
}

TEST(RewriteSync, ImportAndExportSyncBeforeTheRename) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  std::ofstream(dir.file("people.csv")) << "Name,Street,City\nAnn,1 St,Salem\nBob,2 St,Bend\n";
  std::ofstream(dir.file("a.ml"), std::ios::binary) << "*\r\n*\r\nOld\r\n1 St";
  const std::string exe = std::string(BREVIX_BINARY_DIR) + "/brevix";
  std::vector<Rename> r = renamesOf(traced(dir, {exe, "--import", "people.csv", "--into", "a.ml"}));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].target.find("a.ml"), std::string::npos);
  EXPECT_TRUE(r[0].synced);
  for (const char* out : {"out.csv", "out.vcf"}) {
    r = renamesOf(traced(dir, {exe, "--export", "a.ml", "--to", out}));
    ASSERT_EQ(r.size(), 1u) << out;
    EXPECT_NE(r[0].target.find(out), std::string::npos);
    EXPECT_TRUE(r[0].synced) << out;
  }
}

TEST(RewriteSync, EveryListRewriteOfTheListTestsSyncsBeforeTheRename) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  // The rewrite tests of this test binary (delete, insert, create, the
  // interrupted and the concurrent ones) and the import's.
  const std::string self = std::string(BREVIX_BINARY_DIR) + "/maillist_tests";
  const std::string imports = std::string(BREVIX_BINARY_DIR) + "/interchange_tests";
  std::vector<Rename> r =
      renamesOf(traced(dir, {self, "--gtest_filter=ListTest.Delet*:ListTest.AppendAndInsert*:ListTest.Create*:"
                                   "ListTest.ConcurrentWriters*:ListTest.ARewritten*"}));
  for (Rename& x : renamesOf(traced(dir, {imports, "--gtest_filter=ImportTest.Alphabetical*"}))) r.push_back(x);
  ASSERT_GT(r.size(), 20u);
  int unsynced = 0;
  for (const Rename& x : r) unsynced += x.synced ? 0 : 1;
  EXPECT_EQ(unsynced, 0);
}

}  // namespace

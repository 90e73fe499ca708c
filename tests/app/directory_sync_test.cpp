// directory_sync_test.cpp - a file the program replaces by renaming a new
// one over it is only safe on disk once its directory is synced too: the
// kernel's record of whole jobs (strace) shows, for each rename over a
// list or a setup file, the directory opened and synced after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// For each file renamed over a target: whether the target's directory was
// synced after the rename, before the process ended.
std::map<std::string, bool> renamesAndSyncs(const std::string& trace, const std::string& dir) {
  static const std::regex rename(R"re(rename(?:at2?)?\((?:AT_FDCWD, )?"[^"]*", (?:AT_FDCWD, )?"([^"]*)".*\)\s+= 0)re");
  static const std::regex openDir(R"re(openat\((?:AT_FDCWD, )?"([^"]*)", [^)]*O_DIRECTORY[^)]*\)\s+= ([0-9]+))re");
  static const std::regex sync(R"re(f(?:data)?sync\(([0-9]+)\)\s+= 0)re");
  std::map<std::string, bool> renamed;
  std::map<std::string, std::string> dirOfFd;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, rename)) {
      std::string target = m[1];
      if (target.find('/') == std::string::npos) target = dir + "/" + target;
      renamed[target] = false;
    } else if (std::regex_search(line, m, openDir)) {
      dirOfFd[m[2]] = m[1];
    } else if (std::regex_search(line, m, sync)) {
      const auto d = dirOfFd.find(m[1]);
      if (d == dirOfFd.end()) continue;
      std::string synced = d->second == "." ? dir : d->second;
      while (synced.size() > 1 && synced.back() == '/') synced.pop_back();
      for (auto& [target, done] : renamed)
        if (target.substr(0, target.rfind('/')) == synced) done = true;
    }
  }
  return renamed;
}

TEST(DirectorySync, EveryRenameOverAFileIsFollowedByItsDirectorysSync) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  std::ofstream(dir.file("L.ML"), std::ios::binary)
      << "*\r\n*\r\nJohn Doe\r\n12 Main Street\r\nSpringfield, Illinois 62704\r\n";
  std::ofstream(dir.file("in.csv")) << "Name,Street,City,State,ZIP\nAnn Lee,4 Elm Ct,Salem,OR,97301\n";
  std::ofstream(dir.file("quit.txt")) << "key Enter\nkey Q\n";
  struct Job {
    const char* args;
    std::vector<std::string> replaced;  // files the job must replace by a rename
  };
  const Job jobs[] = {
      {"--standardize L.ML", {"L.ML", "L.BAK"}},
      {"--import in.csv --into N.ML", {"N.ML"}},
      {"--headless --script quit.txt", {"BRX.OVL"}},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.args);
    const std::string log = dir.file("trace.log");
    const std::string command = "cd '" + dir.path() + "' && strace -f -qq -e trace=openat,rename,renameat,renameat2,fsync,fdatasync -o '" +
                                log + "' '" + BREVIX_BINARY_DIR + "/brevix' USER " + job.args + " >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
    std::ifstream in(log);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::map<std::string, bool> renamed = renamesAndSyncs(trace, dir.path());
    for (const std::string& file : job.replaced) {
      const auto r = renamed.find(dir.file(file));
      ASSERT_NE(r, renamed.end()) << file << " was not replaced by a rename";
      EXPECT_TRUE(r->second) << file << ": its directory was not synced after the rename";
    }
    for (const auto& [target, synced] : renamed) EXPECT_TRUE(synced) << target;
  }
}

}  // namespace

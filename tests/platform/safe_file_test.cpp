// safe_file_test.cpp - rewrites through a temporary file of their own: the
// old file's mode kept, an abandoned temporary file removed, stale temporary files of dead processes swept, and data files
// opened without blocking on a FIFO.
#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

int countTemps(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".brx~") != std::string::npos) ++n;
  return n;
}

TEST(SafeFile, RewriteKeepsTheModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir.file("LIST.ML");
  { std::ofstream(target) << "old"; }
  ::chmod(target.c_str(), 0600);
  std::string why;
  ASSERT_TRUE(plat::write_file_atomic(target, "new content", why)) << why;
  EXPECT_EQ(readFile(target), "new content");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(countTemps(dir.path()), 0);
}

TEST(SafeFile, AnAbandonedTemporaryFileIsRemovedAndTheTargetKept) {
  TempDir dir;
  const std::string target = dir.file("BRX.OVL");
  { std::ofstream(target) << "kept"; }
  {
    plat::TempFile temp;
    std::string why;
    ASSERT_TRUE(plat::temp_open(target, temp, why)) << why;
    ASSERT_TRUE(plat::write_all(temp.fd, "half", 4));
    EXPECT_EQ(countTemps(dir.path()), 1);
  }
  EXPECT_EQ(countTemps(dir.path()), 0);
  EXPECT_EQ(readFile(target), "kept");
}

TEST(SafeFile, SweepRemovesOnlyTheTemporaryFilesOfDeadProcesses) {
  TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a pid that no longer runs
  const std::string dead = dir.file("BRX.ML.brx~" + std::to_string(child) + "~abcdef");
  const std::string mine = dir.file("BRX.ML.brx~" + std::to_string(::getpid()) + "~abcdef");
  const std::string other = dir.file("NOTES.brx~12~abc");  // not our pattern
  for (const auto& p : {dead, mine, other}) std::ofstream(p) << "x";
  EXPECT_EQ(plat::sweep_stale_temps(dir.path()), 1);
  EXPECT_FALSE(fileExists(dead));
  EXPECT_TRUE(fileExists(mine));
  EXPECT_TRUE(fileExists(other));
}

TEST(SafeFile, DataFilesThatAreNotRegularAreRefusedAtOnce) {
  TempDir dir;
  const std::string fifo = dir.file("BRX.ML");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string why;
  EXPECT_EQ(plat::open_data_file(fifo, why), -1) << "must not block";
  EXPECT_NE(why.find("is not a regular file"), std::string::npos) << why;
  EXPECT_EQ(plat::open_data_file(dir.path(), why), -1);
  EXPECT_EQ(plat::open_data_file(dir.file("missing"), why), -1);
  EXPECT_NE(why.find("cannot open"), std::string::npos);
  const std::string plain = dir.file("plain");
  { std::ofstream(plain) << "x"; }
  const int fd = plat::open_data_file(plain, why);
  EXPECT_GE(fd, 0);
  ::close(fd);
}

}  // namespace

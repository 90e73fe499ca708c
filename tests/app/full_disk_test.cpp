// full_disk_test.cpp - every output of a command-line job on a full disk: the
// printer file, pdf:FILE's document, pdf:|PROGRAM's
// document and png: pages. The job fails with exit 1 and says the disk is
// full; a file that was there stays as it was, and no temporary file is left.
#include <gtest/gtest.h>

#include <string>

#include "support/run_brevix.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

struct Case {
  const char* what;
  std::string destination;  // "DISK/" stands for the full disk's directory
  bool fullTemporaryDirectory;  // TMPDIR on the full disk, the output elsewhere
  const char* existing;         // a file of the output's name from an earlier run
};

std::string onDisk(std::string text, const std::string& disk, const std::string& elsewhere) {
  for (size_t at = text.find("DISK/"); at != std::string::npos; at = text.find("DISK/"))
    text.replace(at, 5, disk + "/");
  for (size_t at = text.find("HOME/"); at != std::string::npos; at = text.find("HOME/"))
    text.replace(at, 5, elsewhere + "/");
  return text;
}

TEST(FullDisk, EveryOutputFailsTheJobAndLeavesItsFileAsItWas) {
  const Case cases[] = {
      {"printer file", "DISK/out.pcl", false, nullptr},
      {"pdf:FILE", "pdf:DISK/out.pdf", false, "out.pdf"},
      {"pdf:|PROGRAM", "pdf:|sh -c cat>HOME/piped.pdf", true, nullptr},
      {"png:PREFIX", "png:DISK/page", false, "page-001.png"},
  };
  // What an earlier run left: real output of the same kind.
  TempDir earlier;
  ASSERT_EQ(run_brevix(earlier, {"USER", "--print", "--lpt1=pdf:" + earlier.file("out.pdf")}).exit_code, 0);
  ASSERT_EQ(run_brevix(earlier, {"USER", "--print", "--lpt1=png:" + earlier.file("page")}).exit_code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
    TempDir home;
    std::string before;
    if (c.existing) {
      before = readFile(earlier.file(c.existing));
      ASSERT_GT(before.size(), 100u);
      std::ofstream(disk.file(c.existing), std::ios::binary) << before;
    }
    disk.fill();
    std::vector<std::string> env;
    if (c.fullTemporaryDirectory) env.push_back("TMPDIR=" + disk.path());
    const std::string destination = onDisk(c.destination, disk.path(), home.path());
    const RunResult r = run_brevix(home, {"USER", "--print", "--lpt1=" + destination}, env);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    if (c.existing) {
      EXPECT_TRUE(readFile(disk.file(c.existing)) == before) << "the earlier " << c.existing << " was changed";
      EXPECT_EQ(disk.leftovers({c.existing}), "");
    } else if (!c.fullTemporaryDirectory) {
      EXPECT_EQ(disk.leftovers({"out.pcl"}), "");
    } else {
      EXPECT_EQ(disk.leftovers({}), "");
    }
  }
}

}  // namespace

// files_test.cpp - case-insensitive names, directory listings and the
// program's own directory, on real files in a temporary directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("io_files_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Data" / "Sub");
    write("Data/Sub/brx.ovl", "12345");
    write("Data/a.txt", "a");
    write("Data/A.TXT", "AA");
    r = root.string();
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const char* rel, const char* text) { std::ofstream(root / rel) << text; }
  fs::path root;
  std::string r;
};

TEST_F(Files, ResolvesEachComponentIgnoringCase) {
  struct Case {
    const char* asked;
    const char* found;
  };
  static constexpr Case cases[] = {
      {"/DATA/SUB/BRX.OVL", "/Data/Sub/brx.ovl"},
      {"/data/sub/Brx.Ovl", "/Data/Sub/brx.ovl"},
      {"/Data/Sub/brx.ovl", "/Data/Sub/brx.ovl"},
      {"/DATA/SUB/", "/Data/Sub/"},
      {"/DATA/./SUB/BRX.OVL", "/Data/./Sub/brx.ovl"},
      {"/data/a.txt", "/Data/a.txt"},    // the exact name wins
      {"/data/A.TXT", "/Data/A.TXT"},
      {"/data/a.Txt", "/Data/A.TXT"},    // otherwise the first of the names
      {"/DATA/NEW.TXT", "/Data/NEW.TXT"},  // a new file keeps the name given
      {"/DATA/NONE/SUB/X.ML", "/Data/NONE/SUB/X.ML"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::resolve_path(r + c.asked), r + c.found) << c.asked;
}

TEST_F(Files, ANameMadeRenamedOrRemovedAfterALookupIsSeenAtOnce) {
  // Each step first dates the directory long ago, so that the lookup before
  // the change is one that may be kept; the change itself dates it now.
  const fs::path data = root / "Data";
  auto aged = [&] {
    const timespec old[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, data.c_str(), old, 0), 0);
  };
  const std::string asked = r + "/DATA/NEW.TXT";
  aged();
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/NEW.TXT");
  write("Data/new.txt", "n");
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/new.txt") << "made";
  aged();
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/new.txt");
  fs::rename(data / "new.txt", data / "New.Txt");
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/New.Txt") << "renamed";
  aged();
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/New.Txt");
  fs::remove(data / "New.Txt");
  EXPECT_EQ(plat::resolve_path(asked), r + "/Data/NEW.TXT") << "removed";
}

TEST_F(Files, ResolvesRelativeToTheCurrentDirectory) {
  fs::path old = fs::current_path();
  fs::current_path(root);
  EXPECT_EQ(plat::resolve_path("DATA/SUB/BRX.OVL"), "Data/Sub/brx.ovl");
  EXPECT_EQ(plat::resolve_path("data"), "Data");
  EXPECT_EQ(plat::resolve_path("BRX.OVL"), "BRX.OVL");
  fs::current_path(old);
}

TEST_F(Files, ListsNamesAttributesAndSizes) {
  fs::create_directories(root / "Data" / "Empty");
  chmod((root / "Data" / "a.txt").c_str(), 0444);
  std::vector<plat::DirEntry> list;
  ASSERT_TRUE(plat::list_directory(r + "/Data", list));
  ASSERT_EQ(list.size(), 5u);
  struct Want {
    const char* name;
    bool dir, read_only;
    uint32_t size;
  };
  static constexpr Want want[] = {
      {"..", true, false, 0}, {"A.TXT", false, false, 2}, {"Empty", true, false, 0},
      {"Sub", true, false, 0}, {"a.txt", false, true, 1},
  };
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, want[i].name);
    EXPECT_EQ(list[i].is_directory, want[i].dir) << want[i].name;
    EXPECT_EQ(list[i].read_only, want[i].read_only) << want[i].name;
    if (!want[i].dir) {
      EXPECT_EQ(list[i].size, want[i].size) << want[i].name;
    }
  }
}

TEST_F(Files, UnreadableDirectoryReportsFalse) {
  std::vector<plat::DirEntry> list;
  EXPECT_FALSE(plat::list_directory(r + "/nothing", list));
  EXPECT_FALSE(plat::list_directory(r + "/Data/a.txt", list));
  EXPECT_TRUE(list.empty());
}

TEST(ExecutableDirectory, IsWhereTheTestRuns) {
  std::string dir = plat::executable_directory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(fs::canonical(dir), fs::canonical(BREVIX_BINARY_DIR));
}

}  // namespace

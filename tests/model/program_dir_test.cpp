// program_dir_test.cpp - which directory holds the data files, the seeding
// of the user's data directory, and programPath, in a temporary tree with
// its own HOME and XDG_DATA_HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/job_values.h"
#include "model/program_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("io_progdir_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/brevix");
    put("prefix/share/brevix/BRX.HLP", "help");
    put("prefix/share/brevix/BRX.DOC", "doc");
    put("prefix/share/brevix/BRX.ML", "list");
    bin = (root / "prefix/bin").string() + "/";
    save("HOME", home);
    save("XDG_DATA_HOME", xdg);
  }
  void TearDown() override {
    restore("HOME", home);
    restore("XDG_DATA_HOME", xdg);
    userMode = false;
    fs::remove_all(root);
  }
  void put(const char* rel, const char* text) { std::ofstream(root / rel) << text; }
  static void save(const char* name, std::pair<bool, std::string>& slot) {
    const char* v = std::getenv(name);
    slot = {v != nullptr, v ? v : ""};
  }
  static void restore(const char* name, const std::pair<bool, std::string>& slot) {
    if (slot.first)
      setenv(name, slot.second.c_str(), 1);
    else
      unsetenv(name);
  }
  fs::path root;
  std::string bin;
  std::pair<bool, std::string> home, xdg;
};

TEST_F(ProgramDir, ExecutableDirectoryWithTheHelpFileIsUsed) {
  put("prefix/bin/brx.hlp", "portable");
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(findProgramDir(bin), bin);
  EXPECT_FALSE(fs::exists(root / "xdg/brevix"));  // nothing created
}

TEST_F(ProgramDir, InstalledProgramSeedsTheUserDirectoryWithoutOverwriting) {
  fs::create_directories(root / "xdg/brevix");
  put("xdg/brevix/brx.doc", "mine");
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  std::string dir = findProgramDir(bin);
  EXPECT_EQ(dir, (root / "xdg/brevix").string() + "/");
  EXPECT_EQ(slurp(root / "xdg/brevix/BRX.HLP"), "help");
  EXPECT_EQ(slurp(root / "xdg/brevix/BRX.ML"), "list");
  EXPECT_EQ(slurp(root / "xdg/brevix/brx.doc"), "mine");
  EXPECT_FALSE(fs::exists(root / "xdg/brevix/BRX.DOC"));
  // A second start copies nothing over the user's changes.
  put("xdg/brevix/BRX.ML", "edited");
  findProgramDir(bin);
  EXPECT_EQ(slurp(root / "xdg/brevix/BRX.ML"), "edited");
}

TEST_F(ProgramDir, WithoutXdgTheHomeDataDirectoryIsCreated) {
  for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    if (xdg_value)
      setenv("XDG_DATA_HOME", xdg_value, 1);
    else
      unsetenv("XDG_DATA_HOME");
    fs::remove_all(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(findProgramDir(bin), (root / "home/.local/share/brevix").string() + "/");
    EXPECT_EQ(slurp(root / "home/.local/share/brevix/BRX.DOC"), "doc");
  }
}

TEST_F(ProgramDir, ProgramPathResolvesNamesAndKeepsTheUserSetupHere) {
  fs::create_directories(root / "data");
  put("data/brx.hlp", "h");
  setProgramDir((root / "data").string());
  std::string d = (root / "data").string() + "/";
  EXPECT_EQ(programDir(), d);
  EXPECT_EQ(std::string(programPath("BRX.HLP")), d + "brx.hlp");
  EXPECT_EQ(std::string(programPath("BRX.OVL")), d + "BRX.OVL");
  userMode = true;
  EXPECT_EQ(std::string(programPath("BRX.OVL")), "BRX.OVL");
  EXPECT_EQ(std::string(programPath("brx.ovl")), d + "brx.ovl");  // only the exact name
  EXPECT_EQ(std::string(programPath("BRX.HLP")), d + "brx.hlp");
}

}  // namespace

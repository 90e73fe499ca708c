// standardize_backup_test.cpp - standardizing a whole list keeps the list as
// it was beside it as NAME.BAK, and the backup can be put back, the two
// files changing places. Real lists in scratch directories, through the
// functions and through `brevix --standardize`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "postal/list_standardize.h"
#include "postal_fixture.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two records standardizing changes and one it leaves.
const std::string kList =
    "*\r\n*\r\nAnn Lee\r\n123 North Main Street Apartment 4\r\nSpringfield, Illinois 62704\r\n"
    "*\r\n*\r\nBOB ROE\r\n1 ELM ST\r\nSALEM, OR 97301\r\n"
    "*\r\n*\r\nbo smith\r\n12 elm street\r\nsalem, oregon 97301";
const std::string kStandard = "*\r\n*\r\nBOB ROE\r\n1 ELM ST\r\nSALEM, OR 97301";

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct BackupCase {
  const char* name;
  std::string list;
  postal::StandardizeOptions options;
  bool backedUp;  // LIST.BAK holds the list's bytes from before
};

TEST(StandardizeBackup, AWholeListRewriteKeepsTheOldBytesInTheBak) {
  const BackupCase cases[] = {
      {"the whole list", kList, {}, true},
      {"a dry run", kList, {true, 0}, false},
      {"one record (the browser's F2)", kList, {false, 1}, false},
      {"nothing to change", kStandard, {}, false},
  };
  for (const BackupCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string list = dir.file("LIST.ML"), bak = dir.file("LIST.BAK");
    writeBytes(list, c.list);
    writeBytes(bak, "*\r\n*\r\nAN OLDER BACKUP");
    postal::ListStandardize out;
    std::string error;
    ASSERT_TRUE(postal::standardizeListFile(list, postaltest::tables(), c.options, out, error))
        << error;
    EXPECT_EQ(readFile(bak), c.backedUp ? c.list : "*\r\n*\r\nAN OLDER BACKUP");
    if (c.backedUp) {
      EXPECT_NE(readFile(list), c.list) << "the list itself was standardized";
    }
    EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  }
}

// A backup that cannot be written stops the standardizing: the list is not
// replaced without its bytes kept.
TEST(StandardizeBackup, NoBackupNoRewrite) {
  TempDir dir;
  const std::string list = dir.file("LIST.ML");
  writeBytes(list, kList);
  std::filesystem::create_directory(dir.file("LIST.BAK"));
  postal::ListStandardize out;
  std::string error;
  EXPECT_FALSE(postal::standardizeListFile(list, postaltest::tables(), {}, out, error));
  EXPECT_NE(error.find("LIST.BAK"), std::string::npos) << error;
  EXPECT_EQ(readFile(list), kList);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}

TEST(StandardizeBackup, TheBakHasTheListsPermissionsAndALowerCaseOneIsReused) {
  TempDir dir;
  const std::string list = dir.file("friends.ml");
  writeBytes(list, kList);
  writeBytes(dir.file("friends.bak"), "*\r\nOLD");
  ::chmod(dir.file("friends.bak").c_str(), 0644);
  ::chmod(list.c_str(), 0600);
  postal::ListStandardize out;
  std::string error;
  ASSERT_TRUE(postal::standardizeListFile(list, postaltest::tables(), {}, out, error)) << error;
  EXPECT_EQ(readFile(dir.file("friends.bak")), kList);
  EXPECT_FALSE(fileExists(dir.file("friends.BAK")));
  EXPECT_EQ(modeOf(dir.file("friends.bak")), 0600u) << "a private list has a private backup";
  EXPECT_EQ(modeOf(list), 0600u);
}

TEST(StandardizeBackup, BackupPathsSitBesideTheList) {
  TempDir dir;
  writeBytes(dir.file("a.ml"), kList);
  std::filesystem::create_symlink(dir.file("a.ml"), dir.file("link.ml"));
  struct PathCase {
    std::string list, bak;
  } cases[] = {
      {dir.file("LIST.ML"), dir.file("LIST.BAK")},
      {dir.file("NOEXT"), dir.file("NOEXT.BAK")},
      {dir.file("two.dots.ml"), dir.file("two.dots.BAK")},
      {dir.file(".ML"), dir.file(".ML.BAK")},
      {dir.file("link.ml"), dir.file("a.BAK")},  // where the list lies
  };
  for (const PathCase& c : cases) EXPECT_EQ(postal::backupPath(c.list), c.bak) << c.list;
}

TEST(StandardizeBackup, PuttingBackSwapsTheListAndItsBackup) {
  TempDir dir;
  const std::string list = dir.file("LIST.ML"), bak = dir.file("LIST.BAK");
  writeBytes(list, kList);
  postal::ListStandardize out;
  std::string error;
  ASSERT_TRUE(postal::standardizeListFile(list, postaltest::tables(), {}, out, error)) << error;
  const std::string standardized = readFile(list);
  ASSERT_NE(standardized, kList);

  ASSERT_TRUE(postal::putBackFromBackup(list, error)) << error;
  EXPECT_EQ(readFile(list), kList);
  EXPECT_EQ(readFile(bak), standardized) << "the standardized list is kept, not lost";
  // Once more: the standardized list comes back.
  ASSERT_TRUE(postal::putBackFromBackup(list, error)) << error;
  EXPECT_EQ(readFile(list), standardized);
  EXPECT_EQ(readFile(bak), kList);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}

TEST(StandardizeBackup, PuttingBackRefusesWhatIsNoBackupAndChangesNothing) {
  struct RefusedCase {
    const char* name;
    const char* bak;  // null: no backup file
    const char* reason;
  } cases[] = {
      {"no backup", nullptr, "there is no backup LIST.BAK"},
      {"an empty backup", "", "not a mail list"},
      {"a backup that is no list", "Dear Ann,\r\n", "not a mail list"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string list = dir.file("LIST.ML"), bak = dir.file("LIST.BAK");
    writeBytes(list, kList);
    if (c.bak) writeBytes(bak, c.bak);
    std::string error;
    EXPECT_FALSE(postal::putBackFromBackup(list, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(readFile(list), kList);
    if (c.bak) {
      EXPECT_EQ(readFile(bak), c.bak);
    }
  }
}

TEST(StandardizeBackup, TheCommandLineWritesTheBakToo) {
  TempDir dir;
  writeBytes(dir.file("customers.ml"), kList);
  RunResult r = run_brevix(dir, {"--standardize", "customers.ml", "--dry-run"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(fileExists(dir.file("customers.BAK"))) << "a dry run writes nothing";
  r = run_brevix(dir, {"--standardize", "customers.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("customers.BAK")), kList);
  EXPECT_NE(readFile(dir.file("customers.ml")), kList);
}

}  // namespace

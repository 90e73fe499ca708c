// app_settings_test.cpp - BRX.CFG: values kept across a save and a new read,
// damaged lines and unknown keys ignored but reported, and a save that
// cannot be written leaving the old file as it was.
#include "model/app_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/program_dir.h"
#include "support/temp_dir.h"

namespace {

struct SettingsDir {
  TempDir dir;
  SettingsDir() {
    setProgramDir(dir.path() + "/");
    reloadAppSettings();
  }
  ~SettingsDir() { reloadAppSettings(); }
};

TEST(AppSettings, SavedValuesAreReadBackByTheNextRun) {
  SettingsDir d;
  EXPECT_EQ(appSetting("start.slot", "1"), "1");
  setAppSetting("start.slot", "7");
  setAppSetting("lpt1.destination", "cups:Office\nlpt2.destination = x");
  setAppSetting("slot.12.label_sheet", "Avery 5163");
  ASSERT_TRUE(saveAppSettings());
  reloadAppSettings();
  EXPECT_EQ(appSetting("start.slot"), "7");
  EXPECT_EQ(appSetting("lpt1.destination"), "cups:Office lpt2.destination = x") << "one value, one line";
  EXPECT_FALSE(hasAppSetting("lpt2.destination"));
  EXPECT_EQ(appSetting("slot.12.label_sheet"), "Avery 5163");
  clearAppSetting("start.slot");
  ASSERT_TRUE(saveAppSettings());
  reloadAppSettings();
  EXPECT_FALSE(hasAppSetting("start.slot"));
}

TEST(AppSettings, DamagedLinesAndUnknownKeysAreIgnoredAndKept) {
  SettingsDir d;
  {
    std::ofstream out(d.dir.file("BRX.CFG"));
    out << "start.slot = 3\r\nthis line is damaged\nfuture.key = 1\n = 5\nslot.x.label_sheet = A\n";
  }
  EXPECT_EQ(appSetting("start.slot"), "3");
  EXPECT_FALSE(hasAppSetting("future.key"));
  const std::string& problems = appSettingsProblems();
  EXPECT_NE(problems.find("line 2 is not"), std::string::npos) << problems;
  EXPECT_NE(problems.find("line 3: unknown setting future.key"), std::string::npos) << problems;
  EXPECT_NE(problems.find("line 4 is not"), std::string::npos) << problems;
  EXPECT_NE(problems.find("line 5: unknown setting slot.x.label_sheet"), std::string::npos) << problems;
  setAppSetting("start.slot", "4");
  ASSERT_TRUE(saveAppSettings());
  const std::string text = readFile(d.dir.file("BRX.CFG"));
  EXPECT_NE(text.find("future.key = 1\n"), std::string::npos) << "a newer version's setting survives";
  EXPECT_NE(text.find("start.slot = 4\n"), std::string::npos);
}

TEST(AppSettings, AFailedSaveIsReportedAndChangesNothing) {
  SettingsDir d;
  // Nothing can be renamed over a directory that holds a file, root or not.
  const std::string blocker = d.dir.file("BRX.CFG");
  ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
  { std::ofstream(blocker + "/inside") << "x"; }
  reloadAppSettings();
  setAppSetting("start.slot", "9");
  std::string why;
  EXPECT_FALSE(saveAppSettings(&why));
  EXPECT_NE(why.find("BRX.CFG"), std::string::npos) << why;
  EXPECT_EQ(readFile(blocker + "/inside"), "x");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.dir.path())) entries += e.path() != blocker;
  EXPECT_EQ(entries, 0) << "no temporary file left behind";
}

}  // namespace

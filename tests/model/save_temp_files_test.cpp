// save_temp_files_test.cpp - the temporary files of the setup and BRX.IMB
// saves: symbolic links planted where they used to be made
// (BRX.OVL.new.<pid>, BRX.IMB.new.<pid>) or where they are made now
// (NAME.brx~<pid>~...) never get their targets written, as every save
// creates its file exclusively and never through a link; and a save on a
// full disk fails, leaving the old file and no temporary file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/imb_settings.h"
#include "model/setup_file.h"
#include "support/setup_records.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

constexpr char kVictim[] = "not yours to overwrite\n";

// Links under the old names and a spread of new-style ones, all to victim.
void plantLinks(const TempDir& dir, const std::string& name, const std::string& victim) {
  const std::string pid = std::to_string(static_cast<long>(getpid()));
  std::filesystem::create_symlink(victim, dir.file(name + ".new." + pid));
  for (const char* suffix : {"AAAAAA", "000000", "zzzzzz"})
    std::filesystem::create_symlink(victim, dir.file(name + ".brx~" + pid + "~" + suffix));
}

// BRX.IMB's settings with slot 1 on IMb and its next serial.
ImbSettings imbInSlotOne(uint64_t nextSerial) {
  ImbSettings settings;
  settings.slot[0] = {true, "00", "270", "123456", nextSerial};
  return settings;
}

TEST(SaveTempFiles, SavesNeverWriteThroughALinkUnderATemporaryName) {
  TempDir dir, elsewhere;
  const std::string victim = elsewhere.file("victim.txt");
  std::ofstream(victim, std::ios::binary) << kVictim;
  plantLinks(dir, "BRX.OVL", victim);
  plantLinks(dir, "BRX.IMB", victim);

  SetupDescriptions descriptions;
  ASSERT_TRUE(createSetupFile(dir.file("BRX.OVL"), marked("FIRST"), descriptions));
  ASSERT_TRUE(writeSetupSlot(dir.file("BRX.OVL"), descriptions, 2, marked("SECOND")));
  EXPECT_STREQ(recordAt(readFile(dir.file("BRX.OVL")), 2).attentionLine, "SECOND");

  const ImbSettings settings = imbInSlotOne(42);
  ASSERT_TRUE(writeImbSettings(dir.file("BRX.IMB"), settings));
  ImbSettings back;
  ASSERT_EQ(readImbSettings(dir.file("BRX.IMB"), back), ImbFileStatus::Loaded);
  EXPECT_EQ(back.slot[0].nextSerial, 42u);

  EXPECT_EQ(readFile(victim), kVictim);
  // Neither saved file is a link, and the planted links are as they were.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("BRX.OVL")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("BRX.IMB")));
  int links = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) links += e.is_symlink();
  EXPECT_EQ(links, 8);
}

TEST(SaveTempFiles, SavesOnAFullDiskLeaveTheOldFilesAndNoTemporaryFile) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
  ImbSettings settings = imbInSlotOne(7);
  ASSERT_TRUE(writeImbSettings(disk.file("BRX.IMB"), settings));
  SetupDescriptions descriptions;
  ASSERT_TRUE(createSetupFile(disk.file("BRX.OVL"), marked("FIRST"), descriptions));
  const std::string setupBefore = readFile(disk.file("BRX.OVL"));
  const std::string imbBefore = readFile(disk.file("BRX.IMB"));
  disk.fill();
  EXPECT_FALSE(writeSetupSlot(disk.file("BRX.OVL"), descriptions, 4, marked("LOST")));
  settings.slot[0].nextSerial = 9999;
  EXPECT_FALSE(writeImbSettings(disk.file("BRX.IMB"), settings));
  EXPECT_TRUE(readFile(disk.file("BRX.OVL")) == setupBefore);
  EXPECT_EQ(readFile(disk.file("BRX.IMB")), imbBefore);
  EXPECT_EQ(disk.leftovers({"BRX.OVL", "BRX.IMB"}), "");
}

}  // namespace

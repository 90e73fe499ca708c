// imb_settings_test.cpp - BRX.IMB: a round trip through the file, the damaged
// texts that fall back to POSTNET, and where the file lives.
#include "model/imb_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "support/temp_dir.h"

namespace {

TEST(ImbSettingsFile, RoundTripKeepsEverySlot) {
  TempDir dir;
  ImbSettings settings;
  settings.slot[0] = {true, "00", "270", "123456", 999999999};
  settings.slot[7] = {false, "14", "040", "987654321", 12};
  settings.slot[19] = {true, "", "", "", 0};
  const std::string path = dir.file("BRX.IMB");
  ASSERT_TRUE(writeImbSettings(path, settings));
  const std::string text = readFile(path);
  EXPECT_EQ(text.rfind("BREVIX IMB SETTINGS 1\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n8 POSTNET 14 040 987654321 12\r\n"), std::string::npos);
  ImbSettings back;
  ASSERT_EQ(readImbSettings(path, back), ImbFileStatus::Loaded);
  for (int i = 0; i < kImbSlotCount; ++i) {
    EXPECT_EQ(back.slot[i].useImb, settings.slot[i].useImb) << i;
    EXPECT_EQ(back.slot[i].barcodeId, settings.slot[i].barcodeId) << i;
    EXPECT_EQ(back.slot[i].serviceType, settings.slot[i].serviceType) << i;
    EXPECT_EQ(back.slot[i].mailerId, settings.slot[i].mailerId) << i;
    EXPECT_EQ(back.slot[i].nextSerial, settings.slot[i].nextSerial) << i;
  }
  EXPECT_FALSE(fileExists(dir.file("BRX.IMB.BAK"))) << "a sound file is simply replaced";
  ASSERT_TRUE(writeImbSettings(path, back));
  EXPECT_EQ(readFile(path), text);
}

TEST(ImbSettingsFile, DamagedTextsMeanPostnetEverywhere) {
  const std::string v = "BREVIX IMB SETTINGS 1\r\n";
  struct Case {
    const char* name;
    std::string text;
    ImbFileStatus expected;
  };
  const Case cases[] = {
      {"LF line ends are read too", "BREVIX IMB SETTINGS 1\n1 IMB 00 270 123456 5\n", ImbFileStatus::Loaded},
      {"slots left out are POSTNET", v, ImbFileStatus::Loaded},
      {"empty file", "", ImbFileStatus::Damaged},
      {"another version", "BREVIX IMB SETTINGS 2\r\n", ImbFileStatus::Damaged},
      {"slot 0", v + "0 IMB 00 270 123456 5\r\n", ImbFileStatus::Damaged},
      {"slot 21", v + "21 IMB 00 270 123456 5\r\n", ImbFileStatus::Damaged},
      {"a slot twice", v + "1 IMB 00 270 123456 5\r\n1 POSTNET - - - 0\r\n", ImbFileStatus::Damaged},
      {"unknown kind", v + "1 PLANET 00 270 123456 5\r\n", ImbFileStatus::Damaged},
      {"mailer ID of 7 digits", v + "1 IMB 00 270 1234567 5\r\n", ImbFileStatus::Damaged},
      {"letters in the service type", v + "1 IMB 00 27A 123456 5\r\n", ImbFileStatus::Damaged},
      {"serial past 9 digits", v + "1 IMB 00 270 123456 1000000001\r\n", ImbFileStatus::Damaged},
      {"a field missing", v + "1 IMB 00 270 123456\r\n", ImbFileStatus::Damaged},
      {"a field too many", v + "1 IMB 00 270 123456 5 6\r\n", ImbFileStatus::Damaged},
      {"binary", std::string("\0\x01\xff", 3), ImbFileStatus::Damaged},
      {"the last line cut", v + "1 IMB 00 270 123456 40", ImbFileStatus::Damaged},
      {"the last line cut in its line end", v + "1 IMB 00 270 123456 40\r", ImbFileStatus::Damaged},
      {"the version line alone, cut", "BREVIX IMB SETTINGS 1", ImbFileStatus::Damaged},
  };
  for (const Case& c : cases) {
    ImbSettings out;
    out.slot[0].useImb = true;  // a damaged text leaves it alone
    const ImbFileStatus status = parseImbSettings(c.text, out);
    EXPECT_EQ(status, c.expected) << c.name;
    if (status == ImbFileStatus::Damaged) {
      EXPECT_TRUE(out.slot[0].useImb) << c.name;
    }
  }

  TempDir dir;
  const std::string path = dir.file("BRX.IMB");
  std::ofstream(path, std::ios::binary) << v << "3 IMB 00 270 12345 5\r\n";
  ImbSettings read;
  EXPECT_EQ(readImbSettings(path, read), ImbFileStatus::Damaged);
  for (const ImbSlot& s : read.slot) EXPECT_FALSE(s.useImb);
  EXPECT_EQ(readImbSettings(dir.file("NONE.IMB"), read), ImbFileStatus::Missing);
}

TEST(ImbSettingsFile, LivesBesideTheSetupFile) {
  TempDir dir;
  setProgramDir(dir.path() + "/");
  userMode = false;
  EXPECT_EQ(imbSettingsPath(), dir.path() + "/BRX.IMB");
  userMode = true;
  EXPECT_EQ(imbSettingsPath(), "BRX.IMB") << "USER: the current directory, as BRX.OVL";
  userMode = false;
}

}  // namespace

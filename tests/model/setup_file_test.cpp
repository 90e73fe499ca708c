// setup_file_test.cpp - the setup file at the byte level: the file a new
// store gets, the header checks, slot reads and writes on real files, saves
// that cannot finish, and the repair of damaged records and descriptions.
#include "model/setup_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "support/file_size_limit.h"
#include "support/setup_records.h"
#include "support/temp_dir.h"

namespace {

// A new file with twenty records told apart by their attention lines.
std::string makeStore(const TempDir& dir) {
  const std::string path = dir.file("BRX.OVL");
  writeMarkedStore(path);
  return path;
}

// [SECTION] a new file ----------------------------------------------------------

TEST(SetupFile, NewFileHasTheBannerTwentyDefaultsAndSlotZero) {
  TempDir dir;
  const std::string path = dir.file("BRX.OVL");
  ::Setup record = marked("FRESH");
  SetupDescriptions descriptions;
  std::string backup = "unset";
  ASSERT_TRUE(createSetupFile(path, record, descriptions, &backup));
  EXPECT_EQ(backup, "");

  const std::string file = readFile(path);
  ASSERT_EQ(file.size(), 52269u);
  EXPECT_EQ(file.substr(62, 3), "\r\n\x1a");
  for (int i = 0; i < 62; ++i) EXPECT_TRUE(file[i] >= 32 && file[i] < 127) << "banner byte " << i;
  EXPECT_EQ(file[65], '\0');
  EXPECT_EQ(file.substr(66, 3), "202");
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    char expected[24];
    std::snprintf(expected, sizeof expected, "DEFAULT SETUP %02d       ", slot + 1);
    EXPECT_EQ(file.substr(69 + 24 * slot, 24), std::string(expected, 24)) << slot;
    EXPECT_EQ(std::string(descriptions[slot], 24), std::string(expected, 24));
    EXPECT_TRUE(sameRecord(recordAt(file, slot), record)) << slot;
  }
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}

TEST(SetupFile, AnExistingFileIsKeptAsBakWhenANewOneIsMade) {
  TempDir dir;
  const std::string path = dir.file("BRX.OVL");
  const std::string old(52268, 'x');
  writeBytes(path, old);
  SetupDescriptions descriptions;
  std::string backup;
  ASSERT_TRUE(createSetupFile(path, defaultSetupRecord(), descriptions, &backup));
  EXPECT_EQ(backup, dir.file("BRX.BAK"));
  EXPECT_TRUE(readFile(dir.file("BRX.BAK")) == old);
  EXPECT_EQ(readFile(path).size(), 52269u);
}

// [SECTION] reading -------------------------------------------------------------

TEST(SetupFile, VersionAndStartSlotOfTheHeader) {
  TempDir dir;
  const std::string path = makeStore(dir);
  const std::string good = readFile(path);
  struct Case {
    const char* version;
    uint8_t startSlot;
    SetupFileStatus status;
    int16_t slot;
  } cases[] = {
      {"202", 0, SetupFileStatus::Loaded, 0},
      {"201", 7, SetupFileStatus::Loaded, 7},
      {"202", 19, SetupFileStatus::Loaded, 19},
      {"202", 25, SetupFileStatus::Loaded, 0},   // no such slot: the first
      {"202", 20, SetupFileStatus::Loaded, 0},
      {"203", 0, SetupFileStatus::BadVersion, 0},
      {"2.0", 0, SetupFileStatus::BadVersion, 0},
      {"\0\0\0", 0, SetupFileStatus::BadVersion, 0},
  };
  for (const Case& c : cases) {
    std::string file = good;
    file.replace(66, 3, c.version, 3);
    file[65] = static_cast<char>(c.startSlot);
    writeBytes(path, file);
    SetupFileContents contents;
    ASSERT_EQ(loadSetupFile(path, contents), c.status) << c.version << " " << int{c.startSlot};
    if (c.status != SetupFileStatus::Loaded) continue;
    EXPECT_EQ(contents.startSlot, c.slot);
    EXPECT_STREQ(contents.record.attentionLine, ("SLOT " + std::to_string(c.slot)).c_str());
    EXPECT_EQ(contents.repairedFields, 0);
  }
}

TEST(SetupFile, SizesOtherThan52269AreNotRead) {
  TempDir dir;
  const std::string path = makeStore(dir);
  const std::string good = readFile(path);
  struct Case {
    std::string bytes;
    SetupFileStatus status;
  } cases[] = {
      {good.substr(0, good.size() - 1), SetupFileStatus::WrongSize},
      {good + "x", SetupFileStatus::WrongSize},
      {"", SetupFileStatus::Missing},
  };
  for (const Case& c : cases) {
    writeBytes(path, c.bytes);
    SetupFileContents contents;
    EXPECT_EQ(loadSetupFile(path, contents), c.status) << c.bytes.size();
    EXPECT_EQ(contents.size, static_cast<long>(c.bytes.size()));
  }
  SetupFileContents contents;
  EXPECT_EQ(loadSetupFile(dir.file("NONE.OVL"), contents), SetupFileStatus::Missing);
  EXPECT_EQ(loadSetupFile(dir.path(), contents), SetupFileStatus::Unreadable);  // a directory
}

TEST(SetupFile, ReadSlotTakesThatSlotAndLeavesTheRecordOnFailure) {
  TempDir dir;
  const std::string path = makeStore(dir);
  ::Setup out = marked("UNTOUCHED");
  ASSERT_TRUE(readSetupSlot(path, 13, out));
  EXPECT_STREQ(out.attentionLine, "SLOT 13");

  out = marked("UNTOUCHED");
  EXPECT_FALSE(readSetupSlot(path, 20, out));
  EXPECT_FALSE(readSetupSlot(dir.file("GONE.OVL"), 0, out));
  writeBytes(path, readFile(path).substr(0, 52268));
  EXPECT_FALSE(readSetupSlot(path, 0, out));
  EXPECT_STREQ(out.attentionLine, "UNTOUCHED");
}

// [SECTION] writing -------------------------------------------------------------

TEST(SetupFile, WritingASlotChangesOnlyItAndTheDescriptions) {
  TempDir dir;
  const std::string path = makeStore(dir);
  std::string before = readFile(path);
  before[65] = 4;  // a start slot set by hand stays
  writeBytes(path, before);
  chmod(path.c_str(), 0600);

  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  std::snprintf(descriptions[9], sizeof descriptions[9], "%s", "OFFICE");
  ASSERT_TRUE(writeSetupSlot(path, descriptions, 9, marked("NEW NINE")));

  const std::string after = readFile(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 69), before.substr(0, 69));
  EXPECT_EQ(after.substr(69, 480), std::string(&descriptions[0][0], 480));
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    const size_t at = setupSlotOffset(slot);
    if (slot == 9)
      EXPECT_STREQ(recordAt(after, 9).attentionLine, "NEW NINE");
    else
      EXPECT_EQ(after.substr(at, sizeof(::Setup)), before.substr(at, sizeof(::Setup))) << slot;
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}


TEST(SetupFile, ASaveThatCannotFinishLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = makeStore(dir);
  const std::string before = readFile(path);
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);

  {  // the disk fills up half way through
    FileSizeLimit limit(20000);
    EXPECT_FALSE(writeSetupSlot(path, descriptions, 3, marked("LOST")));
  }
  EXPECT_TRUE(readFile(path) == before);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);

  // A file that is not a whole setup file is not patched.
  writeBytes(path, before.substr(0, 1000));
  EXPECT_FALSE(writeSetupSlot(path, descriptions, 0, marked("LOST")));
  EXPECT_EQ(readFile(path), before.substr(0, 1000));

  {  // a new file that cannot be written whole replaces nothing
    writeBytes(path, before.substr(0, 1000));
    FileSizeLimit limit(30000);
    EXPECT_FALSE(createSetupFile(path, defaultSetupRecord(), descriptions));
  }
  EXPECT_EQ(readFile(path), before.substr(0, 1000));
  EXPECT_FALSE(fileExists(dir.file("BRX.BAK")));
}

TEST(SetupFile, TwoProgramsSavingAtOnceLeaveAWholeFile) {
  TempDir dir;
  const std::string path = makeStore(dir);
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  const pid_t child = fork();
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < 40; ++i) ok = writeSetupSlot(path, descriptions, 1, marked("CHILD")) && ok;
    _exit(ok ? 0 : 1);
  }
  bool ok = true;
  for (int i = 0; i < 40; ++i) ok = writeSetupSlot(path, descriptions, 2, marked("PARENT")) && ok;
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SetupFileContents contents;
  EXPECT_EQ(loadSetupFile(path, contents), SetupFileStatus::Loaded);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}

TEST(SetupFile, ASaveThroughALinkReplacesTheLinkedFile) {
  TempDir dir;
  const std::string real = makeStore(dir);
  const std::string link = dir.file("LINKED.OVL");
  std::filesystem::create_symlink(real, link);
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  ASSERT_TRUE(writeSetupSlot(link, descriptions, 1, marked("VIA LINK")));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_STREQ(recordAt(readFile(real), 1).attentionLine, "VIA LINK");
}

// [SECTION] damaged records -------------------------------------------------------

TEST(SetupFile, OutOfRangeFieldsGoBackToTheirDefaults) {
  const ::Setup& d = defaultSetupRecord();
  struct Case {
    const char* name;
    std::function<void(::Setup&)> damage;
    std::function<bool(const ::Setup&)> repaired;
  } cases[] = {
      {"text colour 16", [](::Setup& r) { r.textColor = 16; }, [&](const ::Setup& r) { return r.textColor == d.textColor; }},
      {"back colour -1", [](::Setup& r) { r.backColor = -1; }, [&](const ::Setup& r) { return r.backColor == d.backColor; }},
      {"desktop colour 99", [](::Setup& r) { r.desktopColor = 99; }, [&](const ::Setup& r) { return r.desktopColor == d.desktopColor; }},
      {"fill pattern 0", [](::Setup& r) { r.desktopPattern = 0; }, [&](const ::Setup& r) { return r.desktopPattern == d.desktopPattern; }},
      {"fill pattern 12", [](::Setup& r) { r.desktopPattern = 12; }, [&](const ::Setup& r) { return r.desktopPattern == d.desktopPattern; }},
      {"size index 13", [](::Setup& r) { r.envelopeSize = 13; }, [&](const ::Setup& r) { return r.envelopeSize == 6; }},
      {"size index -1", [](::Setup& r) { r.envelopeSize = -1; }, [&](const ::Setup& r) { return r.envelopeSize == 6; }},
      {"custom height 9 in", [](::Setup& r) { r.customHeightInches = 9; }, [&](const ::Setup& r) { return r.customHeightInches == 4; }},
      {"custom eighths 8", [](::Setup& r) { r.customHeightEighths = 8; }, [&](const ::Setup& r) { return r.customHeightEighths == 1; }},
      {"custom width 12 in", [](::Setup& r) { r.customWidthInches = 12; }, [&](const ::Setup& r) { return r.customWidthInches == 9; }},
      {"custom width eighths -3", [](::Setup& r) { r.customWidthEighths = -3; }, [&](const ::Setup& r) { return r.customWidthEighths == 4; }},
      {"spacing 95", [](::Setup& r) { r.spacingReturnTop = 95; }, [&](const ::Setup& r) { return r.spacingReturnTop == 100; }},
      {"spacing 0", [](::Setup& r) { r.spacingDestNext = 0; }, [&](const ::Setup& r) { return r.spacingDestNext == 100; }},
      {"height 0", [](::Setup& r) { r.envelopeHeight = 0; }, [&](const ::Setup& r) { return r.envelopeHeight == 1500; }},
      {"custom width 30000",
       [](::Setup& r) { r.envelopeSize = 12; r.customWidthInches = 10; r.customWidthEighths = 2; r.envelopeWidth = 30000; },
       [&](const ::Setup& r) { return r.envelopeWidth == 3075; }},
      {"offset far away", [](::Setup& r) { r.destOffset.x = 32000; }, [&](const ::Setup& r) { return r.destOffset.x == d.destOffset.x && r.destOffset.y == d.destOffset.y; }},
      {"picture offset", [](::Setup& r) { r.pictureOffset[3].y = -20000; }, [&](const ::Setup& r) { return r.pictureOffset[3].y == 100; }},
      {"tray 7", [](::Setup& r) { r.paperSource = 7; }, [&](const ::Setup& r) { return r.paperSource == 2; }},
      {"tray 0", [](::Setup& r) { r.paperSource = 0; }, [&](const ::Setup& r) { return r.paperSource == 2; }},
      {"port 3", [](::Setup& r) { r.printerPort = 3; }, [&](const ::Setup& r) { return r.printerPort == 0; }},
      {"feed 6", [](::Setup& r) { r.feedPosition = 6; }, [&](const ::Setup& r) { return r.feedPosition == 1; }},
      {"font file no NUL", [](::Setup& r) { std::memset(r.fontFile[2], 'A', 13); }, [&](const ::Setup& r) { return std::strcmp(r.fontFile[2], "BRXHB12.SFL") == 0; }},
      {"font file with a directory", [](::Setup& r) { std::strcpy(r.fontFile[0], "../X.SFL"); }, [&](const ::Setup& r) { return std::strcmp(r.fontFile[0], "BRXTB12.SFL") == 0; }},
      {"font command 59 chars", [](::Setup& r) { std::memset(r.fontCommand[1], 'x', 59); r.fontCommand[1][59] = 0; }, [&](const ::Setup& r) { return std::strcmp(r.fontCommand[1], d.fontCommand[1]) == 0; }},
      {"font command no NUL", [](::Setup& r) { std::memset(r.fontCommand[4], 'x', 60); }, [&](const ::Setup& r) { return std::strcmp(r.fontCommand[4], d.fontCommand[4]) == 0; }},
      {"font soft 2", [](::Setup& r) { r.fontIsSoft[3] = 2; }, [&](const ::Setup& r) { return r.fontIsSoft[3] == 1; }},
      {"mail list no NUL", [](::Setup& r) { std::memset(r.mailListName, 'M', 13); }, [&](const ::Setup& r) { return std::strcmp(r.mailListName, "BRX.ML") == 0; }},
      {"mail list path", [](::Setup& r) { std::strcpy(r.mailListName, "/etc/passwd"); }, [&](const ::Setup& r) { return std::strcmp(r.mailListName, "BRX.ML") == 0; }},
      {"insert order 2", [](::Setup& r) { r.insertOrder = 2; }, [&](const ::Setup& r) { return r.insertOrder == 0; }},
      {"search mode 255", [](::Setup& r) { r.searchMode = 255; }, [&](const ::Setup& r) { return r.searchMode == 1; }},
      {"return choice 6", [](::Setup& r) { r.returnChoice = 6; }, [&](const ::Setup& r) { return r.returnChoice == 0; }},
      {"return line no NUL", [](::Setup& r) { std::memset(r.returnAddresses[5].line[0], 'R', 40); }, [&](const ::Setup& r) { return std::strcmp(r.returnAddresses[5].line[0], "RETURN ADDRESS 6") == 0; }},
      {"destination line no NUL", [](::Setup& r) { std::memset(r.destAddress.line[5], 'D', 40); }, [&](const ::Setup& r) { return r.destAddress.line[5][0] == '\0'; }},
      {"attention no NUL", [](::Setup& r) { std::memset(r.attentionLine, 'T', 40); }, [&](const ::Setup& r) { return r.attentionLine[0] == '\0'; }},
      {"barcode 4", [](::Setup& r) { r.barcodePlacement = 4; }, [&](const ::Setup& r) { return r.barcodePlacement == 1; }},
      {"FIM 2", [](::Setup& r) { r.fimEnabled = 2; }, [&](const ::Setup& r) { return r.fimEnabled == 1; }},
      {"LAN -1", [](::Setup& r) { r.lanShared = -1; }, [&](const ::Setup& r) { return r.lanShared == 0; }},
      {"adjust 121", [](::Setup& r) { r.adjustHorizontal = 121; }, [&](const ::Setup& r) { return r.adjustHorizontal == 0; }},
      {"adjust -121", [](::Setup& r) { r.adjustVertical = -121; }, [&](const ::Setup& r) { return r.adjustVertical == 0; }},
      {"picture no NUL", [](::Setup& r) { std::memset(r.pictureFile[2], 'P', 100); }, [&](const ::Setup& r) { return r.pictureFile[2][0] == '\0'; }},
  };

  // A record of valid values that are not the defaults: they all survive.
  ::Setup valid = d;
  valid.textColor = 3;
  valid.desktopPattern = 11;
  valid.envelopeSize = 10;
  valid.envelopeHeight = 1500;
  valid.envelopeWidth = 3450;
  valid.spacingDestTop = 80;
  valid.paperSource = 6;
  valid.feedPosition = 5;
  valid.adjustHorizontal = -120;
  valid.returnChoice = 5;
  valid.destOffset = {-200, 2000};
  std::strcpy(valid.fontFile[1], "MYFONT.USL");
  std::strcpy(valid.pictureFile[0], "/home/someone/logo.pcx");
  std::memset(valid.destAddress.line[0], 'N', 39);
  ::Setup copy = valid;
  EXPECT_EQ(repairSetup(copy), 0);
  EXPECT_TRUE(sameRecord(copy, valid));

  for (const Case& c : cases) {
    ::Setup r = valid;
    c.damage(r);
    EXPECT_EQ(repairSetup(r), 1) << c.name;
    EXPECT_TRUE(c.repaired(r)) << c.name;
    EXPECT_EQ(repairSetup(r), 0) << c.name << ": not repaired for good";
  }

  // Every byte 0xFF: every field repaired, and the result usable as it is.
  ::Setup wrecked;
  std::memset(&wrecked, 0xFF, sizeof wrecked);
  EXPECT_GT(repairSetup(wrecked), 40);
  EXPECT_EQ(repairSetup(wrecked), 0);
}

TEST(SetupFile, DescriptionsWithoutTheirNulAreRenamed) {
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  std::snprintf(descriptions[0], 24, "%s", "KITCHEN TABLE");
  std::memset(descriptions[4], 'Z', 24);
  std::memset(descriptions[19], 'Y', 24);
  EXPECT_EQ(repairDescriptions(descriptions), 2);
  EXPECT_STREQ(descriptions[0], "KITCHEN TABLE");
  EXPECT_STREQ(descriptions[4], "DEFAULT SETUP 05       ");
  EXPECT_STREQ(descriptions[19], "DEFAULT SETUP 20       ");
}

TEST(SetupFile, ADamagedStartSlotIsRepairedWhenLoaded) {
  TempDir dir;
  const std::string path = makeStore(dir);
  std::string file = readFile(path);
  ::Setup damaged = marked("DAMAGED");
  damaged.feedPosition = 40;
  damaged.envelopeSize = 200;
  std::memcpy(file.data() + setupSlotOffset(0), &damaged, sizeof damaged);
  std::memset(file.data() + 69 + 24 * 2, 'Q', 24);
  writeBytes(path, file);

  SetupFileContents contents;
  ASSERT_EQ(loadSetupFile(path, contents), SetupFileStatus::Loaded);
  EXPECT_EQ(contents.repairedFields, 3);
  EXPECT_EQ(contents.record.feedPosition, 1);
  EXPECT_EQ(contents.record.envelopeSize, 6);
  EXPECT_STREQ(contents.record.attentionLine, "DAMAGED");
  EXPECT_STREQ(contents.descriptions[2], "DEFAULT SETUP 03       ");
  EXPECT_TRUE(readFile(path) == file) << "reading never writes";
}

}  // namespace

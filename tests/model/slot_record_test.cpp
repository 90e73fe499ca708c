// slot_record_test.cpp - a setup slot's settings as one record across
// BRX.OVL, BRX.CFG and BRX.IMB: read, copied into another slot and read back
// after the files are read afresh, reset, and the rules of the IMb line.
#include "model/slot_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/setup_records.h"
#include "support/slot_fixtures.h"

namespace {

bool sameImb(const ImbSlot& a, const ImbSlot& b) {
  return a.useImb == b.useImb && a.barcodeId == b.barcodeId && a.serviceType == b.serviceType &&
         a.mailerId == b.mailerId && a.nextSerial == b.nextSerial;
}

ImbSlot imbLineInFile(int slot) {
  ImbSettings settings;
  EXPECT_EQ(readImbSettings(imbSettingsPath(), settings), ImbFileStatus::Loaded);
  return settings.slot[slot];
}

class SlotRecordFiles : public ::testing::Test {
 protected:
  void SetUp() override { writeMarkedStore(dirs_.store()); }

  // Slot `slot` given every setting changed, in the files.
  void changeEverything(int slot) {
    SetupDescriptions descriptions;
    SetupFileContents contents;
    ASSERT_EQ(loadSetupFile(dirs_.store(), contents), SetupFileStatus::Loaded);
    std::memcpy(descriptions, contents.descriptions, sizeof descriptions);
    std::snprintf(descriptions[slot], kDescriptionSize, "EVERYTHING CHANGED");
    ASSERT_TRUE(writeSetupSlot(dirs_.store(), descriptions, slot, everyFieldChanged()));
    setAppSetting(slotLabelSheetKey(slot), "Avery 5163");
    ASSERT_TRUE(saveAppSettings());
    ImbSettings imb;
    imb.slot[slot] = everyImbFieldChanged();
    ASSERT_TRUE(writeImbSettings(imbSettingsPath(), imb));
  }

  SlotDirs dirs_;
};

TEST_F(SlotRecordFiles, TheKeyOfEachSlotsLabelSheet) {
  const struct {
    int slot;
    const char* key;
  } cases[] = {{0, "slot.1.label_sheet"},
               {2, "slot.3.label_sheet"},
               {19, "slot.20.label_sheet"},
               {20, "slot.1.label_sheet"},
               {-1, "slot.1.label_sheet"}};
  for (const auto& c : cases) EXPECT_EQ(slotLabelSheetKey(c.slot), c.key) << c.slot;
}

TEST_F(SlotRecordFiles, ACopiedSlotReadsBackWholeFromTheFiles) {
  const struct { int from, to; } cases[] = {{0, 2}, {5, 19}, {19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " into " + std::to_string(c.to));
    changeEverything(c.from);
    SetupDescriptions descriptions;
    SetupFileContents contents;
    ASSERT_EQ(loadSetupFile(dirs_.store(), contents), SetupFileStatus::Loaded);
    std::memcpy(descriptions, contents.descriptions, sizeof descriptions);

    const SlotSaveResult saved = copySlotRecord(dirs_.store(), descriptions, c.from, c.to);
    EXPECT_TRUE(saved.setupFile);
    EXPECT_TRUE(saved.settings);
    EXPECT_EQ(saved.imb, SlotImbResult::Written);

    // As a new start finds them.
    reloadAppSettings();
    SlotRecord copy;
    ASSERT_TRUE(readSlotRecord(dirs_.store(), c.to, copy));
    EXPECT_EQ(copy.slot, c.to);
    EXPECT_TRUE(sameRecord(copy.setup, everyFieldChanged()));
    EXPECT_STREQ(copy.description, "EVERYTHING CHANGED");
    EXPECT_EQ(copy.labelSheet, "Avery 5163");
    EXPECT_EQ(appSetting(slotLabelSheetKey(c.to)), "Avery 5163");
    EXPECT_TRUE(sameImb(copy.imb, everyImbFieldChanged()));
    EXPECT_EQ(copy.imbStatus, ImbFileStatus::Loaded);

    // The slot copied from keeps its own; the others are untouched.
    SlotRecord source;
    ASSERT_TRUE(readSlotRecord(dirs_.store(), c.from, source));
    EXPECT_TRUE(sameRecord(source.setup, everyFieldChanged()));
    EXPECT_TRUE(sameImb(source.imb, everyImbFieldChanged()));
    const int other = (c.to + 1) % kSetupSlotCount == c.from ? (c.to + 2) % kSetupSlotCount
                                                             : (c.to + 1) % kSetupSlotCount;
    SlotRecord untouched;
    ASSERT_TRUE(readSlotRecord(dirs_.store(), other, untouched));
    EXPECT_STREQ(untouched.setup.attentionLine, ("SLOT " + std::to_string(other)).c_str());
    EXPECT_EQ(untouched.labelSheet, "");
    EXPECT_TRUE(sameImb(untouched.imb, ImbSlot{}));

    // Back to the marked store for the next case.
    std::filesystem::remove(dirs_.file("BRX.CFG"));
    std::filesystem::remove(dirs_.file("BRX.IMB"));
    reloadAppSettings();
    writeMarkedStore(dirs_.store());
  }
}

TEST_F(SlotRecordFiles, ABuiltInSheetCopiedOverAChosenOneClearsIt) {
  setAppSetting(slotLabelSheetKey(4), "Avery 5160");
  ASSERT_TRUE(saveAppSettings());
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  ASSERT_TRUE(copySlotRecord(dirs_.store(), descriptions, 0, 4).setupFile);
  reloadAppSettings();
  EXPECT_FALSE(hasAppSetting(slotLabelSheetKey(4)));
  EXPECT_FALSE(fileExists(dirs_.file("BRX.IMB"))) << "POSTNET onto POSTNET needs no file";
}

TEST_F(SlotRecordFiles, TheImbLineOfASave) {
  const ImbSlot mine{true, "00", "270", "123456", 500};
  struct Case {
    const char* name;
    const char* file;  // BRX.IMB before, nullptr for none
    int from, to;      // the record's own slot, the slot saved into
    ImbSlot record;    // the record's line
    SlotImbResult result;
    bool fileKept;    // BRX.IMB byte for byte as it was
    uint64_t serial;  // the target's next serial afterwards (when written)
  } cases[] = {
      {"a higher serial of the same mailer stays",
       "BREVIX IMB SETTINGS 1\r\n2 POSTNET 00 270 123456 900\r\n", 0, 1, mine,
       SlotImbResult::Written, false, 900},
      {"another mailer's serial is the record's",
       "BREVIX IMB SETTINGS 1\r\n2 IMB 00 270 654321 900\r\n", 0, 1, mine, SlotImbResult::Written,
       false, 500},
      {"a lower serial moves up", "BREVIX IMB SETTINGS 1\r\n2 IMB 00 270 123456 100\r\n", 0, 1,
       mine, SlotImbResult::Written, false, 500},
      {"the same line writes nothing", "BREVIX IMB SETTINGS 1\r\n2 IMB 00 270 123456 500\r\n", 0, 1,
       mine, SlotImbResult::Nothing, true, 500},
      {"a damaged file is not written", "SOMEONE ELSE'S FILE\r\n", 0, 1, mine,
       SlotImbResult::Damaged, true, 0},
      {"no file and POSTNET: no file", nullptr, 0, 1, ImbSlot{}, SlotImbResult::Nothing, true, 0},
      {"no file and IMb: a new file", nullptr, 0, 1, mine, SlotImbResult::Written, false, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dirs_.file("BRX.IMB"));
    std::filesystem::remove(dirs_.file("BRX.IMB.LCK"));
    if (c.file) writeBytes(imbSettingsPath(), c.file);
    SlotRecord record;
    ASSERT_TRUE(readSlotRecord(dirs_.store(), c.from, record));
    record.imb = c.record;
    SetupDescriptions descriptions;
    defaultSetupDescriptions(descriptions);
    const SlotSaveResult saved = saveSlotRecord(dirs_.store(), descriptions, c.to, record, false);
    EXPECT_TRUE(saved.setupFile);
    EXPECT_EQ(saved.imb, c.result);
    EXPECT_EQ(fileExists(dirs_.file("BRX.IMB.LCK")), c.result == SlotImbResult::Written)
        << "only a line written takes the lock";
    if (c.fileKept) {
      EXPECT_EQ(fileExists(imbSettingsPath()), c.file != nullptr);
      if (c.file) {
        EXPECT_EQ(readFile(imbSettingsPath()), c.file);
      }
    } else {
      const ImbSlot line = imbLineInFile(c.to);
      EXPECT_EQ(line.mailerId, c.record.mailerId);
      EXPECT_EQ(line.nextSerial, c.serial);
      EXPECT_TRUE(line.useImb);
    }
  }
}

// A damaged BRX.IMB read with the record: its own slot saved back tells
// nothing (nothing of it was changed), another slot is told it stayed.
TEST_F(SlotRecordFiles, ADamagedImbFileAndTheSlotItWasReadFor) {
  writeBytes(imbSettingsPath(), "NOT OURS\r\n");
  SlotRecord record;
  ASSERT_TRUE(readSlotRecord(dirs_.store(), 3, record));
  EXPECT_EQ(record.imbStatus, ImbFileStatus::Damaged);
  EXPECT_FALSE(record.imb.useImb);
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  EXPECT_EQ(saveSlotRecord(dirs_.store(), descriptions, 3, record, false).imb,
            SlotImbResult::Nothing);
  EXPECT_EQ(saveSlotRecord(dirs_.store(), descriptions, 4, record, false).imb,
            SlotImbResult::Damaged);
  EXPECT_EQ(readFile(imbSettingsPath()), "NOT OURS\r\n");
}

TEST_F(SlotRecordFiles, AResetRecordKeepsItsDescriptionAndTheMailersNumbers) {
  changeEverything(6);
  SlotRecord record;
  ASSERT_TRUE(readSlotRecord(dirs_.store(), 6, record));
  resetSlotRecord(record);
  EXPECT_TRUE(sameRecord(record.setup, defaultSetupRecord()));
  EXPECT_EQ(record.labelSheet, "");
  EXPECT_FALSE(record.imb.useImb);
  EXPECT_EQ(record.imb.mailerId, "123456");
  EXPECT_EQ(record.imb.serviceType, "270");
  EXPECT_EQ(record.imb.barcodeId, "04");
  EXPECT_EQ(record.imb.nextSerial, 1001u);
  EXPECT_STREQ(record.description, "EVERYTHING CHANGED");
  EXPECT_EQ(record.slot, 6);
}

TEST_F(SlotRecordFiles, ReadingFailsWithoutAWholeSetupFile) {
  SlotRecord record;
  record.labelSheet = "UNTOUCHED";
  EXPECT_FALSE(readSlotRecord(dirs_.store(), 20, record));
  EXPECT_FALSE(readSlotRecord(dirs_.store(), -1, record));
  writeBytes(dirs_.store(), "short");
  EXPECT_FALSE(readSlotRecord(dirs_.store(), 0, record));
  EXPECT_EQ(record.labelSheet, "UNTOUCHED");
  SetupDescriptions descriptions;
  defaultSetupDescriptions(descriptions);
  const SlotSaveResult saved = copySlotRecord(dirs_.store(), descriptions, 0, 1);
  EXPECT_FALSE(saved.setupFile);
  EXPECT_EQ(readFile(dirs_.store()), "short");
}

TEST_F(SlotRecordFiles, TheStartOpensTheSlotSavedLastWithItsExtras) {
  changeEverything(7);
  std::string file = readFile(dirs_.store());
  file[kStartSlotOffset] = 3;
  writeBytes(dirs_.store(), file);
  const struct {
    const char* startSlot;  // BRX.CFG's start.slot, nullptr for none
    int slot;               // the slot opened
  } cases[] = {{nullptr, 3}, {"8", 7}, {"4", 3}, {"21", 3}, {"x", 3}, {"1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startSlot ? c.startSlot : "none");
    if (c.startSlot)
      setAppSetting("start.slot", c.startSlot);
    else
      clearAppSetting("start.slot");
    SetupFileContents contents;
    ASSERT_EQ(loadSetupFile(dirs_.store(), contents), SetupFileStatus::Loaded);
    const SlotRecord record = startSlotRecord(dirs_.store(), contents);
    EXPECT_EQ(record.slot, c.slot);
    if (c.slot == 7) {
      EXPECT_TRUE(sameRecord(record.setup, everyFieldChanged()));
      EXPECT_STREQ(record.description, "EVERYTHING CHANGED");
      EXPECT_EQ(record.labelSheet, "Avery 5163");
      EXPECT_TRUE(sameImb(record.imb, everyImbFieldChanged()));
    } else {
      EXPECT_STREQ(record.setup.attentionLine, ("SLOT " + std::to_string(c.slot)).c_str());
      EXPECT_EQ(record.labelSheet, "");
      EXPECT_TRUE(sameImb(record.imb, ImbSlot{}));
    }
  }
}

TEST_F(SlotRecordFiles, RecallMakesTheRecordTheSlotInUse) {
  changeEverything(8);
  SlotRecord record;
  ASSERT_TRUE(readSlotRecord(dirs_.store(), 8, record));
  const ::Setup kept = setup;
  recallSlotRecord(record);
  EXPECT_EQ(currentSetup, 8);
  EXPECT_TRUE(sameRecord(setup, everyFieldChanged()));
  const SlotRecord now = currentSlotRecord();
  EXPECT_EQ(now.slot, 8);
  EXPECT_EQ(now.labelSheet, "Avery 5163");
  EXPECT_TRUE(sameImb(now.imb, everyImbFieldChanged()));
  setup = kept;
  currentSetup = 0;
}

}  // namespace

// slot_menu_test.cpp - the setup menu moving whole slots: a slot with every
// setting changed saved into another slot and found there by the next
// start; the reset that asks first and keeps the old setup file in BRX.BAK,
// in the menu and in the whole program run headless.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/setup_menu.h"
#include "app/setup_store.h"
#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "model/slot_record.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "support/setup_records.h"
#include "support/shot_reader.h"
#include "support/slot_fixtures.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"
#include "ui/uicore_fixture.h"

namespace {

bool sameImb(const ImbSlot& a, const ImbSlot& b) {
  return a.useImb == b.useImb && a.barcodeId == b.barcodeId && a.serviceType == b.serviceType &&
         a.mailerId == b.mailerId && a.nextSerial == b.nextSerial;
}

ImbSettings imbFile() {
  ImbSettings settings;
  EXPECT_EQ(readImbSettings(imbSettingsPath(), settings), ImbFileStatus::Loaded);
  return settings;
}

class SlotMenuScreen : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    writeMarkedStore(dirs_.store());
    openSetupStore();
    ASSERT_EQ(currentSetup, 0);
  }
  // Slot A in use with every setting changed: the Setup in memory, the label
  // sheet chosen (and kept, as the label chooser keeps it), the IMb line.
  void changeEverythingInSlotA() {
    setup = everyFieldChanged();
    setSlotLabelSheet(*findLabelProduct(labelCatalogue(), "Avery 5163"));
    ASSERT_TRUE(saveAppSettings());
    ImbSettings imb;
    imb.slot[0] = everyImbFieldChanged();
    imb.slot[2] = {false, "01", "271", "654321", 7};  // slot C's own, to be replaced
    ASSERT_TRUE(writeImbSettings(imbSettingsPath(), imb));
  }
  SlotDirs dirs_;
};

TEST_F(SlotMenuScreen, EverySettingOfASlotSavedIntoAnotherIsThereAfterARestart) {
  ASSERT_NE(findLabelProduct(labelCatalogue(), "Avery 5163"), nullptr) << "glabels-data is needed";
  const struct {
    const char* key;  // the slot's letter in the list
    int slot;
  } cases[] = {{"c", 2}, {"t", 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    changeEverythingInSlotA();
    script(std::string("key 2\nkey Ctrl+Y\ntype EVERYTHING\nkey Enter\nkey ") + c.key + "\n");
    setupMenu();
    EXPECT_EQ(msg_count, 0);
    ASSERT_EQ(currentSetup, c.slot);

    // A new start: the settings and the setup file read afresh.
    reloadAppSettings();
    setup = defaultSetupRecord();
    currentSetup = 0;
    std::memset(setupDescription, 0, sizeof setupDescription);
    openSetupStore();
    ASSERT_EQ(currentSetup, c.slot) << "the slot saved last";
    EXPECT_TRUE(sameRecord(setup, everyFieldChanged()));
    EXPECT_STREQ(setupDescription[c.slot], "EVERYTHING");
    EXPECT_EQ(slotLabelSheet().name(), "Avery 5163");
    EXPECT_FALSE(slotLabelSheet().builtIn);
    const ImbSettings imb = imbFile();
    EXPECT_TRUE(sameImb(imb.slot[c.slot], everyImbFieldChanged()));
    EXPECT_TRUE(sameImb(imb.slot[0], everyImbFieldChanged())) << "slot A keeps its own";
    EXPECT_TRUE(sameImb(imb.slot[1], ImbSlot{}));

    // Slot A's record was never saved, its extras were; slot B was left
    // alone.
    currentSetup = 0;
    ASSERT_TRUE(readSetup());
    EXPECT_STREQ(setup.attentionLine, "SLOT 0");
    EXPECT_EQ(slotLabelSheet().name(), "Avery 5163");
    currentSetup = 1;
    ASSERT_TRUE(readSetup());
    EXPECT_STREQ(setup.attentionLine, "SLOT 1");
    EXPECT_TRUE(slotLabelSheet().builtIn);

    // The next case starts from slot A of the marked store again.
    writeMarkedStore(dirs_.store());
    std::filesystem::remove(dirs_.file("BRX.CFG"));
    std::filesystem::remove(dirs_.file("BRX.IMB"));
    reloadAppSettings();
    openSetupStore();
    ASSERT_EQ(currentSetup, 0);
  }
}

// The question in the box the menu shows: drawn again here as the menu draws
// it, pixel for pixel the same as the shot taken while it waited.
TEST_F(SlotMenuScreen, TheResetAsksInItsOwnWords) {
  const struct {
    int slot;
    const char* question;
  } cases[] = {{2, " RESET SETUP 3 TO ITS DEFAULTS? (Y/N) "},
               {19, " RESET SETUP 20 TO ITS DEFAULTS? (Y/N) "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    currentSetup = static_cast<int16_t>(c.slot);
    ASSERT_TRUE(readSetup());
    const std::string shot = dirs_.file("question.png");
    std::filesystem::remove(shot);
    script("key 3\nwait 1000\nshot " + shot + "\nkey n\n");
    setupMenu();
    const std::vector<uint8_t> asked = shots::read(shot);
    ASSERT_FALSE(asked.empty()) << "no shot while the question waited";

    screen_style.text_color = 15;
    screen_style.back_color = 4;
    msg_box(0, 10, 0, c.question, 1);
    const PixelRect box = last_box;
    int differ = 0, inked = 0;
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) {
        differ += asked[static_cast<size_t>(y) * plat::kScreenWidth + x] != plat::get_pixel(x, y);
        inked += plat::get_pixel(x, y) == 15;
      }
    msg_box_close();
    applySetupColours();
    EXPECT_GT(inked, 100) << "the box holds the text";
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(SlotMenuScreen, OnlyYesResetsAndBrxBakHoldsTheFileAsItWas) {
  ASSERT_NE(findLabelProduct(labelCatalogue(), "Avery 5163"), nullptr) << "glabels-data is needed";
  const struct {
    const char* answer;
    bool reset;
  } cases[] = {{"n", false},     {"N", false}, {"Esc", false},
               {"Enter", false}, {"y", true},  {"Y", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    writeMarkedStore(dirs_.store());
    std::filesystem::remove(dirs_.file("BRX.BAK"));
    openSetupStore();
    changeEverythingInSlotA();
    ASSERT_TRUE(saveSetup());
    const std::string before = readFile(dirs_.store());
    const std::string settingsBefore = readFile(dirs_.file("BRX.CFG"));
    fontsLoaded = 1;

    script(std::string("key 3\nkey ") + c.answer + "\n");
    setupMenu();
    EXPECT_EQ(msg_count, 0);
    EXPECT_EQ(currentSetup, 0);
    const std::string after = readFile(dirs_.store());
    reloadAppSettings();
    if (!c.reset) {
      EXPECT_TRUE(after == before) << "the setup file as it was";
      EXPECT_FALSE(fileExists(dirs_.file("BRX.BAK")));
      EXPECT_TRUE(sameRecord(setup, everyFieldChanged()));
      EXPECT_EQ(readFile(dirs_.file("BRX.CFG")), settingsBefore);
      EXPECT_EQ(slotLabelSheet().name(), "Avery 5163");
      EXPECT_TRUE(imbFile().slot[0].useImb);
      EXPECT_EQ(fontsLoaded, 1);
      continue;
    }
    EXPECT_TRUE(readFile(dirs_.file("BRX.BAK")) == before)
        << "BRX.BAK is the old file byte for byte";
    EXPECT_TRUE(sameRecord(setup, defaultSetupRecord()));
    EXPECT_TRUE(sameRecord(recordAt(after, 0), defaultSetupRecord()));
    // Only slot A's record changed.
    EXPECT_TRUE(after.substr(0, setupSlotOffset(0)) == before.substr(0, setupSlotOffset(0)));
    EXPECT_TRUE(after.substr(setupSlotOffset(1)) == before.substr(setupSlotOffset(1)));
    EXPECT_TRUE(slotLabelSheet().builtIn);
    const ImbSlot imb = imbFile().slot[0];
    EXPECT_FALSE(imb.useImb) << "POSTNET, the default";
    EXPECT_EQ(imb.mailerId, everyImbFieldChanged().mailerId) << "the mailer's numbers stay";
    EXPECT_EQ(imb.nextSerial, everyImbFieldChanged().nextSerial);
    EXPECT_EQ(fontsLoaded, 0);
    EXPECT_EQ(screen_style.text_color, 14);

    // The old setups come back by putting BRX.BAK in place of BRX.OVL.
    std::filesystem::copy_file(dirs_.file("BRX.BAK"), dirs_.store(),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(readSetup());
    EXPECT_TRUE(sameRecord(setup, everyFieldChanged()));
  }
}

// A setup file that cannot be read whole when the reset is asked for: no
// BRX.BAK can hold it, so nothing is reset.
TEST_F(SlotMenuScreen, NoResetWithoutItsBackup) {
  setup = everyFieldChanged();
  std::filesystem::remove(dirs_.store());
  script("key 3\nkey y\n");
  setupMenu();
  EXPECT_TRUE(sameRecord(setup, everyFieldChanged()));
  EXPECT_FALSE(fileExists(dirs_.file("BRX.BAK")));
  EXPECT_FALSE(fileExists(dirs_.store()));
}

// The label sheet chosen in the window for slot A, the setup saved into
// slot C: the next label job, which starts on slot C, prints on that sheet.
TEST(SlotSession, ALabelSheetGoesWithTheSetupIntoAnotherSlot) {
  TempDir dir;
  if (labelTemplateDirectory().empty())
    GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  std::ofstream(dir.file("people.ml"), std::ios::binary)
      << "*\r\nCUSTOMER ONE\r\n1 ORCHARD LANE\r\nTESTVILLE, OH 43001\r\n*\r\n";
  const RunResult session = run_script(dir,
                                       "key P\nkey L\ntype avery 5163\nkey Enter\n"
                                       "key s\nkey 2\nkey Ctrl+Y\ntype OFFICE\nkey Enter\nkey c\n"
                                       "key Q\n");
  ASSERT_EQ(session.exit_code, 0) << session.err;
  const std::string settings = readFile(dir.file("BRX.CFG"));
  EXPECT_NE(settings.find("slot.1.label_sheet = Avery 5163"), std::string::npos) << settings;
  EXPECT_NE(settings.find("slot.3.label_sheet = Avery 5163"), std::string::npos) << settings;
  EXPECT_NE(settings.find("start.slot = 3"), std::string::npos) << settings;

  const RunResult job =
      run_brevix(dir, {"USER", "--labels", dir.file("people.ml"), "--lpt1=" + dir.file("out.pcl")});
  ASSERT_EQ(job.exit_code, 0) << job.err;
  EXPECT_NE(job.err.find("of Avery 5163"), std::string::npos) << job.err;
  EXPECT_NE(readFile(dir.file("out.pcl")).find("\x1b&l2A"), std::string::npos)
      << "letter paper of the product";
}

// The whole program run headless: S, 3 and the answer, then Q (which saves).
TEST(SlotReset, TheProgramAsksAndKeepsTheOldFile) {
  const struct {
    const char* answer;
    bool reset;
  } cases[] = {{"n", false}, {"y", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    writeMarkedStore(dir.file("BRX.OVL"));
    std::string file = readFile(dir.file("BRX.OVL"));
    file[kStartSlotOffset] = 2;  // start on slot C
    writeBytes(dir.file("BRX.OVL"), file);

    const RunResult run =
        run_script(dir, std::string("key s\nkey 3\nkey ") + c.answer + "\nkey q\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string after = readFile(dir.file("BRX.OVL"));
    if (!c.reset) {
      EXPECT_TRUE(after == file);
      EXPECT_FALSE(fileExists(dir.file("BRX.BAK")));
      continue;
    }
    EXPECT_TRUE(readFile(dir.file("BRX.BAK")) == file);
    EXPECT_TRUE(sameRecord(recordAt(after, 2), defaultSetupRecord()));
    for (int slot : {0, 1, 3, 19})
      EXPECT_STREQ(recordAt(after, slot).attentionLine, ("SLOT " + std::to_string(slot)).c_str());
  }
}

}  // namespace

// setup_store_test.cpp - the setup file as the program uses it: start-up on
// a missing, damaged or foreign file, USER mode, saves that fail, the setup
// menu driven by scripted keys, and `brevix --print` on the start slot.
#include "app/setup_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/setup_menu.h"
#include "model/app_settings.h"
#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "platform/platform.h"
#include "support/file_size_limit.h"
#include "support/run_brevix.h"
#include "support/setup_records.h"
#include "support/temp_dir.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"

namespace {

// A store whose slot n says "SLOT n" in its attention line, as bytes.
std::string makeStore(const std::string& path) {
  writeMarkedStore(path);
  return readFile(path);
}

// The program's directory and the current directory in a scratch directory,
// put back afterwards.
class StoreDirs {
 public:
  StoreDirs() : oldProgramDir_(programDir()), oldCwd_(std::filesystem::current_path()) {
    std::filesystem::create_directory(prog());
    std::filesystem::create_directory(cwd());
    setProgramDir(prog());
    std::filesystem::current_path(cwd());
    userMode = false;
    currentSetup = 0;
    fontsLoaded = 0;
    std::memset(setupDescription, 0, sizeof setupDescription);
  }
  ~StoreDirs() {
    userMode = false;
    std::filesystem::current_path(oldCwd_);
    setProgramDir(oldProgramDir_);
  }
  std::string prog() const { return dir_.file("prog"); }
  std::string cwd() const { return dir_.file("cwd"); }
  std::string store() const { return prog() + "/BRX.OVL"; }

 private:
  TempDir dir_;
  std::string oldProgramDir_;
  std::filesystem::path oldCwd_;
};

// Without a display every message box also goes to stderr.
class SetupStoreBatch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::start(plat::StartOptions{plat::Backend::Batch, "", true})); }
  void TearDown() override { plat::stop(); }
  // Runs f and returns what it said on stderr.
  template <typename F>
  std::string said(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  StoreDirs dirs_;
};

// [SECTION] start-up --------------------------------------------------------------

TEST_F(SetupStoreBatch, AMissingFileBecomesTwentyDefaultSetups) {
  setup.textColor = 3;  // whatever was there before
  currentSetup = 7;
  EXPECT_EQ(said([] { openSetupStore(); }), "");
  const std::string file = readFile(dirs_.store());
  ASSERT_EQ(file.size(), 52269u);
  EXPECT_EQ(currentSetup, 0);
  EXPECT_TRUE(sameRecord(setup, defaultSetupRecord()));
  EXPECT_EQ(screen_style.text_color, 14);
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    char expected[24];
    std::snprintf(expected, sizeof expected, "DEFAULT SETUP %02d       ", slot + 1);
    EXPECT_EQ(std::string(setupDescription[slot], 24), std::string(expected, 24));
    EXPECT_TRUE(sameRecord(recordAt(file, slot), defaultSetupRecord())) << slot;
  }
  EXPECT_FALSE(fileExists(dirs_.cwd() + "/BRX.OVL"));
}

TEST_F(SetupStoreBatch, TheHeaderChoosesTheSlotOrTheFileIsRemade) {
  const std::string good = makeStore(dirs_.store());
  struct Case {
    const char* name;
    std::string file;
    bool kept;         // used as it is, not re-created
    int16_t slot;      // the slot started on
  } cases[] = {
      {"version 201, slot 3", good.substr(0, 65) + "\x03" "201" + good.substr(69), true, 3},
      {"slot byte 25", good.substr(0, 65) + "\x19" "202" + good.substr(69), true, 0},
      {"slot byte 19", good.substr(0, 65) + "\x13" "202" + good.substr(69), true, 19},
      {"version 210", good.substr(0, 65) + "\x03" "210" + good.substr(69), false, 0},
      {"one byte short", good.substr(0, good.size() - 1), false, 0},
      {"one byte long", good + "\x1a", false, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dirs_.prog() + "/BRX.BAK");
    writeBytes(dirs_.store(), c.file);
    currentSetup = 11;
    EXPECT_EQ(said([] { openSetupStore(); }), "") << c.name;
    EXPECT_EQ(currentSetup, c.slot) << c.name;
    const std::string now = readFile(dirs_.store());
    ASSERT_EQ(now.size(), 52269u) << c.name;
    if (c.kept) {
      EXPECT_TRUE(now == c.file) << c.name << ": opening never writes";
      EXPECT_STREQ(setup.attentionLine, ("SLOT " + std::to_string(c.slot)).c_str()) << c.name;
      EXPECT_FALSE(fileExists(dirs_.prog() + "/BRX.BAK")) << c.name;
    } else {
      EXPECT_TRUE(sameRecord(setup, defaultSetupRecord())) << c.name;
      EXPECT_EQ(now.substr(66, 3), "202") << c.name;
      EXPECT_TRUE(readFile(dirs_.prog() + "/BRX.BAK") == c.file) << c.name << ": the old file is kept";
    }
  }
}

TEST_F(SetupStoreBatch, UserModeKeepsTheFileInTheCurrentDirectory) {
  userMode = true;
  openSetupStore();
  EXPECT_EQ(readFile(dirs_.cwd() + "/BRX.OVL").size(), 52269u);
  EXPECT_FALSE(fileExists(dirs_.store()));
}

TEST_F(SetupStoreBatch, FailuresAreToldAndNothingIsLost) {
  // A setup file that cannot be read: the defaults, the file left alone.
  std::filesystem::create_directory(dirs_.store());
  EXPECT_EQ(said([] { openSetupStore(); }), "ERROR: CAN'T READ MY BRX.OVL FILE\n");
  EXPECT_TRUE(sameRecord(setup, defaultSetupRecord()));
  std::filesystem::remove(dirs_.store());

  // A new file that cannot be made: the unusable one stays where it was.
  writeBytes(dirs_.store(), "too short");
  {
    FileSizeLimit full(20000);
    EXPECT_EQ(said([] { openSetupStore(); }), "ERROR: CAN'T CREATE MY BRX.OVL FILE\n");
  }
  EXPECT_EQ(readFile(dirs_.store()), "too short");

  // A save that cannot be written: the message, the old file whole.
  const std::string before = makeStore(dirs_.store());
  setup = marked("NOT SAVED");
  bool saved = true;
  {
    FileSizeLimit full(20000);
    EXPECT_EQ(said([&] { saved = saveSetup(); }), "ERROR: CAN'T SAVE MY BRX.OVL FILE.. IS DISK FULL?\n");
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(readFile(dirs_.store()) == before);

  // The file gone while the program runs: the record stays as it was.
  std::filesystem::remove(dirs_.store());
  bool read = true;
  EXPECT_EQ(said([&] { read = readSetup(); }), "ERROR: CAN'T READ MY BRX.OVL FILE\n");
  EXPECT_FALSE(read);
  EXPECT_STREQ(setup.attentionLine, "NOT SAVED");
  EXPECT_EQ(said([&] { saved = saveSetup(); }), "ERROR: CAN'T SAVE MY BRX.OVL FILE.. IS DISK FULL?\n");
  EXPECT_FALSE(saved);
  EXPECT_FALSE(fileExists(dirs_.store()));
}

// [SECTION] the setup menu ----------------------------------------------------------

class SetupMenuScreen : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    makeStore(dirs_.store());
    openSetupStore();  // slot 0, "SLOT 0"
    ASSERT_STREQ(setup.attentionLine, "SLOT 0");
  }
  StoreDirs dirs_;
};

TEST_F(SetupMenuScreen, LoadingAnotherSetupSavesThisOneFirst) {
  ::Setup third = marked("STORED THREE");
  std::strcpy(third.mailListName, "OTHER.ML");
  ASSERT_TRUE(writeSetupSlot(dirs_.store(), setupDescription, 2, third));
  std::snprintf(setup.attentionLine, sizeof setup.attentionLine, "UNSAVED CHANGE");
  fontsLoaded = 1;
  tagList.count = 5;

  script("key 1\nkey c\n");
  setupMenu();
  const std::string file = readFile(dirs_.store());
  EXPECT_STREQ(recordAt(file, 0).attentionLine, "UNSAVED CHANGE");
  EXPECT_EQ(currentSetup, 2);
  EXPECT_STREQ(setup.attentionLine, "STORED THREE");
  EXPECT_EQ(fontsLoaded, 0);
  EXPECT_EQ(tagList.count, 0) << "another mail list: the tags went with the old one";
  EXPECT_STREQ(setup_list_items[0], " A - DEFAULT SETUP 01        ");
  EXPECT_STREQ(setup_list_title, " RECALL WHICH SETUP ");

  // ESC in the list: saved, but no other slot taken; the tags stay.
  tagList.count = 4;
  std::snprintf(setup.attentionLine, sizeof setup.attentionLine, "SECOND CHANGE");
  script("key 1\nkey Esc\n");
  setupMenu();
  EXPECT_EQ(currentSetup, 2);
  EXPECT_STREQ(recordAt(readFile(dirs_.store()), 2).attentionLine, "SECOND CHANGE");
  EXPECT_EQ(tagList.count, 4);
}

// The barcode choice travels with a setup saved into another slot, and the
// next start opens the slot saved last.
TEST_F(SetupMenuScreen, SavingIntoAnotherSlotTakesTheImbSettingsAndTheStart) {
  ImbSettings imb;
  imb.slot[0] = {true, "00", "270", "123456", 1001};
  ASSERT_TRUE(writeImbSettings(imbSettingsPath(), imb));
  script("key 2\nkey Ctrl+Y\ntype OFFICE\nkey Enter\nkey b\n");
  setupMenu();
  ASSERT_EQ(currentSetup, 1);
  ImbSettings after;
  ASSERT_EQ(readImbSettings(imbSettingsPath(), after), ImbFileStatus::Loaded);
  EXPECT_TRUE(after.slot[1].useImb);
  EXPECT_EQ(after.slot[1].mailerId, "123456");
  EXPECT_EQ(after.slot[1].serviceType, "270");
  EXPECT_EQ(after.slot[1].nextSerial, 1001u);
  EXPECT_TRUE(after.slot[0].useImb) << "the slot saved from keeps its own";
  EXPECT_FALSE(after.slot[2].useImb);

  // A new start (the settings read afresh) is on slot B.
  reloadAppSettings();
  currentSetup = 0;
  openSetupStore();
  EXPECT_EQ(currentSetup, 1);
  EXPECT_STREQ(setup.attentionLine, "SLOT 0") << "slot B holds what was saved from A";
  EXPECT_EQ(std::string(setupDescription[1]), "OFFICE");
}

// A slot recalled from the menu goes through the same checks as the start
// slot at start-up: values out of range come back as their defaults.
TEST_F(SetupMenuScreen, ARecalledSlotIsRepairedAsTheStartSlotIs) {
  ::Setup damaged = marked("DAMAGED");
  damaged.textColor = 99;
  damaged.printerPort = 7;
  damaged.envelopeSize = 500;
  damaged.paperSource = 0;
  damaged.adjustVertical = 30000;
  ASSERT_TRUE(writeSetupSlot(dirs_.store(), setupDescription, 3, damaged));
  ::Setup expected = damaged;
  ASSERT_EQ(repairSetup(expected), 5);

  script("key 1\nkey d\n");
  setupMenu();
  EXPECT_EQ(currentSetup, 3);
  EXPECT_TRUE(sameRecord(setup, expected));
  EXPECT_EQ(setup.textColor, defaultSetupRecord().textColor);
  EXPECT_EQ(setup.printerPort, defaultSetupRecord().printerPort);
  EXPECT_STREQ(setup.attentionLine, "DAMAGED");
}

TEST_F(SetupMenuScreen, ALoadThatCannotSaveFirstSwitchesNothing) {
  std::snprintf(setup.attentionLine, sizeof setup.attentionLine, "UNSAVED CHANGE");
  script("key 1\n");  // the notice, then back: no list shown
  {
    FileSizeLimit full(20000);
    setupMenu();
  }
  EXPECT_EQ(currentSetup, 0);
  EXPECT_STREQ(setup.attentionLine, "UNSAVED CHANGE");
  EXPECT_EQ(msg_count, 0);
}

TEST_F(SetupMenuScreen, SaveWithDescription) {
  const std::string before = readFile(dirs_.store());
  struct Case {
    const char* name;
    const char* keys;
    int16_t slot;             // -1: nothing saved
    const char* description;  // of that slot afterwards
  } cases[] = {
      {"new name into slot E", "key 2\nkey Ctrl+Y\ntype KITCHEN TABLE\nkey Enter\nkey e\n", 4, "KITCHEN TABLE"},
      {"name cut at 23", "key 2\nkey Ctrl+Y\ntype ABCDEFGHIJKLMNOPQRSTUVWXYZ\nkey Enter\nkey Enter\n", 0,
       "ABCDEFGHIJKLMNOPQRSTUVW"},
      {"typing adds to the description, its blanks trimmed", "key 2\ntype  B\nkey Enter\nkey Enter\n", 0,
       "DEFAULT SETUP 01 B"},
      {"empty name", "key 2\nkey Ctrl+Y\nkey Enter\n", -1, nullptr},
      {"ESC in the editor", "key 2\ntype X\nkey Esc\n", -1, nullptr},
      {"ESC in the list", "key 2\nkey Ctrl+Y\ntype OFFICE\nkey Enter\nkey Esc\n", -1, nullptr},
  };
  for (const Case& c : cases) {
    writeBytes(dirs_.store(), before);
    std::filesystem::remove(dirs_.prog() + "/BRX.CFG");  // the slot saved last
    reloadAppSettings();
    openSetupStore();
    std::snprintf(setup.attentionLine, sizeof setup.attentionLine, "EDITED");
    script(c.keys);
    setupMenu();
    const std::string file = readFile(dirs_.store());
    EXPECT_EQ(msg_count, 0) << c.name;
    if (c.slot < 0) {
      EXPECT_TRUE(file == before) << c.name << ": nothing may be saved";
      EXPECT_EQ(currentSetup, 0) << c.name;
      continue;
    }
    EXPECT_EQ(currentSetup, c.slot) << c.name;
    char expected[24] = {};
    std::memcpy(expected, c.description, std::strlen(c.description));
    EXPECT_EQ(std::string(setupDescription[c.slot], 24), std::string(expected, 24)) << c.name;
    EXPECT_EQ(file.substr(69 + 24 * c.slot, 24), std::string(expected, 24)) << c.name;
    EXPECT_STREQ(recordAt(file, c.slot).attentionLine, "EDITED") << c.name;
    if (c.slot != 0) {
      EXPECT_STREQ(recordAt(file, 0).attentionLine, "SLOT 0") << c.name;
    }
  }
  EXPECT_STREQ(setup_list_title, " SAVE TO SETUP NUMBER ");
}

TEST_F(SetupMenuScreen, ResetPutsTheDefaultsIntoThisSlot) {
  currentSetup = 6;
  ASSERT_TRUE(readSetup());
  setup.textColor = 2;
  fontsLoaded = 1;
  script("key 3\nkey y\n");  // asked first
  setupMenu();
  EXPECT_TRUE(sameRecord(setup, defaultSetupRecord()));
  EXPECT_EQ(currentSetup, 6);
  EXPECT_EQ(fontsLoaded, 0);
  EXPECT_EQ(screen_style.text_color, 14);
  const std::string file = readFile(dirs_.store());
  EXPECT_TRUE(sameRecord(recordAt(file, 6), defaultSetupRecord()));
  EXPECT_STREQ(recordAt(file, 5).attentionLine, "SLOT 5");
}

// [SECTION] brevix --print ------------------------------------------------------------

TEST(PrintWithSetupFile, PrintsTheStartSlotAndNeverWritesTheFile) {
  TempDir dir;
  const std::string store = dir.file("BRX.OVL");
  auto args = [&](const std::string& pcl) {
    return std::vector<std::string>{"USER", "--print", "--lpt1=" + dir.file(pcl)};
  };
  std::string file = makeStore(store);
  ::Setup fourth = marked("");
  std::snprintf(fourth.destAddress.line[0], 40, "ZEPHYRINE QUARTERMAIN");
  std::memcpy(file.data() + setupSlotOffset(3), &fourth, sizeof fourth);
  file[65] = 3;
  writeBytes(store, file);

  RunResult r = run_brevix(dir, args("slot.pcl"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string printed = readFile(dir.file("slot.pcl"));
  EXPECT_NE(printed.find("ZEPHYRINE QUARTERMAIN"), std::string::npos);
  EXPECT_EQ(printed.find("QUILLFEATHER"), std::string::npos) << "the default destination";
  EXPECT_TRUE(readFile(store) == file);
  EXPECT_EQ(r.err.find("setup file"), std::string::npos) << r.err;

  // An unusable file: a note, the defaults printed, the file left as it is.
  writeBytes(store, file.substr(0, 52000));
  r = run_brevix(dir, args("damaged.pcl"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("not a usable setup file"), std::string::npos) << r.err;
  printed = readFile(dir.file("damaged.pcl"));
  EXPECT_NE(printed.find("QUILLFEATHER"), std::string::npos);
  EXPECT_EQ(readFile(store), file.substr(0, 52000));
  EXPECT_FALSE(fileExists(dir.file("BRX.BAK")));

  // No file: the defaults, and still no file.
  std::filesystem::remove(store);
  r = run_brevix(dir, args("missing.pcl"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(readFile(dir.file("missing.pcl")).find("QUILLFEATHER"), std::string::npos);
  EXPECT_FALSE(fileExists(store));
  EXPECT_EQ(r.err.find("setup file"), std::string::npos) << r.err;
}

}  // namespace

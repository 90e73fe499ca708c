// file_drop_test.cpp - files dropped on the window, through the headless
// script's drop event: a CSV file imported into the current list or a new
// one as the question is answered (and not on ESC), a file of another kind
// refused with a notice.
#include "app/file_drop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/message_box.h"
#include "ui/uicore_fixture.h"

namespace {

class FileDrop : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetSetup();
    setProgramDir(dir.path() + "/");
    std::strcpy(setup.mailListName, "BRX.ML");
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << "*\r\n*\r\nOLD ONE\r\n1 OLD ST\r\n";
    std::ofstream(dir.file("friends.csv")) << "Name,Street,City\nAnn Lee,12 Oak Rd,Springfield IL 62704\n";
    std::ofstream(dir.file("notes.txt")) << "hello\n";
    std::ofstream(dir.file("logo.pcx")) << "not looked at unless a slot is chosen\n";
  }
  void TearDown() override {
    setProgramDir("");
    ScreenTest::TearDown();
  }
  std::string list() const { return readFile(dir.file("BRX.ML")); }
  TempDir dir;
};

TEST_F(FileDrop, ACsvFileGoesWhereTheQuestionSays) {
  const std::string before = list();
  struct Case {
    const char* name;
    std::string keys;  // after the drop
    bool added;        // to the current list
    bool newList;      // into FRIENDS.ML, made current
  } cases[] = {
      {"ESC keeps the list", "key Esc\n", false, false},
      {"a click keeps the list", "click 5 5\n", false, false},
      {"A adds to the current list", "key a\nkey Space\n", true, false},  // the import's message waits for a key
      {"Enter adds to a list of the user's", "key Enter\nkey Space\n", true, false},
      {"N makes a new list after the file", "key n\nkey Space\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(setup.mailListName, "BRX.ML");
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << before;
    std::remove(dir.file("FRIENDS.ML").c_str());
    script("drop " + dir.file("friends.csv") + "\n" + c.keys);
    EXPECT_TRUE(takeDroppedFile());
    EXPECT_EQ(list().find("Ann Lee") != std::string::npos, c.added) << list();
    EXPECT_NE(list().find("OLD ONE"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("FRIENDS.ML")).find("Ann Lee") != std::string::npos, c.newList);
    EXPECT_STREQ(setup.mailListName, c.newList ? "FRIENDS.ML" : "BRX.ML");
    EXPECT_EQ(msg_count, 0);
    std::string left;
    EXPECT_FALSE(plat::take_dropped_file(left)) << "a drop is taken once";
  }
}

TEST_F(FileDrop, OnANewInstallationTheFirstImportMakesANewList) {
  // The sample list as installed: its made-up addresses are not the user's.
  const std::string sample = readFile(std::string(BREVIX_BINARY_DIR) + "/BRX.ML");
  ASSERT_FALSE(sample.empty());
  std::ofstream(dir.file("BRX.ML"), std::ios::binary) << sample;
  std::ofstream(dir.file("FRIENDS.ML"), std::ios::binary) << "*\r\n*\r\nTAKEN\r\n";  // the name is in use
  script("drop " + dir.file("friends.csv") + "\nkey Enter\nkey Space\n");
  EXPECT_TRUE(takeDroppedFile());
  EXPECT_EQ(list(), sample);
  EXPECT_NE(readFile(dir.file("FRIENDS2.ML")).find("Ann Lee"), std::string::npos);
  EXPECT_STREQ(setup.mailListName, "FRIENDS2.ML");
}

TEST_F(FileDrop, OtherFilesAreRefusedWithANotice) {
  const std::string before = list();
  script("drop " + dir.file("notes.txt") + "\nkey Space\n");
  EXPECT_TRUE(takeDroppedFile());
  EXPECT_EQ(list(), before);
  EXPECT_EQ(msg_count, 0);
  script("key Space\n");
  EXPECT_FALSE(takeDroppedFile()) << "nothing dropped: nothing done";
}

// A dropped picture asks for its slot: ESC, N or a click keep the setup as
// it was; Y and Enter, the usual yes, name no slot and are refused with the
// tone, the question staying.
TEST_F(FileDrop, APictureAsksForItsSlotAndRefusesAPlainYes) {
  struct Case {
    const char* name;
    std::string keys;  // after the drop
    unsigned tones;
  } cases[] = {
      {"ESC keeps the setup", "key Esc\n", 0},
      {"N keeps the setup", "key n\n", 0},
      {"a click keeps the setup", "click 5 5\n", 0},
      {"Y is refused, then ESC", "key y\nkey Esc\n", 1},
      {"Enter and Y are refused, then N", "key Enter\nkey Y\nkey n\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSetup();
    const unsigned before = plat::refusal_count();
    script("drop " + dir.file("logo.pcx") + "\n" + c.keys + "key F10\n");
    EXPECT_TRUE(takeDroppedFile());
    EXPECT_EQ(plat::refusal_count() - before, c.tones);
    for (const auto& file : setup.pictureFile) EXPECT_EQ(file[0], '\0');
    EXPECT_EQ(msg_count, 0);
    EXPECT_EQ(plat::read_key(), 0x4400) << "every answer was taken, no more";
  }
}

}  // namespace

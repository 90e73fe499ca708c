// file_drop_test.cpp - files dropped on the window, through the headless
// script's drop event: a CSV file imported into the current list after a
// question (and not on N), a file of another kind refused with a notice.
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

TEST_F(FileDrop, ACsvFileIsImportedAfterTheQuestion) {
  const std::string before = list();
  struct Case {
    const char* name;
    std::string keys;  // after the drop
    bool imported;
  } cases[] = {
      {"N keeps the list", "key n\n", false},
      {"a click keeps the list", "click 5 5\n", false},
      {"Y imports", "key y\nkey Space\n", true},  // the import's message waits for a key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << before;
    script("drop " + dir.file("friends.csv") + "\n" + c.keys);
    EXPECT_TRUE(takeDroppedFile());
    EXPECT_EQ(list().find("Ann Lee") != std::string::npos, c.imported) << list();
    EXPECT_NE(list().find("OLD ONE"), std::string::npos);
    EXPECT_EQ(msg_count, 0);
    std::string left;
    EXPECT_FALSE(plat::take_dropped_file(left)) << "a drop is taken once";
  }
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

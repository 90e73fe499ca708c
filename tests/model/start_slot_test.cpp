// start_slot_test.cpp - the slot a start opens on: start.slot in BRX.CFG
// when it names a slot, the setup file's own start byte otherwise.
#include "model/start_slot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/app_settings.h"
#include "model/program_dir.h"
#include "support/temp_dir.h"

namespace {

TEST(StartSlot, ASlotNumberInTheSettingsWinsAnythingElseIsIgnored) {
  struct Case {
    const char* value;  // nullptr: no line
    int header;
    int expected;
  } cases[] = {
      {nullptr, 0, 0}, {nullptr, 5, 5}, {"2", 0, 1},  {"20", 3, 19}, {"1", 7, 0},
      {"0", 4, 4},     {"21", 4, 4},    {"x", 4, 4},  {"-3", 4, 4},  {"003", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    TempDir dir;
    setProgramDir(dir.path() + "/");
    if (c.value) std::ofstream(dir.file("BRX.CFG")) << "start.slot = " << c.value << "\n";
    reloadAppSettings();
    EXPECT_EQ(startSlot(c.header), c.expected);
  }
  reloadAppSettings();
}

TEST(StartSlot, RememberedSlotIsWrittenAndReadBack) {
  TempDir dir;
  setProgramDir(dir.path() + "/");
  reloadAppSettings();
  ASSERT_TRUE(rememberStartSlot(11));
  reloadAppSettings();
  EXPECT_EQ(appSetting("start.slot"), "12");
  EXPECT_EQ(startSlot(0), 11);
  reloadAppSettings();
}

}  // namespace

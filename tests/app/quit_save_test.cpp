// quit_save_test.cpp - the setup saved at Quit on a full disk: the run fails
// with exit code 1 and the reason on standard error, the window says so and
// waits for a key, and BRX.OVL stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_brevix.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

// Pixels of the notices' red (VGA colour 4).
int redPixels(const Shot& shot) {
  int n = 0;
  for (uint32_t c : shot.rgb) n += c == 0xAA0000;
  return n;
}

struct Case {
  const char* what;
  bool full;  // BRX.OVL lies on a full disk
  const char*
      script;  // after the welcome screen; "shot before.png" and "shot after.png" where told
  int exitCode;
  bool notice;  // after.png shows the error box over before.png
};

TEST(QuitSave, ASetupThatCannotBeSavedAtQuitFailsTheRun) {
  const Case cases[] = {
      {"Q, room on the disk", false, "wait 100\nshot before.png\nkey Q\n", 0, false},
      {"Q, full disk, a key", true,
       "wait 100\nshot before.png\nkey Q\nwait 100\nshot after.png\nkey Enter\n", 1, true},
      {"Q, full disk, the script used up at the notice", true, "key Q\n", 1, false},
      {"window closed, full disk", true, "wait 100\nclose\n", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
    TempDir home, shots;
    // A setup file made by an earlier run, moved onto the small disk (it
    // holds one BRX.OVL, not two) when the disk is to be full: the save's
    // new file is made beside the real one.
    ASSERT_EQ(run_script(home, "key Q\n").exit_code, 0);
    const std::string setupFile = c.full ? disk.file("BRX.OVL") : home.file("BRX.OVL");
    if (c.full) {
      std::filesystem::copy_file(home.file("BRX.OVL"), setupFile);
      std::filesystem::remove(home.file("BRX.OVL"));
      std::filesystem::create_symlink(setupFile, home.file("BRX.OVL"));
      disk.fill();
    }
    const std::string before = readFile(setupFile);
    ASSERT_GT(before.size(), 1000u);

    std::string script = c.script;
    for (const char* name : {"before.png", "after.png"})
      if (const size_t at = script.find(name); at != std::string::npos)
        script.replace(at, std::strlen(name), shots.file(name));
    const RunResult r = run_script(home, script);
    EXPECT_EQ(r.exit_code, c.exitCode) << r.err;
    const bool told = r.err.find("the setup could not be saved in BRX.OVL: the disk is full") !=
                      std::string::npos;
    EXPECT_EQ(told, c.full) << r.err;
    EXPECT_EQ(r.err.find("script ended"), std::string::npos) << r.err;
    EXPECT_TRUE(readFile(setupFile) == before) << "BRX.OVL was changed";
    EXPECT_EQ(disk.leftovers({"BRX.OVL"}), "");
    if (c.notice) {
      Shot shown, after;
      ASSERT_TRUE(read_png(shots.file("before.png"), shown));
      ASSERT_TRUE(read_png(shots.file("after.png"), after));
      // A box across most of the screen, one text row high.
      EXPECT_GT(redPixels(after), redPixels(shown) + 400 * 10);
    }
  }
}

}  // namespace

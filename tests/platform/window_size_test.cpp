// window_size_test.cpp - the window's whole-number scales: the one it opens
// at for a screen's work area, the one full screen shows, the one a drag
// snaps to; and the chosen size kept in BRX.CFG for the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/app_settings.h"
#include "model/program_dir.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

struct OpeningCase {
  int area_w, area_h;    // the display's work area
  int frame_w, frame_h;  // what the window manager's frame takes of it
  int stored;            // the scale kept from last time, 0 for none
  int scale;
  const char* what;
};

static constexpr OpeningCase kOpeningCases[] = {
    {1920, 1040, 0, 30, 0, 2, "1920 x 1080 with a panel"},
    {1920, 1080, 0, 0, 0, 2, "1920 x 1080, whole"},
    {2560, 1440, 0, 0, 0, 3, "2560 x 1440, whole"},
    {2560, 1400, 0, 30, 0, 2, "2560 x 1440 with a panel: 1440 rows do not fit"},
    {3840, 2160, 0, 0, 0, 4, "3840 x 2160, whole"},
    {3840, 2112, 4, 37, 0, 4, "3840 x 2160 with a panel and a frame"},
    {5120, 2880, 0, 30, 0, 5, "5120 x 2880"},
    {7680, 4320, 0, 0, 0, 9, "7680 x 4320"},
    {1366, 728, 0, 30, 0, 1, "a laptop's 1366 x 768"},
    {1280, 960, 0, 0, 0, 2, "exactly twice"},
    {1280, 960, 0, 1, 0, 1, "a frame's row too many for twice"},
    {1279, 1200, 0, 0, 0, 1, "a column short of twice"},
    {640, 480, 0, 30, 0, 1, "smaller than the picture with its frame"},
    {320, 200, 0, 0, 0, 1, "smaller than the picture"},
    {3840, 2160, 0, 0, 2, 2, "a smaller scale kept"},
    {3840, 2160, 0, 0, 4, 4, "the largest kept"},
    {3840, 2160, 0, 0, 9, 4, "a larger scale kept: capped by the screen"},
    {1920, 1040, 0, 30, 4, 2, "4 kept from a larger screen"},
    {1366, 728, 0, 30, 3, 1, "3 kept, a screen that holds only 1"},
};

TEST(WindowSize, OpeningScaleFitsTheWorkArea) {
  for (const OpeningCase& c : kOpeningCases)
    EXPECT_EQ(plat::opening_scale(c.stored, c.area_w, c.area_h, c.frame_w, c.frame_h), c.scale) << c.what;
}

struct FitCase {
  int width, height;
  int scale;
};

// Full screen, and a maximized window: the picture in the area it has.
static constexpr FitCase kFitCases[] = {
    {3840, 2160, 4},  // 2560 x 1920 centred, 640 and 120 pixels of black beside it
    {2560, 1440, 3},
    {1920, 1080, 2},
    {1920, 1200, 2},
    {1600, 1200, 2},
    {2560, 1920, 4},  // exactly
    {2559, 1920, 3},
    {1280, 1024, 2},
    {1024, 768, 1},
    {640, 480, 1},
    {639, 479, 1},  // never below its own size
    {0, 0, 1},
};

TEST(WindowSize, FittingScaleIsTheLargestWhole) {
  for (const FitCase& c : kFitCases)
    EXPECT_EQ(plat::fitting_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

struct SnapCase {
  int width, height;  // where a drag left the window
  int max_scale;      // what the screen holds
  int scale;
  const char* what;
};

static constexpr SnapCase kSnapCases[] = {
    {1280, 960, 4, 2, "already whole"},
    {1500, 1000, 4, 2, "a little larger than twice"},
    {1700, 1300, 4, 3, "nearer three times"},
    {1920, 960, 4, 2, "only wider: half a scale by area"},
    {2300, 960, 4, 3, "much wider"},
    {700, 960, 4, 1, "much narrower"},
    {2400, 1800, 4, 4, "nearly four times"},
    {3800, 2100, 4, 4, "larger than the screen holds"},
    {2560, 1920, 3, 3, "four times on a screen that holds three"},
    {640, 480, 4, 1, "its own size"},
    {100, 100, 4, 1, "smaller than its own size"},
};

TEST(WindowSize, ADragSnapsToTheNearestWholeScale) {
  for (const SnapCase& c : kSnapCases)
    EXPECT_EQ(plat::snapped_scale(c.width, c.height, c.max_scale), c.scale) << c.what;
}

struct SettingsDir {
  TempDir dir;
  SettingsDir() {
    setProgramDir(dir.path() + "/");
    reloadAppSettings();
  }
  ~SettingsDir() { reloadAppSettings(); }
};

struct StoreCase {
  int scale;
  bool full_screen;
  const char* lines;  // what BRX.CFG holds afterwards
};

static constexpr StoreCase kStoreCases[] = {
    {4, false, "window.fullscreen = 0\nwindow.scale = 4\n"},
    {2, true, "window.fullscreen = 1\nwindow.scale = 2\n"},
    {12, false, "window.fullscreen = 0\nwindow.scale = 12\n"},
};

TEST(WindowSize, TheChosenSizeIsKeptInTheSettingsFile) {
  for (const StoreCase& c : kStoreCases) {
    SettingsDir d;
    plat::store_window_size({c.scale, c.full_screen});
    const std::string text = readFile(d.dir.file("BRX.CFG"));
    EXPECT_NE(text.find(c.lines), std::string::npos) << text;
    reloadAppSettings();
    const plat::WindowSize read = plat::stored_window_size();
    EXPECT_EQ(read.scale, c.scale);
    EXPECT_EQ(read.full_screen, c.full_screen);
  }
}

struct ReadCase {
  const char* file;  // BRX.CFG as found
  int scale;
  bool full_screen;
  const char* named;  // the problem BRX.CFG's reading names, "" for none
};

static constexpr ReadCase kReadCases[] = {
    {"", 0, false, ""},
    {"window.scale = 3\nwindow.fullscreen = 1\n", 3, true, ""},
    {"window.scale = 3\n", 3, false, ""},
    {"window.fullscreen = 1\n", 0, true, ""},
    {"window.scale = 0\n", 0, false, "line 1: window.scale = 0 is not"},
    {"window.scale = -2\n", 0, false, "line 1: window.scale = -2 is not"},
    {"window.scale = 2x\n", 0, false, "line 1: window.scale = 2x is not"},
    {"window.scale = 100\n", 0, false, "line 1: window.scale = 100 is not"},
    {"window.scale = 99\n", 99, false, ""},
    {"window.scale = \nwindow.fullscreen = yes\n", 0, false, "line 2: window.fullscreen = yes is not"},
};

TEST(WindowSize, DamagedValuesReadAsNoneStored) {
  for (const ReadCase& c : kReadCases) {
    SettingsDir d;
    {
      std::ofstream out(d.dir.file("BRX.CFG"));
      out << c.file;
    }
    const plat::WindowSize read = plat::stored_window_size();
    EXPECT_EQ(read.scale, c.scale) << c.file;
    EXPECT_EQ(read.full_screen, c.full_screen) << c.file;
    const std::string& problems = appSettingsProblems();
    if (*c.named == '\0') {
      EXPECT_TRUE(problems.empty()) << problems;
    } else {
      EXPECT_NE(problems.find(c.named), std::string::npos) << problems;
      EXPECT_EQ(problems.find('\n'), problems.size() - 1) << "one problem: " << problems;
    }
  }
}

TEST(WindowSize, AChangeKeepsTheOtherSettings) {
  SettingsDir d;
  {
    std::ofstream out(d.dir.file("BRX.CFG"));
    out << "start.slot = 7\nwindow.scale = 2\n";
  }
  plat::store_window_size({3, true});
  reloadAppSettings();
  EXPECT_EQ(appSetting("start.slot"), "7");
  EXPECT_EQ(appSetting("window.scale"), "3");
  EXPECT_EQ(appSetting("window.fullscreen"), "1");
}

}  // namespace

// main_screen_test.cpp - the main screen as the real program draws it: the
// return address in window 5, the destination in window 6, read back from a
// headless screenshot row by row.
#include <gtest/gtest.h>
#include <string>

#include "model/setup.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "ui/tables.h"

namespace {

constexpr int kCellWidth = 7, kLineHeight = 18;  // VGA, sans serif interface font

// Text rows of a window's interior that hold any pixel of the text colour.
int inkedRows(const Shot& shot, int window, uint32_t ink) {
  const auto& w = window_table[window];
  int rows = 0;
  for (int row = w.top; row < w.bottom - 1; ++row) {
    bool inked = false;
    for (int y = row * kLineHeight; y < (row + 1) * kLineHeight && !inked; ++y)
      for (int x = w.left * kCellWidth; x < w.right * kCellWidth && !inked; ++x)
        inked = shot.at(x, y) == ink;
    rows += inked;
  }
  return rows;
}

TEST(MainScreen, ReturnAddressInWindowFiveDestinationInWindowSix) {
  TempDir dir;
  const RunResult r = run_script(dir, "wait 100\nshot main.png\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot rgb;
  ASSERT_TRUE(read_png(dir.file("main.png"), rgb));
  ASSERT_EQ(rgb.width, plat::kScreenWidth);

  resetSetup();  // what a first start shows: the default addresses
  auto lines = [](const AddressBlock& b) {
    int n = 0;
    while (n < 6 && b.line[n][0] != '\0') ++n;
    return n;
  };
  const int returnLines = lines(returnAddressInUse()), destLines = lines(setup.destAddress);
  ASSERT_NE(returnLines, destLines) << "the defaults must tell the two windows apart";
  const uint32_t ink = plat::palette_rgb(setup.textColor);
  EXPECT_EQ(inkedRows(rgb, 5, ink), returnLines) << "window 5 shows the return address";
  EXPECT_EQ(inkedRows(rgb, 6, ink), destLines) << "window 6 shows the destination";
}

}  // namespace

// main_screen_test.cpp - the main screen as the real program draws it: the
// return address in window 5, the destination in window 6, read back from a
// headless screenshot row by row.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/setup.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "ui/tables.h"

namespace {

constexpr int kCellWidth = 7, kLineHeight = 18;  // VGA, sans serif interface font

// Text rows of a window's interior that hold any pixel of the text colour.
int inkedRows(const std::vector<uint8_t>& rgb, int window, uint32_t ink) {
  const auto& w = window_table[window];
  int rows = 0;
  for (int row = w.top; row < w.bottom - 1; ++row) {
    bool inked = false;
    for (int y = row * kLineHeight; y < (row + 1) * kLineHeight && !inked; ++y)
      for (int x = w.left * kCellWidth; x < w.right * kCellWidth && !inked; ++x) {
        const size_t i = 3 * (static_cast<size_t>(y) * plat::kScreenWidth + x);
        inked = ((uint32_t{rgb[i]} << 16) | (rgb[i + 1] << 8) | rgb[i + 2]) == ink;
      }
    rows += inked;
  }
  return rows;
}

TEST(MainScreen, ReturnAddressInWindowFiveDestinationInWindowSix) {
  TempDir dir;
  std::ofstream(dir.file("input.txt")) << "wait 100\nshot main.png\nkey Q\n";
  const ProgramRun r = runBrevixIn(dir, {"USER", "--headless", "--script", dir.file("input.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir.file("main.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, static_cast<unsigned>(plat::kScreenWidth));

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

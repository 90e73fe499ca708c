// printer_type_test.cpp - the printer type screen on the headless back end:
// keys 1-6, clicks on and beside the tiles, Esc and the right button, F1's
// help hook, the lamp and frame of the chosen tile and the envelope pictures
// where the tiles put them.
#include "layout/printer_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/setup.h"
#include "platform/platform.h"
#include "resources/envelope_pictures.h"
#include "ui/menu.h"
#include "ui/uicore_fixture.h"

namespace {

using res::EnvelopePicture;
using uitest::count_colour;

// Upper left corners of the six tiles, by feedPosition.
constexpr int kTileX[6] = {130, 270, 410, 130, 270, 410};
constexpr int kTileY[6] = {50, 50, 50, 210, 210, 210};

std::vector<int> help_calls;
void record_help(int topic) { help_calls.push_back(topic); }

// Both fixtures keep the setup as it was and run the screen from a given
// feedPosition on a script.
template <class Screen>
class PrinterTypeT : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    saved_ = setup;
    setup.textColor = 0;
    setup.backColor = 15;
    help_calls.clear();
    help_hook = nullptr;
  }
  void TearDown() override {
    help_hook = nullptr;
    setup = saved_;
    Screen::TearDown();
  }
  void run(int start, const std::string& input) {
    setup.feedPosition = static_cast<int16_t>(start);
    ASSERT_TRUE(plat::headless_set_script(input));
    printerTypeScreen();
  }
  static int lamp_pixels(int n, int colour) {
    const int cx = kTileX[n] + 50, cy = kTileY[n] + 67;
    return count_colour(cx - 19, cy - 15, cx + 19, cy + 15, colour);
  }

 private:
  ::Setup saved_{};
};
using PrinterType = PrinterTypeT<uitest::ScreenTest>;
using PrinterTypeNoMouse = PrinterTypeT<uitest::NoMouseScreenTest>;

TEST_F(PrinterType, KeyFivePicksCentreStampLastAndShowsItsRedLamp) {
  const uint32_t before = plat::ticks_ms();
  run(0, "key 5\n");
  EXPECT_EQ(setup.feedPosition, 4);
  EXPECT_GE(plat::ticks_ms() - before, 200u) << "the choice stays in view for 200 ms";
  // Tile 5 is the chosen one: red lamp, white face, red frames.
  EXPECT_GT(lamp_pixels(4, 4), 100);
  EXPECT_EQ(lamp_pixels(4, 1), 0);
  EXPECT_EQ(plat::get_pixel(kTileX[4] + 5, kTileY[4] + 95), 15);
  for (int out = 0; out < 3; ++out)
    EXPECT_EQ(plat::get_pixel(kTileX[4] - out, kTileY[4] + 50), 4) << "frame " << out;
  // The others are blue, grey and framed in black.
  for (int n : {0, 1, 2, 3, 5}) {
    EXPECT_EQ(lamp_pixels(n, 4), 0) << "tile " << n;
    EXPECT_GT(lamp_pixels(n, 1), 100) << "tile " << n;
    EXPECT_EQ(plat::get_pixel(kTileX[n] + 5, kTileY[n] + 95), 7) << "tile " << n;
    EXPECT_EQ(plat::get_pixel(kTileX[n] - 2, kTileY[n] + 50), 0) << "tile " << n;
  }
}

TEST_F(PrinterType, EscAndTheRightButtonLeaveTheChoiceAsItWas) {
  for (const char* input : {"key Esc\n", "click 320 100 right\n", "click 40 440 right\n"}) {
    screen_style.text_color = 14;
    screen_style.back_color = 1;
    run(2, input);
    EXPECT_EQ(setup.feedPosition, 2) << input;
    EXPECT_EQ(screen_style.text_color, setup.textColor) << input;
    EXPECT_EQ(screen_style.back_color, setup.backColor) << input;
  }
}

TEST_F(PrinterType, ArrowsAndOtherKeysAreIgnoredWhereverThePointerIs) {
  // Each run ends on a digit, so a key that ended the screen early would
  // leave the choice at its start.
  run(0, "move 320 100\nkey Up\nkey Down\nkey Left\nkey Right\nkey 7\nkey a\nkey Enter\nkey 2\n");
  EXPECT_EQ(setup.feedPosition, 1);
  run(0, "move 20 20\nkey PgDn\nkey 0\nkey 6\n");
  EXPECT_EQ(setup.feedPosition, 5);
}

TEST_F(PrinterType, F1OpensHelpTopicEightAndKeepsWaiting) {
  help_hook = record_help;
  run(0, "key F1\nkey F1\nkey 3\n");
  EXPECT_EQ(help_calls, (std::vector<int>{8, 8}));
  EXPECT_EQ(setup.feedPosition, 2);
}

TEST_F(PrinterType, AClickOnATilePicksIt) {
  for (int n = 0; n < 6; ++n) {
    const int start = (n + 1) % 6;
    run(start,
        "click " + std::to_string(kTileX[n] + 50) + " " + std::to_string(kTileY[n] + 90) + "\n");
    EXPECT_EQ(setup.feedPosition, n);
  }
  // Near the corners, just inside.
  run(0, "click 411 211\n");
  EXPECT_EQ(setup.feedPosition, 5);
  run(5, "click 229 149\n");
  EXPECT_EQ(setup.feedPosition, 0);
}

TEST_F(PrinterType, AClickBesideTheTilesIsIgnored) {
  // The desktop, the gap between two tiles, a tile's very edge, a picture.
  run(0, "click 20 20\nclick 250 100\nclick 230 100\nclick 270 150\nclick 150 170\nkey 4\n");
  EXPECT_EQ(setup.feedPosition, 3);
}

TEST_F(PrinterTypeNoMouse, TheKeysServeAndF1WithoutAHelpViewerIsHarmless) {
  run(0, "click 320 100\nkey 3\n");
  EXPECT_EQ(setup.feedPosition, 2);
  run(2, "key F1\nkey Esc\n");
  EXPECT_EQ(setup.feedPosition, 2);
}

TEST_F(PrinterType, EnvelopePicturesLieWhereTheTilesPutThem) {
  setup.feedPosition = 0;
  drawFeedTiles();
  struct Placed {
    int x, y;
    EnvelopePicture picture;
  };
  const Placed placed[] = {
      {140, 153, EnvelopePicture::StampFirst},  // left tile: along the slot's left side
      {188, 12, EnvelopePicture::StampLast},    // and, above it, the other way round
      {188, 153, EnvelopePicture::Crossed},     // left tile only
      {304, 153, EnvelopePicture::StampFirst},  // centre
      {304, 12, EnvelopePicture::StampLast},
      {468, 153, EnvelopePicture::StampFirst},  // right
      {420, 12, EnvelopePicture::StampLast},
      {140, 313, EnvelopePicture::StampLast},  // lower row: below only
      {304, 313, EnvelopePicture::StampLast},
      {468, 313, EnvelopePicture::StampLast},
  };
  for (const Placed& p : placed) {
    int wrong = 0;
    for (int y = 0; y < res::kEnvelopePictureHeight; ++y)
      for (int x = 0; x < res::kEnvelopePictureWidth; ++x)
        wrong += plat::get_pixel(p.x + x, p.y + y) != res::envelope_pixel(p.picture, x, y);
    EXPECT_EQ(wrong, 0) << "picture at " << p.x << "," << p.y;
  }
  // Nothing of the crossed envelope under the centre and right tiles.
  EXPECT_NE(plat::get_pixel(270 + 58 + 24, 153 + 5), 14);
  EXPECT_NE(plat::get_pixel(410 + 58 + 24, 153 + 5), 14);
}

}  // namespace

// layout_editor_test.cpp - the layout editor on the headless screen: the
// scale of the envelope, drags that move the destination box by whole dots,
// drags refused at the envelope's edges, the barcode line after a drag, the
// smallest box sizes, a box lifted to fit, the dashed outline put and taken
// away by exclusive-or while dragging, and leaving by ESC, the right button
// or without a mouse.
#include "layout/layout_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen_style.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"

namespace {

// The default #10 envelope on screen: 593 x 257 pixels from (23, 60); the
// destination box starts at (265, 118) inside it, so (293, 183) is in it.
constexpr int kLeft = 23, kTop = 60;
constexpr int kDestX = kLeft + 265 + 5, kDestY = kTop + 118 + 5;

// A one-plane picture of the given size in dots, all white.
void writePicture(const std::string& path, int rows, int bytesPerLine) {
  std::vector<uint8_t> f(128, 0);
  f[0] = 10;
  f[1] = 5;
  f[2] = 1;
  f[3] = 1;
  f[8] = static_cast<uint8_t>(bytesPerLine * 8 - 1);
  f[10] = static_cast<uint8_t>((rows - 1) & 0xFF);
  f[11] = static_cast<uint8_t>((rows - 1) >> 8);
  f[65] = 1;
  f[66] = static_cast<uint8_t>(bytesPerLine);
  for (int y = 0; y < rows; ++y) {
    f.push_back(static_cast<uint8_t>(0xC0 | bytesPerLine));
    f.push_back(0xFF);
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(f.data(), 1, f.size(), out);
  std::fclose(out);
}

// A screenshot taken by the script, back in colour indices.
std::vector<uint8_t> shotColours(const std::string& path) {
  Shot shot;
  if (!read_png(path, shot)) {
    ADD_FAILURE() << "no screenshot " << path;
    return {};
  }
  std::vector<uint8_t> colours(shot.rgb.size(), 0xFF);
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    for (int c = 0; c < 16; ++c)
      if (plat::palette_rgb(c) == shot.rgb[i]) colours[i] = static_cast<uint8_t>(c);
  return colours;
}

// The dashed outline on the edges of the box (x1, y1)-(x2, y2): the left and
// right edges three rows lit, three dark from the top; the top and bottom
// edges between them four pixels lit, four dark.
std::vector<bool> outlineMask(int x1, int y1, int x2, int y2) {
  std::vector<bool> lit(plat::kScreenWidth * plat::kScreenHeight, false);
  auto at = [&](int x, int y) { return static_cast<size_t>(y) * plat::kScreenWidth + x; };
  for (int y = y1; y <= y2; ++y) {
    const bool dash = (y - y1) % 6 < 3;
    lit[at(x1, y)] = lit[at(x2, y)] = dash;
  }
  for (int x = x1 + 1; x < x2; ++x) {
    const bool dash = (x - x1 - 1) % 8 < 4;
    lit[at(x, y1)] = lit[at(x, y2)] = dash;
  }
  return lit;
}

// Pixels of shown that are not base with the lit pixels exclusive-ored
// with colour 15 (every plane), the first of them described in where.
int xorDifferences(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& base,
                   const std::vector<bool>& lit, std::string& where) {
  if (shown.size() != base.size() || shown.size() != lit.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const uint8_t wanted = lit[i] ? base[i] ^ 15 : base[i];
    if (shown[i] == wanted) continue;
    if (n++ == 0)
      where = "first at (" + std::to_string(i % plat::kScreenWidth) + ", " +
              std::to_string(i / plat::kScreenWidth) + "): " + std::to_string(shown[i]) +
              " instead of " + std::to_string(wanted);
  }
  return n;
}

template <class Screen>
class LayoutEditorT : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    saved_ = setup;
    resetSetup();
    // Internal fonts: line heights from the font commands, no font files.
    std::memset(setup.fontIsSoft, 0, sizeof setup.fontIsSoft);
  }
  void TearDown() override {
    setup = saved_;
    Screen::TearDown();
  }
  void run(const std::string& input) {
    ASSERT_TRUE(plat::headless_set_script(input));
    layoutEditor();
  }
  void usePicture(int slot, int rows, int bytesPerLine, int16_t x, int16_t y) {
    const std::string path = dir_.file("p" + std::to_string(slot) + ".pcx");
    writePicture(path, rows, bytesPerLine);
    std::snprintf(setup.pictureFile[slot], sizeof setup.pictureFile[slot], "%s", path.c_str());
    setup.pictureOffset[slot] = {x, y};
  }
  // The pixels of row 22's line as drawn, against the same line drawn here.
  bool barcodeLineReads(const char* text) {
    const int lh = screen_style.line_height;
    const int x1 = 0, y1 = 22 * lh - 9, x2 = 639, y2 = 23 * lh + 9;
    std::vector<int> shown, wanted;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) shown.push_back(plat::get_pixel(x, y));
    screen_style.text_color = 15;
    screen_style.back_color = 2;
    msg_box(0, 22, 0, text, 0);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) wanted.push_back(plat::get_pixel(x, y));
    // Put the shown line back for the next comparison.
    int i = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) plat::put_pixel(x, y, shown[i++]);
    return shown == wanted;
  }

  TempDir dir_;
  ::Setup saved_{};
};
using LayoutEditor = LayoutEditorT<uitest::ScreenTest>;
using LayoutEditorNoMouse = LayoutEditorT<uitest::NoMouseScreenTest>;

TEST(LayoutScale, DivisorAndPlaceOnScreen) {
  const struct Case {
    int width, height;  // dots
    int divisor, screenWidth, screenHeight, left;
  } cases[] = {
      {2850, 1237, 48, 593, 257, 23},          // #10
      {2709, 1920, 64, 423, 300, 108},         // C5: the height decides
      {3450, 1500, 58, 594, 258, 23},          // #14
      {100, 100, 4, 250, 250, 195},            // small: the smallest divisor that fits
      {40000, 40000, 111, 3603, 3603, -1481},  // nothing fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const LayoutScale s = layoutScale(c.width, c.height);
    EXPECT_EQ(s.divisor, c.divisor);
    EXPECT_EQ(s.width, c.screenWidth);
    EXPECT_EQ(s.height, c.screenHeight);
    EXPECT_EQ(s.left, c.left);
    EXPECT_EQ(s.top, 60);
  }
}

TEST_F(LayoutEditor, DragsMoveTheDestinationByWholeDots) {
  const struct Case {
    const char* name;
    std::string drag;
    int16_t x, y;  // destOffset afterwards, from (1275, 568)
  } cases[] = {
      {"10 pixels right", "move 303 183\n", 1323, 568},
      {"1 pixel left", "move 292 183\n", 1271, 568},
      {"10 right and 10 down in steps", "move 298 188\nwait 20\nmove 303 193\n", 1323, 616},
      {"there and back", "move 303 183\nwait 20\nmove 293 183\n", 1275, 568},
      {"refused at the right edge", "move 630 183\n", 1275, 568},
      {"refused at the bottom, then a good move", "move 293 330\nwait 20\nmove 303 183\n", 1323,
       568},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSetup();
    std::memset(setup.fontIsSoft, 0, sizeof setup.fontIsSoft);
    run("press 293 183\n" + c.drag + "release\nkey Esc\n");
    EXPECT_EQ(setup.destOffset.x, c.x);
    EXPECT_EQ(setup.destOffset.y, c.y);
    EXPECT_EQ(setup.returnOffset.x, 100) << "the other boxes stay";
    EXPECT_EQ(setup.returnOffset.y, 70);
    EXPECT_EQ(setup.attentionOffset.y, 1087) << "no attention box, offset kept";
  }
  EXPECT_EQ(zone_table[2].x2, 0) << "an empty attention line has no box";
}

TEST_F(LayoutEditor, RefusedDragPutsThePointerBack) {
  run("press 293 183\nmove 293 20\nrelease\nkey Esc\n");
  EXPECT_EQ(setup.destOffset.y, 568);
  const plat::MouseState s = plat::mouse_state();
  EXPECT_EQ(s.x, kDestX);
  EXPECT_EQ(s.y, kDestY);
}

TEST_F(LayoutEditor, BarcodeLineFollowsTheBoxes) {
  run("key Esc\n");
  EXPECT_TRUE(barcodeLineReads(" BARCODE WILL CALCULATE FROM DESTINATION ADDRESS "));
  EXPECT_FALSE(barcodeLineReads(" BARCODE WILL CALCULATE FROM THE  RETURN ADDRESS "));
  // The destination dragged 250 pixels left lies left of the return box.
  run("press 293 183\nmove 43 183\nrelease\nkey Esc\n");
  EXPECT_TRUE(barcodeLineReads(" BARCODE WILL CALCULATE FROM THE  RETURN ADDRESS "));
  EXPECT_EQ(setup.destOffset.x, 1275 - 1200);
  EXPECT_EQ(recipientBlock(), Recipient::Return);
}

TEST_F(LayoutEditor, SmallPicturesGetTheLeastSizeAndLowOnesAreLifted) {
  // 15 rows and 8 dots: 3 pixels by 1, drawn 14 high and the label + 10 wide.
  usePicture(0, 15, 1, 2000, 300);
  // Near the bottom edge: lifted to fit, its offset untouched by the lift.
  usePicture(1, 15, 1, 2400, 1230);
  run("key Esc\n");
  const MouseZone small = zone_table[3], low = zone_table[4];
  EXPECT_EQ(small.y2 - small.y1, 14);
  EXPECT_EQ(small.x2 - small.x1, plat::text_width("PCX 1") + 10);
  EXPECT_EQ(small.x1, kLeft + 2000 * 10 / 48);
  EXPECT_EQ(low.y1, kTop + 257 - 1 - 14);
  EXPECT_EQ(setup.pictureOffset[1].x, 2400);
  EXPECT_EQ(setup.pictureOffset[1].y, 1230);
  EXPECT_EQ(pictureSize[0].rows, 15) << "the dot sizes are not changed";
  EXPECT_EQ(pictureSize[0].dots, 8);

  // The lifted box still moves along the edge.
  const int x = low.x1 + 5, y = low.y1 + 5;
  run("press " + std::to_string(x) + " " + std::to_string(y) + "\nmove " + std::to_string(x + 10) +
      " " + std::to_string(y) + "\nrelease\nkey Esc\n");
  EXPECT_EQ(setup.pictureOffset[1].x, 2448);
  EXPECT_EQ(setup.pictureOffset[1].y, 1230);
}

// A new picture is put where it covers none of the other items; one too
// large for any free place is left where it was.
TEST_F(LayoutEditor, ANewPictureIsPlacedWhereItCoversNothing) {
  computeGeometry();
  usePicture(0, 150, 40, 100, 100);  // 320 dots wide, 150 tall: over the return address at first
  ASSERT_TRUE(placeNewPicture(0));
  computeSlotMetrics();
  measurePicture(0);
  const Point16 at = setup.pictureOffset[0];
  const int returnHeight = slotMetrics[kReturnTop].lineHeight + 5 * slotMetrics[kReturnNext].lineHeight;
  const bool clearOfReturn = at.x >= setup.returnOffset.x + 3 * returnHeight || at.y >= setup.returnOffset.y + returnHeight ||
                             at.x + pictureSize[0].dots <= setup.returnOffset.x || at.y + pictureSize[0].rows <= setup.returnOffset.y;
  EXPECT_TRUE(clearOfReturn) << at.x << "," << at.y;
  EXPECT_LE(at.x + pictureSize[0].dots, geometry.width);
  EXPECT_LE(at.y + pictureSize[0].rows, geometry.height);

  usePicture(1, 2000, 300, 7, 9);  // taller than the envelope
  EXPECT_FALSE(placeNewPicture(1));
  EXPECT_EQ(setup.pictureOffset[1].x, 7);
  EXPECT_EQ(setup.pictureOffset[1].y, 9);
}

// The screen says how to leave it.
TEST_F(LayoutEditor, TheScreenSaysHowToLeave) {
  run("key Esc\n");
  const int lh = screen_style.line_height;
  EXPECT_GT(uitest::count_colour(0, 24 * lh, 639, 25 * lh - 1, 2), 3000) << "the green hint line in row 24";
}

TEST_F(LayoutEditor, KeysClicksBesideTheBoxesAndTheRightButton) {
  setup.pictureOffset[0] = {50, 60};
  std::snprintf(setup.attentionLine, sizeof setup.attentionLine, "%s", "ATTN: ORDERS");
  // A letter key and a click beside every box change nothing.
  run("key a\nclick 600 400\npress 293 183\nmove 303 183\nrelease\nkey Esc\n");
  EXPECT_EQ(setup.destOffset.x, 1323);
  EXPECT_EQ(setup.attentionOffset.x, 100);
  EXPECT_EQ(setup.attentionOffset.y, 1087);
  EXPECT_EQ(setup.pictureOffset[0].x, 50) << "an empty slot keeps its offset";
  EXPECT_GT(zone_table[2].x2 - zone_table[2].x1, 0) << "the attention line has its box";
  EXPECT_EQ(screen_style.text_color, setup.textColor);
  EXPECT_EQ(screen_style.back_color, setup.backColor);
  // The right button leaves too, keeping what was there.
  run("click 600 400 right\n");
  EXPECT_EQ(setup.destOffset.x, 1323);
}

TEST_F(LayoutEditor, DragOutlineIsDashedOnTheBoxAndGoneAfterTheRelease) {
  run("key Esc\n");
  const MouseZone box = zone_table[1];  // the destination box as it opens
  ASSERT_GT(box.x2 - box.x1, 20);
  ASSERT_GT(box.y2 - box.y1, 20);
  auto shot = [&](const char* name) { return "shot " + dir_.file(name) + "\n"; };
  // Each wait lets the editor take the move before the screen is shot.
  run("wait 20\n" + shot("open.png") + "press 293 183\nmove 303 188\nwait 20\n" + shot("first.png") +
      "move 313 193\nwait 20\n" + shot("second.png") + "move 303 188\nwait 20\n" +
      shot("back.png") + "release\nwait 20\n" + shot("released.png") + "key Esc\n");
  EXPECT_EQ(setup.destOffset.x, 1275 + 48);
  EXPECT_EQ(setup.destOffset.y, 568 + 24);
  const std::vector<uint8_t> open = shotColours(dir_.file("open.png")),
                             first = shotColours(dir_.file("first.png")),
                             second = shotColours(dir_.file("second.png")),
                             back = shotColours(dir_.file("back.png")),
                             released = shotColours(dir_.file("released.png"));
  std::string where;
  // The outline on the moved box's edges and nothing else changed.
  EXPECT_EQ(xorDifferences(first, open, outlineMask(box.x1 + 10, box.y1 + 5, box.x2 + 10, box.y2 + 5), where), 0)
      << where;
  // The next move takes the old outline away as it puts the new one.
  EXPECT_EQ(xorDifferences(second, open, outlineMask(box.x1 + 20, box.y1 + 10, box.x2 + 20, box.y2 + 10), where), 0)
      << where;
  EXPECT_TRUE(back == first) << "moving back gives the same picture";
  // After the release the screen is the one the editor opens on with the
  // stored offsets: no outline pixel is left.
  run("wait 20\n" + shot("reopened.png") + "key Esc\n");
  const std::vector<uint8_t> reopened = shotColours(dir_.file("reopened.png"));
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(xorDifferences(released, reopened, std::vector<bool>(released.size(), false), where), 0)
      << where;
  EXPECT_FALSE(released == open) << "the box was drawn at its new place";
}

TEST_F(LayoutEditorNoMouse, OnlyEscDoesAnything) {
  run("press 293 183\nmove 303 183\nrelease\nkey a\nkey Esc\n");
  EXPECT_EQ(setup.destOffset.x, 1275);
  EXPECT_EQ(setup.destOffset.y, 568);
}

}  // namespace

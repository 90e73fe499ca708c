// mouse_test.cpp - the toolkit's mouse layer on the headless back end: the
// no-driver no-ops, strict zones, zone cells, hide/show/lock and cursor
// shapes, and the wait for a key or a click.
#include "ui/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"  // the driver's cursor state
#include "resources/cursor_shapes.h"
#include "ui/tables.h"

namespace {

class MouseTest : public ::testing::TestWithParam<bool> {
 protected:
  bool no_mouse() const { return GetParam(); }

  void SetUp() override {
    const std::string path = ::testing::TempDir() + "mouse_test_script.txt";
    std::ofstream(path) << "# input is set by each test\n";
    plat::StartOptions options;
    options.backend = plat::Backend::Headless;
    options.script_path = path;
    options.no_mouse = no_mouse();
    ASSERT_TRUE(plat::start(options)) << plat::last_error();
    plat::headless_exit_on_script_end(false);
    mouse_locked = 0;
    mouse_reset();
    for (MouseZone& z : zone_table) z = MouseZone{};
  }
  void TearDown() override {
    mouse_locked = 0;
    plat::stop();
  }
  static bool cursor_visible() { return plat::detail::mouse_device().visible; }
};

using WithMouse = MouseTest;
using WithoutMouse = MouseTest;

// [SECTION] without a driver -----------------------------------------------------

TEST_P(WithoutMouse, EveryCallIsAQuietNoOp) {
  EXPECT_EQ(mouse_present, 0);
  ASSERT_TRUE(plat::headless_set_script("press 50 50\n"));
  const int16_t x = mouse_x, y = mouse_y;
  mouse_move(300, 200);
  EXPECT_EQ(mouse_x, x);
  EXPECT_EQ(mouse_y, y);
  EXPECT_EQ(mouse_poll(), 0);
  EXPECT_EQ(left_button(), 0);
  EXPECT_EQ(right_button(), 0);
  zone_table[3] = {0, 639, 0, 479};
  EXPECT_EQ(mouse_in_zone(3), 0);
  zone_row = zone_col = -7;
  mouse_zone_cell(4, 4, 3);
  EXPECT_EQ(zone_row, -7);
  EXPECT_EQ(zone_col, -7);
  mouse_hide();
  mouse_show();
  set_mouse_cursor(1);
  EXPECT_FALSE(cursor_visible());
}

TEST_P(WithoutMouse, WaitTakesOnlyKeys) {
  ASSERT_TRUE(plat::headless_set_script("click 10 10\nkey a\n"));
  EXPECT_EQ(wait_key_or_click(), 0x1E61);
}

INSTANTIATE_TEST_SUITE_P(NoDriver, WithoutMouse, ::testing::Values(true));

// [SECTION] zones ------------------------------------------------------------------

struct ZoneCase {
  int x, y;
  int inside;
};

TEST_P(WithMouse, ZonesAreStrictlyInside) {
  ASSERT_EQ(mouse_present, 1);
  zone_table[2] = {100, 200, 50, 150};  // x1, x2, y1, y2
  const ZoneCase cases[] = {
      {150, 100, 1}, {101, 51, 1},  {199, 149, 1},                 // inside, next to each edge
      {100, 100, 0}, {200, 100, 0}, {150, 50, 0},  {150, 150, 0},  // on an edge
      {99, 100, 0},  {150, 151, 0}, {0, 0, 0},                     // outside
  };
  for (const ZoneCase& c : cases) {
    mouse_move(c.x, c.y);
    EXPECT_EQ(mouse_in_zone(2), c.inside) << c.x << "," << c.y;
  }
  mouse_move(150, 100);
  EXPECT_EQ(mouse_in_zone(-1), 0);
  EXPECT_EQ(mouse_in_zone(kZoneCount), 0);
}

struct CellCase {
  int rows, cols;
  MouseZone zone;
  int x, y;
  int row, col;
};

TEST_P(WithMouse, ZoneCellsCountFromZero) {
  const CellCase cases[] = {
      // a zone 100 high in 6 rows has cells of 16 pixels: its lowest 4 rows give 6
      {6, 1, {0, 99, 0, 99}, 50, 0, 0, 0},
      {6, 1, {0, 99, 0, 99}, 50, 14, 0, 0},
      {6, 1, {0, 99, 0, 99}, 50, 15, 1, 0},
      {6, 1, {0, 99, 0, 99}, 50, 95, 6, 0},
      {6, 1, {0, 99, 0, 99}, 50, 99, 6, 0},
      // columns of a button row, offset zone
      {1, 4, {200, 399, 300, 320}, 249, 310, 0, 1},
      {1, 4, {200, 399, 300, 320}, 398, 310, 0, 3},
      // a zone smaller than its cell count: no division by zero, past the end
      {6, 3, {10, 11, 10, 12}, 11, 11, 6, 3},
      {0, 0, {10, 100, 10, 100}, 50, 50, 0, 0},
  };
  for (const CellCase& c : cases) {
    zone_table[1] = c.zone;
    mouse_move(c.x, c.y);
    mouse_zone_cell(c.rows, c.cols, 1);
    EXPECT_EQ(zone_row, c.row) << c.rows << "x" << c.cols << " at " << c.x << "," << c.y;
    EXPECT_EQ(zone_col, c.col) << c.rows << "x" << c.cols << " at " << c.x << "," << c.y;
  }
  zone_row = zone_col = -7;
  mouse_zone_cell(2, 2, kZoneCount);
  EXPECT_EQ(zone_row, -7);
  EXPECT_EQ(zone_col, -7);
}

// [SECTION] position and buttons --------------------------------------------------

TEST_P(WithMouse, PollReportsOnlyRealMovement) {
  mouse_move(320, 100);
  EXPECT_EQ(mouse_x, 320);
  EXPECT_EQ(mouse_y, 100);
  EXPECT_EQ(mouse_poll(), 0);
  EXPECT_EQ(mouse_poll(), 0);
  ASSERT_TRUE(plat::headless_set_script("move 40 60\n"));
  plat::wait_for_input(10);
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_x, 40);
  EXPECT_EQ(mouse_y, 60);
  EXPECT_EQ(mouse_poll(), 0);
}

TEST_P(WithMouse, ButtonsFollowPressAndRelease) {
  ASSERT_TRUE(plat::headless_set_script("press 30 40\nwait 50\nrelease\nkey a\n"));
  plat::wait_for_input(10);
  EXPECT_EQ(left_button(), 1);
  EXPECT_EQ(right_button(), 0);
  int polls = 0;
  while (left_button() && polls < 100) {
    plat::wait_for_input(10);
    ++polls;
  }
  EXPECT_EQ(left_button(), 0);
  EXPECT_GT(polls, 0) << "held through the wait";
  EXPECT_EQ(wait_key_or_click(), 0x1E61);
}

TEST_P(WithMouse, WaitReturnsZeroForAClickAndTheCodeForAKey) {
  ASSERT_TRUE(plat::headless_set_script("press 10 10\n"));
  EXPECT_EQ(wait_key_or_click(), 0);
  ASSERT_TRUE(plat::headless_set_script("release\nkey Enter\n"));
  EXPECT_EQ(wait_key_or_click(), plat::kKeyEnter);
}

// [SECTION] cursor visibility and shapes ------------------------------------------

TEST_P(WithMouse, HideNestsToOneAndLockKeepsTheCursorHidden) {
  mouse_show();
  EXPECT_TRUE(cursor_visible());
  mouse_hide();
  mouse_hide();
  EXPECT_EQ(mouse_hidden, 1);
  EXPECT_FALSE(cursor_visible());
  mouse_show();  // one show undoes any number of hides
  EXPECT_EQ(mouse_hidden, 0);
  EXPECT_TRUE(cursor_visible());

  mouse_hide();
  mouse_locked = 1;
  for (int i = 0; i < 3; ++i) mouse_show();
  EXPECT_EQ(mouse_hidden, 1);
  EXPECT_FALSE(cursor_visible());
  set_mouse_cursor(1);  // its show is held back by the lock too
  EXPECT_FALSE(cursor_visible());
  mouse_locked = 0;
  mouse_show();
  EXPECT_TRUE(cursor_visible());
}

TEST_P(WithMouse, CursorShapesReachTheDriver) {
  const plat::detail::MouseDevice& dev = plat::detail::mouse_device();
  for (int shape : {1, 2, 5, 3, 4, 0}) {
    const CursorShape& c = cursor_shapes[shape];
    set_mouse_cursor(shape);
    EXPECT_EQ(std::memcmp(dev.masks, c.masks, sizeof dev.masks), 0) << c.name;
    EXPECT_EQ(dev.hot_x, c.hot_x) << c.name;
    EXPECT_EQ(dev.hot_y, c.hot_y) << c.name;
    EXPECT_TRUE(cursor_visible()) << c.name;
  }
  // Out-of-range shapes are refused: nothing changes, the cursor stays hidden.
  mouse_hide();
  for (int bad : {-1, 6, 99}) set_mouse_cursor(bad);
  EXPECT_EQ(std::memcmp(dev.masks, cursor_shapes[0].masks, sizeof dev.masks), 0);
  EXPECT_FALSE(cursor_visible());
}

// The shapes that are built from others: the inverting arrow XORs the arrow,
// the outline arrow shares its screen mask and XORs nothing.
TEST(CursorShapes, DerivedShapesShareTheirMasks) {
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(cursor_shapes[3].masks[16 + row], cursor_shapes[0].masks[16 + row]) << row;
    EXPECT_EQ(cursor_shapes[4].masks[row], cursor_shapes[3].masks[row]) << row;
    EXPECT_EQ(cursor_shapes[4].masks[16 + row], 0) << row;
  }
  for (const CursorShape& c : cursor_shapes) {
    EXPECT_GE(c.hot_x, 0);
    EXPECT_LT(c.hot_x, 16);
    EXPECT_GE(c.hot_y, 0);
    EXPECT_LT(c.hot_y, 16);
  }
}

INSTANTIATE_TEST_SUITE_P(Driver, WithMouse, ::testing::Values(false));

}  // namespace

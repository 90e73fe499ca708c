// message_box_test.cpp - message boxes on the headless screen: placement,
// the save stack and its limit, the text echo without a display, the memory
// notice and the status label.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "uicore_fixture.h"

namespace {

using uitest::count_colour;
using uitest::screen_copy;
using uitest::ScreenTest;

TEST_F(ScreenTest, BoxPlacementCentredOrAtAColumn) {
  struct Case { int column, row, at_column; const char* text; };
  const Case cases[] = {
      {0, 10, 0, "PRESS -ENTER- WHEN FINISHED"},
      {30, 10, 0, "CENTRED ALL THE SAME"},  // the column is ignored when centred
      {12, 24, 1, "AT COLUMN TWELVE"},
      {2, 3, 1, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    msg_box(c.column, c.row, c.at_column, c.text, 0);
    const int w = plat::text_width(c.text) + 7;
    const int x = c.at_column ? c.column * 7 : (640 - w) / 2, y = c.row * 18;
    EXPECT_EQ(last_box.x1, x - 9);
    EXPECT_EQ(last_box.y1, y - 9);
    EXPECT_EQ(last_box.x2, x + w + 9);
    EXPECT_EQ(last_box.y2, y + 18 + 9);
    EXPECT_EQ(last_box_text_x, x + 3);
    EXPECT_EQ(last_box_text_y, y + (18 - 12) / 2);
    // Frame without a title bar: outline, white bevel, band, inner black, fill.
    EXPECT_EQ(plat::get_pixel(x - 9, y - 9), 0);
    EXPECT_EQ(plat::get_pixel(x - 8, y - 8), 15);
    EXPECT_EQ(plat::get_pixel(x - 6, y + 5), 7);
    EXPECT_EQ(plat::get_pixel(x - 2, y + 5), 0);
    EXPECT_EQ(plat::get_pixel(x - 1, y), 15);
    EXPECT_EQ(plat::get_pixel(x + w + 8, y + 5), 8);
    EXPECT_GT(count_colour(x, y, x + w, y + 18, 0), 0) << "no text";
  }
  EXPECT_EQ(msg_count, 0);
}

TEST_F(ScreenTest, BoxColoursAreTheCurrentPair) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, 10, 0, "WHITE ON RED", 1);
  EXPECT_EQ(plat::get_pixel(last_box.x1 + 9, last_box.y1 + 9), 4);
  EXPECT_GT(count_colour(last_box.x1 + 9, last_box.y1 + 9, last_box.x2 - 9, last_box.y2 - 9, 15), 0);
}

TEST_F(ScreenTest, TwoSavedBoxesClosedInReverseOrderRestoreTheScreen) {
  const auto original = screen_copy();
  msg_box(0, 10, 0, "FIRST BOX", 1);
  const auto with_first = screen_copy();
  msg_box(5, 11, 1, "SECOND BOX OVERLAPPING THE FIRST", 1);
  EXPECT_EQ(msg_count, 2);
  msg_box_close();
  EXPECT_EQ(screen_copy(), with_first);
  msg_box_close();
  EXPECT_EQ(screen_copy(), original);
  EXPECT_EQ(msg_count, 0);
  msg_box_close();  // empty stack: nothing
  EXPECT_EQ(screen_copy(), original);
}

TEST_F(ScreenTest, SeventeenthSavedBoxIsDrawnButNotPushed) {
  const auto original = screen_copy();
  for (int i = 0; i < kMsgStackSize; ++i) msg_box(i, i + 1, 1, "STACKED", 1);
  EXPECT_EQ(msg_count, kMsgStackSize);
  const auto sixteen = screen_copy();
  msg_box(40, 20, 1, "SEVENTEENTH", 1);
  EXPECT_EQ(msg_count, kMsgStackSize);
  EXPECT_NE(screen_copy(), sixteen);
  // Closing the sixteen restores beneath them; the seventeenth stays where it
  // does not overlap.
  for (int i = 0; i < kMsgStackSize; ++i) msg_box_close();
  EXPECT_EQ(msg_count, 0);
  EXPECT_EQ(plat::get_pixel(40 * 7 - 8, 20 * 18 - 8), 15) << "17th box gone";
  EXPECT_EQ(plat::get_pixel(40 * 7 - 6, 20 * 18 + 5), 7) << "17th box gone";
  EXPECT_NE(screen_copy(), original);
}

TEST_F(ScreenTest, UnsavedBoxIsNeverPopped) {
  msg_box(0, 10, 0, "SAVED", 1);
  msg_box(0, 20, 0, "NOT SAVED", 0);
  EXPECT_EQ(msg_count, 1);
  msg_box_close();
  EXPECT_EQ(msg_count, 0);
  // The unsaved box at row 20 is still there.
  EXPECT_EQ(plat::get_pixel(last_box.x1 + 1, last_box.y1 + 1), 15);
  EXPECT_EQ(plat::get_pixel(last_box.x1 + 9, last_box.y1 + 9), 15);
}

TEST_F(ScreenTest, MemoryAlertShowsInTheAlertWindowForTwoSeconds) {
  const uint32_t t0 = plat::ticks_ms();
  memory_alert();
  EXPECT_GE(plat::ticks_ms() - t0, 2000u);
  EXPECT_EQ(plat::get_pixel(61, 155), 0);  // alert window (10, 10, 70, 12)
  EXPECT_GT(count_colour(70, 180, 489, 197, 0), 0);
}

TEST_F(ScreenTest, StatusLabelBlocksAndRectangle) {
  const int16_t saved[4] = {label_colours[0], label_colours[1], label_colours[2], label_colours[3]};
  label_colours[0] = 0;
  label_colours[1] = 12;
  label_colours[2] = 7;
  label_colours[3] = 0;
  draw_status_label(3, 5, 10, "COPIES");
  const int x = 24, y = 70, x_end = x + 80 + 43;
  struct Probe { int x, y, colour; };
  const Probe probes[] = {
      {x + 5, y + 6, 0},        {x + 15, y + 6, 12},      {x + 22, y + 12, 7},
      {x_end - 1, y + 6, 7},    {x, y, 15},               {x, y + 12, 15},
      {x + 12, y + 6, 15},      {x + 19, y + 6, 15},      {x + 11, y + 6, 0},
      {x + 18, y + 6, 0},       {x_end, y + 13, 0},       {x + 40, y + 13, 0},
  };
  for (const Probe& p : probes) EXPECT_EQ(plat::get_pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_GT(count_colour(x + 28, y + 1, x_end - 1, y + 12, 0), 0) << "no text";
  EXPECT_EQ(status_label_rect.x1, x);
  EXPECT_EQ(status_label_rect.y1, y);
  EXPECT_EQ(status_label_rect.x2, x_end);
  EXPECT_EQ(status_label_rect.y2, y + 13);
  for (int i = 0; i < 4; ++i) label_colours[i] = saved[i];
}

TEST(MessageBoxBatch, WithoutADisplayTheTextGoesToStderrTrimmed) {
  uitest::TableSnapshot tables;
  tables.take();
  plat::StartOptions options;
  options.backend = plat::Backend::Batch;
  ASSERT_TRUE(plat::start(options)) << plat::last_error();
  ASSERT_FALSE(plat::has_display());
  struct Case { const char* text; const char* line; };
  const Case cases[] = {
      {" ERROR: PRINTER NOT READY ", "ERROR: PRINTER NOT READY\n"},
      {"PLAIN", "PLAIN\n"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    msg_box(0, 10, 0, c.text, 1);
    msg_box_close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
  testing::internal::CaptureStderr();
  memory_alert();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: NOT ENOUGH MEMORY TO SAVE THIS SCREEN\n");
  plat::stop();
  tables.put_back();
}

}  // namespace

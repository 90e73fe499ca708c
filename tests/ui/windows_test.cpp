// windows_test.cpp - the graphics screen and save-under windows on the
// headless screen: geometry, frame pixels, save and restore, text, scrolling,
// tags, alerts and refused input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "uicore_fixture.h"

namespace {

using uitest::count_colour;
using uitest::screen_copy;
using uitest::ScreenTest;

// Rows y1..y2 of columns x1..x2, for comparing a region before and after.
std::vector<uint8_t> region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<uint8_t>(plat::get_pixel(x, y)));
  return out;
}

void set_window(int id, int left, int top, int right, int bottom) {
  window_table[id].left = static_cast<int16_t>(left);
  window_table[id].top = static_cast<int16_t>(top);
  window_table[id].right = static_cast<int16_t>(right);
  window_table[id].bottom = static_cast<int16_t>(bottom);
}

// [SECTION] screen ---------------------------------------------------------------

TEST(UiFont, EveryKindSetsItsMetrics) {
  struct Case { int kind; int cw, gh, lh, off; };
  const Case cases[] = {{1, 8, 8, 14, 3}, {2, 6, 9, 13, 0}, {3, 7, 9, 14, 2}, {4, 7, 12, 18, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    screen_style = ScreenStyle{};
    set_ui_font(c.kind);
    EXPECT_EQ(screen_style.cell_width, c.cw);
    EXPECT_EQ(screen_style.glyph_height, c.gh);
    EXPECT_EQ(screen_style.line_height, c.lh);
    EXPECT_EQ(screen_style.text_offset, c.off);
    EXPECT_EQ(screen_style.title_height, c.gh + 4);
    EXPECT_EQ(screen_style.font_kind, c.kind);
  }
  // Kinds outside 1-4 are refused and change nothing.
  for (int bad : {0, 5, -1}) {
    set_ui_font(bad);
    EXPECT_EQ(screen_style.font_kind, 4);
    EXPECT_EQ(screen_style.line_height, 18);
  }
  screen_style = ScreenStyle{};
}

// Runs screen_open in a child with stdout in a file; returns what it printed.
std::string no_screen_output(plat::Backend backend, int mode) {
  const std::string out = ::testing::TempDir() + "uicore_no_screen.txt";
  std::remove(out.c_str());
  EXPECT_EXIT(
      {
        if (!std::freopen(out.c_str(), "w", stdout)) std::abort();
        plat::StartOptions options;
        options.backend = backend;
        const std::string script = ::testing::TempDir() + "uicore_no_screen_script.txt";
        std::ofstream(script) << "\n";
        options.script_path = script;
        if (!plat::start(options)) std::abort();
        screen_open(mode);
        std::abort();  // not reached: screen_open ends the program
      },
      ::testing::ExitedWithCode(1), "");
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScreenOpen, WithoutAScreenTellsTheUserAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(no_screen_output(plat::Backend::Batch, 2), kNoMonitorText);
  // Only VGA exists here: an EGA-only request cannot be served either.
  EXPECT_EQ(no_screen_output(plat::Backend::Headless, 1), kNoMonitorText);
}

TEST_F(ScreenTest, OpenSetsVgaState) {
  EXPECT_EQ(is_vga, 1);
  EXPECT_EQ(is_ega, 0);
  EXPECT_EQ(screen_max_x, 639);
  EXPECT_EQ(screen_max_y, 479);
  EXPECT_EQ(color_count, 16);
  EXPECT_EQ(screen_style.font_kind, 4);
}

TEST_F(ScreenTest, DesktopBorderIsDrawnUnlessZero) {
  screen_style.desktop_pattern = plat::SOLID_FILL;
  screen_style.desktop_color = 1;
  for (int border : {15, 0}) {
    screen_style.desktop_border = static_cast<int16_t>(border);
    paint_desktop();
    EXPECT_EQ(plat::get_pixel(0, 0), border ? 15 : 1);
    EXPECT_EQ(plat::get_pixel(639, 240), border ? 15 : 1);
    EXPECT_EQ(plat::get_pixel(320, 240), 1);
  }
}

// [SECTION] geometry -------------------------------------------------------------

TEST_F(ScreenTest, WindowGeometryInPixels) {
  struct Case { int left, top, right, bottom; PixelRect inner, outer; int rows; };
  // cell 7 x 18, frame 8, margin 1, title bar 16
  const Case cases[] = {
      {20, 10, 60, 12, {140, 180, 419, 197}, {131, 155, 428, 206}, 1},
      {4, 19, 43, 26, {28, 342, 300, 449}, {19, 317, 309, 458}, 6},
      {0, 1, 1, 3, {0, 18, 6, 35}, {-9, -7, 15, 44}, 1},
  };
  for (const Case& c : cases) {
    set_window(12, c.left, c.top, c.right, c.bottom);
    ASSERT_TRUE(window_geometry(12));
    EXPECT_EQ(win_inner.x1, c.inner.x1);
    EXPECT_EQ(win_inner.y1, c.inner.y1);
    EXPECT_EQ(win_inner.x2, c.inner.x2);
    EXPECT_EQ(win_inner.y2, c.inner.y2);
    EXPECT_EQ(win_outer.x1, c.outer.x1);
    EXPECT_EQ(win_outer.y1, c.outer.y1);
    EXPECT_EQ(win_outer.x2, c.outer.x2);
    EXPECT_EQ(win_outer.y2, c.outer.y2);
    EXPECT_EQ((win_inner.y2 - win_inner.y1 + 1) / screen_style.line_height, c.rows);
  }
}

// [SECTION] frame ----------------------------------------------------------------

TEST_F(ScreenTest, FramePixelsOfAnOpenWindow) {
  window_open(4);  // outer (131,155)-(428,206), title bar (138,162)-(421,178)
  struct Probe { int x, y, colour; const char* what; };
  const Probe probes[] = {
      {131, 155, 0, "outline top-left"},   {428, 206, 0, "outline bottom-right"},
      {132, 156, 15, "bevel white top-left"}, {132, 200, 15, "bevel white left"},
      {427, 180, 8, "bevel grey right"},   {200, 205, 8, "bevel grey bottom"},
      {133, 190, 7, "band left inner"},    {137, 190, 7, "band left outer"},
      {138, 190, 0, "inner black left"},   {139, 190, 15, "margin fill"},
      {426, 190, 7, "band right"},         {421, 190, 0, "inner black right"},
      {420, 190, 15, "margin right"},      {200, 204, 7, "band bottom"},
      {200, 199, 0, "inner black bottom"}, {200, 198, 15, "interior bottom row"},
      {200, 158, 7, "band above the bar"}, {200, 162, 0, "bar outline top"},
      {200, 178, 0, "bar outline bottom"}, {140, 164, 2, "bar fill"},
      {420, 176, 2, "bar fill right"},     {200, 179, 15, "margin under the bar"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(plat::get_pixel(p.x, p.y), p.colour) << p.what << " (" << p.x << "," << p.y << ")";

  // The title is centred on the outer rectangle, in the title text colour.
  const char* title = window_table[4].title;
  const int tx = 131 + (428 - 131) / 2 - plat::text_width(title) / 2;
  int leftmost = -1, rightmost = -1;
  for (int x = 139; x <= 420; ++x)
    if (count_colour(x, 163, x, 177, 15) > 0) {
      if (leftmost < 0) leftmost = x;
      rightmost = x;
    }
  ASSERT_GE(leftmost, 0) << "no title drawn";
  EXPECT_GE(leftmost, tx);
  EXPECT_LE(rightmost, tx + plat::text_width(title));
}

TEST_F(ScreenTest, NotchesCrossTheBandOnlyWhenDistancesAreSet) {
  struct Case { int dx, dy, colour; };
  for (const Case& c : {Case{17, 22, 0}, Case{0, 0, 7}}) {
    screen_style.notch_dx = static_cast<int16_t>(c.dx);
    screen_style.notch_dy = static_cast<int16_t>(c.dy);
    window_open(4);  // outer (131,155)-(428,206)
    EXPECT_EQ(plat::get_pixel(131 + 17, 158), c.colour) << "top-left vertical notch";
    EXPECT_EQ(plat::get_pixel(428 - 17, 203), c.colour) << "bottom-right vertical notch";
    EXPECT_EQ(plat::get_pixel(134, 155 + 22), c.colour) << "top-left horizontal notch";
    EXPECT_EQ(plat::get_pixel(425, 206 - 22), c.colour) << "bottom-right horizontal notch";
  }
}

TEST_F(ScreenTest, TitledFrameAboveTheScreenStartsAtRowZeroAfterItsWarning) {
  // Window 3 (10, 1, 70, 3): interior from y 18, so the titled top is -7.
  const uint32_t before = plat::ticks_ms();
  window_open(3);
  EXPECT_GE(plat::ticks_ms() - before, 3000u);
  // The warning box, centred on row 10, stays where it was drawn.
  const int w = plat::text_width("WARNING: TOP OF BOX OFFSCREEN") + 7;
  EXPECT_EQ(last_box.x1, (640 - w) / 2 - 9);
  EXPECT_EQ(last_box.y1, 180 - 9);
  EXPECT_EQ(plat::get_pixel(last_box.x1, last_box.y1), 0);
  // The frame: outline on row 0, white bevel on row 1, band, bar from row 7.
  EXPECT_EQ(plat::get_pixel(61, 0), 0);
  EXPECT_EQ(plat::get_pixel(300, 0), 0);
  EXPECT_EQ(plat::get_pixel(300, 1), 15);
  EXPECT_EQ(plat::get_pixel(300, 3), 7);
  EXPECT_EQ(plat::get_pixel(300, 7), 0);
  EXPECT_EQ(plat::get_pixel(64, 12), 7);  // band beside the bar
  EXPECT_EQ(plat::get_pixel(68, 12), 0);  // bar's left outline
  EXPECT_EQ(plat::get_pixel(70, 12), 2);
  EXPECT_EQ(plat::get_pixel(70, 22), 15);  // the interior, cleared after the frame, overlaps the bar
}

// [SECTION] save-under -------------------------------------------------------------

TEST_F(ScreenTest, SaveThenRestoreLeavesTheScreenByteIdentical) {
  const auto original = screen_copy();
  save_under(4, 0);
  ASSERT_TRUE(window_table[4].saved.held());
  window_open(4);
  window_puts(4, "SOMETHING");
  EXPECT_NE(screen_copy(), original);
  restore_under(4, 0);
  EXPECT_FALSE(window_table[4].saved.held());
  EXPECT_EQ(screen_copy(), original);
}

TEST_F(ScreenTest, NestedWindowAndMenuRestoreInReverseOrder) {
  const auto original = screen_copy();
  save_under(10, 0);
  window_open(10);
  window_puts(10, "UNDER");
  const auto with_window = screen_copy();
  save_under(2, 1);  // the print menu over it
  ASSERT_TRUE(menu_table[2].saved.held());
  menu_geometry(2);
  draw_frame(win_inner.x1, win_inner.y1, win_inner.x2, win_inner.y2, menu_table[2].strings[0]);
  EXPECT_NE(screen_copy(), with_window);
  restore_under(2, 1);
  EXPECT_EQ(screen_copy(), with_window);
  restore_under(10, 0);
  EXPECT_EQ(screen_copy(), original);
}

TEST_F(ScreenTest, SecondSaveKeepsTheFirstImageAndSecondRestoreDoesNothing) {
  const auto original = screen_copy();
  save_under(4, 0);
  window_open(4);
  save_under(4, 0);  // must not replace the desktop image by the window
  restore_under(4, 0);
  EXPECT_EQ(screen_copy(), original);
  window_open(4);
  const auto drawn = screen_copy();
  restore_under(4, 0);
  restore_under(4, 0);
  EXPECT_EQ(screen_copy(), drawn);
}

TEST_F(ScreenTest, WindowPartlyOffScreenIsSavedWithItsWarning) {
  set_window(12, -2, 2, 10, 4);  // outer (-23, 11)-(78, 62)
  const auto before = region(0, 11, 78, 62);
  const uint32_t t0 = plat::ticks_ms();
  save_under(12, 0);
  EXPECT_GE(plat::ticks_ms() - t0, 1000u);
  ASSERT_TRUE(window_table[12].saved.held());
  // The warning is the alert in the help window's place (10, 10, 70, 12).
  EXPECT_EQ(plat::get_pixel(70 - 9, 180 - 25), 0);
  EXPECT_EQ(window_table[0].left, 5);
  window_open(12);
  EXPECT_EQ(plat::get_pixel(0, 45), 15);  // clipped interior
  restore_under(12, 0);
  EXPECT_EQ(region(0, 11, 78, 62), before);
}

TEST_F(ScreenTest, RefusedIdsDrawNothing) {
  const auto original = screen_copy();
  window_open(-1);
  window_open(kWindowCount);
  window_clear(kWindowCount);
  window_puts(99, "X");
  window_put_line(-3, "X\n");
  window_text_at(kWindowCount, 0, 0, 5, "X");
  window_scroll(-1, 1);
  window_tag(kWindowCount, "X", 1);
  save_under(kWindowCount, 0);
  save_under(kMenuCount, 1);
  restore_under(-1, 1);
  EXPECT_FALSE(window_geometry(kWindowCount));
  EXPECT_FALSE(menu_geometry(-1));
  EXPECT_EQ(screen_copy(), original);
}

TEST_F(ScreenTest, DegenerateAndHugeWindowsStayInsideTheFramebuffer) {
  struct Case { int left, top, right, bottom; bool saved; };
  const Case cases[] = {
      {0, 0, 0, 0, true},            // the unused entry: an inverted rectangle
      {30, 10, 20, 5, true},         // right < left, bottom < top
      {-200, -100, 300, 200, false}, // far too large to save: refused with an alert
      {85, 24, 95, 30, true},        // hanging off the bottom right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    set_window(12, c.left, c.top, c.right, c.bottom);
    save_under(12, 0);
    EXPECT_EQ(window_table[12].saved.held(), c.saved);
    window_open(12);
    window_puts(12, "TEXT\nMORE TEXT\n");
    window_put_line(12, "LINE\n");
    window_scroll(12, 1);
    window_scroll(12, 0);
    window_text_at(12, 0, 0, 5, "AT");
    window_tag(12, "TAG", 1);
    restore_under(12, 0);
    EXPECT_FALSE(window_table[12].saved.held());
  }
}

TEST_F(ScreenTest, OutOfRangeColoursDoNotCrash) {
  screen_style.back_color = 99;
  screen_style.text_color = -4;
  screen_style.frame_color = 16;
  save_under(4, 0);
  window_open(4);
  window_puts(4, "ODD COLOURS");
  restore_under(4, 0);
  for (int y = 0; y < plat::kScreenHeight; y += 7)
    for (int x = 0; x < plat::kScreenWidth; x += 7) ASSERT_LT(plat::get_pixel(x, y), 16);
}

// [SECTION] window text ---------------------------------------------------------------

TEST_F(ScreenTest, HelpTopicFollowsTheWindowExceptTheHelpWindow) {
  struct Case { int id, topic_after; };
  for (const Case& c : {Case{5, 0}, Case{6, 0}, Case{4, 20}, Case{8, 21}, Case{0, 7}}) {
    help_topic = 7;
    window_open(c.id);
    EXPECT_EQ(help_topic, c.topic_after) << "window " << c.id;
    EXPECT_EQ(window_table[c.id].cursor_row, 0);
    EXPECT_EQ(window_table[c.id].cursor_col, 0);
  }
}

TEST_F(ScreenTest, TextIsCutAtTheRightEdge) {
  set_window(12, 10, 5, 13, 7);  // three columns
  window_open(12);
  window_puts(12, "ABC");
  const auto three = screen_copy();
  EXPECT_EQ(window_table[12].cursor_col, 3);
  window_open(12);
  window_puts(12, "ABCDEFG");
  EXPECT_EQ(window_table[12].cursor_col, 3);
  EXPECT_EQ(screen_copy(), three);
}

TEST_F(ScreenTest, SeventhLineScrollsASixRowWindow) {
  window_open(5);  // interior (28, 342)-(300, 449), six rows of 18
  const int x1 = 28, y1 = 342, x2 = 300, lh = 18;
  char line[16];
  for (int i = 1; i <= 6; ++i) {
    std::snprintf(line, sizeof line, "LINE %d\n", i);
    window_put_line(5, line);
  }
  EXPECT_EQ(window_table[5].cursor_row, 6);
  std::vector<std::vector<uint8_t>> rows;
  for (int r = 0; r < 6; ++r) {
    rows.push_back(region(x1, y1 + r * lh, x2, y1 + r * lh + lh - 1));
    EXPECT_GT(count_colour(x1, y1 + r * lh, x2, y1 + r * lh + lh - 1, 0), 0) << "row " << r << " empty";
  }
  window_put_line(5, "LINE 7\n");
  EXPECT_EQ(window_table[5].cursor_row, 6);
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(region(x1, y1 + r * lh, x2, y1 + r * lh + lh - 1), rows[r + 1]) << "row " << r;
  const auto last = region(x1, y1 + 5 * lh, x2, y1 + 6 * lh - 1);
  EXPECT_NE(last, rows[5]);
  EXPECT_GT(count_colour(x1, y1 + 5 * lh, x2, y1 + 6 * lh - 1, 0), 0);
}

TEST_F(ScreenTest, ScrollDownMovesRowsDownAndClearsTheTop) {
  window_open(5);
  window_puts(5, "FIRST\nSECOND\n");
  const int x1 = 28, y1 = 342, x2 = 300, lh = 18;
  const auto row0 = region(x1, y1, x2, y1 + lh - 1);
  window_scroll(5, 0);
  EXPECT_EQ(region(x1, y1 + lh, x2, y1 + 2 * lh - 1), row0);
  EXPECT_EQ(count_colour(x1, y1, x2, y1 + lh - 1, 15), (x2 - x1 + 1) * lh);
}

TEST_F(ScreenTest, TextAtClearsItsCellsAndWindowOneIsHalfACellIn) {
  window_open(4);
  window_text_at(4, 0, 0, 40, "AB");
  const auto clean = screen_copy();
  window_open(4);
  window_puts(4, "HELLO WORLD");
  window_text_at(4, 0, 0, 40, "AB");
  EXPECT_EQ(screen_copy(), clean);

  auto leftmost_ink = [](int x1, int y1) {
    for (int x = x1; x < x1 + 20; ++x)
      if (count_colour(x, y1, x, y1 + 17, 0) > 0) return x - x1;
    return -1;
  };
  const int in4 = leftmost_ink(140, 180);
  set_window(1, 20, 10, 60, 12);
  window_open(1);
  window_text_at(1, 0, 0, 40, "AB");
  ASSERT_GE(in4, 0);
  EXPECT_EQ(leftmost_ink(140, 180), in4 + 7 / 2);
}

TEST_F(ScreenTest, PrintfFormatsAndCutsAt139) {
  window_open(7);
  EXPECT_EQ(window_printf(7, "COPIES %d", 12), 9);
  EXPECT_EQ(window_table[7].cursor_col, 9);
  const std::string long_text(300, 'x');
  EXPECT_EQ(window_printf(7, "%s", long_text.c_str()), 139);
}

TEST_F(ScreenTest, TitleTagsOnBothEnds) {
  window_open(10);  // outer (96, 119)-(463, 332)
  window_geometry(10);
  const PixelRect o = win_outer;
  const int w = plat::text_width("UP") + 7;
  window_tag(10, "UP", 0);
  const int left = o.x1 + 7, top = o.y1 + 7;
  EXPECT_EQ(plat::get_pixel(left, top + 5), 0);
  EXPECT_EQ(plat::get_pixel(left + w, top + 5), 0);
  EXPECT_EQ(plat::get_pixel(left + 1, top + 1), 15);
  EXPECT_EQ(plat::get_pixel(left + w - 1, top + 15), 15);
  EXPECT_EQ(plat::get_pixel(left + 3, top + 16), 0);
  EXPECT_GT(count_colour(left + 1, top + 1, left + w - 1, top + 15, 0), 0) << "no text";
  window_tag(10, "UP", 1);
  const int rl = o.x2 - (8 + w) + 1;
  EXPECT_EQ(plat::get_pixel(rl, top + 5), 0);
  EXPECT_EQ(plat::get_pixel(rl + w, top + 5), 0);
  EXPECT_EQ(plat::get_pixel(rl + 1, top + 1), 15);
}

TEST_F(ScreenTest, AlertLendsTheHelpWindowAndGivesItBack) {
  help_topic = 9;
  window_goto(0, 3, 2);
  alert(" ERROR: SOMETHING ");
  EXPECT_EQ(help_topic, 9);
  EXPECT_EQ(window_table[0].left, 5);
  EXPECT_EQ(window_table[0].top, 3);
  EXPECT_EQ(window_table[0].right, 75);
  EXPECT_EQ(window_table[0].bottom, 20);
  // Drawn at (10, 10, 70, 12): interior (70, 180)-(489, 197), text inside.
  EXPECT_EQ(plat::get_pixel(61, 155), 0);
  EXPECT_EQ(plat::get_pixel(498, 206), 0);
  EXPECT_GT(count_colour(70, 180, 489, 197, 0), 0);
}

}  // namespace

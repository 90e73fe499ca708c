// menu_test.cpp - the menu engine on the headless screen with the real menu
// table: hot keys, arrows, paging, ENTER and space, ESC and the mouse, the
// main menu's function keys, the global keys, the idle hook, two columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "uicore_fixture.h"

namespace {

using uitest::NoMouseScreenTest;
using uitest::screen_copy;
using uitest::ScreenTest;

struct KeyCase {
  int menu, first;
  const char* script;
  int expected;
};

// Menu 5 has 8 items and the hot keys "ABCDEFGHIJ"; menu 3 has 13.
constexpr KeyCase kKeyCases[] = {
    {5, 1, "key h\n", 8},                                 // hot key, lower case
    {5, 1, "key H\n", 8},                                 // hot key, upper case
    {5, 3, "key i\nkey I\nkey j\nkey Enter\n", 3},        // past the item count: ignored
    {8, 1, "key 4\n", 4},                                 // digit hot keys
    {0, 1, "key F4\n", 62},                               // main menu extra keys
    {0, 1, "key F7\n", 65},
    {0, 3, "key F8\nkey Enter\n", 3},                     // F8 is not one of them
    {1, 2, "key F4\nkey F7\nkey Enter\n", 2},             // other menus ignore F4-F7
    {3, 1, "key Up\nkey Enter\n", 1},                     // no wrap at the top
    {3, 13, "key Down\nkey space\n", 13},                 // no wrap at the bottom
    {3, 2, "key Down\nkey Down\nkey Enter\n", 4},
    {3, 5, "key Up\nkey space\n", 4},
    {3, 6, "key PgDn\nkey Enter\n", 1},                   // both page keys go to item 1
    {3, 6, "key PgUp\nkey Enter\n", 1},
    {3, 4, "key Esc\n", 27},
    {3, 4, "key Tab\nkey Backspace\nkey Enter\n", 4},     // other keys do nothing
    {3, 4, "key Left\nkey Right\nkey Enter\n", 4},        // one column: no move
    {3, 99, "key Enter\n", 13},                           // first item clamped
    {3, -2, "key Enter\n", 1},
};

TEST_F(ScreenTest, MenuKeysTable) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::string("menu ") + std::to_string(c.menu) + ": " + c.script);
    script(c.script);
    EXPECT_EQ(menu_choose(c.menu, c.first), c.expected);
    EXPECT_EQ(current_menu, c.menu);
    EXPECT_EQ(help_topic, menu_table[c.menu].help_topic);
  }
}

TEST_F(ScreenTest, ALineWithABlankHotKeyIsReadNotChosen) {
  // Menu 5 with its second item made a caption: the bar passes over it and
  // no key or click lands on it.
  MenuDef& m = menu_table[5];
  const char* const saved = m.strings[1];
  m.strings[1] = "A CDEFGHIJ";
  struct Case {
    int first;
    const char* script;
    int expected;
  };
  const Case cases[] = {
      {1, "key Down\nkey Enter\n", 3},       // over the caption going down
      {3, "key Up\nkey Enter\n", 1},         // ... and going up
      {2, "key Enter\n", 3},                  // a bar never starts on it
      {1, "key space\nkey Enter\n", 1},      // a blank chooses the bar's item, not the caption
      {1, "click 100 172\nkey Enter\n", 1},  // a click on the caption: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    script(c.script);
    EXPECT_EQ(menu_choose(5, c.first), c.expected);
  }
  m.strings[1] = saved;
}

TEST_F(NoMouseScreenTest, MenusWorkFromTheKeyboardAlone) {
  script("click 100 190\nkey Down\nkey Enter\n");
  EXPECT_EQ(left_button(), 0);
  EXPECT_EQ(menu_choose(5, 1), 2);
}

TEST_F(ScreenTest, MenuGeometryAndDrawing) {
  script("key Enter\n");
  EXPECT_EQ(menu_choose(5, 2), 2);
  // 28-character items from (7, 8): right 35, bottom 15.
  EXPECT_EQ(menu_table[5].right, 35);
  EXPECT_EQ(menu_table[5].bottom, 15);
  EXPECT_EQ(zone_table[0].x1, 49);
  EXPECT_EQ(zone_table[0].x2, 244);
  EXPECT_EQ(zone_table[0].y1, 144);
  EXPECT_EQ(zone_table[0].y2, 287);
  EXPECT_EQ(plat::get_pixel(40, 119), 0);   // outer outline
  EXPECT_EQ(plat::get_pixel(48, 126), 0);   // title bar outline
  EXPECT_EQ(plat::get_pixel(48, 128), 2);   // title bar
  EXPECT_EQ(plat::get_pixel(244, 179), 0);  // item 2 highlighted: bar in text colour
  EXPECT_EQ(plat::get_pixel(244, 161), 15); // item 1 normal
  EXPECT_EQ(plat::get_pixel(244, 197), 15); // item 3 normal
  EXPECT_EQ(plat::get_pixel(244, 287), 15); // item 8 normal
}

TEST_F(ScreenTest, DrawMenuItemNormalOrHighlighted) {
  struct Case { int colour; int bar; };
  for (const Case& c : {Case{0, 15}, Case{15, 0}, Case{4, 0}}) {
    draw_menu_item(10, 10, " X - ITEM ", c.colour);
    EXPECT_EQ(plat::get_pixel(70, 180), c.bar);
    EXPECT_EQ(plat::get_pixel(139, 197), c.bar);  // 10 cells of 7, one row of 18
  }
}

TEST_F(ScreenTest, MouseClicksOnItemsTitleAndRightButton) {
  // Menu 5's interior is (49, 144)-(244, 287); item 3 is the row from y 180.
  // Each click comes a moment after the menu is up: a button already down
  // when it opens is only waited out.
  struct Case { const char* script; int expected; };
  const Case cases[] = {
      {"wait 20\nclick 100 190\n", 3},
      {"wait 20\nclick 100 150\n", 1},
      {"wait 20\nclick 240 285\n", 8},
      {"wait 20\nclick 100 134\nkey Esc\n", 27},        // title bar: nothing
      {"wait 20\nclick 20 190\nkey Enter\n", 2},        // outside the menu: nothing
      {"wait 20\nclick 49 190\nkey Enter\n", 2},        // on the zone's edge: outside
      {"wait 20\nclick 600 400 right\n", 27},           // right button anywhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    script(c.script);
    EXPECT_EQ(menu_choose(5, 2), c.expected);
    EXPECT_EQ(left_button(), 0);
    EXPECT_EQ(right_button(), 0);
  }
}

TEST_F(ScreenTest, TwoColumnMenu) {
  MenuDef& m = menu_table[3];
  m.split = 7;  // items 1-7 left, 8-13 right
  const int w = static_cast<int>(std::strlen(m.strings[2]));
  script("key Right\nkey Enter\n");
  EXPECT_EQ(menu_choose(3, 1), 8);
  EXPECT_EQ(m.right, 7 + 2 * w);
  EXPECT_EQ(m.bottom, 7 + 7 - 1);
  int column = 0, row = 0;
  menu_item_cell(3, 8, column, row);
  EXPECT_EQ(column, 7 + (2 * w + 1) / 2);
  EXPECT_EQ(row, 7);
  menu_item_cell(3, 13, column, row);
  EXPECT_EQ(row, 12);

  struct Case { int first; const char* script; int expected; };
  const int right_x = (7 + w + 2) * 7, row2_y = 8 * 18 + 5;
  const std::string click_right = "wait 20\nclick " + std::to_string(right_x) + " " + std::to_string(row2_y) + "\n";
  const std::string click_below = "wait 20\nclick " + std::to_string(right_x) + " " +
                                  std::to_string(13 * 18 + 5) + "\nkey Enter\n";
  const Case cases[] = {
      {7, "key Right\nkey Enter\n", 7},   // 14 is past the last item
      {8, "key Left\nkey Enter\n", 1},
      {3, "key Left\nkey Enter\n", 3},    // split > cur: no move
      {6, "key Right\nkey Enter\n", 13},
      {1, click_right.c_str(), 9},        // second row of the right column
      {2, click_below.c_str(), 2},        // below the shorter right column: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    script(c.script);
    EXPECT_EQ(menu_choose(3, c.first), c.expected);
  }
}

int recorded_topic = -1;
int info_calls = 0;

TEST_F(ScreenTest, GlobalKeysCallTheirHooksAndShowMemory) {
  recorded_topic = -1;
  info_calls = 0;
  help_hook = [](int topic) { recorded_topic = topic; };
  display_info_hook = [] { ++info_calls; };
  script("key F1\nkey F3\nkey Enter\n");
  EXPECT_EQ(menu_choose(5, 4), 4);
  EXPECT_EQ(recorded_topic, menu_table[5].help_topic);
  EXPECT_EQ(info_calls, 1);
  help_hook = nullptr;
  display_info_hook = nullptr;
  script("key F1\nkey F3\nkey Enter\n");  // unset hooks: nothing
  EXPECT_EQ(menu_choose(5, 4), 4);

  // F2 shows the free memory for a second and takes the box down again.
  EXPECT_GT(free_memory_bytes(), 0u);
  save_under(5, 1);
  script("key Enter\n");
  menu_choose(5, 4);
  const auto plain = screen_copy();
  restore_under(5, 1);
  save_under(5, 1);
  const uint32_t t0 = plat::ticks_ms();
  script("key F2\nkey Enter\n");
  EXPECT_EQ(menu_choose(5, 4), 4);
  EXPECT_GE(plat::ticks_ms() - t0, 1000u);
  EXPECT_EQ(msg_count, 0);
  EXPECT_EQ(screen_copy(), plain);
  restore_under(5, 1);
}

TEST_F(ScreenTest, IdleHookValueIsTheEvent) {
  struct Case { IdleHook hook; int expected_menu, expected_wait; };
  const Case cases[] = {
      {[]() -> int16_t { return 27; }, 27, 27},
      {[]() -> int16_t { return 0x2368; }, 8, 0x2368},  // 'h' as a key code
      {[]() -> int16_t { return 0x1234; }, -1, 0x1234},
  };
  for (const Case& c : cases) {
    screen_style.idle_hook = c.hook;
    script("");
    EXPECT_EQ(wait_menu_input(), c.expected_wait);
    if (c.expected_menu > 0) {
      EXPECT_EQ(menu_choose(5, 1), c.expected_menu);
    }
  }
  screen_style.idle_hook = nullptr;
  script("key Down\n");
  EXPECT_EQ(wait_menu_input(), plat::kKeyDown);
}

TEST_F(ScreenTest, ButtonHeldWhenTheMenuOpensIsWaitedOut) {
  script("click 100 190\nkey Enter\n");  // the click that opened it
  EXPECT_EQ(menu_choose(5, 2), 2);
}

TEST_F(ScreenTest, RefusedMenus) {
  const auto before = screen_copy();
  EXPECT_EQ(menu_choose(-1, 1), 27);
  EXPECT_EQ(menu_choose(kMenuCount, 1), 27);
  EXPECT_EQ(menu_choose(10, 1), 27);  // the spare menu has no items
  EXPECT_EQ(screen_copy(), before);
}

}  // namespace

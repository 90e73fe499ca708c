// menu_fit_test.cpp - every menu of the real menu table, drawn as the menu
// engine draws it on the headless screen, keeps its text inside its bars
// and its title inside the title bar; window text is cell text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "uicore_fixture.h"

namespace {

using uitest::screen_copy;
using uitest::ScreenTest;

struct Rect {
  int x1, y1, x2, y2;
  bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The menu drawn by menu_choose, left at once with ESC.
std::vector<uint8_t> drawn_menu(int id, int text_colour) {
  screen_style.text_color = static_cast<int16_t>(text_colour);
  paint_desktop();
  EXPECT_TRUE(plat::headless_set_script("key Esc\n"));
  EXPECT_EQ(menu_choose(id, 1), 27);
  return screen_copy();
}

// The setup list's items as the setup file fills them: columns 5-27 hold
// each slot's description.
struct FilledSetupList {
  char saved[kSetupListItems][kSetupListTextSize];
  FilledSetupList() {
    std::memcpy(saved, setup_list_items, sizeof saved);
    for (auto& item : setup_list_items) std::memcpy(item + 5, "WIDE MONARCH ENVELOPES!", 23);
  }
  ~FilledSetupList() { std::memcpy(setup_list_items, saved, sizeof saved); }
};

TEST_F(ScreenTest, EveryMenuKeepsItsItemTextInsideItsBars) {
  const int cw = screen_style.cell_width, lh = screen_style.line_height;
  const FilledSetupList filled;
  int menus = 0;
  for (int id = 0; id < kMenuCount; ++id) {
    const MenuDef& m = menu_table[id];
    if (m.item_count < 1) continue;
    SCOPED_TRACE("menu " + std::to_string(id));
    // With the text in the background colour every item is a plain bar:
    // what differs from the normal drawing is the items' ink (and the
    // highlighted bar of item 1).
    const std::vector<uint8_t> plain = drawn_menu(id, screen_style.back_color);
    const std::vector<uint8_t> inked = drawn_menu(id, 0);
    std::vector<Rect> bars;
    for (int i = 1; i <= m.item_count; ++i) {
      int column, row;
      menu_item_cell(id, i, column, row);
      const int len = static_cast<int>(std::strlen(m.strings[i + 1]));
      bars.push_back({column * cw, row * lh, (column + len) * cw - 1, (row + 1) * lh - 1});
    }
    int ink = 0, astray = 0;
    for (int y = 0; y < plat::kScreenHeight; ++y)
      for (int x = 0; x < plat::kScreenWidth; ++x) {
        const size_t at = size_t(y) * plat::kScreenWidth + size_t(x);
        if (plain[at] == inked[at]) continue;
        ++ink;
        bool inside = false;
        for (const Rect& b : bars) inside = inside || b.holds(x, y);
        if (!inside && astray++ < 3) ADD_FAILURE() << "item ink at (" << x << ", " << y << ")";
      }
    EXPECT_GT(ink, 50 * m.item_count);
    EXPECT_EQ(astray, 0);
    ++menus;
  }
  EXPECT_EQ(menus, kMenuCount - 1);  // all but the spare menu 10
}

TEST_F(ScreenTest, EveryMenuTitleStaysInsideItsTitleBar) {
  const int F = screen_style.frame_width, T = screen_style.title_height;
  for (int id = 0; id < kMenuCount; ++id) {
    const MenuDef& m = menu_table[id];
    if (m.item_count < 1) continue;
    SCOPED_TRACE("menu " + std::to_string(id) + std::string(": ") + m.strings[0]);
    screen_style.title_text_color = screen_style.title_color;
    const std::vector<uint8_t> plain = drawn_menu(id, 0);
    screen_style.title_text_color = 15;
    const std::vector<uint8_t> titled = drawn_menu(id, 0);
    menu_geometry(id);
    // Inside the bar's black outline.
    const Rect bar{win_outer.x1 + F, win_outer.y1 + F, win_outer.x2 - F, win_outer.y1 + F - 2 + T};
    int ink = 0, astray = 0;
    for (int y = 0; y < plat::kScreenHeight; ++y)
      for (int x = 0; x < plat::kScreenWidth; ++x) {
        const size_t at = size_t(y) * plat::kScreenWidth + size_t(x);
        if (plain[at] == titled[at]) continue;
        ++ink;
        if (!bar.holds(x, y) && astray++ < 3) ADD_FAILURE() << "title ink at (" << x << ", " << y << ")";
      }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(astray, 0);
  }
}

// Window text goes through the same cell drawing, one character at a time.
TEST_F(ScreenTest, WindowTextIsCellText) {
  const int cw = screen_style.cell_width, lh = screen_style.line_height;
  const WindowDef& w = window_table[5];
  window_open(5);
  window_goto(5, 2, 1);
  window_puts(5, "QUILLFEATHER (W-I)");
  const std::vector<uint8_t> by_window = screen_copy();
  window_clear(5);
  plat::set_color(screen_style.text_color);
  plat::out_text_cells((w.left + 2) * cw, (w.top + 1) * lh + screen_style.text_offset,
                       "QUILLFEATHER (W-I)", cw);
  EXPECT_TRUE(by_window == screen_copy());
}

}  // namespace

// uicore_fixture.h - a headless screen for the toolkit tests: the platform
// started on an empty script, graphics opened, the style at its start values,
// and the window and menu tables put back as they were after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/tables.h"

namespace uitest {

// The plain fields of the tables, which tests (and the code under test)
// change: geometry, cursors, titles.
struct TableSnapshot {
  struct Win { int16_t left, top, right, bottom, help, row, col; const char* title; };
  struct Menu { int16_t left, top, right, bottom, count, split; };
  Win windows[kWindowCount];
  Menu menus[kMenuCount];
  void take() {
    for (int i = 0; i < kWindowCount; ++i) {
      const WindowDef& w = window_table[i];
      windows[i] = {w.left, w.top, w.right, w.bottom, w.help_topic, w.cursor_row, w.cursor_col, w.title};
    }
    for (int i = 0; i < kMenuCount; ++i) {
      const MenuDef& m = menu_table[i];
      menus[i] = {m.left, m.top, m.right, m.bottom, m.item_count, m.split};
    }
  }
  void put_back() const {
    for (int i = 0; i < kWindowCount; ++i) {
      WindowDef& w = window_table[i];
      const Win& s = windows[i];
      w.left = s.left; w.top = s.top; w.right = s.right; w.bottom = s.bottom;
      w.help_topic = s.help; w.cursor_row = s.row; w.cursor_col = s.col; w.title = s.title;
      w.saved = SavedArea{};
    }
    for (int i = 0; i < kMenuCount; ++i) {
      MenuDef& m = menu_table[i];
      const Menu& s = menus[i];
      m.left = s.left; m.top = s.top; m.right = s.right; m.bottom = s.bottom;
      m.item_count = s.count; m.split = s.split;
      m.saved = SavedArea{};
    }
  }
};

inline std::vector<uint8_t> screen_copy() {
  const uint8_t* fb = plat::framebuffer();
  return std::vector<uint8_t>(fb, fb + plat::kScreenWidth * plat::kScreenHeight);
}

// Pixels of colour c inside (x1, y1)-(x2, y2).
inline int count_colour(int x1, int y1, int x2, int y2, int c) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += plat::get_pixel(x, y) == c;
  return n;
}

class ScreenTest : public ::testing::Test {
 protected:
  virtual bool no_mouse() const { return false; }

  void SetUp() override {
    tables_.take();
    const std::string script = ::testing::TempDir() + "uicore_empty_script.txt";
    std::ofstream(script) << "# no input\n";
    plat::StartOptions options;
    options.backend = plat::Backend::Headless;
    options.script_path = script;
    options.no_mouse = no_mouse();
    ASSERT_TRUE(plat::start(options)) << plat::last_error();
    plat::headless_exit_on_script_end(false);
    screen_style = ScreenStyle{};
    screen_open(2);
    // The values the program runs with.
    screen_style.help_back_color = 15;
    screen_style.title_color = 2;
    screen_style.notch_dx = 0;
    screen_style.notch_dy = 0;
    paint_desktop();
  }

  void TearDown() override {
    while (msg_count > 0) msg_box_close();
    tables_.put_back();
    screen_style = ScreenStyle{};
    plat::stop();
  }

  // Replaces the pending input.
  static void script(const std::string& text) { ASSERT_TRUE(plat::headless_set_script(text)); }

 private:
  TableSnapshot tables_;
};

class NoMouseScreenTest : public ScreenTest {
 protected:
  bool no_mouse() const override { return true; }
};

}  // namespace uitest

// menu.cpp - the pop-up menu engine: drawing, the selection loop, mouse
// picks and the global keys F1 to F7.
#include "ui/menu.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

int16_t current_menu = 0;
void (*help_hook)(int topic) = nullptr;
void (*display_info_hook)() = nullptr;

namespace {

constexpr int kPollMs = 10;
constexpr int kMainMenu = 0;
constexpr int kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF7 = 65,
              kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77, kScanDown = 80,
              kScanPgDn = 81;

int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

void draw_item(int id, int item, bool highlighted) {
  int column, row;
  menu_item_cell(id, item, column, row);
  // Any colour other than text_color draws the item highlighted.
  const int colour = screen_style.text_color + (highlighted ? 1 : 0);
  draw_menu_item(column, row, menu_table[id].strings[item + 1], colour);
}

// F2: the free memory for one second.
void show_memory() {
  char text[40];
  std::snprintf(text, sizeof text, "MEMORY %lu", free_memory_bytes());
  msg_box(0, 10, 0, text, 1);
  plat::delay_ms(1000);
  msg_box_close();
}

}  // namespace

unsigned long free_memory_bytes() {
  unsigned long kib = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %lu kB", &kib) == 1) break;
    std::fclose(f);
  }
  return kib * 1024;
}

void read_buttons(int& left, int& right) {
  left = right = 0;
  if (!mouse_present) return;
  const plat::MouseState s = plat::mouse_state();
  left = s.left ? 1 : 0;
  right = s.right ? 1 : 0;
}

void draw_menu_item(int column, int row, const char* text, int colour) {
  if (!text) return;
  const ScreenStyle& st = screen_style;
  const bool normal = colour == st.text_color;
  const int cw = st.cell_width, lh = st.line_height;
  const int x = column * cw, y = row * lh;
  const int len = static_cast<int>(std::strlen(text));
  mouse_hide();
  plat::set_fill_style(plat::SOLID_FILL, normal ? st.back_color : st.text_color);
  if (len > 0) plat::bar(x, y, x + len * cw - 1, y + lh - 1);
  plat::set_color(normal ? st.text_color : st.back_color);
  // One character per cell, so that the text keeps to its bar.
  plat::out_text_cells(x, y + st.text_offset, text, cw);
  plat::present();
  mouse_show();
}

int wait_menu_input() {
  for (;;) {
    if (screen_style.idle_hook) {
      const int16_t k = screen_style.idle_hook();
      if (k != 0) return k;
    }
    int left, right;
    read_buttons(left, right);
    if (left) return -1;
    if (right) return -2;
    if (plat::key_waiting()) {
      uint16_t k = plat::read_key();
      if (k == 0) k = plat::read_key();
      return k;
    }
    plat::present();
    plat::wait_for_input(kPollMs);
  }
}

int menu_choose(int id, int first) {
  if (id < 0 || id >= kMenuCount) return 27;
  MenuDef& m = menu_table[id];
  const int n = m.item_count;
  if (n < 1 || !m.strings) return 27;
  current_menu = static_cast<int16_t>(id);
  menu_geometry(id);
  const PixelRect in = win_inner;
  zone_table[0] = {in.x1, in.x2, in.y1, in.y2};
  const char* hot = m.strings[1] ? m.strings[1] : "";
  const int hot_len = static_cast<int>(std::strlen(hot));

  mouse_hide();
  draw_frame(in.x1, in.y1, in.x2, in.y2, m.strings[0] ? m.strings[0] : "");
  for (int i = 1; i <= n; ++i) draw_item(id, i, false);
  wait_buttons_up();
  mouse_show();
  help_topic = m.help_topic;

  // An item whose hot key is a blank is a line to read, not to choose: the
  // bar passes over it and no key or click chooses it.
  auto choosable = [&](int p) { return p > hot_len || hot[p - 1] != ' '; };
  auto step = [&](int from, int by) {
    for (int p = from + by; p >= 1 && p <= n; p += by)
      if (choosable(p)) return p;
    return from;
  };
  int cur = first < 1 ? 1 : (first > n ? n : first);
  if (!choosable(cur)) cur = step(cur, 1) != cur ? step(cur, 1) : step(cur, -1);
  int result = 0;
  while (result == 0) {
    draw_item(id, cur, true);
    int k = wait_menu_input();
    if (k == -2) {
      result = 27;
      break;
    }
    if (k == -1) {
      wait_left_up();
      mouse_poll();
      if (!mouse_in_zone(0)) continue;
      int dy = mouse_y - in.y1;
      if (dy == 0) dy = 1;
      const int r = dy / screen_style.line_height;
      const bool right_column = m.split > 0 && mouse_x - in.x1 > (in.x2 - in.x1) / 2;
      const int pos = right_column ? m.split + r : r;
      k = (pos >= 0 && pos < hot_len) ? static_cast<unsigned char>(hot[pos]) : 0;
      if (k == 0 || k == ' ') continue;  // past the end of the string, or a line to read: nothing
    }
    draw_item(id, cur, false);
    const int c = k & 0xFF;
    if (c != 0) {
      const int uc = upper(c);
      for (int p = 1; p <= n && p <= hot_len; ++p) {
        if (static_cast<unsigned char>(hot[p - 1]) == uc && choosable(p)) {
          draw_item(id, p, true);
          result = p;
          break;
        }
      }
      if (result) break;
      if (c == 13 || c == 32) {
        draw_item(id, cur, true);
        result = cur;
      } else if (c == 27) {
        result = 27;
      }
      continue;
    }
    const int scan = (k >> 8) & 0xFF;
    switch (scan) {
      case kScanF1:
        if (help_hook) help_hook(help_topic);
        break;
      case kScanF2:
        show_memory();
        break;
      case kScanF3:
        if (display_info_hook) display_info_hook();
        break;
      case kScanUp:
        cur = step(cur, -1);
        break;
      case kScanDown:
        cur = step(cur, 1);
        break;
      case kScanPgUp:
      case kScanPgDn:
        cur = 1;
        break;
      case kScanLeft:
        if (m.split <= cur) cur -= m.split;
        break;
      case kScanRight:
        if (cur + m.split < n + 1) cur += m.split;
        break;
      default:
        if (scan >= kScanF4 && scan <= kScanF7 && id == kMainMenu) result = scan;
        break;
    }
    if (cur > n) cur = n;
    if (cur < 1) cur = 1;
    if (!choosable(cur)) cur = step(cur, 1) != cur ? step(cur, 1) : step(cur, -1);
  }
  wait_buttons_up();
  return result;
}

// windows.cpp - save-under windows: geometry, frames, text cursor, scrolling
// and the alert.
//
// [SECTION] geometry, [SECTION] frame, [SECTION] save-under,
// [SECTION] window text, [SECTION] alert
#include "ui/windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace {

const ScreenStyle& st() { return screen_style; }

bool valid_window(int id) { return id >= 0 && id < kWindowCount; }
bool valid_menu(int id) { return id >= 0 && id < kMenuCount; }

int16_t i16(int v) { return static_cast<int16_t>(v); }

void set_outer_from_inner() {
  const int F = st().frame_width, M = st().margin, T = st().title_height;
  win_outer.x1 = i16(win_inner.x1 - F - M);
  win_outer.y1 = i16(win_inner.y1 - F - T - M);
  win_outer.x2 = i16(win_inner.x2 + F + M);
  win_outer.y2 = i16(win_inner.y2 + F + M);
}

void solid_bar(int x1, int y1, int x2, int y2, int colour) {
  plat::set_fill_style(plat::SOLID_FILL, colour);
  plat::bar(x1, y1, x2, y2);
}

// Either half of a saved area, allocated without throwing.
std::unique_ptr<uint8_t[]> image_buffer(unsigned size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

SavedArea* saved_area(int id, int is_menu) {
  if (is_menu) return valid_menu(id) ? &menu_table[id].saved : nullptr;
  return valid_window(id) ? &window_table[id].saved : nullptr;
}

bool geometry(int id, int is_menu) { return is_menu ? menu_geometry(id) : window_geometry(id); }

}  // namespace

// [SECTION] geometry ---------------------------------------------------------

bool window_geometry(int id) {
  if (!valid_window(id)) return false;
  const WindowDef& w = window_table[id];
  const int cw = st().cell_width, lh = st().line_height;
  win_inner.x1 = i16(w.left * cw);
  win_inner.y1 = i16(w.top * lh);
  win_inner.x2 = i16(w.right * cw - 1);
  win_inner.y2 = i16((w.bottom - 1) * lh - 1);
  set_outer_from_inner();
  return true;
}

bool menu_geometry(int id) {
  if (!valid_menu(id)) return false;
  MenuDef& m = menu_table[id];
  if (m.right <= m.left || m.bottom <= m.top) {
    const int n = m.item_count;
    const int w = (n >= 1 && m.strings && m.strings[2]) ? static_cast<int>(std::strlen(m.strings[2])) : 0;
    if (m.split > 0) {
      m.right = i16(m.left + 2 * w);
      m.bottom = i16(m.top + (n + 1) / 2 - 1);
    } else {
      m.right = i16(m.left + w);
      m.bottom = i16(m.top + n - 1);
    }
  }
  const int cw = st().cell_width, lh = st().line_height;
  win_inner.x1 = i16(m.left * cw);
  win_inner.y1 = i16(m.top * lh);
  win_inner.x2 = i16(m.right * cw - 1);
  win_inner.y2 = i16((m.bottom + 1) * lh - 1);
  set_outer_from_inner();
  return true;
}

void menu_item_cell(int id, int item, int& column, int& row) {
  column = row = 0;
  if (!valid_menu(id)) return;
  const MenuDef& m = menu_table[id];
  const bool second = m.split > 0 && item > m.split;
  column = second ? m.left + (m.right - m.left + 1) / 2 : m.left;
  row = m.top + item - 1 - (second ? m.split : 0);
}

// [SECTION] frame --------------------------------------------------------------

void draw_frame(int x1, int y1, int x2, int y2, const char* title) {
  const int F = st().frame_width, M = st().margin, T = st().title_height;
  const int tw = (title && *title) ? plat::text_width(title) : 0;
  mouse_hide();
  int ty;
  if (tw > 0) {
    ty = y1 - (T + F + M);
    if (ty < 0) {
      msg_box(0, 10, 0, "WARNING: TOP OF BOX OFFSCREEN", 0);
      plat::present();
      plat::delay_ms(3000);
      mouse_hide();
      ty = 0;
    }
  } else {
    ty = y1 - (F + M);
  }
  const int ox1 = x1 - F - M, ox2 = x2 + F + M, oy2 = y2 + F + M;

  // Raised bevel: black outline, white inside it, dark grey right and bottom.
  plat::set_color(0);
  plat::rectangle(ox1, ty, ox2, oy2);
  plat::set_color(15);
  plat::rectangle(ox1 + 1, ty + 1, ox2 - 1, oy2 - 1);
  plat::set_color(8);
  plat::line(ox2 - 1, ty + 1, ox2 - 1, oy2 - 1);
  plat::line(ox1 + 1, oy2 - 1, ox2 - 1, oy2 - 1);

  // The frame band, closed on the inside by a black line.
  plat::set_color(st().frame_color);
  for (int i = 2; i <= F - 1; ++i) plat::rectangle(ox1 + i, ty + i, ox2 - i, oy2 - i);
  plat::set_color(0);
  plat::rectangle(ox1 + F - 1, ty + F - 1, ox2 - F + 1, oy2 - F + 1);

  plat::set_fill_style(st().window_pattern, st().back_color);
  plat::bar(x1 - M, y1 - M, x2 + M, y2 + M);

  if (tw > 0) {
    const int bx1 = ox1 + F - 1, by1 = ty + F - 1, bx2 = ox2 - F + 1, by2 = ty + F - 1 + T;
    plat::set_color(0);
    plat::rectangle(bx1, by1, bx2, by2);
    plat::set_fill_style(st().title_pattern, st().title_color);
    plat::bar(bx1 + 1, by1 + 1, bx2 - 1, by2 - 1);
    plat::set_color(st().title_text_color);
    plat::out_text_xy(ox1 + (ox2 - ox1) / 2 - tw / 2, by1 + st().text_offset, title);
  }

  // Notches across the band near each corner; at distance 0 they lie on the
  // outline and cannot be seen.
  const int w = F - 1, a = st().notch_dx, c = st().notch_dy;
  plat::set_color(0);
  plat::line(ox1 + a, ty, ox1 + a, ty + w);
  plat::line(ox2 - a, ty, ox2 - a, ty + w);
  plat::line(ox1 + a, oy2 - w, ox1 + a, oy2);
  plat::line(ox2 - a, oy2, ox2 - a, oy2 - w);
  plat::line(ox1, ty + c, ox1 + w, ty + c);
  plat::line(ox2 - w, ty + c, ox2, ty + c);
  plat::line(ox1, oy2 - c, ox1 + w, oy2 - c);
  plat::line(ox2 - w, oy2 - c, ox2, oy2 - c);
  plat::present();
  mouse_show();
}

// [SECTION] save-under -----------------------------------------------------------

void save_under(int id, int is_menu) {
  SavedArea* area = saved_area(id, is_menu);
  if (!area || area->held()) return;
  geometry(id, is_menu);
  const PixelRect o = win_outer;
  const int mid = o.y1 + (o.y2 - o.y1) / 2;
  const unsigned top_size = plat::image_size(o.x1, o.y1, o.x2, mid);
  const unsigned bottom_size = plat::image_size(o.x1, mid + 1, o.x2, o.y2);
  if (top_size == 0xFFFF || bottom_size == 0xFFFF) {
    alert(" ERROR: WINDOW IS TOO LARGE TO SAVE ");
    plat::delay_ms(3000);
    return;
  }
  auto bottom = image_buffer(bottom_size);
  auto top = bottom ? image_buffer(top_size) : nullptr;
  if (!top || !bottom) {
    memory_alert();
    mouse_show();
    return;
  }
  mouse_hide();
  plat::get_image(o.x1, o.y1, o.x2, mid, top.get());
  plat::get_image(o.x1, mid + 1, o.x2, o.y2, bottom.get());
  area->top = std::move(top);
  area->bottom = std::move(bottom);
  if (o.x1 < 0 || o.y1 < 0 || o.x2 > screen_max_x || o.y2 > screen_max_y) {
    alert(" WARNING: Portion of window is OFF-SCREEN");
    plat::delay_ms(1000);
  }
  mouse_show();
}

void restore_under(int id, int is_menu) {
  SavedArea* area = saved_area(id, is_menu);
  if (!area || !area->held()) return;
  geometry(id, is_menu);
  const PixelRect o = win_outer;
  mouse_hide();
  plat::put_image(o.x1, o.y1, area->top.get(), plat::COPY_PUT);
  if (area->bottom) plat::put_image(o.x1, o.y1 + (o.y2 - o.y1) / 2 + 1, area->bottom.get(), plat::COPY_PUT);
  area->top.reset();
  area->bottom.reset();
  plat::present();
  mouse_show();
}

// [SECTION] window text ------------------------------------------------------------

void window_open(int id) {
  if (!window_geometry(id)) return;
  WindowDef& w = window_table[id];
  draw_frame(win_inner.x1, win_inner.y1, win_inner.x2, win_inner.y2, w.title ? w.title : "");
  w.cursor_col = 0;
  w.cursor_row = 0;
  window_clear(id);
  if (id != kHelpWindow) help_topic = w.help_topic;
}

void window_clear(int id) {
  if (!window_geometry(id)) return;
  const int M = st().margin;
  mouse_hide();
  plat::set_fill_style(st().window_pattern, st().back_color);
  plat::bar(win_inner.x1 - M, win_inner.y1 - M, win_inner.x2 + M, win_inner.y2 + M);
  plat::present();
  mouse_show();
}

void window_goto(int id, int column, int row) {
  if (!valid_window(id)) return;
  window_table[id].cursor_col = i16(column);
  window_table[id].cursor_row = i16(row);
}

void window_putc(int id, int ch) {
  if (!valid_window(id)) return;
  WindowDef& w = window_table[id];
  if (ch == '\n') {
    w.cursor_col = 0;
    w.cursor_row = i16(w.cursor_row + 1);
    return;
  }
  if (w.left + w.cursor_col >= w.right) return;  // cut at the right edge
  const char text[2] = {static_cast<char>(ch), 0};
  mouse_hide();
  plat::set_color(st().text_color);
  plat::out_text_cells((w.left + w.cursor_col) * st().cell_width,
                       (w.top + w.cursor_row) * st().line_height + st().text_offset, text,
                       st().cell_width);
  mouse_show();
  w.cursor_col = i16(w.cursor_col + 1);
}

void window_puts(int id, const char* text) {
  if (!valid_window(id) || !text) return;
  mouse_hide();
  for (const char* p = text; *p; ++p) window_putc(id, static_cast<unsigned char>(*p));
  plat::present();
  mouse_show();
}

void window_put_line(int id, const char* text) {
  if (!valid_window(id)) return;
  WindowDef& w = window_table[id];
  if (w.top + w.cursor_row + 1 >= w.bottom) {
    window_scroll(id, 1);
    w.cursor_row = i16(w.cursor_row - 1);
  }
  window_puts(id, text);
}

int window_printf(int id, const char* format, ...) {
  char buffer[140];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return 0;
  if (n > static_cast<int>(sizeof buffer) - 1) n = sizeof buffer - 1;  // cut, never overrun
  window_puts(id, buffer);
  return n;
}

void window_text_at(int id, int column, int row, int clear_width, const char* text) {
  if (!valid_window(id)) return;
  const WindowDef& w = window_table[id];
  const int cw = st().cell_width, lh = st().line_height;
  const int x = (w.left + column) * cw, y = (w.top + row) * lh;
  mouse_hide();
  if (clear_width > 0) solid_bar(x, y, x + clear_width * cw - 1, y + lh - 1, st().back_color);
  if (text) {
    plat::set_color(st().text_color);
    // The file selector's window has its list half a cell in.
    plat::out_text_cells(x + (id == 1 ? cw / 2 : 0), y + st().text_offset, text, cw);
  }
  plat::present();
  mouse_show();
}

void window_scroll(int id, int up) {
  if (!window_geometry(id)) return;
  const int x1 = win_inner.x1, y1 = win_inner.y1, x2 = win_inner.x2, y2 = win_inner.y2;
  const int lh = st().line_height;
  mouse_hide();
  if (y2 - y1 + 1 <= lh) {
    // A single text row has nothing to move: it is only cleared.
    solid_bar(x1, y1, x2, y2, st().back_color);
  } else {
    const unsigned size = plat::image_size(x1, y1, x2, y2 - lh + 1);
    if (size == 0xFFFF) {
      mouse_show();
      return;
    }
    auto buffer = image_buffer(size);
    if (!buffer) {
      memory_alert();
      mouse_show();
      return;
    }
    if (up) {
      plat::get_image(x1, y1 + lh, x2, y2, buffer.get());
      plat::put_image(x1, y1, buffer.get(), plat::COPY_PUT);
      solid_bar(x1, y2 - lh + 1, x2, y2, st().back_color);
    } else {
      plat::get_image(x1, y1, x2, y2 - lh, buffer.get());
      plat::put_image(x1, y1 + lh, buffer.get(), plat::COPY_PUT);
      solid_bar(x1, y1, x2, y1 + lh - 1, st().back_color);
    }
  }
  plat::present();
  mouse_show();
}

void window_tag(int id, const char* text, int at_right) {
  if (!text || !window_geometry(id)) return;
  const int F = st().frame_width, T = st().title_height, cw = st().cell_width;
  const int w = plat::text_width(text) + cw;
  const int top = win_outer.y1 + F - 1, bottom = top + T;
  const int left = at_right ? win_outer.x2 - (F + w) + 1 : win_outer.x1 + F - 1;
  const int right = left + w;
  mouse_hide();
  solid_bar(left, top, right, bottom, 15);
  plat::set_color(0);
  plat::rectangle(left, top, right, bottom);
  plat::out_text_xy(left + cw / 2, top + st().text_offset, text);
  plat::present();
  mouse_show();
}

// [SECTION] alert ----------------------------------------------------------------------

void alert(const char* text) {
  echo_message(text);
  WindowDef& help = window_table[kHelpWindow];
  const int16_t left = help.left, top = help.top, right = help.right, bottom = help.bottom;
  help.left = 10;
  help.top = 10;
  help.right = 70;
  help.bottom = 12;
  window_open(kHelpWindow);
  window_puts(kHelpWindow, text);
  help.left = left;
  help.top = top;
  help.right = right;
  help.bottom = bottom;
}

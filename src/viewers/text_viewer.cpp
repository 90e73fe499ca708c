// text_viewer.cpp - the text file viewer: one pass over the file notes where
// each line starts, then any page is read straight from its first line. No
// text is kept in memory.
//
// [SECTION] rows, [SECTION] paging, [SECTION] viewer
#include "viewers/text_viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "viewers/text_lines.h"

namespace {

constexpr int kViewerWindow = 1;
constexpr int kTableEntries = 10000;
constexpr int kNumberColumns = 12;
constexpr const char* kEndMark = "[ END OF FILE ]";
constexpr const char* kPageBreak = "[PAGE BREAK]";
// Names longer than this are shown by their last characters, so that a long
// path cannot push a title or a message off its box.
constexpr std::size_t kShownNameChars = 56;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string shown_name(const char* path) {
  std::string name(path);
  if (name.size() > kShownNameChars) name = "..." + name.substr(name.size() - (kShownNameChars - 3));
  return name;
}

int16_t i16(int v) { return static_cast<int16_t>(v); }

}  // namespace

// [SECTION] rows ------------------------------------------------------------------

int viewerDisplayText(const char* line, char* out) {
  const int n = static_cast<int>(strnlen(line, kViewerShownChars));
  if (!std::memchr(line, '\t', n) && !std::memchr(line, '\f', n)) {
    std::memcpy(out, line, n);
    out[n] = 0;
    return n;
  }
  int len = 0;
  for (int i = 0; i < n && len < kViewerShownChars; ++i) {
    const char c = line[i];
    if (c == '\t') {
      do out[len++] = ' ';
      while (len % 8 != 0 && len < kViewerShownChars);
    } else if (c == '\f') {
      out[len++] = c;
      for (const char* p = kPageBreak; *p && len < kViewerShownChars; ++p) out[len++] = *p;
    } else {
      out[len++] = c;
    }
  }
  out[len] = 0;
  return len;
}

void showViewerLine(int line, int row, int columns, const char* text) {
  char number[16];
  std::snprintf(number, sizeof number, "LINE %04d ->", line);
  const int16_t colour = screen_style.text_color;
  screen_style.text_color = 4;
  window_text_at(kViewerWindow, 0, row, kNumberColumns, number);
  screen_style.text_color = colour;
  char display[kViewerDisplaySize];
  int len = viewerDisplayText(text ? text : "", display);
  // Stroke glyphs are not all one cell wide: a row of wide letters is cut
  // where it would run over the window's frame (text sits half a cell in).
  const int room = (columns - 11) * screen_style.cell_width - screen_style.cell_width / 2;
  while (len > 0 && plat::text_width(display) > room) display[--len] = 0;
  window_text_at(kViewerWindow, kNumberColumns, row, columns - 11, display);
}

namespace {

// A row without a line: the end mark on the row of line N, else cleared.
void show_empty_row(int row, int columns, bool end_mark) {
  window_text_at(kViewerWindow, 0, row, columns + 1, " ");
  if (end_mark) window_text_at(kViewerWindow, kNumberColumns, row, 0, kEndMark);
}

}  // namespace

void applyViewerLook(const char* title) {
  set_ui_font(2);
  ScreenStyle& s = screen_style;
  // 12-pixel rows: the small font's capitals (9) and descenders (3) fit
  // without touching the next row, as the title bar's labels do.
  s.line_height = 12;
  s.title_height = 12;
  s.frame_width = 8;
  s.margin = 1;
  s.title_text_color = 15;
  s.title_color = 4;
  s.text_color = 0;
  s.back_color = 15;
  s.text_offset = 0;
  WindowDef& w = window_table[kViewerWindow];
  w.left = 3;
  w.top = 2;
  w.right = 104;
  w.bottom = 39;  // 36 rows of 12 pixels
  if (title) w.title = title;
}

// [SECTION] paging ----------------------------------------------------------------

int viewerScroll(int top, int total, int rows, uint16_t key, bool& leave) {
  leave = false;
  const int step = rows - 1;  // the last line of a page is the first of the next
  auto at_least_1 = [](int t) { return t < 1 ? 1 : t; };
  if ((key & 0xFF) == 27) {
    leave = true;
    return top;
  }
  switch (key) {
    case plat::kKeyHome: return top >= 2 ? 1 : top;
    case plat::kKeyUp: return top >= 2 ? top - 1 : top;
    case plat::kKeyPgUp: return top >= 2 ? at_least_1(top - step) : top;
    case plat::kKeyEnd: return at_least_1(total - step);
    case plat::kKeyDown: return top + rows - 1 < total ? top + 1 : top;
    case plat::kKeyPgDn:
      if (top + rows - 1 == total) return top;
      top += step;
      if (top + rows - 1 > total) top = total - step;
      return at_least_1(top);
    default: leave = true; return top;
  }
}

// [SECTION] viewer ------------------------------------------------------------------

namespace {

// What the viewer changes and puts back on every way out.
struct ViewerSession {
  ScreenStyle style = screen_style;
  const char* title = window_table[kViewerWindow].title;
  int16_t boxes = msg_count;

  ~ViewerSession() {
    while (msg_count > boxes) msg_box_close();
    if (screen_style.font_kind != style.font_kind) set_ui_font(style.font_kind);
    screen_style = style;
    window_table[kViewerWindow].title = title;
    mouse_show();
  }
};

void show_box(const char* text, int fg, int bg) {
  ScreenStyle& s = screen_style;
  const int16_t text_colour = s.text_color, back_colour = s.back_color;
  s.text_color = i16(fg);
  s.back_color = i16(bg);
  msg_box(0, 10, 0, text, 1);
  s.text_color = text_colour;
  s.back_color = back_colour;
}

void redraw(std::FILE* f, const uint32_t* starts, int top, int total, int rows) {
  char line[kViewerLineChars + 1];
  int row = 0;
  if (std::fseek(f, static_cast<long>(starts[top]), SEEK_SET) == 0) {
    for (; row < rows && top + row <= total; ++row) {
      if (readTextLine(f, line, kViewerLineChars) < 0) break;
      showViewerLine(top + row, row, kViewerColumns, line);
    }
  }
  for (; row < rows; ++row) show_empty_row(row, kViewerColumns, top + row == total);
}

}  // namespace

void viewTextFile(const char* path) {
  if (!path) return;
  std::unique_ptr<uint32_t[]> starts(new (std::nothrow) uint32_t[kTableEntries]());
  if (!starts) {
    msg_box(0, 10, 0, "ERROR: NOT ENOUGH MEMORY TO READ FILE", 1);
    plat::delay_ms(3000);
    msg_box_close();
    return;
  }
  const std::string name = shown_name(path);
  std::string why;
  File file(plat::open_data_stream(plat::resolve_path(path), why));
  if (!file) {
    const std::string text = " ERROR: CAN'T OPEN FILE: " + name + " ";
    msg_box(0, 10, 0, text.c_str(), 0);
    plat::delay_ms(3000);
    return;
  }
  std::FILE* f = file.get();

  ViewerSession session;
  static char title[96];
  std::snprintf(title, sizeof title, " FILE: %s ", name.c_str());
  applyViewerLook(title);
  window_open(kViewerWindow);
  window_tag(kViewerWindow, "UP/DN ARROWS", 0);
  window_tag(kViewerWindow, "PG UP/PG DN", 1);
  mouse_hide();

  const WindowDef& w = window_table[kViewerWindow];
  const int rows = w.bottom - 1 - w.top;  // 36
  char line[kViewerLineChars + 1];
  int count = 1;
  bool waiting_box = false;
  for (;;) {
    const long at = std::ftell(f);
    starts[count] = at < 0 ? 0 : static_cast<uint32_t>(at);
    if (count == kViewerMaxLines || readTextLine(f, line, kViewerLineChars) < 0) {
      std::rewind(f);
      break;
    }
    if (count <= rows) showViewerLine(count, count - 1, kViewerColumns, line);
    ++count;
    if (count == rows + 1) {
      show_box(" WAIT - READING FILE ", 15, 4);
      waiting_box = true;
    }
    if (count == kViewerMaxLines) {
      msg_box(0, 10, 0, " I CAN ONLY SHOW THE FIRST 9999 LINES ", 1);
      plat::delay_ms(3000);
      msg_box_close();
    }
  }
  const int total = count;
  plat::flush_keys();
  if (waiting_box) msg_box_close();
  if (total - 1 < rows) show_empty_row(total - 1, kViewerColumns, true);

  int top = 1;
  for (;;) {
    bool leave = false;
    const int next = viewerScroll(top, total, rows, plat::read_key(), leave);
    if (leave) break;
    if (next != top) {
      top = next;
      redraw(f, starts.get(), top, total, rows);
    }
    mouse_hide();
  }
}

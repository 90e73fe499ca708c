// help_viewer.cpp - the help viewer (topics of BRX.HLP in window 0) and the
// display information box shown by F3.
//
// [SECTION] topic reader, [SECTION] viewer, [SECTION] display information
#include "viewers/help_viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"
#include "viewers/text_lines.h"

namespace {

std::string help_path;

constexpr int kMaxRows = 14;       // rows of the window; longer topics scroll
constexpr int kPageLines = 10;     // one Page Up / Page Down step
constexpr int kLabelLines = 15;    // topics this long page and show the labels
constexpr int kWindowColumns = 77;
constexpr uint16_t kCodeEsc = 0x011B;

const char* const kHelpTitle = "   HELP   ";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int16_t i16(int v) { return static_cast<int16_t>(v); }

}  // namespace

// [SECTION] topic reader ---------------------------------------------------------

void readHelpTopic(std::FILE* f, int topic, HelpTopic& out) {
  out.count = 0;
  out.found = false;
  if (topic < 0) return;
  std::rewind(f);
  const int marker = std::getc(f);
  if (marker == EOF) return;
  std::rewind(f);

  // Past n + 1 marker lines; a file that ends first does not hold the topic.
  char skip[kHelpLineChars + 2];
  for (int markers = 0; markers <= topic;) {
    int first = -1;
    if (readTextLine(f, skip, kHelpLineChars, &first) < 0) return;
    if (first == marker) ++markers;
  }
  out.found = true;
  while (out.count < kHelpMaxLines) {
    int first = -1;
    if (readTextLine(f, out.lines[out.count], kHelpLineChars, &first) < 0) break;
    if (first == marker) break;
    ++out.count;
  }
}

int helpScroll(int first, int count, uint16_t key, bool& leave) {
  leave = false;
  const bool pages = count >= kLabelLines;
  switch (key) {
    case plat::kKeyDown: ++first; break;
    case plat::kKeyUp: --first; break;
    case plat::kKeyPgDn: if (pages) first += kPageLines; break;
    case plat::kKeyPgUp: if (pages) first -= kPageLines; break;
    default: leave = true; return first;
  }
  if (first + kMaxRows > count) first = count - kMaxRows;
  if (first < 0) first = 0;
  if (count < kMaxRows) first = 0;
  return first;
}

// [SECTION] viewer -----------------------------------------------------------------

void setHelpFilePath(const char* path) { help_path = path ? path : ""; }

namespace {

// The colours and title style the viewer changes, put back when it ends.
struct HelpLook {
  int16_t text_color, back_color, title_text_color, title_color, title_pattern;
  static HelpLook take() {
    const ScreenStyle& s = screen_style;
    return {s.text_color, s.back_color, s.title_text_color, s.title_color, s.title_pattern};
  }
  void put_back() const {
    ScreenStyle& s = screen_style;
    s.text_color = text_color;
    s.back_color = back_color;
    s.title_text_color = title_text_color;
    s.title_color = title_color;
    s.title_pattern = title_pattern;
  }
};

// A key, or Esc for the right button once it is up again. Codes of 0 are
// read again.
uint16_t wait_help_input() {
  for (;;) {
    if (plat::key_waiting()) {
      const uint16_t key = plat::read_key();
      if (key != 0) return key;
      continue;
    }
    if (right_button()) {
      while (right_button()) plat::wait_for_input(10);
      return kCodeEsc;
    }
    plat::wait_for_input(10);
  }
}

// Places the help window for v visible rows, centred in cells of the current
// interface font.
void place_help_window(int v) {
  const int lh = screen_style.line_height, cw = screen_style.cell_width;
  WindowDef& w = window_table[kHelpWindow];
  w.top = i16(((screen_max_y - (v + 1) * lh) / 2) / lh);
  w.left = i16(((screen_max_x - 78 * cw) / 2) / cw);
  w.right = i16(w.left + 77);
  w.bottom = i16(w.top + v + 1);
  w.title = kHelpTitle;
}

void show_rows(const HelpTopic& t, int first, int rows) {
  char text[kWindowColumns + 1];
  for (int r = 0; r < rows; ++r) {
    // Cut at the window's width so no text runs over the frame.
    int len = std::snprintf(text, sizeof text, "%s", first + r < t.count ? t.lines[first + r] : "");
    if (len > kWindowColumns) len = kWindowColumns;
    // Wide stroke glyphs could still reach the frame: cut by pixels too.
    while (len > 0 && plat::text_width(text) > kWindowColumns * screen_style.cell_width) text[--len] = 0;
    window_text_at(kHelpWindow, 0, r, kWindowColumns, text);
  }
}

}  // namespace

void showHelp(int topic) {
  if (help_path.empty()) return;
  std::string why;
  File file(plat::open_data_stream(plat::resolve_path(help_path), why));
  if (!file) {
    alert(" CANNOT FIND HELP FILE ");
    return;
  }
  std::unique_ptr<HelpTopic> t(new (std::nothrow) HelpTopic);
  if (!t) {
    memory_alert();
    return;
  }
  readHelpTopic(file.get(), topic, *t);
  file.reset();
  // A file that ends early, or an empty topic, still gets a window of one row.
  if (!t->found) {
    std::snprintf(t->lines[0], sizeof t->lines[0], "Help topic %d is not in the help file.", topic);
    t->count = 1;
  } else if (t->count == 0) {
    t->lines[0][0] = 0;
    t->count = 1;
  }
  const int count = t->count;
  const int rows = count < kMaxRows ? count : kMaxRows;
  place_help_window(rows);

  const HelpLook saved = HelpLook::take();
  ScreenStyle& s = screen_style;
  s.text_color = s.help_text_color;
  s.back_color = s.help_back_color;
  s.title_text_color = 4;
  s.title_color = 15;
  s.title_pattern = plat::SOLID_FILL;
  mouse_hide();
  save_under(kHelpWindow, 0);
  // Put back on every way out, a Ctrl-Break included, so that the saved
  // background is never left held for the next window 0.
  auto finish = [&] {
    restore_under(kHelpWindow, 0);
    saved.put_back();
    mouse_show();
  };
  try {
    window_open(kHelpWindow);
    if (count >= kLabelLines) {
      window_tag(kHelpWindow, " PAGE UP / DOWN ", 1);
      window_tag(kHelpWindow, " ARROW UP / DOWN ", 0);
    }
    int first = 0;
    for (;;) {
      show_rows(*t, first, rows);
      mouse_hide();
      bool leave = false;
      first = helpScroll(first, count, wait_help_input(), leave);
      if (leave) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (plat::key_waiting()) plat::read_key();
}

void installHelpHooks() {
  help_hook = showHelp;
  display_info_hook = showDisplayInfo;
}

// [SECTION] display information -------------------------------------------------

namespace {

struct GraphicsName {
  int16_t driver, mode;
  const char* driver_name;
  const char* mode_name;
};

static constexpr GraphicsName kGraphicsNames[] = {
    //  driver mode  driver name  mode name
    {9, 2, "VGA", "VGAHI"},  // 640 x 480, 16 colours: what the platform gives
    {9, 1, "VGA", "VGAMED"},
    {9, 0, "VGA", "VGALO"},
    {3, 1, "EGA", "EGAHI"},
    {3, 0, "EGA", "EGALO"},
};

const GraphicsName* graphics_name(int driver, int mode) {
  for (const GraphicsName& g : kGraphicsNames)
    if (g.driver == driver && g.mode == mode) return &g;
  return nullptr;
}

}  // namespace

void showDisplayInfo() {
  WindowDef& w = window_table[kHelpWindow];
  const int16_t left = w.left, top = w.top, right = w.right, bottom = w.bottom;
  const char* const title = w.title;
  w.left = 19;
  w.top = 5;
  w.right = 61;
  w.bottom = 13;
  w.title = " ABOUT YOUR DISPLAY ";
  auto finish = [&] {
    restore_under(kHelpWindow, 0);
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
    w.title = title;
    mouse_show();
  };
  mouse_hide();
  save_under(kHelpWindow, 0);
  try {
    window_open(kHelpWindow);
    plat::set_color(screen_style.text_color);
    const GraphicsName* g = graphics_name(graph_driver, graph_mode);
    window_printf(kHelpWindow, "Graphics device    : %-10s (%d)\n", g ? g->driver_name : "?", graph_driver);
    window_printf(kHelpWindow, "Graphics mode      : %-10s (%d)\n", g ? g->mode_name : "?", graph_mode);
    window_printf(kHelpWindow, "Screen resolution  : ( 0, 0, %d, %d )\n", screen_max_x, screen_max_y);
    window_printf(kHelpWindow, "Colors available   : %d\n", color_count);
    window_printf(kHelpWindow, "Current text color : %d\n", screen_style.text_color);
    window_printf(kHelpWindow, "Current fill color : %d\n", screen_style.back_color);
    window_printf(kHelpWindow, "Character size     : width %d  height %d", plat::text_width("E"),
                  plat::text_height("E"));
    // A click that closes the box is not left for the menu beneath.
    if (wait_key_or_click() == 0)
      wait_buttons_up();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

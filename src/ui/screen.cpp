// screen.cpp - the graphics screen: start and end of graphics, the interface
// fonts and the desktop.
#include "ui/screen.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "ui/mouse.h"

ScreenStyle screen_style;

int16_t is_vga = 0, is_ega = 0;
int16_t screen_max_x = plat::kMaxX, screen_max_y = plat::kMaxY;
int16_t color_count = 16;
int16_t graph_driver = 0, graph_mode = 0, graph_result = 0;
int16_t help_topic = 0;
PixelRect win_inner, win_outer;

namespace {

constexpr int16_t kDriverVga = 9, kModeVgaHi = 2;
constexpr int16_t kGrNotDetected = -2;  // "graphics hardware not detected"

struct UiFont {
  int16_t plat_font;
  int16_t size;
  int16_t cell_width, glyph_height, line_height, text_offset;
};

// Interface font kinds 1-4; the stroke fonts are scaled by the platform so
// that these metrics hold at size 4.
static constexpr UiFont kUiFonts[4] = {
    {plat::DEFAULT_FONT, 1, 8, 8, 14, 3},     // 1: 8 x 8 bitmap
    {plat::SMALL_FONT, 4, 6, 9, 13, 0},       // 2: small
    {plat::TRIPLEX_FONT, 4, 7, 9, 14, 2},     // 3: triplex
    {plat::SANS_SERIF_FONT, 4, 7, 12, 18, 2}, // 4: sans serif
};

}  // namespace

// The monitor message, then why in words (the platform's reason). A run
// that could not show its screen has failed: exit code 1.
[[noreturn]] void screen_unavailable() {
  std::fputs(kNoMonitorText, stdout);
  std::fflush(stdout);
  const std::string& why = plat::last_error();
  std::fprintf(stderr, "brevix: %s\n", why.empty() ? "this run has no screen to draw on" : why.c_str());
  std::fflush(stderr);
  std::exit(1);
}

void screen_open(int mode) {
  is_ega = 0;
  is_vga = 0;
  // Only VGA exists here: EGA-only (mode 1), an unknown mode, or a back end
  // without a screen cannot be served.
  if ((mode != 0 && mode != 2) || !plat::has_display()) {
    graph_result = kGrNotDetected;
    screen_unavailable();
  }
  graph_driver = kDriverVga;
  graph_mode = kModeVgaHi;
  graph_result = 0;
  color_count = 16;
  screen_max_x = plat::kMaxX;
  screen_max_y = plat::kMaxY;
  is_vga = 1;
  plat::set_viewport(0, 0, screen_max_x, screen_max_y, true);
  plat::clear_device();
  plat::present();
  mouse_reset();
  mouse_show();
  set_ui_font(4);
}

void screen_close() {
  mouse_hide();
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  plat::set_bk_color(0);
  plat::clear_device();
  plat::present();
  is_vga = 0;
  is_ega = 0;
}

void set_ui_font(int kind) {
  if (kind < 1 || kind > 4) return;
  const UiFont& f = kUiFonts[kind - 1];
  plat::set_text_style(f.plat_font, plat::HORIZ_DIR, f.size);
  if (kind > 1) plat::set_user_char_size(1, 1, 1, 1);
  plat::set_text_justify(plat::LEFT_TEXT, plat::TOP_TEXT);
  screen_style.cell_width = f.cell_width;
  screen_style.glyph_height = f.glyph_height;
  screen_style.line_height = f.line_height;
  screen_style.text_offset = f.text_offset;
  screen_style.title_height = static_cast<int16_t>(f.glyph_height + 4);
  screen_style.font_kind = static_cast<int16_t>(kind);
}

void paint_desktop() {
  mouse_hide();
  plat::set_fill_style(screen_style.desktop_pattern, screen_style.desktop_color);
  plat::bar(0, 0, screen_max_x, screen_max_y);
  if (screen_style.desktop_border != 0) {
    plat::set_color(screen_style.desktop_border);
    plat::rectangle(0, 0, screen_max_x, screen_max_y);
  }
  plat::present();
  mouse_show();
}

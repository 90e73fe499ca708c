// message_box.cpp - the stack of one-line message boxes, the memory notice and
// the status panel's field label.
#include "ui/message_box.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/platform.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/windows.h"

PixelRect last_box;
int16_t last_box_text_x = 0, last_box_text_y = 0;
int16_t label_colours[4] = {8, 7, 9, 15};
SavedBox msg_stack[kMsgStackSize];
int16_t msg_count = 0;
PixelRect status_label_rect;

namespace {

int16_t i16(int v) { return static_cast<int16_t>(v); }

}  // namespace

// Nobody sees a screen in Batch, so the message goes to stderr as a line.
void echo_message(const char* text) {
  if (!text || plat::has_display()) return;
  std::string_view s(text);
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(s.size()), s.data());
}

void msg_box(int column, int row, int at_column, const char* text, int save) {
  if (!text) text = "";
  echo_message(text);
  const ScreenStyle& st = screen_style;
  const int cw = st.cell_width, lh = st.line_height;
  const int w = plat::text_width(text) + cw;
  const int x = at_column ? column * cw : (640 - w) / 2;
  const int y = row * lh;
  const int x2 = x + w, y2 = y + lh;
  const int m = st.frame_width + st.margin;
  last_box = {i16(x - m), i16(y - m), i16(x2 + m), i16(y2 + m)};
  mouse_hide();
  if (save && msg_count < kMsgStackSize && !msg_stack[msg_count].image) {
    const unsigned size = plat::image_size(last_box.x1, last_box.y1, last_box.x2, last_box.y2);
    std::unique_ptr<uint8_t[]> image(size == 0xFFFF ? nullptr : new (std::nothrow) uint8_t[size]);
    if (!image) {
      memory_alert();
      mouse_show();
      return;
    }
    plat::get_image(last_box.x1, last_box.y1, last_box.x2, last_box.y2, image.get());
    SavedBox& entry = msg_stack[msg_count];
    entry.image = std::move(image);
    entry.x = last_box.x1;
    entry.y = last_box.y1;
    ++msg_count;
  }
  draw_frame(x, y, x2, y2, "");
  mouse_hide();
  last_box_text_x = i16(x + cw / 2);
  last_box_text_y = i16(y + (lh - st.glyph_height) / 2);
  plat::set_color(st.text_color);
  plat::out_text_xy(last_box_text_x, last_box_text_y, text);
  plat::present();
  mouse_show();
}

void msg_box_close() {
  if (msg_count == 0) return;
  --msg_count;
  SavedBox& entry = msg_stack[msg_count];
  if (!entry.image) return;
  mouse_hide();
  plat::put_image(entry.x, entry.y, entry.image.get(), plat::COPY_PUT);
  entry.image.reset();
  plat::present();
  mouse_show();
}

namespace {

// White on red in row `row` until a key or a click; the key's code, 0 for a
// click. The box is taken down however the wait ends.
uint16_t box_until_key(int row, const char* text) {
  const int16_t fore = screen_style.text_color, back = screen_style.back_color;
  const int16_t before = msg_count;
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, row, 0, text, 1);
  screen_style.text_color = fore;
  screen_style.back_color = back;
  struct Closer {
    bool pushed;
    ~Closer() {
      if (pushed) msg_box_close();
    }
  } closer{msg_count > before};
  if (!plat::has_display()) return 0;  // said on stderr; nobody can press a key
  plat::present();
  const uint16_t key = wait_key_or_click();
  wait_buttons_up();
  return key;
}

}  // namespace

void error_until_key(int row, const char* text) { box_until_key(row, text); }

bool ask_yes(int row, const char* text) {
  const int c = box_until_key(row, text) & 0xFF;
  return c == 'Y' || c == 'y';
}

int ask_key(int row, const char* text) { return box_until_key(row, text) & 0xFF; }

void memory_alert() {
  alert(" ERROR: NOT ENOUGH MEMORY TO SAVE THIS SCREEN ");
  plat::present();
  plat::delay_ms(2000);
}

void draw_status_label(int column, int row, int width, const char* text) {
  // Fixed 8 x 14 cells, whatever the interface font.
  const int x = column * 8, y = row * 14, x_end = x + width * 8 + 43;
  mouse_hide();
  plat::set_fill_style(plat::SOLID_FILL, label_colours[0]);
  plat::bar(x + 1, y + 1, x + 10, y + 12);
  plat::set_fill_style(plat::SOLID_FILL, label_colours[1]);
  plat::bar(x + 13, y + 1, x + 17, y + 12);
  plat::set_fill_style(plat::SOLID_FILL, label_colours[2]);
  plat::bar(x + 20, y + 1, x_end - 1, y + 12);
  plat::set_color(15);
  plat::line(x, y, x + 10, y);
  plat::line(x, y, x, y + 12);
  plat::line(x + 12, y, x + 17, y);
  plat::line(x + 12, y, x + 12, y + 12);
  plat::line(x + 19, y, x_end - 1, y);
  plat::line(x + 19, y, x + 19, y + 12);
  plat::set_color(0);
  plat::line(x + 11, y, x + 11, y + 12);
  plat::line(x + 18, y, x + 18, y + 12);
  plat::line(x, y + 13, x_end, y + 13);
  if (text) {
    plat::set_color(label_colours[3]);
    plat::out_text_xy(x + 28, y + screen_style.text_offset, text);
  }
  status_label_rect = {i16(x), i16(y), i16(x_end), i16(y + 13)};
  plat::present();
  mouse_show();
}

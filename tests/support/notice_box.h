// notice_box.h - whether a screenshot shows a white-on-red notice: the same
// box is drawn here and compared with the shot pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen.h"

// True when shot shows text in a white-on-red box of `row`.
inline bool shows_notice(const std::vector<uint8_t>& shot, int row, const char* text) {
  if (shot.empty()) return false;
  const int16_t fore = screen_style.text_color, back = screen_style.back_color;
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, row, 0, text, 1);
  screen_style.text_color = fore;
  screen_style.back_color = back;
  const PixelRect r = last_box;
  bool same = true;
  for (int y = r.y1; y <= r.y2 && same; ++y)
    for (int x = r.x1; x <= r.x2 && same; ++x) same = plat::get_pixel(x, y) == shot[y * plat::kScreenWidth + x];
  msg_box_close();
  return same;
}

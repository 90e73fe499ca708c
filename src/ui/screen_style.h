// screen_style.h - the toolkit's current drawing style, read by every drawing
// operation at the moment it draws.
#pragma once

#include <cstdint>

using EditFilter = int16_t (*)(uint16_t key);
using IdleHook = int16_t (*)();

struct ScreenStyle {
  int16_t help_text_color = 0;
  int16_t help_back_color = 2;
  int16_t text_color = 0;
  int16_t back_color = 15;
  int16_t window_pattern = 1;
  int16_t desktop_color = 1;
  int16_t desktop_pattern = 11;
  int16_t desktop_border = 15;
  int16_t frame_color = 7;
  int16_t title_text_color = 15;
  int16_t title_color = 1;
  int16_t title_pattern = 1;
  int16_t notch_dy = 22;
  int16_t notch_dx = 17;
  int16_t title_height = 14;
  int16_t frame_width = 8;
  int16_t margin = 1;
  int16_t glyph_height = 8;
  int16_t line_height = 14;
  int16_t cell_width = 8;
  int16_t text_offset = 0;
  int16_t font_kind = 1;
  EditFilter edit_filter = nullptr;
  int16_t literal_esc = 0;
  int16_t first_key_replaces = 0;  // number fields: the first character typed replaces the value shown
  IdleHook idle_hook = nullptr;
};

extern ScreenStyle screen_style;

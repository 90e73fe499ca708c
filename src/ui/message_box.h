// message_box.h - one-line message boxes stacked over the screen, the memory
// notice, the line editor and the status panel label.
#pragma once

#include <cstdint>

struct PixelRect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

extern PixelRect last_box;
extern int16_t last_box_text_x, last_box_text_y;
extern int16_t label_colours[4];

// Draws a one-line box round text at (column, row) in cells, or centred on
// 640 pixels when at_column is 0; with save set its background is pushed on
// msg_stack. Without a display the text also goes to stderr.
void msg_box(int column, int row, int at_column, const char* text, int save);
void msg_box_close();
void memory_alert();
// Returns the new length, or -1 when left with ESC or the right button.
int edit_line(int window_id, char* buffer, int max_len);
int prompt_line(int window_id, const char* title, char* buffer, int max_len, int close);
void draw_status_label(int column, int row, int width, const char* text);

// message_box.h - one-line message boxes stacked over the screen, the memory
// notice, the line editor and the status panel label.
#pragma once

#include <cstdint>
#include <memory>

struct PixelRect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

extern PixelRect last_box;
extern int16_t last_box_text_x, last_box_text_y;
extern int16_t label_colours[4];

// One saved box background and where it goes back.
struct SavedBox {
  std::unique_ptr<uint8_t[]> image;
  int16_t x = 0, y = 0;
};
constexpr int kMsgStackSize = 16;
extern SavedBox msg_stack[kMsgStackSize];
extern int16_t msg_count;  // entries in use, 0 to 16

// The rectangle of the last status label drawn (x, y, x_end, y + 13); the
// status panel builds its mouse zone from it.
extern PixelRect status_label_rect;

// Draws a one-line box round text at (column, row) in cells, or centred on
// 640 pixels when at_column is 0; with save set its background is pushed on
// msg_stack. Without a display the text also goes to stderr.
void msg_box(int column, int row, int at_column, const char* text, int save);
void msg_box_close();
// Without a display (Batch) writes text, blanks trimmed, as a line to stderr;
// with one does nothing. Boxes and alerts call it.
void echo_message(const char* text);
void memory_alert();
// Returns the new length, or -1 when left with ESC or the right button.
int edit_line(int window_id, char* buffer, int max_len);
int prompt_line(int window_id, const char* title, char* buffer, int max_len, int close);
void draw_status_label(int column, int row, int width, const char* text);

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
// White on red in row `row` until a key or a click, then taken down.
void error_until_key(int row, const char* text);
// The same box for a question: true for Y (either case); any other key, a
// click or no display answers no.
bool ask_yes(int row, const char* text);
// The same box; the character of the key that answered, 0 for a click.
int ask_key(int row, const char* text);
// Returns the new length, or -1 when left with ESC or the right button.
// A character the full line cannot take sounds the refusal tone. The paste
// key inserts the clipboard's text at the caret, folded to code page 437 as
// typed text is; its line breaks become blanks unless an AddressPaste is
// alive. A pasted line cut to the line's length sounds the tone and is said
// in row 13 until the next key.
int edit_line(int window_id, char* buffer, int max_len);

// For its lifetime the line editor edits a number: only digits are taken
// (and a leading minus with `minus`), anything else typed or pasted sounds
// the refusal tone. With `typed_over` the first digit typed (or a paste)
// replaces the value shown; an editing key first keeps it to edit.
// ui/number_entry.h asks for a number with it and checks the range.
struct NumberEntry {
  int16_t saved, saved_keys;
  explicit NumberEntry(bool minus = false, bool typed_over = true);
  ~NumberEntry();
  NumberEntry(const NumberEntry&) = delete;
  NumberEntry& operator=(const NumberEntry&) = delete;
};

// For its lifetime (the entry of an address, one line editor per line) a
// paste of several lines fills the following lines: the editor takes the
// first at the caret and ends as with Enter, and each following edit_line
// starts with the next pasted line in place of its text, ending at once
// while more follow. Lines left over when it ends are forgotten.
struct AddressPaste {
  AddressPaste();
  ~AddressPaste();
  // True once, after the edit_line that took a spread paste's last line:
  // the lines below it belong to the address pasted over and are cleared.
  static bool ended_here();
  AddressPaste(const AddressPaste&) = delete;
  AddressPaste& operator=(const AddressPaste&) = delete;
};
int prompt_line(int window_id, const char* title, char* buffer, int max_len, int close);
void draw_status_label(int column, int row, int width, const char* text);

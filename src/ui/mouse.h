// mouse.h - the mouse and the waiting for a key or a click. Without a mouse
// driver every call quietly does nothing and reports no button.
#pragma once

#include <cstdint>

extern int16_t mouse_present;
extern int16_t mouse_hidden;
extern int16_t mouse_locked;
extern int16_t mouse_x, mouse_y;
extern int16_t zone_row, zone_col;

void mouse_reset();
void mouse_show();
void mouse_hide();
int mouse_poll();  // 1 when the position changed since the last poll
int left_button();
int right_button();
int mouse_in_zone(int zone);  // strictly inside
void mouse_zone_cell(int rows, int cols, int zone);
void mouse_move(int x, int y);
void set_mouse_cursor(int shape);  // 0-5; others refused
// Waits, without spinning, until both buttons are up, so that one press is
// taken once.
void wait_buttons_up();
// The same for the left button alone (a click taken on its press).
void wait_left_up();
// The key's BIOS code, or 0 for a mouse button (not waited for).
uint16_t wait_key_or_click();

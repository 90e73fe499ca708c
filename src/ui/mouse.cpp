// mouse.cpp - the toolkit's mouse layer over the platform's pointer: cursor
// hiding around drawing, position and buttons, mouse zones, cursor shapes and
// the wait for a key or a click. Without a mouse driver every call is a quiet
// no-op and no platform mouse call is made.
#include "ui/mouse.h"

#include "platform/platform.h"
#include "resources/cursor_shapes.h"
#include "ui/tables.h"

int16_t mouse_present = 0;
int16_t mouse_hidden = 0;
int16_t mouse_locked = 0;
int16_t mouse_x = 0, mouse_y = 0;
int16_t zone_row = 0, zone_col = 0;

MouseZone zone_table[kZoneCount] = {};

namespace {

// How long one wait for input may block before the loop looks again; short
// enough that a click shows within a frame, long enough to cost no CPU.
constexpr int kInputWaitMs = 10;

bool valid_zone(int zone) { return zone >= 0 && zone < kZoneCount; }

// One coordinate's cell index; a cell size of 0 (a zone smaller than its
// count of cells, or a count of 0) gives count, which callers reject as past
// the last cell, instead of dividing by zero.
int16_t cell_index(int pos, int lo, int hi, int count) {
  if (count <= 0) return 0;
  const int cell = (hi - lo + 1) / count;
  if (cell == 0) return static_cast<int16_t>(count);
  return static_cast<int16_t>((pos - lo + 1) / cell);
}

}  // namespace

void mouse_reset() {
  mouse_present = plat::mouse_driver_present() ? 1 : 0;
  if (!mouse_present) return;
  // A freshly reset driver has its cursor hidden.
  plat::mouse_cursor_visible(false);
  mouse_hidden = 1;
  const plat::MouseState s = plat::mouse_state();
  mouse_x = static_cast<int16_t>(s.x);
  mouse_y = static_cast<int16_t>(s.y);
}

void mouse_show() {
  if (!mouse_present || mouse_locked) return;
  mouse_hidden = 0;
  plat::mouse_cursor_visible(true);
}

void mouse_hide() {
  // Hiding twice needs only one show: the flag keeps the depth at one.
  if (!mouse_present || mouse_hidden) return;
  plat::mouse_cursor_visible(false);
  mouse_hidden = 1;
}

int mouse_poll() {
  if (!mouse_present) return 0;
  const plat::MouseState s = plat::mouse_state();
  const int changed = (s.x != mouse_x || s.y != mouse_y) ? 1 : 0;
  mouse_x = static_cast<int16_t>(s.x);
  mouse_y = static_cast<int16_t>(s.y);
  return changed;
}

int left_button() { return mouse_present && plat::mouse_state().left ? 1 : 0; }

int right_button() { return mouse_present && plat::mouse_state().right ? 1 : 0; }

int mouse_in_zone(int zone) {
  if (!mouse_present || !valid_zone(zone)) return 0;
  mouse_poll();
  const MouseZone& z = zone_table[zone];
  return (z.x1 < mouse_x && mouse_x < z.x2 && z.y1 < mouse_y && mouse_y < z.y2) ? 1 : 0;
}

void mouse_zone_cell(int rows, int cols, int zone) {
  if (!mouse_present || !valid_zone(zone)) return;
  const MouseZone& z = zone_table[zone];
  zone_row = cell_index(mouse_y, z.y1, z.y2, rows);
  zone_col = cell_index(mouse_x, z.x1, z.x2, cols);
}

void mouse_move(int x, int y) {
  if (!mouse_present) return;
  plat::mouse_set_position(x, y);
  mouse_x = static_cast<int16_t>(x);
  mouse_y = static_cast<int16_t>(y);
}

void set_mouse_cursor(int shape) {
  if (!mouse_present || shape < 0 || shape >= kCursorShapeCount) return;
  const CursorShape& c = cursor_shapes[shape];
  mouse_hide();
  plat::mouse_cursor_shape(c.masks, c.hot_x, c.hot_y);
  mouse_show();
}

uint16_t wait_key_or_click() {
  for (;;) {
    if (plat::key_waiting()) return plat::read_key();
    if (mouse_present) {
      const plat::MouseState s = plat::mouse_state();
      if (s.left || s.right) return 0;
    }
    plat::wait_for_input(kInputWaitMs);
  }
}

void wait_buttons_up() {
  while (left_button() || right_button()) plat::wait_for_input(kInputWaitMs);
}

void wait_left_up() {
  while (left_button()) plat::wait_for_input(kInputWaitMs);
}

// cursor_shapes.h - the six 16 x 16 mouse cursor shapes: AND (screen) mask,
// XOR (cursor) mask and hot spot.
#pragma once

#include <cstdint>

struct CursorShape {
  const char* name;
  int16_t hot_x, hot_y;
  uint16_t masks[32];  // rows 0-15 screen mask, then rows 0-15 cursor mask; MSB leftmost
};

constexpr int kCursorShapeCount = 6;
extern const CursorShape cursor_shapes[kCursorShapeCount];

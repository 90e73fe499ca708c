// raster.h - internals the drawing and text code share (not for use above
// the platform layer).
//
// All coordinates here are absolute screen pixels held in 64 bits, so that
// any int argument plus the viewport offset, scaled text included, is
// computed without overflow. Every call clips to the current clip rectangle,
// which always lies inside the framebuffer.
#pragma once

#include <cstdint>

namespace plat::raster {

struct Rect {
  int64_t x1, y1, x2, y2;  // inclusive
};

// The viewport's top-left corner, added to every relative coordinate.
int64_t origin_x();
int64_t origin_y();
// The viewport when clipping is on, otherwise the whole screen.
Rect clip_rect();
// The colour of lines, outlines and text.
uint8_t current_colour();

void plot(int64_t x, int64_t y, uint8_t colour);
void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
// Solid rectangle in one colour (corners in any order).
void solid_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);

}  // namespace plat::raster

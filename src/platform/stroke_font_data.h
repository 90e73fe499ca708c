// stroke_font_data.h - the stroke font tables the build generates from the
// installed Hershey fonts (tools/hershey_convert.cpp writes their
// definition into the build tree).
#pragma once

#include <cstdint>

namespace plat::stroke {

constexpr int kFirstChar = 32;  // the tables cover characters 32-127
constexpr int kCharCount = 96;
constexpr int8_t kPenUp = -128;  // a point pair (kPenUp, kPenUp) lifts the pen

struct Glyph {
  int8_t left, right;  // advance = right - left, in font units
  uint16_t first;      // index of the first point pair in points
  uint16_t count;      // point pairs, pen lifts included
};

// Font units: x grows to the right, y downwards; the metrics come from the
// glyphs themselves (cap_top and baseline from "H").
struct Font {
  const char* name;
  const Glyph* glyphs;  // kCharCount entries
  const int8_t* points; // x, y pairs
  int cap_top;          // top of the capitals
  int baseline;
  int x_top;            // top of the small letters ("x")
  int descent;          // lowest point of the descenders
  int advance_x100;     // average advance of characters 32-126, times 100
};

// Indexed by font number - 1: triplex, small, sans serif, gothic.
extern const Font kFonts[4];

}  // namespace plat::stroke

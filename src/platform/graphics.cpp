// graphics.cpp - our own rasterizer of the BGI-like drawing calls on the
// 640 x 480 framebuffer of 4-bit colour indices.
//
// Rules kept throughout: arguments are widened to 64 bits before the
// viewport offset is added, every primitive is clipped before it loops (so a
// huge coordinate costs nothing), and nothing outside the clip rectangle,
// which always lies inside the framebuffer, is ever written.
//
// [SECTION] state, [SECTION] fill patterns, [SECTION] primitives,
// [SECTION] public calls, [SECTION] images.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/platform.h"
#include "platform/raster.h"

namespace plat {
namespace {

// [SECTION] state --------------------------------------------------------------

constexpr int kColours = 16;

uint8_t g_fb[kScreenWidth * kScreenHeight];

struct DrawState {
  uint8_t colour = 15;  // BGI starts with the highest colour
  uint8_t bk_colour = 0;
  int fill_style = SOLID_FILL;
  uint8_t fill_colour = 15;
  raster::Rect viewport{0, 0, kMaxX, kMaxY};
  bool clip = true;
};
DrawState g_state;

bool valid_colour(int c) { return c >= 0 && c < kColours; }

// [SECTION] fill patterns ------------------------------------------------------
// Eight rows of eight pixels, most significant bit leftmost. A set bit takes
// the fill colour, a clear bit the background colour. Patterns are aligned to
// the screen (row y & 7, bit x & 7), so neighbouring bars join seamlessly.

struct FillPattern {
  uint8_t rows[8];
};

static constexpr FillPattern kFillPatterns[12] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // EMPTY_FILL: background only
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // SOLID_FILL
    {{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},  // LINE_FILL: --- thick rows
    {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},  // LTSLASH_FILL: /// thin
    {{0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},  // SLASH_FILL: /// thick
    {{0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},  // BKSLASH_FILL: \\\ thick
    {{0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},  // LTBKSLASH_FILL: \\\ thin
    {{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},  // HATCH_FILL: light grid
    {{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},  // XHATCH_FILL: diagonal cross
    {{0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},  // INTERLEAVE_FILL
    {{0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},  // WIDE_DOT_FILL
    {{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},  // CLOSE_DOT_FILL
};

// Fills absolute columns [x1, x2] of row y (already clipped) with the current
// fill style. Solid and empty fills are one memset per row.
void fill_span(int64_t y, int64_t x1, int64_t x2) {
  uint8_t* row = g_fb + y * kScreenWidth;
  const int64_t n = x2 - x1 + 1;
  if (n <= 0) return;
  const uint8_t bits = kFillPatterns[g_state.fill_style].rows[y & 7];
  if (bits == 0xFF || bits == 0x00) {
    std::memset(row + x1, bits ? g_state.fill_colour : g_state.bk_colour, size_t(n));
    return;
  }
  // One period of the row's pattern; columns x and x + 8 look alike, so the
  // middle of the span is written eight bytes at a time.
  uint8_t period[8];
  for (int i = 0; i < 8; ++i)
    period[i] = (bits & (0x80 >> i)) ? g_state.fill_colour : g_state.bk_colour;
  int64_t x = x1;
  for (; x <= x2 && (x & 7) != 0; ++x) row[x] = period[x & 7];
  for (; x + 7 <= x2; x += 8) std::memcpy(row + x, period, 8);
  for (; x <= x2; ++x) row[x] = period[x & 7];
}

// Intersects [a1, a2] x [b1, b2] with the clip rectangle; false when empty.
bool clip_box(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) {
  const raster::Rect c = raster::clip_rect();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  return x1 <= x2 && y1 <= y2;
}

int64_t ax(int x) { return g_state.viewport.x1 + int64_t(x); }
int64_t ay(int y) { return g_state.viewport.y1 + int64_t(y); }

// Largest d >= 0 with d^2 * ry^2 + k^2 * rx^2 <= rx^2 * ry^2 (half width of
// an ellipse row k rows from the centre), or -1 when the row lies outside.
int64_t ellipse_half_width(int64_t rx, int64_t ry, int64_t k) {
  if (k > ry) return -1;
  if (ry == 0) return rx;
  using i128 = __int128;
  const i128 rx2 = i128(rx) * rx, ry2 = i128(ry) * ry;
  const i128 limit = rx2 * ry2 - i128(k) * k * rx2;
  const double u = double(ry - k) * double(ry + k) / (double(ry) * double(ry));
  int64_t d = int64_t(double(rx) * std::sqrt(u));
  d = std::clamp<int64_t>(d, 0, rx);
  while (d > 0 && i128(d) * d * ry2 > limit) --d;
  while (d < rx && i128(d + 1) * (d + 1) * ry2 <= limit) ++d;
  return d;
}

}  // namespace

// [SECTION] primitives ---------------------------------------------------------

namespace raster {

int64_t origin_x() { return g_state.viewport.x1; }
int64_t origin_y() { return g_state.viewport.y1; }
Rect clip_rect() {
  return g_state.clip ? g_state.viewport : Rect{0, 0, kMaxX, kMaxY};
}
uint8_t current_colour() { return g_state.colour; }

void plot(int64_t x, int64_t y, uint8_t colour) {
  const Rect c = clip_rect();
  if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return;
  g_fb[y * kScreenWidth + x] = colour & 0x0F;
}

// Each pixel is computed from the whole line's slope (the Bresenham choice,
// ties rounded the same way whichever end comes first), so only the part of
// the major axis that meets the clip rectangle is walked and a clipped line
// lights exactly the pixels of the unclipped one.
void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  using i128 = __int128;
  const Rect c = clip_rect();
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Walk along the major axis from its smaller end.
  int64_t a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  int64_t a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int64_t da = a2 - a1, db = b2 - b1;
  const int64_t lo = std::max(a1, x_major ? c.x1 : c.y1);
  const int64_t hi = std::min(a2, x_major ? c.x2 : c.y2);
  for (int64_t a = lo; a <= hi; ++a) {
    int64_t b = b1;
    if (da != 0) {
      // b1 + round(db * (a - a1) / da), halves rounded up.
      const i128 num = i128(2) * db * (a - a1) + da;
      const i128 den = i128(2) * da;
      i128 q = num / den;
      if ((num % den != 0) && ((num < 0) != (den < 0))) --q;  // floor
      b = b1 + int64_t(q);
    }
    if (x_major) plot(a, b, colour);
    else plot(b, a, colour);
  }
}

void solid_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  if (!clip_box(x1, y1, x2, y2)) return;
  for (int64_t y = y1; y <= y2; ++y)
    std::memset(g_fb + y * kScreenWidth + x1, colour & 0x0F, size_t(x2 - x1 + 1));
}

}  // namespace raster

// [SECTION] public calls -------------------------------------------------------

uint8_t* framebuffer() { return g_fb; }

void set_color(int colour) {
  if (valid_colour(colour)) g_state.colour = uint8_t(colour);
}
int get_color() { return g_state.colour; }

void set_bk_color(int colour) {
  if (valid_colour(colour)) g_state.bk_colour = uint8_t(colour);
}

void set_fill_style(int style, int colour) {
  if (style < EMPTY_FILL || style > CLOSE_DOT_FILL || !valid_colour(colour)) return;
  g_state.fill_style = style;
  g_state.fill_colour = uint8_t(colour);
}

// A viewport must lie on the screen with its corners in order; anything else
// is refused and the old viewport stays, as the BGI call does.
void set_viewport(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > kMaxX || y2 > kMaxY || x1 > x2 || y1 > y2) return;
  g_state.viewport = raster::Rect{x1, y1, x2, y2};
  g_state.clip = clip;
}

void clear_device() {
  std::memset(g_fb, g_state.bk_colour, sizeof g_fb);
  g_state.viewport = raster::Rect{0, 0, kMaxX, kMaxY};
  g_state.clip = true;
}

void put_pixel(int x, int y, int colour) {
  if (valid_colour(colour)) raster::plot(ax(x), ay(y), uint8_t(colour));
}

int get_pixel(int x, int y) {
  const int64_t px = ax(x), py = ay(y);
  if (px < 0 || px > kMaxX || py < 0 || py > kMaxY) return 0;
  return g_fb[py * kScreenWidth + px];
}

void line(int x1, int y1, int x2, int y2) {
  raster::line(ax(x1), ay(y1), ax(x2), ay(y2), g_state.colour);
}

void rectangle(int x1, int y1, int x2, int y2) {
  const int64_t l = ax(x1), t = ay(y1), r = ax(x2), b = ay(y2);
  raster::line(l, t, r, t, g_state.colour);
  raster::line(l, b, r, b, g_state.colour);
  raster::line(l, t, l, b, g_state.colour);
  raster::line(r, t, r, b, g_state.colour);
}

void bar(int x1, int y1, int x2, int y2) {
  int64_t l = ax(x1), t = ay(y1), r = ax(x2), b = ay(y2);
  if (!clip_box(l, t, r, b)) return;
  for (int64_t y = t; y <= b; ++y) fill_span(y, l, r);
}

// Interior in the fill style, then the outline in the current colour. Each
// outline row covers the columns between its own half width and the next
// row's towards the poles, so the outline stays closed where it is flat.
void fill_ellipse(int x, int y, int rx, int ry) {
  const int64_t cx = ax(x), cy = ay(y);
  const int64_t hx = rx < 0 ? -int64_t(rx) : rx, hy = ry < 0 ? -int64_t(ry) : ry;
  const raster::Rect c = raster::clip_rect();
  const int64_t top = std::max(cy - hy, c.y1), bottom = std::min(cy + hy, c.y2);
  for (int64_t py = top; py <= bottom; ++py) {
    const int64_t k = py > cy ? py - cy : cy - py;
    const int64_t w = ellipse_half_width(hx, hy, k);
    const int64_t w_next = ellipse_half_width(hx, hy, k + 1);
    const int64_t inner = std::min(w_next + 1, w);  // first outline column
    int64_t l = cx - inner + 1, r = cx + inner - 1;
    if (inner > 0 && w_next >= 0) {
      l = std::max(l, c.x1);
      r = std::min(r, c.x2);
      if (l <= r) fill_span(py, l, r);
    }
    const uint8_t colour = g_state.colour;
    if (w_next < 0) {  // pole rows: all outline
      raster::solid_rect(cx - w, py, cx + w, py, colour);
    } else {
      raster::solid_rect(cx - w, py, cx - inner, py, colour);
      raster::solid_rect(cx + inner, py, cx + w, py, colour);
    }
  }
}

// [SECTION] images -------------------------------------------------------------
// Head: width - 1 and height - 1, 16-bit little-endian. Then per row, planes
// 0 (blue, bit 0 of the colour) to 3 (intensity), each (width + 7) / 8 bytes,
// most significant bit leftmost.

namespace {

// Sides beyond 64 Ki pixels are cut to that before multiplying: they are far
// over the limit either way, and the product then cannot overflow.
int64_t image_bytes(int64_t w, int64_t h) {
  w = std::min<int64_t>(w, 0x10000);
  h = std::min<int64_t>(h, 0x10000);
  return 4 + h * 4 * ((w + 7) / 8);
}

}  // namespace

unsigned image_size(int x1, int y1, int x2, int y2) {
  const int64_t w = (x2 > x1 ? int64_t(x2) - x1 : int64_t(x1) - x2) + 1;
  const int64_t h = (y2 > y1 ? int64_t(y2) - y1 : int64_t(y1) - y2) + 1;
  const int64_t n = image_bytes(w, h);
  return n >= 0x10000 ? 0xFFFFu : unsigned(n);
}

void get_image(int x1, int y1, int x2, int y2, uint8_t* buffer) {
  if (buffer == nullptr || image_size(x1, y1, x2, y2) == 0xFFFF) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = int64_t(x2) - x1 + 1, h = int64_t(y2) - y1 + 1;
  const int64_t stride = (w + 7) / 8;
  buffer[0] = uint8_t((w - 1) & 0xFF);
  buffer[1] = uint8_t((w - 1) >> 8);
  buffer[2] = uint8_t((h - 1) & 0xFF);
  buffer[3] = uint8_t((h - 1) >> 8);
  uint8_t* out = buffer + 4;
  for (int64_t row = 0; row < h; ++row, out += 4 * stride) {
    std::memset(out, 0, size_t(4 * stride));
    const int64_t py = ay(y1) + row;
    if (py < 0 || py > kMaxY) continue;  // off the screen reads as colour 0
    // Columns of the image that lie on the screen.
    const int64_t first = std::max<int64_t>(0, -ax(x1));
    const int64_t last = std::min<int64_t>(w - 1, kMaxX - ax(x1));
    const uint8_t* src = g_fb + py * kScreenWidth;
    for (int64_t col = first; col <= last; ++col) {
      const uint8_t v = src[ax(x1) + col];
      const int shift = 7 - int(col & 7);
      uint8_t* byte = out + col / 8;
      byte[0] = uint8_t(byte[0] | ((v & 1) << shift));
      byte[stride] = uint8_t(byte[stride] | (((v >> 1) & 1) << shift));
      byte[2 * stride] = uint8_t(byte[2 * stride] | (((v >> 2) & 1) << shift));
      byte[3 * stride] = uint8_t(byte[3 * stride] | (((v >> 3) & 1) << shift));
    }
  }
}

void put_image(int x, int y, const uint8_t* buffer, int mode) {
  if (buffer == nullptr || mode < COPY_PUT || mode > NOT_PUT) return;
  const int64_t w = int64_t(buffer[0] | (buffer[1] << 8)) + 1;
  const int64_t h = int64_t(buffer[2] | (buffer[3] << 8)) + 1;
  if (image_bytes(w, h) >= 0x10000) return;  // no saved image is this large
  const int64_t stride = (w + 7) / 8;
  const raster::Rect c = raster::clip_rect();
  const uint8_t* in = buffer + 4;
  for (int64_t row = 0; row < h; ++row, in += 4 * stride) {
    const int64_t py = ay(y) + row;
    if (py < c.y1 || py > c.y2) continue;
    const int64_t first = std::max<int64_t>(0, c.x1 - ax(x));
    const int64_t last = std::min<int64_t>(w - 1, c.x2 - ax(x));
    const int64_t base = py * kScreenWidth + ax(x);  // col lies in [first, last]
    for (int64_t col = first; col <= last; ++col) {
      const int shift = 7 - int(col & 7);
      const uint8_t* byte = in + col / 8;
      const uint8_t v = uint8_t(((byte[0] >> shift) & 1) | (((byte[stride] >> shift) & 1) << 1) |
                                (((byte[2 * stride] >> shift) & 1) << 2) |
                                (((byte[3 * stride] >> shift) & 1) << 3));
      uint8_t& d = g_fb[base + col];
      switch (mode) {
        case COPY_PUT: d = v; break;
        case XOR_PUT: d ^= v; break;
        case OR_PUT: d |= v; break;
        case AND_PUT: d &= v; break;
        default: d = uint8_t(~v & 0x0F); break;  // NOT_PUT
      }
    }
  }
}

}  // namespace plat

// text.cpp - text on the framebuffer: the 8 x 8 bitmap font and the four
// stroke fonts made from the Hershey fonts, with BGI-like styles, sizes,
// justification and the two directions.
//
// Sizes: size 4 is the reference at which the stroke fonts have the cell
// metrics of the interface font table (kStrokeMetrics below); size n draws
// them n/4 as large. Size 0 is the user size: set_user_char_size's ratios
// then apply to the size-4 reference, separately in x and y, as the BGI
// call does; at sizes 1-10 the ratios are ignored. The bitmap font draws
// each dot as an n x n block (size 0 counts as 1).
//
// Metrics: text_height is the capital height (8 x size for the bitmap
// font), text_width the sum of the characters' advances. The justified box
// runs from the capitals' top to the baseline; descenders hang below it.
// Vertical text reads upwards, the tops of the letters facing left.
//
// Cell text (out_text_cells) is what the toolkit writes into windows and
// menus: one character per cell, each glyph's ink centred in its cell and
// narrowed when it is wider than the cell less one column, so that
// proportional stroke glyphs read as even, unfused text on the cell grid.
//
// [SECTION] state, [SECTION] stroke fonts, [SECTION] glyph shapes,
// [SECTION] drawing, [SECTION] calls

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/platform.h"
#include "platform/raster.h"
#include "platform/stroke_font_data.h"
#include "resources/font8x8.h"

namespace plat {
namespace {

// [SECTION] state --------------------------------------------------------------

struct TextState {
  int font = DEFAULT_FONT;
  int direction = HORIZ_DIR;
  int size = 1;
  int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
  int just_h = LEFT_TEXT;
  int just_v = TOP_TEXT;
};
TextState g_text;

// [SECTION] stroke fonts -------------------------------------------------------

// Pixel metrics of each stroke font at size 4: capital height (top of H to
// the baseline, both rows counted) and average advance of characters
// 32-126. The gothic title font has no entry in the interface font table;
// it is drawn twice the height of the sans serif, in its own proportions
// (advance 0).
struct StrokeMetrics {
  int font;
  int cap_px;
  int advance_px;
};
static constexpr StrokeMetrics kStrokeMetrics[] = {
    {TRIPLEX_FONT, 9, 7},      // interface kind 3: cell 7 x 14
    {SMALL_FONT, 9, 6},        // interface kind 2: cell 6 x 13
    {SANS_SERIF_FONT, 12, 7},  // interface kind 4: cell 7 x 18
    {GOTHIC_FONT, 24, 0},      // the title on the welcome screen
};

const stroke::Font& stroke_font(int font) { return stroke::kFonts[font - 1]; }

// Pixels per font unit for the current style.
struct Scale {
  double x, y;
};

Scale stroke_scale(int font) {
  const stroke::Font& f = stroke_font(font);
  const StrokeMetrics& m = kStrokeMetrics[font - 1];
  const double y4 = double(m.cap_px - 1) / double(f.baseline - f.cap_top);
  const double x4 = m.advance_px > 0 ? m.advance_px * 100.0 / f.advance_x100 : y4;
  if (g_text.size == 0)
    return {x4 * g_text.mult_x / g_text.div_x, y4 * g_text.mult_y / g_text.div_y};
  return {x4 * g_text.size / 4.0, y4 * g_text.size / 4.0};
}

int bitmap_scale() { return std::max(1, g_text.size); }

// Rounds a pixel measure, bounded so that absurd user ratios stay finite.
int64_t px(double v) { return int64_t(std::llround(std::clamp(v, -1e12, 1e12))); }

const stroke::Glyph* stroke_glyph(int font, unsigned char c) {
  if (c < 32 || c > 126) return nullptr;
  return &stroke_font(font).glyphs[c - stroke::kFirstChar];
}

// Advance of character c in pixels. Characters without a stroke glyph
// advance like their base letter, or by the font's average advance.
int64_t advance(unsigned char c) {
  if (g_text.font == DEFAULT_FONT) return 8 * bitmap_scale();
  const Scale s = stroke_scale(g_text.font);
  const stroke::Glyph* g = stroke_glyph(g_text.font, c);
  if (g == nullptr) {
    const res::Decomposed d = res::cp437_decompose(c);
    if (d.base != 0) g = stroke_glyph(g_text.font, static_cast<unsigned char>(d.base));
  }
  if (g != nullptr) return px((g->right - g->left) * s.x);
  return px(stroke_font(g_text.font).advance_x100 / 100.0 * s.x);
}

int64_t height_px() {
  if (g_text.font == DEFAULT_FONT) return 8 * bitmap_scale();
  const stroke::Font& f = stroke_font(g_text.font);
  return px((f.baseline - f.cap_top) * stroke_scale(g_text.font).y) + 1;
}

int64_t width_px(const char* text) {
  int64_t w = 0;
  for (const char* p = text; *p; ++p) w += advance(static_cast<unsigned char>(*p));
  return w;
}

// [SECTION] glyph shapes -------------------------------------------------------
// Three repairs to the converted shapes, applied wherever a stroke glyph is
// drawn (advances stay as they are, so the metrics hold):
// - '.', ',', ':' and ';' are moved down until the full stop's dot sits on
//   the baseline (the converted dots float above it); the comma's tail then
//   hangs below the baseline.
// - '-' is a hyphen: two fifths of the stroke it shares with '+'.
// - Symbols are kept between just above the capitals (a twelfth of the
//   capital height) and just below the baseline (a sixth), squeezed when
//   they reach further: a '(' or '/' in a title stays inside its bar, and
//   any symbol inside the rows of its text cell. Letters keep their
//   descenders.

// A glyph's points as drawn, in font units: x' = ox + x kx, y' = oy + y ky.
struct Affine {
  double kx = 1, ox = 0, ky = 1, oy = 0;
  double x(int u) const { return ox + u * kx; }
  double y(int v) const { return oy + v * ky; }
};

struct Extent {
  int x_lo = INT_MAX, x_hi = INT_MIN, y_lo = INT_MAX, y_hi = INT_MIN;
  bool empty() const { return x_lo > x_hi; }
};

// The points' extent in font units, pen lifts skipped.
Extent glyph_extent(const stroke::Font& f, const stroke::Glyph& g) {
  Extent e;
  const int8_t* p = f.points + 2 * g.first;
  for (int i = 0; i < g.count; ++i, p += 2) {
    if (p[0] == stroke::kPenUp) continue;
    e.x_lo = std::min<int>(e.x_lo, p[0]);
    e.x_hi = std::max<int>(e.x_hi, p[0]);
    e.y_lo = std::min<int>(e.y_lo, p[1]);
    e.y_hi = std::max<int>(e.y_hi, p[1]);
  }
  return e;
}

bool is_symbol(unsigned char c) {
  return c >= 33 && c <= 126 && !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') &&
         !(c >= 'a' && c <= 'z');
}

Affine glyph_affine(const stroke::Font& f, unsigned char c) {
  Affine t;
  const stroke::Glyph& g = f.glyphs[c - stroke::kFirstChar];
  if (c == '.' || c == ',' || c == ':' || c == ';') {
    const Extent stop = glyph_extent(f, f.glyphs['.' - stroke::kFirstChar]);
    if (!stop.empty() && stop.y_hi < f.baseline) t.oy = f.baseline - stop.y_hi;
  }
  if (c == '-') {
    const double mid = (g.left + g.right) / 2.0;
    t.kx = 0.4;
    t.ox = mid * (1 - t.kx);
  }
  if (is_symbol(c)) {
    const Extent e = glyph_extent(f, g);
    const double cap = f.baseline - f.cap_top;
    const double top = f.cap_top - cap / 12, bottom = f.baseline + cap / 6;
    const double lo = t.y(e.y_lo), hi = t.y(e.y_hi);
    if (!e.empty() && (lo < top || hi > bottom)) {
      const double new_lo = std::max(lo, top), new_hi = std::min(hi, bottom);
      if (hi > lo && new_hi > new_lo) {
        const double k = (new_hi - new_lo) / (hi - lo);
        t.oy = new_lo - e.y_lo * t.ky * k;
        t.ky *= k;
      } else {
        t.oy += (hi > bottom ? bottom - hi : top - lo);  // a single row: moved in
      }
    }
  }
  return t;
}

// Accent strokes in a 21-unit capital height, x around the letter's middle,
// y upwards from the bottom of the accent zone (below the baseline for the
// cedilla). A point (99, 99) lifts the pen.
struct AccentPoint {
  int8_t x, y;
};
struct AccentShape {
  res::Accent accent;
  AccentPoint points[10];
  int count;
};
static constexpr AccentShape kAccentShapes[] = {
    {res::Accent::Acute, {{-1, 0}, {2, -4}}, 2},
    {res::Accent::Grave, {{1, 0}, {-2, -4}}, 2},
    {res::Accent::Circumflex, {{-3, 0}, {0, -4}, {3, 0}}, 3},
    {res::Accent::Diaeresis, {{-3, -1}, {-3, -2}, {99, 99}, {3, -1}, {3, -2}}, 5},
    {res::Accent::Ring, {{0, -4}, {2, -2}, {0, 0}, {-2, -2}, {0, -4}}, 5},
    {res::Accent::Tilde, {{-4, -1}, {-2, -3}, {2, -1}, {4, -3}}, 4},
    {res::Accent::Cedilla, {{0, 0}, {0, 2}, {2, 3}, {-1, 5}}, 4},
};

// [SECTION] drawing ------------------------------------------------------------

// Maps text-space pixels (along the text, down from the capitals' top) onto
// the screen for the current direction.
struct Pen {
  int64_t left, top, box_h;  // screen box of the whole text
  bool vertical;
  int64_t sx(int64_t along, int64_t down) const { return vertical ? left + down : left + along; }
  int64_t sy(int64_t along, int64_t down) const {
    return vertical ? top + box_h - 1 - along : top + down;
  }
  void segment(int64_t a1, int64_t d1, int64_t a2, int64_t d2, uint8_t colour) const {
    raster::line(sx(a1, d1), sy(a1, d1), sx(a2, d2), sy(a2, d2), colour);
  }
  // Text-space rectangle [a1, a2] x [d1, d2].
  void block(int64_t a1, int64_t d1, int64_t a2, int64_t d2, uint8_t colour) const {
    raster::solid_rect(sx(a1, d1), sy(a1, d1), sx(a2, d2), sy(a2, d2), colour);
  }
};

void draw_bitmap(const Pen& pen, int64_t at, const uint8_t* rows, int64_t w, int64_t h,
                 uint8_t colour) {
  // Rows 0-6 span the capital height h, row 7 hangs below it; columns are
  // spread over the advance w. Every lit dot covers at least one pixel.
  for (int r = 0; r < 8; ++r) {
    const int64_t d1 = r * h / 7, d2 = std::max(d1, (r + 1) * h / 7 - 1);
    for (int c = 0; c < 8; ++c) {
      if (!(rows[r] & (0x80 >> c))) continue;
      const int64_t a1 = c * w / 8, a2 = std::max(a1, (c + 1) * w / 8 - 1);
      pen.block(at + a1, d1, at + a2, d2, colour);
    }
  }
}

void draw_default_char(const Pen& pen, int64_t at, unsigned char c, uint8_t colour) {
  const int n = bitmap_scale();
  const uint8_t* rows = res::font8x8(c);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col)
      if (rows[r] & (0x80 >> col))
        pen.block(at + col * n, r * n, at + col * n + n - 1, r * n + n - 1, colour);
}

// Where a stroke character's font x units land along the text: column `at`
// holds font x `ref`, and each unit is `sx` pixels.
struct Across {
  int64_t at;
  double ref, sx;
  int64_t of(double u) const { return at + px((u - ref) * sx); }
};

void draw_stroke_glyph(const Pen& pen, const Across& across, const stroke::Glyph& g,
                       const Affine& t, uint8_t colour) {
  const stroke::Font& f = stroke_font(g_text.font);
  const Scale s = stroke_scale(g_text.font);
  const int8_t* p = f.points + 2 * g.first;
  bool down = false;
  int64_t la = 0, ld = 0;
  for (int i = 0; i < g.count; ++i, p += 2) {
    if (p[0] == stroke::kPenUp) {
      down = false;
      continue;
    }
    const int64_t a = across.of(t.x(p[0])), d = px((t.y(p[1]) - f.cap_top) * s.y);
    if (down) pen.segment(la, ld, a, d, colour);
    else if (i + 1 >= g.count || p[2] == stroke::kPenUp) pen.segment(a, d, a, d, colour);
    la = a;
    ld = d;
    down = true;
  }
}

void draw_accent(const Pen& pen, const Across& across, const stroke::Glyph& base, char base_char,
                 res::Accent accent, uint8_t colour) {
  const stroke::Font& f = stroke_font(g_text.font);
  const Scale s = stroke_scale(g_text.font);
  const double unit = (f.baseline - f.cap_top) / 21.0;  // accent units in font units
  const double mid = (base.left + base.right) / 2.0;
  double zone;  // bottom of the accent zone, font units
  if (accent == res::Accent::Cedilla) zone = f.baseline;
  else if (base_char >= 'A' && base_char <= 'Z') zone = f.cap_top - 2 * unit;
  else zone = f.x_top - 3 * unit;
  for (const AccentShape& shape : kAccentShapes) {
    if (shape.accent != accent) continue;
    for (int i = 0; i + 1 < shape.count; ++i) {
      const AccentPoint p = shape.points[i], q = shape.points[i + 1];
      if (p.x == 99 || q.x == 99) continue;
      auto a_of = [&](AccentPoint v) { return across.of(mid + v.x * unit); };
      auto d_of = [&](AccentPoint v) { return px((zone + v.y * unit - f.cap_top) * s.y); };
      pen.segment(a_of(p), d_of(p), a_of(q), d_of(q), colour);
    }
  }
}

// Character 254, the small square: filled, two fifths of the capital
// height, centred in the space it advances by and on the capitals.
void draw_small_square(const Pen& pen, int64_t at, int64_t adv, uint8_t colour) {
  const int64_t h = height_px();
  const int64_t side = std::max<int64_t>(2, std::min(adv - 1, (2 * h + 2) / 5));
  const int64_t a1 = at + (adv - side) / 2, d1 = (h - side) / 2;
  pen.block(a1, d1, a1 + side - 1, d1 + side - 1, colour);
}

// The glyph (or base letter) that draws stroke character c, 0 when none does.
const stroke::Glyph* stroke_shape(unsigned char c, res::Decomposed& d) {
  d = res::Decomposed{0, res::Accent::None};
  if (const stroke::Glyph* g = stroke_glyph(g_text.font, c)) return g;
  d = res::cp437_decompose(c);
  if (d.base != 0) return stroke_glyph(g_text.font, static_cast<unsigned char>(d.base));
  return nullptr;
}

void draw_stroke_char(const Pen& pen, int64_t at, unsigned char c, int64_t adv, uint8_t colour) {
  res::Decomposed d;
  if (const stroke::Glyph* g = stroke_shape(c, d)) {
    const Across across{at, double(g->left), stroke_scale(g_text.font).x};
    const Affine t = d.base ? Affine{} : glyph_affine(stroke_font(g_text.font), c);
    draw_stroke_glyph(pen, across, *g, t, colour);
    if (d.base) draw_accent(pen, across, *g, d.base, d.accent, colour);
    return;
  }
  if (c == 254) {
    draw_small_square(pen, at, adv, colour);
    return;
  }
  // Anything else (box drawing, blocks, signs): the bitmap glyph spread
  // over the character's cell, so nothing is ever left blank.
  draw_bitmap(pen, at, res::font8x8(c), adv, height_px(), colour);
}

// One character in the cell that starts at `at` and is `cw` pixels wide:
// the ink centred, narrowed to leave the cell's last column free when it is
// wider. Box drawing and blocks fill the cell so that they join.
void draw_cell_char(const Pen& pen, int64_t at, unsigned char c, int64_t cw, uint8_t colour) {
  if (g_text.font == DEFAULT_FONT) {
    draw_default_char(pen, at + (cw - advance(c)) / 2, c, colour);
    return;
  }
  res::Decomposed d;
  const stroke::Glyph* g = stroke_shape(c, d);
  if (g == nullptr) {
    if (c == 254) draw_small_square(pen, at, cw, colour);
    else draw_bitmap(pen, at, res::font8x8(c), cw, height_px(), colour);
    return;
  }
  const stroke::Font& f = stroke_font(g_text.font);
  const Affine t = d.base ? Affine{} : glyph_affine(f, c);
  const Extent e = glyph_extent(f, *g);
  if (e.empty()) return;  // the blank
  const double sx = stroke_scale(g_text.font).x;
  double lo = t.x(e.x_lo), hi = t.x(e.x_hi);
  // Accents reach a little to either side of their letter's middle.
  if (d.base) {
    const double mid = (g->left + g->right) / 2.0, reach = 4 * (f.baseline - f.cap_top) / 21.0;
    lo = std::min(lo, mid - reach);
    hi = std::max(hi, mid + reach);
  }
  double k = 1;
  int64_t ink = px((hi - lo) * sx) + 1;
  if (ink > cw - 1 && hi > lo) {
    k = double(std::max<int64_t>(cw - 2, 0)) / ((hi - lo) * sx);
    ink = px((hi - lo) * sx * k) + 1;
  }
  const Across across{at + std::max<int64_t>(0, (cw - ink) / 2), lo, sx * k};
  draw_stroke_glyph(pen, across, *g, t, colour);
  if (d.base) draw_accent(pen, across, *g, d.base, d.accent, colour);
}

// Where text of the given length along its direction starts, by the
// current justification, as a pen for the glyph drawing.
Pen justified_pen(int x, int y, int64_t length) {
  const bool vertical = g_text.direction == VERT_DIR;
  const int64_t h = height_px();
  const int64_t box_w = vertical ? h : length, box_h = vertical ? length : h;
  int64_t left = raster::origin_x() + x, top = raster::origin_y() + y;
  if (g_text.just_h == CENTER_TEXT) left -= box_w / 2;
  if (g_text.just_h == RIGHT_TEXT) left -= box_w;
  if (g_text.just_v == VCENTER_TEXT) top -= box_h / 2;
  if (g_text.just_v == BOTTOM_TEXT) top -= box_h;
  return Pen{left, top, box_h, vertical};
}

}  // namespace

// [SECTION] calls ----------------------------------------------------------------

void set_text_style(int font, int direction, int size) {
  if (font < DEFAULT_FONT || font > GOTHIC_FONT) return;
  if (direction != HORIZ_DIR && direction != VERT_DIR) return;
  if (size < 0) return;
  g_text.font = font;
  g_text.direction = direction;
  g_text.size = std::min(size, 10);
}

void set_user_char_size(int mult_x, int div_x, int mult_y, int div_y) {
  if (mult_x <= 0 || div_x <= 0 || mult_y <= 0 || div_y <= 0) return;
  g_text.mult_x = mult_x;
  g_text.div_x = div_x;
  g_text.mult_y = mult_y;
  g_text.div_y = div_y;
}

void set_text_justify(int horizontal, int vertical) {
  if (horizontal < LEFT_TEXT || horizontal > RIGHT_TEXT) return;
  if (vertical < BOTTOM_TEXT || vertical > TOP_TEXT) return;
  g_text.just_h = horizontal;
  g_text.just_v = vertical;
}

int text_width(const char* text) {
  if (text == nullptr) return 0;
  return int(std::clamp<int64_t>(width_px(text), 0, INT_MAX));
}

int text_height(const char* text) {
  if (text == nullptr) return 0;
  return int(std::clamp<int64_t>(height_px(), 0, INT_MAX));
}

void out_text_xy(int x, int y, const char* text) {
  if (text == nullptr || *text == 0) return;
  const Pen pen = justified_pen(x, y, width_px(text));
  const uint8_t colour = raster::current_colour();
  int64_t at = 0;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const int64_t adv = advance(c);
    if (g_text.font == DEFAULT_FONT) draw_default_char(pen, at, c, colour);
    else draw_stroke_char(pen, at, c, adv, colour);
    at += adv;
  }
}

void out_text_cells(int x, int y, const char* text, int cell_width) {
  if (text == nullptr || *text == 0 || cell_width <= 0) return;
  const int64_t n = int64_t(std::char_traits<char>::length(text));
  const Pen pen = justified_pen(x, y, n * cell_width);
  const uint8_t colour = raster::current_colour();
  for (int64_t i = 0; i < n; ++i)
    draw_cell_char(pen, i * cell_width, static_cast<unsigned char>(text[i]), cell_width, colour);
}

}  // namespace plat

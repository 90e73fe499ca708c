// render_internal.h - what the renderer's files share among themselves:
// the page, the fonts, the text and the raster operations.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "render/internal_font_widths.h"
#include "render/render.h"

namespace render {

// [SECTION] work in macros (render.cpp) ---------------------------------------

// What is drawn inside a macro or an overlay draws on the macro allowance
// too, in the units of its replayed bytes, so that a short job cannot make
// a macro draw without end: a run that cannot pay is cut there, as a
// printer's memory would end it. What the input draws itself costs nothing.
constexpr uint64_t kMacroCommandCost = 64;           // a byte run outside data blocks
constexpr uint64_t kMacroRunCost = 4096;             // a macro run from a macro, besides its bytes
constexpr uint64_t kMacroCharacterCost = 64u << 10;  // a character printed
constexpr uint64_t kMacroDrawCost = 256;             // a rule or a raster row, besides its bytes of page
constexpr uint64_t kMacroRuleByteCost = 32;          // a byte of page a rule covers (a shade takes longest)
constexpr uint64_t kMacroRasterByteCost = 16;        // a byte of a raster row at 300 dpi (set dot by dot)
// Takes cost from the allowance inside a macro; false, the allowance then
// spent, when it cannot pay. Always true outside macros.
bool payMacroWork(RenderState& state, uint64_t cost);

// [SECTION] page (page.cpp) ----------------------------------------------------

struct PageSize {
  int code;               // ESC &l#A
  int shortSide;          // dots
  int longSide;           // dots
  int portraitOffset;     // the logical page's left edge from the paper's, dots, portrait
  int landscapeOffset;    // the same in landscape
  double shortPoints;     // the paper's exact sides in points
  double longPoints;
  const char* media;      // the print system's name (PWG 5101.1)
};
const PageSize* findPageSize(int code);

inline int roundDot(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7))); }

// A PCL position (dots on the logical page) as a dot of the physical page.
inline int pageX(const RenderState& state, double x) { return roundDot(x) + state.page.logicalLeft; }
inline int pageY(const RenderState& state, double y) { return roundDot(y) + state.page.logicalTop; }

// Inside the logical page, the only place a printer marks.
inline bool onLogicalPage(const Page& page, int x, int y) {
  return x >= page.logicalLeft && y >= page.logicalTop && x < page.logicalLeft + page.logicalWidth &&
         y < page.logicalTop + page.logicalHeight;
}

// A downloaded character's advance as the printer steps it: its quarter
// dots rounded to a whole dot when it prints.
inline double softAdvance(const SoftGlyph& glyph) { return std::floor(glyph.deltaX / 4.0 + 0.5); }

// A blank page of the environment's size and orientation.
void startPage(RenderState& state);
// Sends the page when anything is on it, then starts a blank one.
void endPage(RenderState& state, bool always);
// The cursor to the top of the page: the left margin, the first line.
void homeCursor(RenderState& state);

inline void setDot(Page& page, int x, int y) {
  if (!onLogicalPage(page, x, y)) return;
  page.bits[static_cast<size_t>(y) * page.stride + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// A dot of a character, which the paper's edge alone clips.
inline void setCharacterDot(Page& page, int x, int y) {
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return;
  page.bits[static_cast<size_t>(y) * page.stride + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// ORs a character's rows of bits (most significant first) onto the page
// with their top-left dot at (x, y) of the physical page. A printer prints
// a character whose cursor lies on the logical page whole, up to the
// paper's edge: clipped to the physical page only.
void blitBits(Page& page, int x, int y, const uint8_t* bits, int width, int rows);

// A rectangle at (x, y) of the physical page filled as ESC *c#P asks;
// clipped to the logical page.
void fillRule(RenderState& state, int x, int y, int w, int h, Fill fill, int pattern);

// Adds an item to the page's list unless the list is full; extraBytes is
// what it holds in text or bits. Null when it was not kept.
PageItem* addItem(RenderState& state, ItemKind kind, size_t extraBytes);

// [SECTION] downloaded fonts (soft_fonts.cpp) ---------------------------------

void softFontHeader(RenderState& state, const std::vector<uint8_t>& block, long announced);
void softFontCharacter(RenderState& state, const std::vector<uint8_t>& block);
void softFontControl(RenderState& state, int operation);  // ESC *c#F
void deleteTemporaryFonts(RenderState& state);
// Draws the character at the cursor; false when the font lacks it.
bool drawSoftCharacter(RenderState& state, const SoftFont& font, int fontId, uint8_t code);

// [SECTION] internal fonts (internal_fonts.cpp) --------------------------------

struct InternalGlyph {
  int left = 0;          // pen to the first column, dots
  int top = 0;           // baseline to the first row, dots (up is positive)
  int width = 0, rows = 0;
  double advance = 0;    // dots
  std::vector<uint8_t> bits;  // (width + 7) / 8 bytes a row
};

// The face an internal font request comes to.
struct InternalFace {
  std::string file;
  double points = 12;    // the em in points
  double xScale = 1;     // horizontal scale
  bool fixed = true;     // advances by the HMI
  bool ok = false;
  PrinterWidths widths = PrinterWidths::none;  // the printer's advances, each glyph scaled to its own
  double thinning = 0;   // ems taken off either side of every stroke
};
InternalFace chooseInternalFace(const FontRequest& request);
// The same, kept from the last request.
const InternalFace& faceFor(RenderState& state, const FontRequest& request);
// The glyph of a Unicode character in the face, or null.
const InternalGlyph* internalGlyph(RenderState& state, const InternalFace& face, uint32_t unicode);
// The character of a byte in a symbol set, 0 for none.
uint32_t symbolSetToUnicode(int symbolSet, uint8_t code);
void appendUtf8(std::string& out, uint32_t unicode);

// [SECTION] text and raster (text.cpp) ----------------------------------------

void printCharacter(RenderState& state, uint8_t code);

void rasterStart(RenderState& state, int mode);
void rasterRow(RenderState& state, const std::vector<uint8_t>& data);
void rasterEnd(RenderState& state);

}  // namespace render

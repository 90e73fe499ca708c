// page.cpp - the page being drawn: sizes by page size code, blank pages in
// either orientation, the end of a page, rules with their fills, and the
// bounded list of drawn items.
#include <algorithm>
#include <bit>

#include "render/render_internal.h"

namespace render {

namespace {

// Physical sizes at 300 dots per inch, by ESC &l#A code, with the logical
// page's offset from the paper's left edge (the PCL 5 logical page tables:
// the logical page is the paper less that offset at either side, and the
// paper's full length) and the exact size in points.
constexpr double kMm = 72.0 / 25.4;
static constexpr PageSize kPageSizes[] = {
    // code short long portrait landscape  points  media
    {1, 2175, 3150, 75, 60, 522, 756, "na_executive_7.25x10.5in"},      // Executive, 7.25 x 10.5 in
    {2, 2550, 3300, 75, 60, 612, 792, "na_letter_8.5x11in"},            // Letter, 8.5 x 11 in
    {3, 2550, 4200, 75, 60, 612, 1008, "na_legal_8.5x14in"},            // Legal, 8.5 x 14 in
    {6, 3300, 5100, 75, 60, 792, 1224, "na_ledger_11x17in"},            // Ledger, 11 x 17 in (label sheets)
    {25, 1748, 2480, 71, 59, 148 * kMm, 210 * kMm, "iso_a5_148x210mm"}, // A5, 148 x 210 mm
    {26, 2480, 3507, 71, 59, 210 * kMm, 297 * kMm, "iso_a4_210x297mm"}, // A4, 210 x 297 mm
    {27, 3508, 4961, 71, 59, 297 * kMm, 420 * kMm, "iso_a3_297x420mm"}, // A3, 297 x 420 mm (label sheets)
    {45, 2150, 3035, 71, 59, 182 * kMm, 257 * kMm, "jis_b5_182x257mm"}, // JIS B5, 182 x 257 mm (label sheets)
    {80, 1162, 2250, 75, 60, 279, 540, "na_monarch_3.875x7.5in"},       // Monarch envelope, 3.875 x 7.5 in
    {81, 1237, 2850, 75, 60, 297, 684, "na_number-10_4.125x9.5in"},     // COM-10 envelope, 4.125 x 9.5 in
    {90, 1299, 2598, 71, 59, 110 * kMm, 220 * kMm, "iso_dl_110x220mm"}, // DL envelope, 110 x 220 mm
    {91, 1913, 2704, 71, 59, 162 * kMm, 229 * kMm, "iso_c5_162x229mm"}, // C5 envelope, 162 x 229 mm
    {100, 2078, 2952, 71, 59, 176 * kMm, 250 * kMm, "iso_b5_176x250mm"},// B5 envelope, 176 x 250 mm
};

// Shades print as 2 x 2 clusters of dots, as a LaserJet's do, not single
// dots: the cell is 16 x 16 dots, 8 x 8 clusters, and a level's clusters
// fill in this order (0-63). Up to half of them take only cells of one
// checkerboard colour, so no two clusters share a side; past half, the
// white left between them is 2 x 2 holes the same way.
static constexpr uint8_t kClusterOrder[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   // row 0
    {48, 16, 56, 24, 50, 18, 58, 26},  // row 1
    {12, 44, 4, 36, 14, 46, 6, 38},  // row 2
    {60, 28, 52, 20, 62, 30, 54, 22},  // row 3
    {3, 35, 11, 43, 1, 33, 9, 41},   // row 4
    {51, 19, 59, 27, 49, 17, 57, 25},  // row 5
    {15, 47, 7, 39, 13, 45, 5, 37},  // row 6
    {63, 31, 55, 23, 61, 29, 53, 21},  // row 7
};

// The printer's shading levels: a requested percentage prints as the
// level of its band, the clusters of 64 nearest the band's nominal shade
// (the 11-20 % band prints 12.5 %, two clusters in every 8 x 8 square, as a
// LaserJet's does).
struct ShadeBand {
  int upTo;      // highest percentage of the band
  int clusters;  // of the cell's 64
};
static constexpr ShadeBand kShadeBands[] = {
    {0, 0},     // none
    {2, 1},     // 1-2 %: 1.6 %
    {10, 6},    // 3-10 %: 9.4 %
    {20, 8},    // 11-20 %: 12.5 %
    {35, 19},   // 21-35 % (30 %): 29.7 %
    {55, 29},   // 36-55 % (45 %): 45.3 %
    {80, 45},   // 56-80 % (70 %): 70.3 %
    {99, 58},   // 81-99 % (90 %): 90.6 %
    {100, 64},  // solid
};

int shadeClusters(int percent) {
  if (percent <= 0) return 0;
  for (const ShadeBand& band : kShadeBands)
    if (percent <= band.upTo) return band.clusters;
  return 64;
}

// Cross-hatch patterns 1-6, on a 16-dot grid anchored to the page.
bool hatchDot(int pattern, int x, int y) {
  const int u = x & 15, v = y & 15, d = (x + y) & 15, e = (x - y) & 15;
  switch (pattern) {
    case 1: return v < 2;              // horizontal lines
    case 2: return u < 2;              // vertical lines
    case 3: return e < 2;              // diagonal lines, falling to the right
    case 4: return d < 2;              // diagonal lines, rising to the right
    case 5: return u < 2 || v < 2;     // square grid
    case 6: return d < 2 || e < 2;     // diagonal grid
    default: return false;
  }
}

// Dots x0 to x1 - 1 of a row, set or cleared a byte at a time.
void fillSpan(Page& page, int y, int x0, int x1, bool black) {
  uint8_t* row = page.bits.data() + static_cast<size_t>(y) * page.stride;
  int x = x0;
  while (x < x1 && (x & 7) != 0) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = black ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
    ++x;
  }
  while (x + 8 <= x1) {
    row[x >> 3] = black ? 0xFF : 0x00;
    x += 8;
  }
  while (x < x1) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = black ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
    ++x;
  }
}

}  // namespace

const PageSize* findPageSize(int code) {
  for (const PageSize& size : kPageSizes)
    if (size.code == code) return &size;
  return nullptr;
}

const char* pageMediaName(int pageSizeCode) {
  const PageSize* size = findPageSize(pageSizeCode);
  return size != nullptr ? size->media : "";
}

bool dotSet(const Page& page, int x, int y) {
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  return (page.bits[static_cast<size_t>(y) * page.stride + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

long inkCount(const Page& page, int x, int y, int w, int h) {
  long n = 0;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<long>(page.width, static_cast<long>(x) + w));
  const int y1 = static_cast<int>(std::min<long>(page.height, static_cast<long>(y) + h));
  if (x0 >= x1 || y0 >= y1) return 0;
  for (int yy = y0; yy < y1; ++yy) {
    const uint8_t* row = page.bits.data() + static_cast<size_t>(yy) * page.stride;
    for (int byte = x0 >> 3; byte <= (x1 - 1) >> 3; ++byte) {
      uint8_t bits = row[byte];
      if (bits == 0) continue;
      if (byte == x0 >> 3) bits &= static_cast<uint8_t>(0xFF >> (x0 & 7));
      if (byte == (x1 - 1) >> 3) bits &= static_cast<uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
      n += std::popcount(bits);
    }
  }
  return n;
}

void startPage(RenderState& state) {
  const PageSize* size = findPageSize(state.env.pageSizeCode);
  if (size == nullptr) size = findPageSize(2);
  const bool landscape = (state.env.orientation & 1) != 0;
  Page& page = state.page;
  page = Page{};
  page.number = state.pagesDone + 1;
  page.width = landscape ? size->longSide : size->shortSide;
  page.height = landscape ? size->shortSide : size->longSide;
  page.widthPoints = landscape ? size->longPoints : size->shortPoints;
  page.heightPoints = landscape ? size->shortPoints : size->longPoints;
  const int offset = landscape ? size->landscapeOffset : size->portraitOffset;
  page.logicalLeft = offset;
  page.logicalTop = 0;
  page.logicalWidth = page.width - 2 * offset;
  page.logicalHeight = page.height;
  page.stride = (page.width + 7) / 8;
  page.bits.assign(static_cast<size_t>(page.stride) * page.height, 0);
  page.pageSizeCode = size->code;
  page.orientation = state.env.orientation;
  page.paperSource = state.env.paperSource;
  page.copies = state.env.copies;
  state.pageMarked = false;
  state.itemBytes = 0;
}

void endPage(RenderState& state, bool always) {
  if (state.raster.active) rasterEnd(state);
  if (state.pageMarked || always) {
    // An overlay macro is drawn on every page as it ends.
    if (state.overlayMacro >= 0 && state.macroDepth == 0) {
      auto found = state.macros.find(state.overlayMacro);
      if (found != state.macros.end() && found->second.bytes &&
          found->second.bytes->size() <= state.macroAllowance) {
        const auto bytes = found->second.bytes;
        state.macroAllowance -= bytes->size();
        const ParseState outer = std::move(state.parse);
        const Environment saved = state.env;
        const double sx = state.x, sy = state.y;
        state.parse = ParseState{};
        ++state.macroDepth;
        state.inOverlay = true;
        for (uint8_t b : *bytes) renderByte(state, b);
        state.inOverlay = false;
        --state.macroDepth;
        state.parse = std::move(outer);
        state.env = saved;
        state.x = sx;
        state.y = sy;
      }
    }
    state.page.copies = state.env.copies;
    ++state.pagesDone;
    if (state.sink) state.sink(state.page);
  }
  if (state.macroDepth > 0)
    state.macroAllowance = state.macroAllowance > kMacroPageCost ? state.macroAllowance - kMacroPageCost : 0;
  startPage(state);
  homeCursor(state);
}

void homeCursor(RenderState& state) {
  state.x = state.env.leftMargin;
  // The first line's baseline lies three quarters of a line below the top margin.
  state.y = state.env.topMargin + 0.75 * state.env.vmi;
}

void fillRule(RenderState& state, int x, int y, int w, int h, Fill fill, int pattern) {
  if (w <= 0 || h <= 0) return;
  Page& page = state.page;
  if (PageItem* item = addItem(state, ItemKind::rule, 0)) {
    item->x = x;
    item->y = y;
    item->width = w;
    item->height = h;
    item->fill = fill;
    item->pattern = pattern;
  }
  state.pageMarked = true;
  const int x0 = std::max(page.logicalLeft, x), y0 = std::max(page.logicalTop, y);
  const int x1 = static_cast<int>(std::min<long>(page.logicalLeft + page.logicalWidth, static_cast<long>(x) + w));
  const int y1 = static_cast<int>(std::min<long>(page.logicalTop + page.logicalHeight, static_cast<long>(y) + h));
  if (x0 >= x1 || y0 >= y1) return;
  const int clusters = fill == Fill::shade ? shadeClusters(pattern) : 0;
  if (fill == Fill::black || fill == Fill::user || fill == Fill::current || clusters >= 64 ||
      fill == Fill::white) {
    const bool black = fill != Fill::white;
    for (int yy = y0; yy < y1; ++yy) fillSpan(page, yy, x0, x1, black);
    return;
  }
  // Both the shades and the hatches repeat every 16 dots across the paper
  // (anchored to its corner, so that fills side by side line up): one pair
  // of pattern bytes serves a whole row.
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t rowPattern[2] = {0, 0};
    for (int dx = 0; dx < 16; ++dx) {
      const bool on =
          fill == Fill::shade ? kClusterOrder[(yy >> 1) & 7][dx >> 1] < clusters : hatchDot(pattern, dx, yy);
      if (on) rowPattern[dx >> 3] |= static_cast<uint8_t>(0x80 >> (dx & 7));
    }
    uint8_t* row = page.bits.data() + static_cast<size_t>(yy) * page.stride;
    for (int byte = x0 >> 3; byte <= (x1 - 1) >> 3; ++byte) {
      uint8_t mask = 0xFF;
      if (byte == x0 >> 3) mask &= static_cast<uint8_t>(0xFF >> (x0 & 7));
      if (byte == (x1 - 1) >> 3) mask &= static_cast<uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
      row[byte] |= rowPattern[byte & 1] & mask;
    }
  }
}

void blitBits(Page& page, int x, int y, const uint8_t* bits, int width, int rows) {
  const int rowBytes = (width + 7) / 8;
  const int left = 0, right = page.width, top = 0, bottom = page.height;
  if (x >= right || y >= bottom || static_cast<long>(x) + width <= left || static_cast<long>(y) + rows <= top)
    return;
  for (int r = 0; r < rows; ++r) {
    const int dy = y + r;
    if (dy < top || dy >= bottom) continue;
    uint8_t* row = page.bits.data() + static_cast<size_t>(dy) * page.stride;
    const uint8_t* src = bits + static_cast<size_t>(r) * rowBytes;
    for (int i = 0; i < rowBytes; ++i) {
      uint8_t b = src[i];
      if (8 * i + 8 > width) b &= static_cast<uint8_t>(0xFF << (8 * i + 8 - width));  // bits past the width
      if (b == 0) continue;
      const int dx = x + 8 * i;
      if (dx >= left && dx + 8 <= right) {
        const int shift = dx & 7;
        row[dx >> 3] |= static_cast<uint8_t>(b >> shift);
        if (shift) row[(dx >> 3) + 1] |= static_cast<uint8_t>(b << (8 - shift));
      } else {
        for (int bit = 0; bit < 8; ++bit) {
          const int px = dx + bit;
          if ((b & (0x80 >> bit)) && px >= left && px < right)
            row[px >> 3] |= static_cast<uint8_t>(0x80 >> (px & 7));
        }
      }
    }
  }
}

PageItem* addItem(RenderState& state, ItemKind kind, size_t extraBytes) {
  Page& page = state.page;
  if (page.items.size() >= kMaxPageItems || state.itemBytes + extraBytes > kMaxItemBytes) {
    page.itemsTruncated = true;
    return nullptr;
  }
  state.itemBytes += extraBytes;
  page.items.emplace_back();
  page.items.back().kind = kind;
  return &page.items.back();
}

}  // namespace render

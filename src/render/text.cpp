// text.cpp - printable characters in the selected font (a downloaded one
// chosen by ID, or an internal one chosen by its attributes), the text runs
// kept for vector writers, and raster graphics.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"

namespace render {

namespace {

// Joins a character to the page's last text run when it carries straight on
// from it in the same font; otherwise starts a run.
void recordCharacter(RenderState& state, ItemKind kind, int fontId, const std::string& font, double points,
                     double xScale, uint8_t code, uint32_t unicode, double startX, double advance) {
  const int x = pageX(state, startX), y = pageY(state, state.y), end = pageX(state, startX + advance);
  std::vector<PageItem>& items = state.page.items;
  if (!items.empty()) {
    PageItem& last = items.back();
    const std::string& lastFont = kind == ItemKind::text ? last.fontFile : last.fontName;
    if (last.kind == kind && last.fontId == fontId && lastFont == font && last.points == points &&
        last.y == y && std::abs(last.x + last.width - x) <= 1) {
      if (state.itemBytes + 5 > kMaxItemBytes) {
        state.page.itemsTruncated = true;
        return;
      }
      state.itemBytes += 5;
      last.chars += static_cast<char>(code);
      appendUtf8(last.utf8, unicode);
      last.width = end - last.x;
      return;
    }
  }
  PageItem* item = addItem(state, kind, 5 + font.size());
  if (item == nullptr) return;
  item->x = x;
  item->y = y;
  item->width = end - x;
  item->fontId = fontId;
  (kind == ItemKind::text ? item->fontFile : item->fontName) = font;
  item->points = points;
  item->xScale = xScale;
  item->chars.assign(1, static_cast<char>(code));
  appendUtf8(item->utf8, unicode);
}

// Whether the character at the cursor prints at all: a printer prints one
// whose cursor lies on the logical page (whole, to the paper's edge) and
// none beyond it.
bool cursorPrints(const RenderState& state) {
  return onLogicalPage(state.page, pageX(state, state.x), pageY(state, state.y));
}

// Whether a character's dots are drawn; a page drawn without them says so.
bool textDots(RenderState& state) {
  if (!state.vectorsOnly || state.page.itemsTruncated) return true;
  state.page.dotsLackText = true;
  return false;
}

void printSoft(RenderState& state, const SoftFont& font, int fontId, uint8_t code) {
  const SoftGlyph* glyph = font.glyphs[code].get();
  double advance = state.env.hmi;
  if (font.spacing == 1) advance = glyph ? softAdvance(*glyph) : (code == ' ' ? state.env.hmi : 0.0);
  const double startX = state.x;
  if (cursorPrints(state)) {
    if (glyph && textDots(state)) drawSoftCharacter(state, font, fontId, code);
    // Symbol set PC-8 is what our fonts and the barcode font hold.
    recordCharacter(state, ItemKind::softText, fontId, font.name, font.height / 4.0 * 72.0 / 300.0, 1, code,
                    symbolSetToUnicode(10 * 32 + ('U' - 64), code), startX, advance);
  }
  state.pageMarked = true;
  state.x += advance;
  state.lastAdvance = advance;
}

void printInternal(RenderState& state, uint8_t code) {
  const InternalFace& face = faceFor(state, state.env.request);
  const uint32_t unicode = symbolSetToUnicode(state.env.request.symbolSet, code);
  const InternalGlyph* glyph = unicode != 0 ? internalGlyph(state, face, unicode) : nullptr;
  double advance = state.env.hmi;
  if (!face.fixed) advance = glyph ? glyph->advance : (code == ' ' ? state.env.hmi : 0.0);
  const double startX = state.x;
  if (cursorPrints(state)) {
    if (glyph && textDots(state)) {
      blitBits(state.page, pageX(state, state.x) + glyph->left, pageY(state, state.y) - glyph->top,
               glyph->bits.data(), glyph->width, glyph->rows);
    }
    recordCharacter(state, ItemKind::text, -1, face.file, face.points, face.xScale, code, unicode, startX,
                    advance);
  }
  state.pageMarked = true;
  state.x += advance;
  state.lastAdvance = advance;
}

// [SECTION] raster rows ---------------------------------------------------------

constexpr size_t kMaxRasterRowBytes = 4096;

// Expands a row as sent in the current compression mode into raw bits.
void expandRow(RenderState& state, const std::vector<uint8_t>& data, std::vector<uint8_t>& row) {
  std::vector<uint8_t>& seed = state.raster.seed;
  row.clear();
  switch (state.env.rasterCompression) {
    case 1:  // run length: count - 1, byte
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        for (int n = 0; n <= data[i] && row.size() < kMaxRasterRowBytes; ++n) row.push_back(data[i + 1]);
      break;
    case 2:  // TIFF packbits
      for (size_t i = 0; i < data.size();) {
        const int n = static_cast<int8_t>(data[i++]);
        if (n >= 0) {
          for (int k = 0; k <= n && i < data.size(); ++k, ++i)
            if (row.size() < kMaxRasterRowBytes) row.push_back(data[i]);
        } else if (n != -128 && i < data.size()) {
          for (int k = 0; k <= -n && row.size() < kMaxRasterRowBytes; ++k) row.push_back(data[i]);
          ++i;
        }
      }
      break;
    case 3: {  // delta row: replacements of the previous row
      row = seed;
      size_t at = 0;
      for (size_t i = 0; i < data.size();) {
        const int count = (data[i] >> 5) + 1;
        int offset = data[i++] & 31;
        if (offset == 31) {
          while (i < data.size()) {
            offset += data[i];
            if (data[i++] != 255) break;
          }
        }
        at += static_cast<size_t>(offset);
        for (int k = 0; k < count && i < data.size(); ++k, ++i, ++at) {
          if (at >= kMaxRasterRowBytes) continue;
          if (row.size() <= at) row.resize(at + 1, 0);
          row[at] = data[i];
        }
      }
      break;
    }
    default:
      row.assign(data.begin(), data.begin() + static_cast<long>(std::min(data.size(), kMaxRasterRowBytes)));
      break;
  }
  seed = row;
}

}  // namespace

void printCharacter(RenderState& state, uint8_t code) {
  const int id = state.env.selectedFontId;
  if (id >= 0) {
    auto found = state.fonts.find(id);
    if (found != state.fonts.end() && found->second.hasHeader) {
      printSoft(state, found->second, id, code);
      return;
    }
  }
  printInternal(state, code);
}

void rasterStart(RenderState& state, int mode) {
  RasterState& r = state.raster;
  if (r.active) return;
  r = RasterState{};
  r.active = true;
  const bool physical = (state.env.orientation & 1) != 0 && state.env.rasterPresentation == 3;
  // Mode 1 starts the rows at the cursor; mode 0 at the logical page's edge.
  r.startX = pageX(state, physical || mode == 1 ? state.x : 0);
  r.startY = pageY(state, !physical || mode == 1 ? state.y : 0);
}

void rasterRow(RenderState& state, const std::vector<uint8_t>& data) {
  if (!state.raster.active) rasterStart(state, 0);
  RasterState& r = state.raster;
  std::vector<uint8_t> row;
  expandRow(state, data, row);
  const double scale = 300.0 / state.env.rasterResolution;
  const int from = static_cast<int>(std::floor(r.rows * scale));
  const int to = static_cast<int>(std::floor((r.rows + 1) * scale));
  if (r.rows < kMaxRasterRows) ++r.rows;
  // Rows printed along the sheet's short side run down a landscape page,
  // each next row one dot further left.
  const bool physical = (state.env.orientation & 1) != 0 && state.env.rasterPresentation == 3;
  for (size_t byte = 0; byte < row.size(); ++byte) {
    if (row[byte] == 0) continue;
    for (int bit = 0; bit < 8; ++bit) {
      if (!(row[byte] & (0x80 >> bit))) continue;
      const size_t i = byte * 8 + static_cast<size_t>(bit);
      const int a0 = static_cast<int>(std::floor(static_cast<double>(i) * scale));
      const int a1 = static_cast<int>(std::floor(static_cast<double>(i + 1) * scale));
      for (int d = from; d < to; ++d) {
        for (int a = a0; a < a1; ++a) {
          const int x = physical ? r.startX - 1 - d : r.startX + a;
          const int y = physical ? r.startY + a : r.startY + d;
          if (!onLogicalPage(state.page, x, y)) continue;
          setDot(state.page, x, y);
          if (!r.hasInk) {
            r.minX = r.maxX = x;
            r.minY = r.maxY = y;
            r.hasInk = true;
          } else {
            r.minX = std::min(r.minX, x);
            r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, y);
            r.maxY = std::max(r.maxY, y);
          }
        }
      }
    }
  }
  state.pageMarked = true;
  if (!physical) state.y = r.startY - state.page.logicalTop + to;
}

void rasterEnd(RenderState& state) {
  RasterState& r = state.raster;
  if (!r.active) return;
  r.active = false;
  if (!r.hasInk) return;
  const int w = r.maxX - r.minX + 1, h = r.maxY - r.minY + 1;
  const size_t rowBytes = static_cast<size_t>(w + 7) / 8;
  PageItem* item = addItem(state, ItemKind::raster, rowBytes * static_cast<size_t>(h));
  if (item == nullptr) return;
  item->x = r.minX;
  item->y = r.minY;
  item->width = w;
  item->height = h;
  item->bits.assign(rowBytes * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dotSet(state.page, r.minX + x, r.minY + y))
        item->bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x >> 3)] |=
            static_cast<uint8_t>(0x80 >> (x & 7));
}

}  // namespace render

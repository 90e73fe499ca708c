// soft_fonts.cpp - downloaded bitmap fonts: the font header (formats 0 and
// 20), character descriptors of format 4 (plain and run-length bitmaps,
// continuations), font management, and drawing a character onto the page
// in either of its orientations.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"

namespace render {

namespace {

constexpr int kHeaderMinimum = 64;
constexpr int kMaxGlyphSide = 16384;  // dots of a character's width or height

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
int16_t sbe16(const uint8_t* p) { return static_cast<int16_t>(be16(p)); }

size_t glyphBytes(const SoftGlyph& g) { return static_cast<size_t>((g.width + 7) / 8) * g.height; }

void dropGlyph(RenderState& state, SoftFont& font, int code) {
  if (!font.glyphs[code]) return;
  const size_t n = glyphBytes(*font.glyphs[code]);
  font.bytes -= n;
  state.fontBytes -= n;
  font.glyphs[code].reset();
}

void eraseFont(RenderState& state, std::map<int, SoftFont>::iterator it) {
  state.fontBytes -= it->second.bytes;
  state.fonts.erase(it);
}

// Class 2 bitmaps: per row a repeat count, then alternating runs of white
// and black dots that add up to the row's width.
void expandRuns(SoftGlyph& g, const uint8_t* data, size_t size) {
  const size_t rowBytes = static_cast<size_t>(g.width + 7) / 8;
  size_t i = 0;
  int row = 0;
  while (i < size && row < g.height) {
    int repeat = data[i++];
    std::vector<uint8_t> line(rowBytes, 0);
    int x = 0;
    bool black = false;
    while (x < g.width && i < size) {
      const int run = data[i++];
      if (black)
        for (int k = x; k < std::min<int>(g.width, x + run); ++k) line[k >> 3] |= static_cast<uint8_t>(0x80 >> (k & 7));
      x += run;
      black = !black;
    }
    for (; repeat >= 0 && row < g.height; --repeat, ++row)
      std::copy(line.begin(), line.end(), g.bitmap.begin() + static_cast<long>(row * rowBytes));
  }
  g.filled = g.bitmap.size();
}

}  // namespace

void softFontHeader(RenderState& state, const std::vector<uint8_t>& block, long announced) {
  const int id = state.fontIdCommand;
  if (announced < kHeaderMinimum || static_cast<long>(block.size()) < kHeaderMinimum) return;
  const uint8_t* h = block.data();
  const uint8_t format = h[2];
  if (format != 0 && format != 20) return;  // only bitmap fonts are drawn here
  auto old = state.fonts.find(id);
  if (old != state.fonts.end()) {
    eraseFont(state, old);  // a new header replaces the font
  } else if (static_cast<int>(state.fonts.size()) >= kMaxFonts) {
    return;
  }
  SoftFont& font = state.fonts[id];
  font.hasHeader = true;
  font.baseline = be16(h + 6);
  font.cellHeight = be16(h + 10);
  font.orientation = h[12];
  font.spacing = h[13] == 1 ? 1 : 0;
  font.symbolSet = be16(h + 14);
  font.pitch = be16(h + 16);
  font.height = be16(h + 18);
  font.style = h[23];
  font.weight = static_cast<int8_t>(h[24]);
  font.typeface = static_cast<uint16_t>((h[26] << 8) | h[25]);
  for (int i = 48; i < 64; ++i) font.name += (h[i] >= 32 && h[i] < 127) ? static_cast<char>(h[i]) : ' ';
  while (!font.name.empty() && font.name.back() == ' ') font.name.pop_back();
}

void softFontCharacter(RenderState& state, const std::vector<uint8_t>& block) {
  auto found = state.fonts.find(state.fontIdCommand);
  if (found == state.fonts.end() || !found->second.hasHeader) return;
  SoftFont& font = found->second;
  const int code = state.charCode;
  if (code < 0 || code > 255 || block.size() < 2 || block[0] != 4) return;

  if (block[1] != 0) {  // a continuation of the character's bitmap
    SoftGlyph* g = font.glyphs[code].get();
    if (g == nullptr) return;
    const size_t room = g->bitmap.size() - g->filled;
    const size_t n = std::min(room, block.size() - 2);
    std::copy_n(block.begin() + 2, n, g->bitmap.begin() + static_cast<long>(g->filled));
    g->filled += n;
    return;
  }

  if (block.size() < 16) return;
  const size_t dataAt = 2 + static_cast<size_t>(block[2]);
  if (block[2] < 14 || dataAt > block.size()) return;
  const uint8_t cls = block[3];
  if (cls != 1 && cls != 2) return;
  auto g = std::make_unique<SoftGlyph>();
  g->orientation = block[4] & 1;
  g->leftOffset = sbe16(&block[6]);
  g->topOffset = sbe16(&block[8]);
  g->width = be16(&block[10]);
  g->height = be16(&block[12]);
  g->deltaX = sbe16(&block[14]);
  if (g->width < 1 || g->height < 1 || g->width > kMaxGlyphSide || g->height > kMaxGlyphSide) return;
  const size_t bytes = glyphBytes(*g);
  dropGlyph(state, font, code);
  if (font.bytes + bytes > kMaxFontBytes || state.fontBytes + bytes > kMaxAllFontBytes) return;
  g->bitmap.assign(bytes, 0);
  if (cls == 1) {
    const size_t n = std::min(bytes, block.size() - dataAt);
    std::copy_n(block.begin() + static_cast<long>(dataAt), n, g->bitmap.begin());
    g->filled = n;
  } else {
    expandRuns(*g, block.data() + dataAt, block.size() - dataAt);
  }
  font.bytes += bytes;
  state.fontBytes += bytes;
  font.glyphs[code] = std::move(g);
}

void softFontControl(RenderState& state, int operation) {
  switch (operation) {
    case 0:  // delete all
      while (!state.fonts.empty()) eraseFont(state, state.fonts.begin());
      break;
    case 1: deleteTemporaryFonts(state); break;
    case 2: {
      auto it = state.fonts.find(state.fontIdCommand);
      if (it != state.fonts.end()) eraseFont(state, it);
      break;
    }
    case 3: {
      auto it = state.fonts.find(state.fontIdCommand);
      if (it != state.fonts.end() && state.charCode >= 0 && state.charCode <= 255)
        dropGlyph(state, it->second, state.charCode);
      break;
    }
    case 4:
    case 5: {
      auto it = state.fonts.find(state.fontIdCommand);
      if (it != state.fonts.end()) it->second.permanent = operation == 5;
      break;
    }
    default: break;
  }
}

void deleteTemporaryFonts(RenderState& state) {
  for (auto it = state.fonts.begin(); it != state.fonts.end();) {
    auto next = std::next(it);
    if (!it->second.permanent) eraseFont(state, it);
    it = next;
  }
}

bool drawSoftCharacter(RenderState& state, const SoftFont& font, int, uint8_t code) {
  const SoftGlyph* g = font.glyphs[code].get();
  if (g == nullptr) return false;
  const int cx = pageX(state, state.x);
  const int cy = pageY(state, state.y);
  Page& page = state.page;
  if (g->orientation == 0) {
    // Rows run down from the top offset above the baseline.
    blitBits(page, cx + g->leftOffset, cy - g->topOffset, g->bitmap.data(), g->width, g->height);
    return true;
  }
  // Stored turned for the sheet: the pattern's top edge lies topOffset dots
  // to the right of the cursor (right is up on the sheet), each further row
  // one dot to the left; a row's bits run down the page.
  const int rowBytes = (g->width + 7) / 8;
  const int firstColumn = cx + g->topOffset - 1;
  // A character whose cursor is on the logical page prints whole, to the
  // paper's edge.
  const int left = 0, right = page.width;
  if (firstColumn - g->height >= right || firstColumn < left) return true;
  for (int k = 0; k < g->height; ++k) {
    const int x = firstColumn - k;
    if (x < left || x >= right) continue;
    const uint8_t* row = g->bitmap.data() + static_cast<size_t>(k) * rowBytes;
    for (int j = 0; j < g->width; ++j) {
      if (row[j >> 3] == 0) {
        j |= 7;  // a blank byte
        continue;
      }
      if (row[j >> 3] & (0x80 >> (j & 7))) setCharacterDot(page, x, cy + g->leftOffset + j);
    }
  }
  return true;
}

}  // namespace render

// barcode_font_builder.cpp - the POSTNET barcode soft font, built from its
// tables: a landscape bitmap font whose digits are the five-bar POSTNET
// patterns and whose 'A' and 'B' are the frame bars.
#include "barcode_font_builder.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRowBytes = 5;  // 38 dots, the last 2 bits of each row zero
constexpr uint8_t kTallRow[kRowBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFC};
constexpr uint8_t kShortRow[kRowBytes] = {0x00, 0x00, 0x01, 0xFF, 0xFC};  // dots 23-37
constexpr int kBarRows = 6;
constexpr int kGapRows = 9;

// Exactly 32 bytes; the printer ignores them.
constexpr char kComment[] = "Brevix POSTNET bars, ID 205.    ";
static_assert(sizeof(kComment) - 1 == 32, "the header comment is 32 bytes");

// POSTNET patterns written first bar to last; 1 is a tall bar.
static constexpr const char* kDigitPattern[10] = {
    "11000",  // 0
    "00011",  // 1
    "00101",  // 2
    "00110",  // 3
    "01001",  // 4
    "01010",  // 5
    "01100",  // 6
    "10001",  // 7
    "10010",  // 8
    "10100",  // 9
};

struct GlyphMetrics {
  int code;
  int16_t topOffset;
  int16_t rows;
  int16_t deltaX;  // quarter-dots
};

static constexpr GlyphMetrics kDigitMetrics = {'0', 64, 66, 296};  // each digit
static constexpr GlyphMetrics kFrameOpen = {'A', 68, 70, 312};   // tall bar, 64 blank rows
static constexpr GlyphMetrics kFrameClose = {'B', 4, 6, 316};    // tall bar

void put16(std::vector<uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void append(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

void appendRows(std::vector<uint8_t>& out, const uint8_t* row, int count) {
  for (int i = 0; i < count; ++i) out.insert(out.end(), row, row + kRowBytes);
}

std::vector<uint8_t> fontHeader() {
  std::vector<uint8_t> h(64, 0);
  put16(h, 0, 64);    // descriptor size
  h[2] = 0;           // bitmap format
  h[3] = 0;           // 7-bit font, codes 32-127
  put16(h, 6, 1);     // baseline position
  put16(h, 8, 72);    // cell width
  put16(h, 10, 38);   // cell height
  h[12] = 1;          // landscape
  h[13] = 1;          // proportional
  put16(h, 14, 21);   // symbol set 0U
  put16(h, 16, 96);   // pitch, quarter-dots
  put16(h, 18, 40);   // height, quarter-dots
  put16(h, 20, 152);  // x-height, quarter-dots
  h[25] = 255;        // typeface, low byte
  h.insert(h.end(), kComment, kComment + 32);
  return h;
}

// The 16-byte character descriptor followed by the bitmap rows.
void appendCharacter(std::vector<uint8_t>& out, const GlyphMetrics& m, int code,
                     const std::vector<uint8_t>& bitmap) {
  std::vector<uint8_t> d(16, 0);
  d[0] = 4;   // format
  d[1] = 0;   // not a continuation
  d[2] = 14;  // descriptor size
  d[3] = 1;   // bitmap class
  d[4] = 1;   // landscape
  put16(d, 6, -1);          // left offset
  put16(d, 8, m.topOffset);
  put16(d, 10, 38);         // width in dots
  put16(d, 12, m.rows);
  put16(d, 14, m.deltaX);

  char command[32];
  std::snprintf(command, sizeof command, "\x1b*c%dE", code);
  append(out, command);
  std::snprintf(command, sizeof command, "\x1b(s%zuW", d.size() + bitmap.size());
  append(out, command);
  out.insert(out.end(), d.begin(), d.end());
  out.insert(out.end(), bitmap.begin(), bitmap.end());
}

// Row 0 holds the last bar of the pattern.
std::vector<uint8_t> digitBitmap(const char* pattern) {
  std::vector<uint8_t> bitmap;
  for (int bar = 4; bar >= 0; --bar) {
    appendRows(bitmap, pattern[bar] == '1' ? kTallRow : kShortRow, kBarRows);
    if (bar > 0) {
      static constexpr uint8_t blank[kRowBytes] = {};
      appendRows(bitmap, blank, kGapRows);
    }
  }
  return bitmap;
}

}  // namespace

std::vector<uint8_t> buildBarcodeFont() {
  std::vector<uint8_t> font;
  append(font, "\x1b)s96W");
  const std::vector<uint8_t> header = fontHeader();
  font.insert(font.end(), header.begin(), header.end());

  for (int digit = 0; digit < 10; ++digit)
    appendCharacter(font, kDigitMetrics, kDigitMetrics.code + digit,
                    digitBitmap(kDigitPattern[digit]));

  static constexpr uint8_t blank[kRowBytes] = {};
  std::vector<uint8_t> open;
  appendRows(open, kTallRow, kBarRows);
  appendRows(open, blank, kFrameOpen.rows - kBarRows);
  appendCharacter(font, kFrameOpen, kFrameOpen.code, open);

  std::vector<uint8_t> close;
  appendRows(close, kTallRow, kBarRows);
  appendCharacter(font, kFrameClose, kFrameClose.code, close);
  return font;
}

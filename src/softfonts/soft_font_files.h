// soft_font_files.h - the soft font files of the program directory: the
// list the chooser and the sample sheet use, and the reading of a whole file
// into glyphs for an on-screen sample.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

// [SECTION] the font list ---------------------------------------------------

constexpr int kSoftFontListMax = 60;
constexpr uint32_t kSoftFontListMaxBytes = 60000;

struct SoftFontList {
  char name[kSoftFontListMax][13];  // sorted by plain byte comparison
  int16_t count;
};
extern SoftFontList softFontList;

// Fills softFontList with the *.SFL, then the *.USL files of the program
// directory (case-insensitive extensions) of at most 60000 bytes whose
// names fit the 8.3 field, until it holds 60; then sorts it.
void scanSoftFonts();

// [SECTION] the glyphs of one file ------------------------------------------

// The parameter of the next c1 c2 ... terminator sequence of the file (the
// ESC before c1 is not required): the first four bytes after c2, read as a
// decimal number (0 when they hold none); 0 at end of file.
int readEscapeParameter(std::FILE* file, char c1, char c2, char terminator);

// One character as the sample draws it, all bytes, so that records may lie
// anywhere in the buffer. The bitmap's stored length bounds what is read,
// whatever the descriptor claimed.
struct GlyphRecord {
  uint8_t advance;     // dots: low byte of delta x / 4
  uint8_t leftOffset;  // signed when drawing
  uint8_t topOffset;
  uint8_t rows;
  uint8_t bitsPerRow;
  uint8_t bitmapHigh, bitmapLow;  // bytes of bitmap that follow
  int bitmapBytes() const { return (bitmapHigh << 8) | bitmapLow; }
  // the bitmap rows follow, (bitsPerRow + 7) / 8 bytes each
  const uint8_t* bitmap() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(GlyphRecord); }
};
static_assert(sizeof(GlyphRecord) == 7);

// The font being sampled on screen.
struct SoftFontSample {
  const GlyphRecord* glyph[256];
  std::unique_ptr<uint8_t[]> buffer;  // the glyph records, as large as the file
  size_t bufferSize;
  uint8_t orientation;  // 1 landscape
  uint8_t spacing;      // 0 fixed, 1 proportional
  uint8_t baseline;     // low byte
  uint8_t cellHeight;   // low byte
  int pitchDots;
  int pointSize;
  char name[13];        // "" when the file was missing
};
extern SoftFontSample fontSample;

// Reads the file at path into fontSample, with the messages of a missing
// file, a corrupted header, a bad character code and an oversized
// character. False when nothing usable was read.
bool parseSoftFont(const char* path);
// Frees the glyph buffer and forgets the glyphs.
void releaseSoftFontSample();

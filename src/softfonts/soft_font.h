// soft_font.h - PCL bitmap soft font files: their metrics and their download.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets fontHeightDots (cell height) and fontAscentDots (baseline distance)
// from the file's font header; both 0 when the file cannot be read.
void readSoftFontMetrics(const char* fileName);
// Sends the file under the font ID, with its progress box and error
// messages; counts fontsLoaded on success. False when nothing was sent.
bool downloadSoftFont(const char* fileName, int fontId);

// [SECTION] file structure ---------------------------------------------------

// Why a soft font file was refused.
enum class SoftFontError : uint8_t {
  none,
  noHeader,      // does not begin with ESC ")s#W"
  truncated,     // a block announces more bytes than the file holds
  badSize,       // a size or dimension outside what the format allows
  badCommand,    // bytes that are not a parameterised escape sequence
  badCharacter,  // a character descriptor that does not fit its data
};
const char* softFontErrorText(SoftFontError error);

// The fields of the font header (the bitmap font descriptor, format 0 or
// 20), big-endian in the file; dots and quarter dots at 300 per inch.
struct SoftFontHeader {
  int headerBytes = 0;      // n of ESC ")s#W"
  size_t headerOffset = 0;  // file offset of the descriptor's first byte
  uint16_t descriptorSize = 0;
  uint8_t headerFormat = 0;
  uint8_t fontType = 0;
  uint16_t baseline = 0;    // dots, top of the cell to the baseline
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  uint8_t orientation = 0;  // 1 = landscape
  uint8_t spacing = 0;      // 0 fixed, 1 proportional
  uint16_t symbolSet = 0;   // number x 32 + letter - 64 ("10U" = 341)
  uint16_t pitch = 0;       // quarter dots
  uint16_t height = 0;      // quarter dots
  uint16_t xHeight = 0;     // quarter dots
  uint8_t styleLsb = 0;
  int8_t strokeWeight = 0;
  uint16_t typeface = 0;
  uint8_t serifStyle = 0;
  uint8_t quality = 0;
  int8_t underlineDistance = 0;
  uint8_t underlineHeight = 0;
  uint16_t textHeight = 0;
  uint16_t textWidth = 0;
  uint16_t firstCode = 0;
  uint16_t lastCode = 0;
  char name[17] = {};       // the 16 name bytes and a NUL
};

// Sizes the format allows and this program accepts.
constexpr int kSoftFontMaxBlock = 32767;             // bytes of one ESC ...#W block
constexpr size_t kSoftFontMaxFile = 4u * 1024 * 1024;  // largest file downloaded

// Reads the font header at the start of data. Checks the header command,
// that the file holds the announced bytes, and the descriptor's own sizes.
SoftFontError readSoftFontHeader(const uint8_t* data, size_t size, SoftFontHeader& header);

// Where the font header command starts: after the commands without data that
// vendors and other programs put in front of a font (a font ID, ESC *c#D, or
// a control command) and after padding. size when there is no such start.
size_t findSoftFontHeader(const uint8_t* data, size_t size);

// What a whole file holds once checked.
struct SoftFontSummary {
  SoftFontHeader header;    // headerOffset counts from the start of the file
  int glyphCount = 0;       // character descriptors (continuations not counted)
  size_t errorOffset = 0;   // where checking stopped, when it failed
  size_t fontBegin = 0;     // the font's own commands: its header command ...
  size_t fontEnd = 0;       // ... to the end of its last character block
};

// Walks the whole file: the header, then only parameterised escape
// sequences whose binary blocks lie inside the file; every character
// descriptor of format 4 must fit its block and match the font's
// orientation. A file that passes cannot make the printer read past it.
// Framing is passed over: commands without data before the header, and
// after the last character any commands or text that hold no further
// character; only [fontBegin, fontEnd) is the font to send.
SoftFontError checkSoftFont(const uint8_t* data, size_t size, SoftFontSummary* summary);

// pcx.h - monochrome PCX pictures printed as PCL macros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PictureSize {
  int16_t rows = 0;  // height in pixel rows
  int16_t dots = 0;  // width in dots: bytes per line x 8
};
extern PictureSize pictureSize[4];

// [SECTION] header ---------------------------------------------------------

constexpr std::size_t kPcxHeaderSize = 128;  // the image data starts here
constexpr std::size_t kPcxFieldsSize = 68;   // the header bytes read below
constexpr uint32_t kPcxMaxImageBytes = 65534;  // rows x bytes per line, held at once

// The header fields used (little-endian 16-bit values in the file).
struct PcxHeader {
  uint8_t manufacturer = 0;  // 10 for PCX
  uint8_t encoding = 0;      // 1: run-length encoded
  uint8_t bitsPerPixel = 0;
  uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint8_t planes = 0;
  uint16_t bytesPerLine = 0;
  // Bit value 1 is the darker ink. Most writers (netpbm, Ghostscript) store
  // black as 0 under a black-then-white palette; a file whose 16-colour
  // palette gives entry 0 a lighter colour than entry 1 stores black as 1.
  bool inkIsOne = false;
};

// False when fewer than kPcxFieldsSize bytes are given.
bool parsePcxHeader(const uint8_t* bytes, std::size_t length, PcxHeader& out);
int32_t pcxRows(const PcxHeader& h);         // yMax - yMin + 1, may be <= 0
int32_t pcxPixelWidth(const PcxHeader& h);   // xMax - xMin + 1, may be <= 0
// A picture this program can print: PCX, run-length encoded, one plane of
// one bit, with sizes that fit PictureSize (ignores the 65534-byte limit).
bool pcxHeaderUsable(const PcxHeader& h);

// The verdict on a chosen file, from its first bytes; later tests override
// earlier ones, as the messages are shown.
enum PcxVerdict {
  kPcxAccepted = 0,
  kPcxNotPcx = 1,      // not a PCX file, or its sizes are damaged
  kPcxNotMono = 2,     // more than one plane, or more than one bit per pixel
  kPcxNoFile = 3,      // nothing was chosen (the caller's case)
  kPcxTooLarge = 4,    // rows x bytes per line above kPcxMaxImageBytes
};
// imageBytes receives rows x bytes per line (0 when the header is unusable).
int pcxVerdict(const uint8_t* bytes, std::size_t length, uint32_t* imageBytes);

// [SECTION] image data -----------------------------------------------------

// The run-length data after the header, from an open file or from memory.
struct PcxStream {
  std::FILE* file = nullptr;      // when set, bytes come from here
  const uint8_t* data = nullptr;  // otherwise from data[0 .. size)
  std::size_t size = 0;
  std::size_t pos = 0;
  uint8_t flip = 0xFF;  // XORed into every byte: 0xFF for black stored as 0
};
// The flip that turns the file's bits into PCL ink (1 = black).
uint8_t pcxInkFlip(const PcxHeader& h);
int pcxNextByte(PcxStream& in);  // 0-255, or -1 at the end

// Decodes one line of bytesPerLine bytes into line as PCL ink (1 is black,
// by in.flip), with every bit from pixelWidth on cleared so padding prints white.
// A run is cut at the end of its line. False when the data ends first; the
// line then holds what was decoded, with its padding cleared too.
bool decodePcxRow(PcxStream& in, uint8_t* line, int bytesPerLine, int pixelWidth);

// Decodes rows lines of bytesPerLine bytes into image (rows x bytesPerLine
// bytes, cleared by the caller); stops at the first line the data does not
// complete. Returns the number of whole lines.
int32_t decodePcxImage(PcxStream& in, uint8_t* image, int32_t rows, int32_t bytesPerLine,
                       int pixelWidth);
// Raster row j of the turned picture: column bytesPerLine x 8 - 1 - j, line
// 0 in the top bit of out[0]; out gets (rows + 7) / 8 bytes.
void pcxRasterRow(const uint8_t* image, int32_t rows, int32_t bytesPerLine, int32_t j, uint8_t* out);

// [SECTION] jobs -----------------------------------------------------------

// Sets pictureSize[slot] from the header of setup.pictureFile[slot], or to
// 0 x 0 when the slot is empty or the file unusable.
void measurePicture(int slot);
// Sends the picture as macro macroId, turned a quarter: raster row j is the
// picture's column w - 1 - j. False (after its message) when nothing was sent.
bool downloadPicture(int slot, int macroId);

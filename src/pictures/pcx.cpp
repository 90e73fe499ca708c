// pcx.cpp - monochrome PCX pictures: the header checks, the run-length
// decoder, the measuring of a picture and its download as a PCL macro that
// draws it as raster graphics turned a quarter.
#include "pictures/pcx.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/message_box.h"

PictureSize pictureSize[4];

namespace {

constexpr int kSlots = 4;
constexpr int32_t kMaxRows = 32767;         // PictureSize holds rows in 16 bits
constexpr int32_t kMaxBytesPerLine = 4095;  // and the width in dots too

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openPicture(int slot) {
  const char* stored = setup.pictureFile[slot];
  const std::string path(stored, strnlen(stored, sizeof setup.pictureFile[slot]));
  if (path.empty()) return nullptr;
  std::string why;
  return File(plat::open_data_stream(plat::resolve_path(path), why));
}

// Reads the header; false when the file is shorter than a header.
bool readHeader(std::FILE* f, PcxHeader& header) {
  uint8_t bytes[kPcxHeaderSize];
  if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
  return parsePcxHeader(bytes, sizeof bytes, header);
}


bool isMonochrome(const PcxHeader& h) { return h.planes <= 1 && h.bitsPerPixel == 1; }

bool sizesInRange(const PcxHeader& h) {
  const int32_t rows = pcxRows(h);
  return rows >= 1 && rows <= kMaxRows && h.bytesPerLine >= 1 &&
         h.bytesPerLine <= kMaxBytesPerLine && pcxPixelWidth(h) >= 1;
}

}  // namespace

// [SECTION] header ---------------------------------------------------------

bool parsePcxHeader(const uint8_t* bytes, std::size_t length, PcxHeader& out) {
  if (bytes == nullptr || length < kPcxFieldsSize) return false;
  out.manufacturer = bytes[0];
  out.encoding = bytes[2];
  out.bitsPerPixel = bytes[3];
  out.xMin = le16(bytes + 4);
  out.yMin = le16(bytes + 6);
  out.xMax = le16(bytes + 8);
  out.yMax = le16(bytes + 10);
  out.planes = bytes[65];
  out.bytesPerLine = le16(bytes + 66);
  // Entries 0 and 1 of the header palette (RGB from byte 16); an all-zero
  // palette, as some writers leave it, keeps the usual black-as-0 reading.
  const uint8_t* entry0 = bytes + 16;
  const uint8_t* entry1 = bytes + 19;
  const int light0 = entry0[0] + entry0[1] + entry0[2];
  const int light1 = entry1[0] + entry1[1] + entry1[2];
  out.inkIsOne = light0 > light1;
  return true;
}

uint8_t pcxInkFlip(const PcxHeader& h) { return h.inkIsOne ? 0x00 : 0xFF; }

int32_t pcxRows(const PcxHeader& h) { return int32_t{h.yMax} - h.yMin + 1; }
int32_t pcxPixelWidth(const PcxHeader& h) { return int32_t{h.xMax} - h.xMin + 1; }

bool pcxHeaderUsable(const PcxHeader& h) {
  return h.manufacturer == 10 && h.encoding == 1 && isMonochrome(h) && sizesInRange(h);
}

int pcxVerdict(const uint8_t* bytes, std::size_t length, uint32_t* imageBytes) {
  if (imageBytes != nullptr) *imageBytes = 0;
  PcxHeader h;
  if (!parsePcxHeader(bytes, length, h)) return kPcxNotPcx;
  int verdict = kPcxAccepted;
  if (h.manufacturer != 10 || h.encoding != 1) verdict = kPcxNotPcx;
  if (h.planes != 1 || h.bitsPerPixel != 1) verdict = kPcxNotMono;
  const int32_t rows = pcxRows(h);
  if (h.manufacturer == 10 && h.encoding == 1 && h.planes <= 1 && rows >= 1 &&
      h.bytesPerLine >= 1) {
    const uint32_t size = static_cast<uint32_t>(rows) * h.bytesPerLine;
    if (imageBytes != nullptr) *imageBytes = size;
    if (size > kPcxMaxImageBytes) verdict = kPcxTooLarge;
  }
  // Inverted or empty extents, or sizes no envelope could use.
  if (verdict == kPcxAccepted && !sizesInRange(h)) verdict = kPcxNotPcx;
  return verdict;
}

// [SECTION] image data -----------------------------------------------------

int pcxNextByte(PcxStream& in) {
  if (in.file != nullptr) return std::fgetc(in.file);
  if (in.data != nullptr && in.pos < in.size) return in.data[in.pos++];
  return -1;
}

bool decodePcxRow(PcxStream& in, uint8_t* line, int bytesPerLine, int pixelWidth) {
  if (line == nullptr || bytesPerLine <= 0) return false;
  bool complete = true;
  int pos = 0;
  while (pos < bytesPerLine) {
    const int b = pcxNextByte(in);
    if (b < 0) {
      complete = false;
      break;
    }
    int count = 1;
    int value = b;
    if ((b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      value = pcxNextByte(in);
      if (value < 0) {
        complete = false;
        break;
      }
    }
    // PCL raster 1 is black; most PCX files store black as 0. What of a
    // run passes the end of the line is dropped.
    const uint8_t ink = static_cast<uint8_t>(value ^ in.flip);
    for (; count > 0 && pos < bytesPerLine; --count) line[pos++] = ink;
  }

  // Padding past the picture's pixel width prints white.
  const int64_t lineBits = int64_t{bytesPerLine} * 8;
  if (pixelWidth < lineBits) {
    const int keep = pixelWidth < 0 ? 0 : pixelWidth;
    int first = keep / 8;
    if (keep % 8 != 0) {
      line[first] &= static_cast<uint8_t>(0xFF << (8 - keep % 8));
      ++first;
    }
    std::memset(line + first, 0, static_cast<std::size_t>(bytesPerLine - first));
  }
  return complete;
}

int32_t decodePcxImage(PcxStream& in, uint8_t* image, int32_t rows, int32_t bytesPerLine,
                       int pixelWidth) {
  int32_t line = 0;
  while (line < rows &&
         decodePcxRow(in, image + static_cast<std::size_t>(line) * bytesPerLine, bytesPerLine, pixelWidth))
    ++line;
  return line;
}

void pcxRasterRow(const uint8_t* image, int32_t rows, int32_t bytesPerLine, int32_t j, uint8_t* out) {
  if (rows <= 0) return;
  std::memset(out, 0, static_cast<std::size_t>((rows + 7) / 8));
  if (j < 0 || j >= bytesPerLine * 8) return;  // no such column: a white row
  const int32_t column = bytesPerLine * 8 - 1 - j;
  const int32_t byteIndex = column / 8;
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (column % 8));
  for (int32_t line = 0; line < rows; ++line) {
    if (image[static_cast<std::size_t>(line) * bytesPerLine + byteIndex] & mask)
      out[line / 8] |= static_cast<uint8_t>(0x80 >> (line % 8));
  }
}

// [SECTION] jobs -----------------------------------------------------------

void measurePicture(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  pictureSize[slot] = PictureSize{};
  File f = openPicture(slot);
  if (!f) return;
  PcxHeader h;
  if (!readHeader(f.get(), h) || !pcxHeaderUsable(h)) return;
  pictureSize[slot].rows = static_cast<int16_t>(pcxRows(h));
  pictureSize[slot].dots = static_cast<int16_t>(h.bytesPerLine * 8);
}

bool downloadPicture(int slot, int macroId) {
  if (slot < 0 || slot >= kSlots) return false;
  File f = openPicture(slot);
  if (!f) {
    printNotice(13, " ERROR: CANNOT OPEN YOUR .PCX FILE ", 2000);
    return false;
  }
  PcxHeader header;
  if (!readHeader(f.get(), header) || header.manufacturer != 10 || header.encoding != 1) {
    printNotice(13, " ERROR: YOUR .PCX FILE IS NON-STANDARD ", 2000);
    return false;
  }
  if (!isMonochrome(header)) {
    printNotice(13, " ERROR: YOUR .PCX FILE MUST BE BLACK & WHITE ", 2000);
    return false;
  }
  const int32_t rows = pcxRows(header);
  const int32_t bytesPerLine = header.bytesPerLine;
  if (rows >= 1 && bytesPerLine >= 1 &&
      static_cast<uint32_t>(rows) * static_cast<uint32_t>(bytesPerLine) > kPcxMaxImageBytes) {
    char text[80];
    std::snprintf(text, sizeof text, " ERROR: YOUR %lu BYTE .PCX IS TOO LARGE - 65534 max ",
                  static_cast<unsigned long>(rows) * static_cast<unsigned long>(bytesPerLine));
    printNotice(13, text, 2000);
    return false;
  }
  if (!sizesInRange(header)) {
    printNotice(13, " ERROR: YOUR .PCX FILE IS NON-STANDARD ", 2000);
    return false;
  }

  const uint32_t bufferSize = static_cast<uint32_t>(rows) * static_cast<uint32_t>(bytesPerLine);
  pictureSize[slot].rows = static_cast<int16_t>(rows);
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[bufferSize]());
  if (!image) {
    printNotice(13, " NOT ENOUGH MEMORY TO PROCESS PCX FILE ", 4000);
    return false;
  }

  const int32_t width = bytesPerLine * 8;
  pictureSize[slot].dots = static_cast<int16_t>(width);
  char text[96];
  std::snprintf(text, sizeof text, " DOWNLOADING %d x %d PCX IMAGE: SIZE %lu ",
                static_cast<int>(width), static_cast<int>(rows),
                static_cast<unsigned long>(bufferSize));
  msg_box(0, 10, 0, text, 1);

  std::snprintf(text, sizeof text, "&f%dy0X", macroId);
  sendCommand(text);
  sendCommand("*t300R");
  sendCommand("*r1A");

  // A damaged or short file leaves the lines it did not reach white.
  std::fseek(f.get(), static_cast<long>(kPcxHeaderSize), SEEK_SET);
  PcxStream in;
  in.file = f.get();
  in.flip = pcxInkFlip(header);
  decodePcxImage(in, image.get(), rows, bytesPerLine, pcxPixelWidth(header));

  // Each raster row is one picture column, rightmost padded column first.
  const int rowBytes = (rows + 7) / 8;
  std::vector<uint8_t> raster(static_cast<std::size_t>(rowBytes));
  std::snprintf(text, sizeof text, "*b%dW", rowBytes);
  for (int32_t j = 0; j < width; ++j) {
    pcxRasterRow(image.get(), rows, bytesPerLine, j, raster.data());
    sendCommand(text);
    for (uint8_t b : raster) sendByte(b);
  }

  sendCommand("*rB");
  sendCommand("&f1X");
  msg_box_close();
  return true;
}

// pcx_fuzz.cpp - the PCX reader on arbitrary bytes: the header checks, the
// run-length decoder and the turning of the picture into raster rows, as a
// download does them but from memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "pictures/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  uint32_t imageBytes = 0;
  const int verdict = pcxVerdict(data, size, &imageBytes);
  if (verdict < kPcxAccepted || verdict > kPcxTooLarge) std::abort();

  PcxHeader header;
  if (!parsePcxHeader(data, size, header) || !pcxHeaderUsable(header)) return 0;
  const int32_t rows = pcxRows(header);
  const int32_t bytesPerLine = header.bytesPerLine;
  const uint32_t bufferSize = static_cast<uint32_t>(rows) * static_cast<uint32_t>(bytesPerLine);
  if (bufferSize > kPcxMaxImageBytes) return 0;
  if (verdict != kPcxAccepted && verdict != kPcxNotMono) std::abort();

  // Exactly the size of the picture, so the sanitizer sees any overrun.
  std::unique_ptr<uint8_t[]> image(new uint8_t[bufferSize]());
  PcxStream in;
  in.data = data + (size < kPcxHeaderSize ? size : kPcxHeaderSize);
  in.size = size < kPcxHeaderSize ? 0 : size - kPcxHeaderSize;
  const int32_t lines = decodePcxImage(in, image.get(), rows, bytesPerLine, pcxPixelWidth(header));
  if (lines < 0 || lines > rows) std::abort();

  // Padding columns are white on every line.
  const int32_t pixels = pcxPixelWidth(header);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = pixels; x < bytesPerLine * 8; ++x)
      if (image[static_cast<std::size_t>(y) * bytesPerLine + x / 8] & (0x80 >> (x % 8))) std::abort();

  std::vector<uint8_t> raster(static_cast<std::size_t>((rows + 7) / 8));
  for (int32_t j = 0; j < bytesPerLine * 8; ++j) pcxRasterRow(image.get(), rows, bytesPerLine, j, raster.data());
  return 0;
}

// pcx_header_fuzz.cpp - a chosen picture's header on arbitrary bytes, as the
// picture menu and the print side read it from a file: the verdict, the
// measuring, and the first lines decoded under the header's palette reading,
// checked against the opposite reading.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/setup.h"
#include "pictures/pcx.h"

namespace {

const std::string& scratchFile() {
  static const std::string path =
      "/tmp/brevix-pcx-header-fuzz-" + std::to_string(getpid()) + ".pcx";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  uint32_t imageBytes = 0;
  const int verdict = pcxVerdict(data, size < 70 ? size : 70, &imageBytes);
  if (verdict < kPcxAccepted || verdict > kPcxTooLarge || verdict == kPcxNoFile) std::abort();

  std::snprintf(setup.pictureFile[2], sizeof setup.pictureFile[2], "%s", scratchFile().c_str());
  measurePicture(2);
  const PictureSize measured = pictureSize[2];
  PcxHeader header;
  const bool parsed = parsePcxHeader(data, size, header);
  const bool usable = parsed && size >= kPcxHeaderSize && pcxHeaderUsable(header);
  // A measured size only for a usable header, and then exactly its size.
  if ((measured.rows != 0) != usable) std::abort();
  if (usable && (measured.rows != pcxRows(header) || measured.dots != header.bytesPerLine * 8))
    std::abort();
  // What the first 70 bytes accept, the whole header does too (the picture
  // menu refuses a file cut inside its header by the measured size).
  if (verdict == kPcxAccepted && size >= kPcxHeaderSize &&
      (!usable || imageBytes > kPcxMaxImageBytes))
    std::abort();
  if (!usable) return 0;

  // A few lines each way round: the two readings differ in every bit of the
  // picture and agree on the white padding.
  const int bytesPerLine = header.bytesPerLine;
  const int pixels = pcxPixelWidth(header);
  std::vector<uint8_t> asRead(static_cast<std::size_t>(bytesPerLine)), opposite(asRead.size());
  PcxStream a, b;
  a.data = b.data = data + kPcxHeaderSize;
  a.size = b.size = size - kPcxHeaderSize;
  a.flip = pcxInkFlip(header);
  b.flip = static_cast<uint8_t>(~a.flip);
  for (int line = 0; line < 4 && line < pcxRows(header); ++line) {
    const bool okA = decodePcxRow(a, asRead.data(), bytesPerLine, pixels);
    const bool okB = decodePcxRow(b, opposite.data(), bytesPerLine, pixels);
    if (okA != okB) std::abort();
    if (!okA) break;
    for (int x = 0; x < bytesPerLine * 8; ++x) {
      const bool inkA = asRead[x / 8] & (0x80 >> (x % 8));
      const bool inkB = opposite[x / 8] & (0x80 >> (x % 8));
      if (x < pixels ? inkA == inkB : (inkA || inkB)) std::abort();
    }
  }
  return 0;
}

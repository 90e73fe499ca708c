// soft_font_header_fuzz.cpp - the soft font header reader and the whole-file
// structure check on arbitrary bytes: no read outside the input, and a file
// that passes never announces a block that runs past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "softfonts/soft_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SoftFontHeader header;
  const SoftFontError headerError = readSoftFontHeader(data, size, header);
  if (headerError == SoftFontError::none) {
    if (header.headerOffset + static_cast<size_t>(header.headerBytes) > size) std::abort();
    if (header.cellHeight == 0 || header.descriptorSize > header.headerBytes) std::abort();
  }
  SoftFontSummary summary;
  const SoftFontError fileError = checkSoftFont(data, size, &summary);
  // The whole-file check starts with the header check and agrees with it
  // when no framing commands come first.
  if (findSoftFontHeader(data, size) == 0 && headerError != SoftFontError::none && fileError != headerError)
    std::abort();
  if (fileError == SoftFontError::none) {
    if (summary.glyphCount < 0) std::abort();
    // The font to send lies inside the file and starts with its header.
    if (summary.fontBegin > summary.fontEnd || summary.fontEnd > size) std::abort();
    if (size - summary.fontBegin < 3 || data[summary.fontBegin] != 27 || data[summary.fontBegin + 1] != ')')
      std::abort();
  }
  return 0;
}

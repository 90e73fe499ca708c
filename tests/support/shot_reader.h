// shot_reader.h - a headless script's "shot FILE.png" read back as the
// framebuffer's colour indices, for tests that look at a screen as it was
// at one point of a script.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace shots {

// 640 x 480 colour indices (16 for a colour outside the palette); empty when
// the file is missing (the shot was never taken) or of another size.
inline std::vector<uint8_t> read(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  if (image.width != plat::kScreenWidth || image.height != plat::kScreenHeight) return {};
  std::vector<uint8_t> pixels(bytes.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t rgb = (uint32_t{bytes[3 * i]} << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    uint8_t index = 0;
    while (index < 16 && plat::palette_rgb(index) != rgb) ++index;
    pixels[i] = index;
  }
  return pixels;
}

// Pixels of colour c in the rectangle (inclusive); 0 for an empty shot.
inline int count(const std::vector<uint8_t>& shot, int x1, int y1, int x2, int y2, int c) {
  if (shot.empty()) return 0;
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += shot[static_cast<size_t>(y) * plat::kScreenWidth + x] == c;
  return n;
}

}  // namespace shots

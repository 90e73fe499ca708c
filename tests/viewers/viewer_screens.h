// viewer_screens.h - what the viewer tests share: screenshots read back as
// colour indices, and files written into a scratch directory.
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace viewtest {

// A whole screen as colour indices, from a PNG the script saved or from the
// framebuffer.
struct Screen {
  std::vector<uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * plat::kScreenWidth + x]; }
  bool empty() const { return pixels.empty(); }
};

inline Screen current_screen() {
  const uint8_t* fb = plat::framebuffer();
  return Screen{std::vector<uint8_t>(fb, fb + plat::kScreenWidth * plat::kScreenHeight)};
}

// Empty when the file is missing (the shot was never taken) or not 640 x 480.
inline Screen read_shot(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  if (image.width != plat::kScreenWidth || image.height != plat::kScreenHeight) return {};
  Screen s;
  s.pixels.resize(bytes.size() / 3);
  for (size_t i = 0; i < s.pixels.size(); ++i) {
    const uint32_t rgb = (uint32_t{bytes[3 * i]} << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    int index = 0;
    while (index < 16 && plat::palette_rgb(index) != rgb) ++index;
    s.pixels[i] = static_cast<uint8_t>(index);
  }
  return s;
}

inline int count_colour(const Screen& s, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.at(x, y) == colour;
  return n;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace viewtest

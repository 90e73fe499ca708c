// viewer_screens.h - what the viewer tests share: screenshots read back as
// colour indices, and files written into a scratch directory.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/shot_reader.h"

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
inline Screen read_shot(const std::string& path) { return Screen{shots::read(path)}; }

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

// planar_image.h - pictures packed at compile time into the 16-colour image
// layout that plat::put_image draws: a 4-byte head (width - 1, height - 1,
// little-endian), then per pixel row the four colour planes in turn, each
// (width + 7) / 8 bytes, most significant bit leftmost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace res {

constexpr size_t planarImageBytes(int width, int height) {
  return 4 + size_t(height) * 4 * size_t((width + 7) / 8);
}

// colourAt(x, y) gives each pixel's colour 0-15.
template <int kWidth, int kHeight, typename ColourAt>
constexpr std::array<uint8_t, planarImageBytes(kWidth, kHeight)> packPlanarImage(ColourAt colourAt) {
  std::array<uint8_t, planarImageBytes(kWidth, kHeight)> out{};
  out[0] = uint8_t((kWidth - 1) & 0xFF);
  out[1] = uint8_t((kWidth - 1) >> 8);
  out[2] = uint8_t((kHeight - 1) & 0xFF);
  out[3] = uint8_t((kHeight - 1) >> 8);
  constexpr int stride = (kWidth + 7) / 8;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t c = colourAt(x, y);
      for (int plane = 0; plane < 4; ++plane) {
        if (((c >> plane) & 1) == 0) continue;
        const size_t at = 4 + size_t(y) * 4 * stride + size_t(plane) * stride + size_t(x / 8);
        out[at] = uint8_t(out[at] | (0x80 >> (x & 7)));
      }
    }
  }
  return out;
}

}  // namespace res

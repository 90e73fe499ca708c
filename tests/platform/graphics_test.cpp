// graphics_test.cpp - the rasterizer: lines, rectangles, bars and their fill
// patterns, ellipses, viewport clipping, saved images and screenshots.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/platform.h"

namespace {

using namespace plat;

constexpr int kPixels = kScreenWidth * kScreenHeight;

// Every test starts from a black screen, full viewport, white pen and a
// solid white fill.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    set_bk_color(0);
    clear_device();
    set_color(15);
    set_fill_style(SOLID_FILL, 15);
  }
  static uint8_t at(int x, int y) { return framebuffer()[y * kScreenWidth + x]; }
  static std::vector<uint8_t> snapshot() {
    return std::vector<uint8_t>(framebuffer(), framebuffer() + kPixels);
  }
  static void fill_random(unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < kPixels; ++i) framebuffer()[i] = uint8_t(rng() & 15);
  }
  static int lit_count() {
    int n = 0;
    for (int i = 0; i < kPixels; ++i) n += framebuffer()[i] != 0;
    return n;
  }
};

// The BGI fill patterns, as published for the twelve styles.
const uint8_t kPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// --- lines ------------------------------------------------------------------

struct LineCase {
  int x1, y1, x2, y2;
};
const LineCase kLines[] = {
    {10, 10, 10, 10},    // a single point
    {5, 20, 300, 20},    // horizontal
    {40, 470, 40, 3},    // vertical, drawn upwards
    {0, 0, 479, 479},    // diagonal
    {600, 10, 20, 200},  // shallow, right to left
    {100, 5, 130, 400},  // steep
    {7, 300, 12, 301},   // nearly flat, one step
};

TEST_F(Graphics, LinesLightOnePixelPerStepBetweenTheirEnds) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    clear_device();
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(at(c.x1, c.y1), 15);
    EXPECT_EQ(at(c.x2, c.y2), 15);
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    EXPECT_EQ(lit_count(), std::max(dx, dy) + 1);
    // Exactly one pixel on each step of the major axis, never farther than
    // half a pixel from the ideal line.
    const bool x_major = dx >= dy;
    int a1 = x_major ? c.x1 : c.y1, b1 = x_major ? c.y1 : c.x1;
    int a2 = x_major ? c.x2 : c.y2, b2 = x_major ? c.y2 : c.x2;
    if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
    for (int a = a1; a <= a2; ++a) {
      const double ideal = a2 == a1 ? b1 : b1 + double(a - a1) * (b2 - b1) / (a2 - a1);
      int hits = 0;
      for (int b = 0; b < (x_major ? kScreenHeight : kScreenWidth); ++b) {
        if ((x_major ? at(a, b) : at(b, a)) == 0) continue;
        ++hits;
        EXPECT_LE(std::abs(b - ideal), 0.5) << "at " << a;
      }
      EXPECT_EQ(hits, 1) << "at " << a;
    }
    // The same line drawn the other way round lights the same pixels.
    const auto forward = snapshot();
    clear_device();
    line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(snapshot(), forward);
  }
}

TEST_F(Graphics, ClippedLinesLightTheUnclippedPixelsInsideTheViewport) {
  const LineCase lines[] = {
      {-300, -200, 900, 700}, {639, 0, 0, 479}, {150, -5000, 170, 5000}, {-100000, 130, 100000, 131}};
  for (const LineCase& c : lines) {
    clear_device();
    set_viewport(0, 0, kMaxX, kMaxY, false);
    line(c.x1, c.y1, c.x2, c.y2);
    auto expected = snapshot();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (x < 100 || x > 299 || y < 120 || y > 219) expected[size_t(y * kScreenWidth + x)] = 0;
    clear_device();
    set_viewport(100, 120, 299, 219, true);
    line(c.x1 - 100, c.y1 - 120, c.x2 - 100, c.y2 - 120);
    EXPECT_EQ(snapshot(), expected) << c.x1 << "," << c.y1;
  }
}

// --- rectangles and bars ------------------------------------------------------

TEST_F(Graphics, RectangleIsAnOutlineWhicheverCornersComeFirst) {
  const LineCase corners[] = {{20, 30, 80, 90}, {80, 90, 20, 30}, {80, 30, 20, 90}};
  for (const LineCase& c : corners) {
    clear_device();
    rectangle(c.x1, c.y1, c.x2, c.y2);
    for (int y = 25; y <= 95; ++y)
      for (int x = 15; x <= 85; ++x) {
        const bool edge = (x == 20 || x == 80) && y >= 30 && y <= 90;
        const bool top_bottom = (y == 30 || y == 90) && x >= 20 && x <= 80;
        ASSERT_EQ(at(x, y), edge || top_bottom ? 15 : 0) << x << "," << y;
      }
    EXPECT_EQ(lit_count(), 4 * 60);
  }
}

TEST_F(Graphics, BarsUseEachFillPatternAlignedToTheScreen) {
  set_bk_color(2);
  for (int style = EMPTY_FILL; style <= CLOSE_DOT_FILL; ++style) {
    SCOPED_TRACE(style);
    clear_device();
    set_fill_style(style, 14);
    // Odd corners, so a pattern aligned to the bar would show.
    bar(13, 7, 61, 42);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inside = x >= 13 && x <= 61 && y >= 7 && y <= 42;
        const bool bit = kPatterns[style][y & 7] & (0x80 >> (x & 7));
        ASSERT_EQ(at(x, y), !inside ? 2 : bit ? 14 : 2) << x << "," << y;
      }
  }
}

TEST_F(Graphics, NeighbouringPatternBarsJoinSeamlessly) {
  set_fill_style(LTBKSLASH_FILL, 4);
  bar(3, 3, 203, 103);
  const auto one = snapshot();
  clear_device();
  bar(3, 3, 97, 103);
  bar(98, 3, 203, 50);
  bar(98, 51, 203, 103);
  EXPECT_EQ(snapshot(), one);
}

TEST_F(Graphics, BarCornersMayComeInAnyOrder) {
  bar(50, 60, 10, 20);
  EXPECT_EQ(at(10, 20), 15);
  EXPECT_EQ(at(50, 60), 15);
  EXPECT_EQ(lit_count(), 41 * 41);
}

// --- ellipses -------------------------------------------------------------------

TEST_F(Graphics, FilledEllipseHasFillInsideAndOutlineAtItsEdges) {
  struct Case {
    int x, y, rx, ry;
  };
  const Case cases[] = {{320, 240, 60, 40}, {100, 100, 15, 11}, {400, 300, 3, 30}, {50, 50, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rx);
    clear_device();
    set_fill_style(SOLID_FILL, 0);
    set_color(4);
    // A background of colour 1 shows what the ellipse did not touch.
    for (int i = 0; i < kPixels; ++i) framebuffer()[i] = 1;
    fill_ellipse(c.x, c.y, c.rx, c.ry);
    // Extreme points are outline; the centre is fill unless the ellipse is a dot.
    for (auto [px, py] : {std::pair{c.x - c.rx, c.y}, {c.x + c.rx, c.y}, {c.x, c.y - c.ry}, {c.x, c.y + c.ry}})
      EXPECT_EQ(at(px, py), 4);
    if (c.rx > 1 && c.ry > 1) {
      EXPECT_EQ(at(c.x, c.y), 0);
    }
    // Nothing outside the ellipse's equation; everything inside it touched;
    // mirror symmetric.
    for (int y = c.y - c.ry - 2; y <= c.y + c.ry + 2; ++y)
      for (int x = c.x - c.rx - 2; x <= c.x + c.rx + 2; ++x) {
        const double ex = c.rx ? double(x - c.x) / c.rx : (x == c.x ? 0 : 2);
        const double ey = c.ry ? double(y - c.y) / c.ry : (y == c.y ? 0 : 2);
        const double r = ex * ex + ey * ey;
        if (r > 1.0001) {
          ASSERT_EQ(at(x, y), 1) << x << "," << y;
        }
        if (r < 0.8) {
          ASSERT_NE(at(x, y), 1) << x << "," << y;
        }
        ASSERT_EQ(at(x, y), at(2 * c.x - x, y));
        ASSERT_EQ(at(x, y), at(x, 2 * c.y - y));
      }
    // The outline is closed: every fill pixel has only fill or outline around it.
    for (int y = c.y - c.ry; y <= c.y + c.ry; ++y)
      for (int x = c.x - c.rx; x <= c.x + c.rx; ++x)
        if (at(x, y) == 0) {
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            ASSERT_NE(at(x + dx, y + dy), 1) << x << "," << y;
        }
  }
}

TEST_F(Graphics, HugeEllipseFillsTheViewportQuickly) {
  set_viewport(10, 10, 209, 109, true);
  set_fill_style(SOLID_FILL, 3);
  fill_ellipse(100, 50, INT_MAX, INT_MAX);
  int inside = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool in = x >= 10 && x <= 209 && y >= 10 && y <= 109;
      if (in) inside += at(x, y) == 3;
      else {
        ASSERT_EQ(at(x, y), 0);
      }
    }
  EXPECT_EQ(inside, 200 * 100);
}

// --- viewport and refused arguments ---------------------------------------------

TEST_F(Graphics, ViewportMovesTheOriginAndClipsWhenAsked) {
  set_viewport(100, 50, 199, 99, true);
  put_pixel(0, 0, 9);
  EXPECT_EQ(at(100, 50), 9);
  EXPECT_EQ(get_pixel(0, 0), 9);
  bar(-1000, -1000, 1000, 1000);
  EXPECT_EQ(lit_count(), 100 * 50);
  EXPECT_EQ(at(99, 50), 0);
  EXPECT_EQ(at(200, 99), 0);

  clear_device();
  set_viewport(100, 50, 199, 99, false);
  bar(-1000, -1000, 1000, 1000);  // unclipped: the whole screen
  EXPECT_EQ(lit_count(), kPixels);
}

TEST_F(Graphics, ClearDevicePaintsTheBackgroundAndResetsTheViewport) {
  set_viewport(10, 10, 20, 20, true);
  set_bk_color(6);
  clear_device();
  for (int i = 0; i < kPixels; ++i) ASSERT_EQ(framebuffer()[i], 6);
  put_pixel(0, 0, 1);
  EXPECT_EQ(at(0, 0), 1);
}

TEST_F(Graphics, OutOfRangeColoursStylesAndViewportsAreRefused) {
  set_color(4);
  for (int bad : {16, -1, 255, INT_MIN}) {
    set_color(bad);
    set_bk_color(bad);
    set_fill_style(SOLID_FILL, bad);
    put_pixel(5, 5, bad);
  }
  EXPECT_EQ(get_color(), 4);
  EXPECT_EQ(at(5, 5), 0);
  set_fill_style(12, 3);
  set_fill_style(-1, 3);
  bar(0, 0, 9, 9);  // still solid white
  EXPECT_EQ(at(9, 9), 15);
  clear_device();  // background still black
  EXPECT_EQ(at(9, 9), 0);

  const LineCase bad_viewports[] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
  set_viewport(30, 40, 50, 60, true);
  for (const LineCase& v : bad_viewports) set_viewport(v.x1, v.y1, v.x2, v.y2, true);
  put_pixel(0, 0, 7);
  EXPECT_EQ(at(30, 40), 7);
}

TEST_F(Graphics, ExtremeCoordinatesNeverWriteOutsideTheClip) {
  // The sanitizer build turns any stray write into a failure; here the
  // framebuffer outside the viewport must stay untouched as well.
  const int v[] = {INT_MIN, INT_MIN / 2, -1, 0, 5, 639, 640, INT_MAX / 2, INT_MAX};
  set_viewport(200, 200, 300, 300, true);
  for (int a : v)
    for (int b : v) {
      line(a, b, b, a);
      line(a, a, b, b);
      rectangle(a, b, b, a);
      bar(a, b, b, a);
      put_pixel(a, b, 3);
      set_fill_style(HATCH_FILL, 5);
      fill_ellipse(a, b, a, b);
      fill_ellipse(b, a, 3, b);
      set_fill_style(SOLID_FILL, 15);
    }
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (x < 200 || x > 300 || y < 200 || y > 300) {
        ASSERT_EQ(at(x, y), 0) << x << "," << y;
      }
  EXPECT_GT(lit_count(), 0);
  EXPECT_EQ(get_pixel(INT_MAX, INT_MIN), 0);  // off the screen
  EXPECT_EQ(get_pixel(-201, 0), 0);
}

// --- images ------------------------------------------------------------------------

TEST_F(Graphics, ImageSizeFollowsTheSixteenColourLayout) {
  struct Case {
    int x1, y1, x2, y2;
    unsigned size;  // 4 + rows * 4 planes * ((width + 7) / 8)
  };
  const Case cases[] = {
      {0, 0, 0, 299, 4 + 300 * 4 * 1},     // the layout editor's vertical dash: 1204
      {0, 0, 639, 0, 4 + 1 * 4 * 80},      // its horizontal dash: 324
      {10, 10, 17, 10, 4 + 4},             // eight pixels, one byte a plane
      {10, 10, 18, 10, 4 + 8},             // nine need two
      {17, 20, 10, 10, 4 + 11 * 4},        // corners in any order
      {0, 0, 639, 203, 4 + 204 * 4 * 80},  // 65284: still fits
      {0, 0, 639, 204, 0xFFFF},            // 65604 reaches 64 KiB
      {0, 0, 639, 479, 0xFFFF},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(image_size(c.x1, c.y1, c.x2, c.y2), c.size);
}

TEST_F(Graphics, GetImageWritesPlanesMostSignificantBitLeftmost) {
  // Colours 5 (planes 0 and 2) and 10 (planes 1 and 3) at columns 0 and 9.
  put_pixel(100, 50, 5);
  put_pixel(109, 50, 10);
  std::vector<uint8_t> buf(image_size(100, 50, 109, 51));
  ASSERT_EQ(buf.size(), 4u + 2 * 4 * 2);
  get_image(100, 50, 109, 51, buf.data());
  const std::vector<uint8_t> expected = {
      9, 0, 1, 0,                                      // width - 1, height - 1
      0x80, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00, 0x40,  // row 0: planes 0-3
      0, 0, 0, 0, 0, 0, 0, 0,                          // row 1
  };
  EXPECT_EQ(buf, expected);
}

TEST_F(Graphics, SavedImagesPutBackByteForByte) {
  fill_random(7);
  const auto original = snapshot();
  // The whole screen in quarters, each under 64 KiB.
  std::vector<std::vector<uint8_t>> parts;
  for (int q = 0; q < 4; ++q) {
    parts.emplace_back(image_size(0, q * 120, kMaxX, q * 120 + 119));
    get_image(0, q * 120, kMaxX, q * 120 + 119, parts.back().data());
  }
  set_bk_color(3);
  clear_device();
  for (int q = 0; q < 4; ++q) put_image(0, q * 120, parts[size_t(q)].data(), COPY_PUT);
  EXPECT_EQ(snapshot(), original);

  // An odd-sized area inside a viewport comes back where it was.
  set_viewport(33, 17, 400, 300, true);
  std::vector<uint8_t> small(image_size(5, 6, 75, 48));
  get_image(5, 6, 75, 48, small.data());
  bar(5, 6, 75, 48);
  put_image(5, 6, small.data(), COPY_PUT);
  EXPECT_EQ(snapshot(), original);
}

TEST_F(Graphics, PutModesCombineSourceAndScreen) {
  struct Case {
    int mode;
    uint8_t expected;  // for source 0b1010 on screen 0b0110
  };
  const Case cases[] = {{COPY_PUT, 0xA}, {XOR_PUT, 0xA ^ 0x6}, {OR_PUT, 0xA | 0x6},
                        {AND_PUT, 0xA & 0x6}, {NOT_PUT, 0x5}};
  put_pixel(0, 0, 0xA);
  std::vector<uint8_t> img(image_size(0, 0, 0, 0));
  get_image(0, 0, 0, 0, img.data());
  for (const Case& c : cases) {
    put_pixel(10, 10, 0x6);
    put_image(10, 10, img.data(), c.mode);
    EXPECT_EQ(at(10, 10), c.expected) << "mode " << c.mode;
  }
  put_image(10, 10, img.data(), 5);  // unknown mode: nothing
  put_image(10, 10, img.data(), -1);
  EXPECT_EQ(at(10, 10), 0x5);
}

TEST_F(Graphics, ExclusiveOrDashesDrawnTwiceLeaveNoTrace) {
  // Built by hand as the layout editor builds them: a vertical dash of 300
  // rows (three lit, three dark) and a horizontal one of 640 (0xF0 bytes).
  std::vector<uint8_t> vertical(1204), horizontal(324);
  vertical[0] = 0, vertical[1] = 0, vertical[2] = 299 & 0xFF, vertical[3] = 299 >> 8;
  for (int row = 0; row < 300; ++row)
    for (int plane = 0; plane < 4; ++plane) vertical[size_t(4 + row * 4 + plane)] = (row % 6) < 3 ? 0x80 : 0;
  horizontal[0] = 639 & 0xFF, horizontal[1] = 639 >> 8, horizontal[2] = 0, horizontal[3] = 0;
  for (size_t i = 4; i < horizontal.size(); ++i) horizontal[i] = 0xF0;

  fill_random(11);
  const auto original = snapshot();
  put_image(200, 100, vertical.data(), XOR_PUT);
  put_image(0, 50, horizontal.data(), XOR_PUT);
  for (int row = 0; row < 300; ++row)
    EXPECT_EQ(at(200, 100 + row), original[size_t((100 + row) * kScreenWidth + 200)] ^ ((row % 6) < 3 ? 15 : 0));
  for (int x = 0; x < kScreenWidth; ++x)
    EXPECT_EQ(at(x, 50), original[size_t(50 * kScreenWidth + x)] ^ ((x % 8) < 4 ? 15 : 0));
  EXPECT_EQ(at(201, 100), original[size_t(100 * kScreenWidth + 201)]);  // padding bits unused
  put_image(200, 100, vertical.data(), XOR_PUT);
  put_image(0, 50, horizontal.data(), XOR_PUT);
  EXPECT_EQ(snapshot(), original);
}

TEST_F(Graphics, ImagesPartlyOffTheScreenAreClippedAndRefusedWhenTooLarge) {
  fill_random(3);
  std::vector<uint8_t> img(image_size(-20, -20, 19, 19));
  get_image(-20, -20, 19, 19, img.data());  // off-screen part reads as 0
  clear_device();
  put_image(-20, -20, img.data(), COPY_PUT);
  put_image(620, 460, img.data(), COPY_PUT);
  put_image(INT_MIN, INT_MAX, img.data(), COPY_PUT);
  put_image(INT_MAX, INT_MIN, img.data(), XOR_PUT);
  const auto after = snapshot();
  fill_random(3);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(after[size_t(y * kScreenWidth + x)], at(x, y));

  // A head announcing more than 64 KiB is not an image anybody saved.
  clear_device();
  uint8_t huge[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  put_image(0, 0, huge, COPY_PUT);
  EXPECT_EQ(lit_count(), 0);
  std::vector<uint8_t> guard(16, 0xAB);
  get_image(0, 0, kMaxX, kMaxY, guard.data());  // too large: buffer untouched
  EXPECT_EQ(guard, std::vector<uint8_t>(16, 0xAB));
}

// --- screenshots -------------------------------------------------------------------

TEST_F(Graphics, PaletteIsTheStandardVgaOne) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette_rgb(i), expected[i]) << i;
  EXPECT_EQ(palette_rgb(16), 0u);
  EXPECT_EQ(palette_rgb(-1), 0u);
}

TEST_F(Graphics, SavePngWritesTheFramebufferWithThePalette) {
  fill_random(5);
  const auto dir = std::filesystem::temp_directory_path() / "brevix_gfx_png";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "screen.png").string();
  ASSERT_TRUE(save_png(path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, unsigned(kScreenWidth));
  EXPECT_EQ(image.height, unsigned(kScreenHeight));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int i = 0; i < kPixels; i += 997) {
    const uint32_t c = palette_rgb(framebuffer()[i]);
    ASSERT_EQ(rgb[size_t(3 * i)], (c >> 16) & 0xFF) << i;
    ASSERT_EQ(rgb[size_t(3 * i + 1)], (c >> 8) & 0xFF) << i;
    ASSERT_EQ(rgb[size_t(3 * i + 2)], c & 0xFF) << i;
  }
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(save_png((dir / "missing" / "x.png").string()));
}

}  // namespace

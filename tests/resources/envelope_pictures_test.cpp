// envelope_pictures_test.cpp - the envelope pictures: their put_image head
// and size, the colours of the text art, the half turn, and the packed planes
// against the art.
#include "resources/envelope_pictures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using res::EnvelopePicture;
constexpr int W = res::kEnvelopePictureWidth, H = res::kEnvelopePictureHeight;
constexpr EnvelopePicture kAll[] = {EnvelopePicture::StampFirst, EnvelopePicture::StampLast,
                                    EnvelopePicture::Crossed};

int count(EnvelopePicture p, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += res::envelope_pixel(p, x, y) == colour;
  return n;
}

TEST(EnvelopePictures, ImagesHaveThePutImageHeadAndSize) {
  EXPECT_EQ(res::kEnvelopeImageBytes, 4u + 36u * 4u * 4u);
  for (EnvelopePicture p : kAll) {
    const uint8_t* img = res::envelope_image(p);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img[0] | (img[1] << 8), W - 1);
    EXPECT_EQ(img[2] | (img[3] << 8), H - 1);
  }
  EXPECT_EQ(res::envelope_image(static_cast<EnvelopePicture>(3)), nullptr);
  EXPECT_EQ(res::envelope_pixel(static_cast<EnvelopePicture>(-1), 0, 0), -1);
}

TEST(EnvelopePictures, PlanesHoldTheArtsColours) {
  for (EnvelopePicture p : kAll) {
    const uint8_t* img = res::envelope_image(p) + 4;
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int c = 0;
        for (int plane = 0; plane < 4; ++plane)
          c |= ((img[y * 16 + plane * 4 + x / 8] >> (7 - x % 8)) & 1) << plane;
        wrong += c != res::envelope_pixel(p, x, y);
      }
    EXPECT_EQ(wrong, 0) << static_cast<int>(p);
  }
}

TEST(EnvelopePictures, ColoursAreThoseOfTheirDescription) {
  // Every picture: white paper with a black edge, nothing outside the legend.
  for (EnvelopePicture p : kAll) {
    std::set<int> used;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) used.insert(res::envelope_pixel(p, x, y));
    EXPECT_TRUE(used.count(0) && used.count(15));
    for (int c : used) EXPECT_TRUE(c == 0 || c == 15 || c == 2 || c == 10 || c == 14) << c;
    EXPECT_EQ(count(p, 0, 0, W - 1, 0, 0), W) << "top edge";
    EXPECT_EQ(count(p, 0, H - 1, W - 1, H - 1, 0), W) << "bottom edge";
    EXPECT_GT(count(p, 1, 1, W - 2, H - 2, 15), (W - 2) * (H - 2) / 2) << "mostly paper";
  }
  const auto green = [](EnvelopePicture p, int x1, int y1, int x2, int y2) {
    return count(p, x1, y1, x2, y2, 2) + count(p, x1, y1, x2, y2, 10);
  };
  // Stamp first: green at the upper left only, black strokes below it.
  EXPECT_GT(green(EnvelopePicture::StampFirst, 0, 0, 11, 12), 40);
  EXPECT_EQ(green(EnvelopePicture::StampFirst, 12, 0, W - 1, H - 1), 0);
  EXPECT_EQ(green(EnvelopePicture::StampFirst, 0, 13, W - 1, H - 1), 0);
  EXPECT_GT(count(EnvelopePicture::StampFirst, 2, 13, W - 3, H - 3, 0), 40);
  EXPECT_EQ(count(EnvelopePicture::StampFirst, 0, 0, W - 1, H - 1, 14), 0);
  // Stamp last: the same turned half a turn.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(res::envelope_pixel(EnvelopePicture::StampLast, x, y),
                res::envelope_pixel(EnvelopePicture::StampFirst, W - 1 - x, H - 1 - y));
  // Crossed: yellow and green at the upper right, black on both diagonals.
  EXPECT_GT(count(EnvelopePicture::Crossed, 20, 0, W - 1, 12, 14), 10);
  EXPECT_GT(green(EnvelopePicture::Crossed, 20, 0, W - 1, 12), 20);
  EXPECT_EQ(count(EnvelopePicture::Crossed, 0, 0, 19, H - 1, 14), 0);
  EXPECT_EQ(green(EnvelopePicture::Crossed, 0, 13, W - 1, H - 1), 0);
  for (int i : {4, 10, 15}) {
    const int y = 1 + (H - 3) * i / (W - 3);  // down the diagonal from the upper left
    EXPECT_EQ(res::envelope_pixel(EnvelopePicture::Crossed, 1 + i, y), 0) << i;
    EXPECT_EQ(res::envelope_pixel(EnvelopePicture::Crossed, W - 2 - i, H - 1 - y), 0) << i;
  }
}

}  // namespace

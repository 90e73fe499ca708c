// envelope_pictures.h - the three small envelope pictures of the printer type
// screen, drawn as text art and packed into the 16-colour image layout that
// plat::put_image takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace res {

constexpr int kEnvelopePictureWidth = 32;
constexpr int kEnvelopePictureHeight = 36;
// 4-byte head, then per row four colour planes of (32 + 7) / 8 bytes.
constexpr size_t kEnvelopeImageBytes =
    4 + size_t(kEnvelopePictureHeight) * 4 * ((kEnvelopePictureWidth + 7) / 8);

enum class EnvelopePicture {
  StampFirst,  // upright envelope, green stamp at the upper left
  StampLast,   // the same turned half a turn: stamp at the lower right
  Crossed,     // envelope crossed by its diagonals, yellow and green stamp
};
constexpr int kEnvelopePictureCount = 3;

// The picture in put_image layout (kEnvelopeImageBytes bytes); null for a
// value outside the enumeration.
const uint8_t* envelope_image(EnvelopePicture picture);
// The colour (0-15) of one pixel of the picture as drawn in its text art;
// -1 outside the picture.
int envelope_pixel(EnvelopePicture picture, int x, int y);

}  // namespace res

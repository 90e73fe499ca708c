// pcx.h - monochrome PCX pictures printed as PCL macros.
#pragma once

#include <cstdint>

struct PictureSize {
  int16_t rows = 0;  // height in pixel rows
  int16_t dots = 0;  // width in dots: bytes per line x 8
};
extern PictureSize pictureSize[4];

void measurePicture(int slot);
bool downloadPicture(int slot, int macroId);

// png_writer.cpp - screenshots: the framebuffer as an 8-bit palette PNG with
// the standard 16-colour VGA palette.

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/platform.h"

namespace plat {
namespace {

// The VGA text-mode/BIOS default palette (the EGA colours on a VGA DAC).
static constexpr uint32_t kVgaPalette[16] = {
    0x000000,  // 0 black
    0x0000AA,  // 1 blue
    0x00AA00,  // 2 green
    0x00AAAA,  // 3 cyan
    0xAA0000,  // 4 red
    0xAA00AA,  // 5 magenta
    0xAA5500,  // 6 brown
    0xAAAAAA,  // 7 light grey
    0x555555,  // 8 dark grey
    0x5555FF,  // 9 light blue
    0x55FF55,  // 10 light green
    0x55FFFF,  // 11 light cyan
    0xFF5555,  // 12 light red
    0xFF55FF,  // 13 light magenta
    0xFFFF55,  // 14 yellow
    0xFFFFFF,  // 15 white
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

uint32_t palette_rgb(int colour) {
  if (colour < 0 || colour > 15) return 0;
  return kVgaPalette[colour];
}

bool save_png(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports write errors by longjmp; nothing with a destructor is
  // created between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i].red = png_byte(kVgaPalette[i] >> 16);
    colours[i].green = png_byte(kVgaPalette[i] >> 8);
    colours[i].blue = png_byte(kVgaPalette[i]);
  }
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  const uint8_t* fb = framebuffer();
  for (int y = 0; y < kScreenHeight; ++y) {
    // Every index is 0-15 by construction; mask anyway so a stray byte can
    // never name a palette entry that does not exist.
    png_byte row[kScreenWidth];
    for (int x = 0; x < kScreenWidth; ++x) row[x] = png_byte(fb[y * kScreenWidth + x] & 0x0F);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file.release()) == 0;
}

}  // namespace plat

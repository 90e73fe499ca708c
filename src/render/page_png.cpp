// page_png.cpp - a rendered page written as a 1-bit greyscale PNG with
// libpng: white paper, black ink.
#include "render/page_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/safe_file.h"

namespace render {

namespace {

// libpng's write structures, released however the write ends.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// A failed write is told by the caller, with its reason, not by libpng.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool writePng(std::FILE* file, const Page& page) {
  PngWriter w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  // Rows are made before the jump point, so nothing needs unwinding past it.
  std::vector<uint8_t> row(static_cast<size_t>(page.stride));
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(w.png, w.info, 11811, 11811, PNG_RESOLUTION_METER);  // 300 dpi
  png_write_info(w.png, w.info);
  for (int y = 0; y < page.height; ++y) {
    const uint8_t* bits = page.bits.data() + static_cast<size_t>(y) * page.stride;
    // Grey 1 is white: ink bits are inverted.
    for (int i = 0; i < page.stride; ++i) row[static_cast<size_t>(i)] = static_cast<uint8_t>(~bits[i]);
    png_write_row(w.png, row.data());
  }
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool savePagePng(const Page& page, const std::string& path, std::string* why) {
  if (page.width <= 0 || page.height <= 0 ||
      page.bits.size() < static_cast<size_t>(page.stride) * static_cast<size_t>(page.height))
    return false;
  // A temporary file of our own, renamed over the page only when every
  // write went well: a failed one leaves an older page of that name as it was.
  plat::TempFile temp;
  std::string reason;
  std::FILE* file = plat::temp_open(path, temp, reason) ? plat::temp_stream(temp, reason) : nullptr;
  bool ok = file != nullptr;
  if (ok) {
    const bool drawn = writePng(file, page);
    if (!plat::close_stream(file)) {
      reason = "cannot write " + path + ": " + plat::write_error_text(errno);
      ok = false;
    } else if (!drawn) {
      reason = "cannot write " + path;
      ok = false;
    }
  }
  ok = ok && plat::temp_commit(temp, reason);
  if (!ok && why != nullptr) *why = reason;
  return ok;
}

}  // namespace render

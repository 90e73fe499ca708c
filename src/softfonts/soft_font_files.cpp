// soft_font_files.cpp - finding the soft font files of the program directory
// and reading one whole file into glyph records for the screen sample.
#include "softfonts/soft_font_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "model/program_dir.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "platform/safe_file.h"

SoftFontList softFontList;
SoftFontSample fontSample;

namespace {

// [SECTION] helpers ---------------------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The patterns in the order they are searched.
static constexpr const char* kFontExtensions[] = {
    ".SFL",  // landscape soft fonts
    ".USL",  // user soft fonts
};

bool hasExtension(const std::string& name, const char* extension) {
  const size_t n = std::strlen(extension);
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

// [SECTION] the font list -------------------------------------------------------------

void scanSoftFonts() {
  softFontList.count = 0;
  std::vector<plat::DirEntry> entries;
  // A partly readable directory still lists what it gave.
  plat::list_directory(programDir(), entries);
  for (const char* extension : kFontExtensions) {
    for (const plat::DirEntry& e : entries) {
      if (softFontList.count >= kSoftFontListMax) break;
      if (e.is_directory || e.size > kSoftFontListMaxBytes || !hasExtension(e.name, extension)) continue;
      // The Setup keeps a font by its 8.3 name: a longer one could not be
      // stored, so it is not offered.
      if (e.name.size() > 12) continue;
      std::memcpy(softFontList.name[softFontList.count], e.name.c_str(), e.name.size() + 1);
      ++softFontList.count;
    }
  }
  std::qsort(softFontList.name, static_cast<size_t>(softFontList.count), sizeof softFontList.name[0],
             [](const void* a, const void* b) {
               return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
             });
}

// [SECTION] reading a whole file -------------------------------------------------------

int readEscapeParameter(std::FILE* file, char c1, char c2, char terminator) {
  int c = std::getc(file);
  for (;;) {
    if (c == EOF) return 0;
    if (c != static_cast<unsigned char>(c1)) {
      c = std::getc(file);
      continue;
    }
    c = std::getc(file);
    if (c == static_cast<unsigned char>(c2)) break;
    // c may be c1 again: it starts the pair anew without being read twice.
  }
  char kept[5] = {};
  int count = 0;
  for (;;) {
    c = std::getc(file);
    if (c == EOF) return 0;
    if (count < 4) kept[count++] = static_cast<char>(c);
    if (c == static_cast<unsigned char>(terminator)) break;
  }
  return static_cast<int>(std::strtol(kept, nullptr, 10));
}

void releaseSoftFontSample() {
  std::fill(std::begin(fontSample.glyph), std::end(fontSample.glyph), nullptr);
  fontSample.buffer.reset();
  fontSample.bufferSize = 0;
}

bool parseSoftFont(const char* path) {
  releaseSoftFontSample();
  std::string why;
  FilePtr file(plat::open_data_stream(path, why));
  if (!file) {
    printNotice(10, formatted(" ERROR: FONT %s IS MISSING! ", path).c_str(), 3000);
    fontSample.name[0] = '\0';
    return false;
  }
  std::snprintf(fontSample.name, sizeof fontSample.name, "%s", baseName(path));

  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  std::rewind(file.get());
  constexpr size_t kWorkSize = 2000;
  constexpr long kLargestFile = 1L << 24;  // far beyond any soft font
  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[kWorkSize]());
  if (size >= 0 && size <= kLargestFile) {
    fontSample.buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]());
  }
  if (!fontSample.buffer || !work) {
    releaseSoftFontSample();
    printNotice(10, " ERROR: NOT ENOUGH MAIN MEMORY TO CONTAIN FONT ", 3000);
    return false;
  }
  fontSample.bufferSize = static_cast<size_t>(size);

  const int headerBytes = readEscapeParameter(file.get(), ')', 's', 'W');
  if (headerBytes <= 0) return false;
  if (headerBytes > 600) {
    printNotice(10, formatted(" ERROR: FONT %s IS CORRUPTED ", path).c_str(), 3000);
    return false;
  }
  // The work buffer is cleared, so a short header reads as zeros.
  std::memset(work.get(), 0, kWorkSize);
  if (std::fread(work.get(), 1, static_cast<size_t>(headerBytes), file.get()) == 0) return false;
  const uint8_t* h = work.get();
  fontSample.baseline = h[7];
  fontSample.cellHeight = h[11];
  fontSample.orientation = h[12];
  fontSample.spacing = h[13];
  fontSample.pitchDots = h[17] / 4;
  fontSample.pointSize = ((h[18] << 8) | h[19]) / 16;

  size_t used = 0;
  for (;;) {
    const int code = readEscapeParameter(file.get(), '*', 'c', 'E');
    if (code == 0) break;
    const bool codeInRange = code >= 0 && code <= 254;
    if (!codeInRange) printNotice(18, formatted(" CHAR CODE %dW IS <0 OR >254 ", code).c_str(), 3000);
    const int n = readEscapeParameter(file.get(), '(', 's', 'W');
    if (n == 0) break;
    if (n < 0 || n >= 2000) {
      printNotice(18, formatted(" CHAR %d  DATA %dW IS TOO BIG ", code, n).c_str(), 3000);
      continue;
    }
    std::memset(work.get(), 0, kWorkSize);
    const size_t got = std::fread(work.get(), 1, static_cast<size_t>(n), file.get());
    if (!codeInRange) continue;
    const uint8_t* d = work.get();
    const size_t bitmap = got > 16 ? got - 16 : 0;
    // The file holds each character's commands besides its data, so its
    // records always fit; a short read ends the room check all the same.
    if (used + sizeof(GlyphRecord) + bitmap > fontSample.bufferSize) break;
    GlyphRecord* g = reinterpret_cast<GlyphRecord*>(fontSample.buffer.get() + used);
    g->advance = static_cast<uint8_t>(d[15] / 4);
    g->leftOffset = d[7];
    g->topOffset = d[9];
    g->rows = d[13];
    g->bitsPerRow = d[11];
    g->bitmapHigh = static_cast<uint8_t>(bitmap >> 8);
    g->bitmapLow = static_cast<uint8_t>(bitmap & 0xFF);
    std::memcpy(fontSample.buffer.get() + used + sizeof(GlyphRecord), d + 16, bitmap);
    fontSample.glyph[code] = g;
    used += sizeof(GlyphRecord) + bitmap;
  }
  return true;
}

// soft_font.cpp - PCL bitmap soft font files: the header and structure
// reader, the line metrics taken from the header, and the download.
#include "softfonts/soft_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ui/message_box.h"

namespace {

constexpr uint8_t kEsc = 27;

// [SECTION] byte helpers ------------------------------------------------------

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// One parameterised escape sequence group: ESC, c1, c2, value, terminator.
// Only the plain integer form is taken; "+5" and "-3" are allowed, a
// fraction is skipped.
struct EscapeGroup {
  long value = 0;
  bool hasValue = false;
  uint8_t terminator = 0;
};

// Reads a value and its parameter character at data[p]; false when the
// bytes do not form one (or the file ends inside it).
bool readGroup(const uint8_t* data, size_t size, size_t& p, EscapeGroup& g, bool& truncated) {
  g = EscapeGroup{};
  bool negative = false;
  if (p < size && (data[p] == '+' || data[p] == '-')) negative = data[p++] == '-';
  int digits = 0;
  while (p < size && data[p] >= '0' && data[p] <= '9') {
    if (++digits > 9) return false;  // no sane size has this many digits
    g.value = g.value * 10 + (data[p++] - '0');
    g.hasValue = true;
  }
  if (p < size && data[p] == '.') {
    ++p;
    while (p < size && data[p] >= '0' && data[p] <= '9') ++p;
  }
  if (negative) g.value = -g.value;
  if (p >= size) {
    truncated = true;
    return false;
  }
  g.terminator = data[p++];
  return g.terminator >= 0x40 && g.terminator <= 0x7E;
}

bool isFinal(uint8_t terminator) { return terminator >= 0x40 && terminator <= 0x5E; }

// Bytes a DOS copy or an editor may leave after the last command.
bool onlyPadding(const uint8_t* data, size_t from, size_t size) {
  for (size_t i = from; i < size; ++i) {
    if (data[i] != 0x1A && data[i] != 0 && data[i] != '\r' && data[i] != '\n') return false;
  }
  return true;
}

// [SECTION] files and messages ------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A font name from the Setup is a plain file name: anything that would
// reach outside the program directory is treated as a missing file.
bool plainFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}


void noticeWithPath(const char* format, const std::string& path, unsigned ms) {
  std::string text(std::strlen(format) + path.size(), '\0');
  const int n = std::snprintf(text.data(), text.size() + 1, format, path.c_str());
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  printNotice(10, text.c_str(), ms);
}

}  // namespace

// [SECTION] header and structure ----------------------------------------------

const char* softFontErrorText(SoftFontError error) {
  switch (error) {
    case SoftFontError::none: return "no error";
    case SoftFontError::noHeader: return "no font header at the start";
    case SoftFontError::truncated: return "the file ends inside a block";
    case SoftFontError::badSize: return "a size outside the allowed range";
    case SoftFontError::badCommand: return "bytes that are not a font command";
    case SoftFontError::badCharacter: return "a character that does not fit its data";
  }
  return "unknown error";
}

SoftFontError readSoftFontHeader(const uint8_t* data, size_t size, SoftFontHeader& header) {
  header = SoftFontHeader{};
  if (!data || size < 3 || data[0] != kEsc || data[1] != ')' || data[2] != 's') {
    return size < 3 && size > 0 && data && data[0] == kEsc ? SoftFontError::truncated
                                                          : SoftFontError::noHeader;
  }
  size_t p = 3;
  EscapeGroup g;
  bool truncated = false;
  if (!readGroup(data, size, p, g, truncated)) {
    return truncated ? SoftFontError::truncated : SoftFontError::noHeader;
  }
  if (g.terminator != 'W' || !g.hasValue) return SoftFontError::noHeader;
  if (g.value < 64 || g.value > kSoftFontMaxBlock) return SoftFontError::badSize;
  if (static_cast<size_t>(g.value) > size - p) return SoftFontError::truncated;

  const uint8_t* d = data + p;
  header.headerBytes = static_cast<int>(g.value);
  header.headerOffset = p;
  header.descriptorSize = be16(d + 0);
  header.headerFormat = d[2];
  header.fontType = d[3];
  header.baseline = be16(d + 6);
  header.cellWidth = be16(d + 8);
  header.cellHeight = be16(d + 10);
  header.orientation = d[12];
  header.spacing = d[13];
  header.symbolSet = be16(d + 14);
  header.pitch = be16(d + 16);
  header.height = be16(d + 18);
  header.xHeight = be16(d + 20);
  header.styleLsb = d[23];
  header.strokeWeight = static_cast<int8_t>(d[24]);
  header.typeface = static_cast<uint16_t>((d[26] << 8) | d[25]);
  header.serifStyle = d[27];
  header.quality = d[28];
  header.underlineDistance = static_cast<int8_t>(d[30]);
  header.underlineHeight = d[31];
  header.textHeight = be16(d + 32);
  header.textWidth = be16(d + 34);
  header.firstCode = be16(d + 36);
  header.lastCode = be16(d + 38);
  std::memcpy(header.name, d + 48, 16);
  header.name[16] = '\0';

  // Bitmap headers only: format 0, or 20 with its two resolution fields.
  if (header.headerFormat != 0 && header.headerFormat != 20) return SoftFontError::noHeader;
  const int minDescriptor = header.headerFormat == 20 ? 68 : 64;
  if (header.descriptorSize < minDescriptor || header.descriptorSize > header.headerBytes) {
    return SoftFontError::badSize;
  }
  if (header.cellWidth == 0 || header.cellHeight == 0 || header.orientation > 3 || header.spacing > 1) {
    return SoftFontError::badSize;
  }
  return SoftFontError::none;
}

size_t findSoftFontHeader(const uint8_t* data, size_t size) {
  size_t p = 0;
  while (data && p < size) {
    if (data[p] == 0x1A || data[p] == 0 || data[p] == '\r' || data[p] == '\n') {
      ++p;
      continue;
    }
    if (data[p] != kEsc || size - p < 2) return p;
    const uint8_t c1 = data[p + 1];
    if (c1 >= 0x30 && c1 <= 0x7E) {  // a two-byte command such as ESC E
      p += 2;
      continue;
    }
    if (size - p < 3) return p;
    const uint8_t c2 = data[p + 2];
    if (c1 == ')' && c2 == 's') return p;
    if (c1 < 0x21 || c1 > 0x2F || c2 < 0x60 || c2 > 0x7E) return p;
    // A parameterised command; one with data, or a character code, is
    // not framing but a file that does not start with its header.
    size_t q = p + 3;
    for (;;) {
      EscapeGroup g;
      bool truncated = false;
      if (!readGroup(data, size, q, g, truncated)) return p;
      if (g.terminator == 'W' || g.terminator == 'w') return p;
      if (c1 == '*' && c2 == 'c' && (g.terminator == 'E' || g.terminator == 'e')) return p;
      if (isFinal(g.terminator)) break;
    }
    p = q;
  }
  return p;
}

namespace {

// True when bytes from p on hold a character command (ESC *c#E or ESC (s):
// text there lies between characters rather than after the last one.
bool holdsCharacter(const uint8_t* data, size_t from, size_t size) {
  for (size_t i = from; i + 2 < size; ++i) {
    if (data[i] != kEsc) continue;
    if (data[i + 1] == '(' && data[i + 2] == 's') return true;
    if (data[i + 1] == '*' && data[i + 2] == 'c') {
      size_t q = i + 3;
      while (q < size && data[q] >= '0' && data[q] <= '9') ++q;
      if (q < size && q > i + 3 && data[q] == 'E') return true;
    }
  }
  return false;
}

}  // namespace

SoftFontError checkSoftFont(const uint8_t* data, size_t size, SoftFontSummary* summary) {
  SoftFontSummary local;
  SoftFontSummary& s = summary ? *summary : local;
  s = SoftFontSummary{};
  const size_t begin = findSoftFontHeader(data, size);
  SoftFontError e = readSoftFontHeader(data + begin, size - begin, s.header);
  if (e != SoftFontError::none) {
    s.errorOffset = begin;
    return e;
  }
  s.header.headerOffset += begin;
  s.fontBegin = begin;

  size_t p = s.header.headerOffset + static_cast<size_t>(s.header.headerBytes);
  s.fontEnd = p;
  long pendingRaster = 0;  // class 1 raster bytes still owed by continuation blocks
  auto fail = [&](SoftFontError error, size_t at) {
    s.errorOffset = at;
    return error;
  };
  while (p < size) {
    const size_t start = p;
    if (data[p] != kEsc) {
      if (onlyPadding(data, p, size) || !holdsCharacter(data, p, size)) break;  // a trailer
      return fail(SoftFontError::badCommand, start);
    }
    if (size - p < 3) return fail(SoftFontError::truncated, start);
    const uint8_t c1 = data[p + 1], c2 = data[p + 2];
    if (c1 < 0x21 || c1 > 0x2F || c2 < 0x60 || c2 > 0x7E) return fail(SoftFontError::badCommand, start);
    p += 3;
    for (;;) {
      EscapeGroup g;
      bool truncated = false;
      if (!readGroup(data, size, p, g, truncated)) {
        return fail(truncated ? SoftFontError::truncated : SoftFontError::badCommand, start);
      }
      const bool final = isFinal(g.terminator);
      if (g.terminator == 'w') return fail(SoftFontError::badCommand, start);  // data mid-command
      if (g.terminator == 'W') {
        if (g.value < 0 || g.value > kSoftFontMaxBlock) return fail(SoftFontError::badSize, start);
        const size_t n = static_cast<size_t>(g.value);
        if (n > size - p) return fail(SoftFontError::truncated, start);
        if (c1 == ')' && c2 == 's') return fail(SoftFontError::badCommand, start);  // a second font
        if (c1 == '(' && c2 == 's') {
          const uint8_t* b = data + p;
          if (n < 2) return fail(SoftFontError::badCharacter, start);
          if (b[1] != 0) {
            // A continuation block carries more raster of the last character.
            pendingRaster = std::max(0L, pendingRaster - static_cast<long>(n - 2));
          } else {
            if (pendingRaster > 0) return fail(SoftFontError::badCharacter, start);
            if (b[0] != 4 || n < 16) return fail(SoftFontError::badCharacter, start);
            const int descriptor = b[2];
            const int cls = b[3];
            const uint16_t width = be16(b + 10), height = be16(b + 12);
            if (descriptor < 14 || static_cast<size_t>(descriptor) + 2 > n || (cls != 1 && cls != 2) ||
                b[4] != s.header.orientation || width == 0 || height == 0 || width > 16384 ||
                height > 16384) {
              return fail(SoftFontError::badCharacter, start);
            }
            if (cls == 1) {
              const long raster = static_cast<long>((width + 7) / 8) * height;
              const long held = static_cast<long>(n) - 2 - descriptor;
              pendingRaster = raster > held ? raster - held : 0;
            }
            ++s.glyphCount;
          }
          s.fontEnd = p + n;
        }
        p += n;
      }
      if (final) break;
    }
  }
  if (pendingRaster > 0) return fail(SoftFontError::truncated, size);
  return SoftFontError::none;
}

// [SECTION] metrics and download ------------------------------------------------

void readSoftFontMetrics(const char* fileName) {
  fontHeightDots = 0;
  fontAscentDots = 0;
  if (!plainFileName(fileName)) return;
  std::string why;
  FilePtr file(plat::open_data_stream(programPath(fileName), why));
  if (!file) return;
  // The header command and the largest header the format allows, after a
  // few framing commands.
  static constexpr size_t kPrefix = 512 + 16 + kSoftFontMaxBlock;
  std::unique_ptr<uint8_t[]> prefix(new (std::nothrow) uint8_t[kPrefix]);
  if (!prefix) return;
  const size_t got = std::fread(prefix.get(), 1, kPrefix, file.get());
  const size_t begin = findSoftFontHeader(prefix.get(), got);
  SoftFontHeader header;
  if (readSoftFontHeader(prefix.get() + begin, got - begin, header) != SoftFontError::none) return;
  // The whole 16-bit fields, so that fonts taller than 255 dots keep their
  // real line height.
  fontHeightDots = static_cast<int16_t>(std::min<int>(header.cellHeight, 32767));
  fontAscentDots = static_cast<int16_t>(std::min<int>(header.baseline, 32767));
}

bool downloadSoftFont(const char* fileName, int fontId) {
  const char* path = plainFileName(fileName) ? programPath(fileName) : (fileName ? fileName : "");
  std::string why;
  FilePtr file(plainFileName(fileName) ? plat::open_data_stream(path, why) : nullptr);
  if (!file) {
    noticeWithPath(" ERROR: CANNOT FIND FONT %s ", path, 5000);
    return false;
  }
  // programPath's result lasts only until its next call; keep a copy.
  const std::string fullPath = path;

  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  std::rewind(file.get());
  std::unique_ptr<uint8_t[]> buffer;
  if (size >= 0 && static_cast<unsigned long>(size) <= kSoftFontMaxFile) {
    buffer.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  }
  if (!buffer) {
    // Larger than any soft font this program sends, or no memory for it.
    printNotice(10, " ERROR: NOT ENOUGH MEMORY    ", 5000);
    return false;
  }
  const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(size), file.get());
  file.reset();

  // A damaged file would make the printer take the envelope's text as font
  // data, so it is refused whole before a byte is sent.
  SoftFontSummary summary;
  if (got != static_cast<size_t>(size) ||
      checkSoftFont(buffer.get(), got, &summary) != SoftFontError::none) {
    noticeWithPath(" ERROR: FONT %s IS CORRUPTED ", fullPath, 5000);
    return false;
  }

  char command[24];
  std::snprintf(command, sizeof command, "*c%dD", fontId);
  sendCommand(command);
  char text[64];
  std::snprintf(text, sizeof text, " DOWNLOADING FONT: %13s ", fileName);
  msg_box(0, 10, 0, text, 1);
  // Only the font itself: an ID command or text around it would change
  // what the commands below apply to or print on the envelope.
  for (size_t i = summary.fontBegin; i < summary.fontEnd; ++i) sendByte(buffer[i]);
  ++fontsLoaded;
  msg_box_close();
  buffer.reset();

  sendCommand(command);
  sendCommand("*c4F");  // temporary: a printer reset removes it
  return true;
}

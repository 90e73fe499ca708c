// soft_font_test.cpp - soft font files: the header reader and line metrics,
// the structure check on damaged files, and the download's bytes at a real
// printer destination.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "softfonts/soft_font.h"
#include "support/soft_font_fixtures.h"

namespace {

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

int be16(const std::string& s, size_t at) {
  return (static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

constexpr const char* kDefaultFonts[] = {"BRXTB12.SFL", "BRXTB10.SFL", "BRXHB12.SFL", "BRXHB10.SFL"};

std::string defaultFont(const char* name) { return std::string(BREVIX_BINARY_DIR) + "/" + name; }

// A font header command with the given size text and a descriptor of
// headerBytes bytes, baseline and cell height in place.
std::string makeHeader(const std::string& sizeText, size_t headerBytes, int baseline, int cellHeight) {
  std::string d(headerBytes, '\0');
  auto put = [&](size_t at, int v) {
    d[at] = static_cast<char>(v >> 8);
    d[at + 1] = static_cast<char>(v & 0xFF);
  };
  put(0, 64);
  put(6, baseline);
  put(8, 40);  // cell width
  put(10, cellHeight);
  d[12] = 1;   // landscape
  d[13] = 1;   // proportional
  return "\x1b)s" + sizeText + "W" + d;
}

// The soft font header fields straight from the file's bytes.
struct FileMetrics {
  int ascent, height;
};
FileMetrics metricsOf(const std::string& bytes) {
  const size_t w = bytes.find('W');
  return {be16(bytes, w + 1 + 6), be16(bytes, w + 1 + 10)};
}

// [SECTION] metrics -------------------------------------------------------------

TEST(SoftFontMetrics, DefaultFontsGiveTheirHeaderValues) {
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
  for (const char* name : kDefaultFonts) {
    SCOPED_TRACE(name);
    const std::string bytes = readFile(defaultFont(name));
    ASSERT_FALSE(bytes.empty()) << "the build makes " << name;
    const FileMetrics m = metricsOf(bytes);
    fontHeightDots = fontAscentDots = -1;
    readSoftFontMetrics(name);
    EXPECT_EQ(fontHeightDots, m.height);
    EXPECT_EQ(fontAscentDots, m.ascent);
    // A 10 or 12 point font at 300 dpi: 42 or 50 dots to the em.
    EXPECT_GT(fontHeightDots, 40);
    EXPECT_LT(fontHeightDots, 80);
    EXPECT_GT(fontAscentDots, fontHeightDots / 2);
    EXPECT_LT(fontAscentDots, fontHeightDots);
  }
}

struct HeaderCase {
  const char* what;
  std::string bytes;
  SoftFontError error;
  int height, ascent;  // expected metrics
};

TEST(SoftFontMetrics, HeaderTable) {
  std::string wrongFormat = makeHeader("64", 64, 46, 61);
  wrongFormat[6 + 2] = 10;  // a scalable header
  std::string smallDescriptor = makeHeader("64", 64, 46, 61);
  smallDescriptor[6 + 1] = 20;
  std::string noCell = makeHeader("64", 64, 46, 0);
  const HeaderCase cases[] = {
      {"two-digit size", makeHeader("64", 64, 46, 61), SoftFontError::none, 61, 46},
      {"three-digit size", makeHeader("100", 100, 35, 49), SoftFontError::none, 49, 35},
      {"leading zeros", makeHeader("0064", 64, 30, 42), SoftFontError::none, 42, 30},
      {"cell taller than 255", makeHeader("64", 64, 220, 300), SoftFontError::none, 300, 220},
      {"characters may follow", makeHeader("64", 64, 46, 61) + "\x1b*c65E", SoftFontError::none, 61, 46},
      {"empty file", "", SoftFontError::noHeader, 0, 0},
      {"text file", "Dear Sir,\r\n", SoftFontError::noHeader, 0, 0},
      {"other command first", "\x1b*c65E" + makeHeader("64", 64, 46, 61), SoftFontError::noHeader, 0, 0},
      {"wrong terminator", "\x1b)s64X" + std::string(64, '\0'), SoftFontError::noHeader, 0, 0},
      {"no size", "\x1b)sW" + std::string(64, '\0'), SoftFontError::noHeader, 0, 0},
      {"header cut short", makeHeader("64", 64, 46, 61).substr(0, 40), SoftFontError::truncated, 0, 0},
      {"command cut short", "\x1b)s6", SoftFontError::truncated, 0, 0},
      {"header below 64", makeHeader("12", 12, 10, 20), SoftFontError::badSize, 0, 0},
      {"header above the block limit", makeHeader("40000", 64, 46, 61), SoftFontError::badSize, 0, 0},
      {"descriptor size field 20", smallDescriptor, SoftFontError::badSize, 0, 0},
      {"zero cell height", noCell, SoftFontError::badSize, 0, 0},
      {"scalable header", wrongFormat, SoftFontError::noHeader, 0, 0},
  };
  TempDir dir;
  setProgramDir(dir.path() + "/");
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    SoftFontHeader h;
    EXPECT_EQ(readSoftFontHeader(bytesOf(c.bytes), c.bytes.size(), h), c.error)
        << softFontErrorText(readSoftFontHeader(bytesOf(c.bytes), c.bytes.size(), h));
    writeFile(dir.file("CASE.SFL"), c.bytes);
    fontHeightDots = fontAscentDots = 99;  // stale values must not survive
    readSoftFontMetrics("CASE.SFL");
    EXPECT_EQ(fontHeightDots, c.height);
    EXPECT_EQ(fontAscentDots, c.ascent);
  }
}

TEST(SoftFontMetrics, OnlyFilesInTheProgramDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("prog"));
  writeFile(dir.file("OUTSIDE.SFL"), makeHeader("64", 64, 46, 61));
  writeFile(dir.file("prog/INSIDE.SFL"), makeHeader("64", 64, 46, 61));
  setProgramDir(dir.file("prog") + "/");
  for (const char* name : {"../OUTSIDE.SFL", "MISSING.SFL", "", "..", "prog/INSIDE.SFL"}) {
    fontHeightDots = fontAscentDots = 99;
    readSoftFontMetrics(name);
    EXPECT_EQ(fontHeightDots, 0) << name;
    EXPECT_EQ(fontAscentDots, 0) << name;
  }
  readSoftFontMetrics("INSIDE.SFL");
  EXPECT_EQ(fontHeightDots, 61);
}

// [SECTION] structure check -----------------------------------------------------

// Offset of the nth character data block's first descriptor byte.
size_t charData(const std::string& font, int nth) {
  size_t p = font.find("\x1b(s");
  for (int i = 0; i < nth; ++i) p = font.find("\x1b(s", p + 1);
  return font.find('W', p) + 1;
}

struct DamageCase {
  const char* what;
  std::function<void(std::string&)> damage;
  SoftFontError error;
};

TEST(SoftFontCheck, DamagedFilesTable) {
  const std::string intact = readFile(defaultFont("BRXHB10.SFL"));
  ASSERT_FALSE(intact.empty());
  const sfltest::ParsedFont parsed = sfltest::parseFont(intact);
  const std::string headerOnly = intact.substr(0, charData(intact, 0) - std::string("\x1b*c32E\x1b(s17W").size());
  const DamageCase cases[] = {
      {"intact", [](std::string&) {}, SoftFontError::none},
      {"DOS end-of-file byte", [](std::string& f) { f += '\x1a'; }, SoftFontError::none},
      {"header only", [&](std::string& f) { f = headerOnly; }, SoftFontError::none},
      {"cut inside the last raster", [](std::string& f) { f.resize(f.size() - 5); }, SoftFontError::truncated},
      {"cut inside a command", [](std::string& f) { f.resize(f.rfind("\x1b(s") + 4); }, SoftFontError::truncated},
      {"block longer than the file",
       [](std::string& f) {
         const size_t p = f.rfind("\x1b(s");
         f.replace(p, f.find('W', p) - p, "\x1b(s9999");
       },
       SoftFontError::truncated},
      {"block above the limit",
       [](std::string& f) {
         const size_t p = f.find("\x1b(s");
         f.replace(p, f.find('W', p) - p, "\x1b(s40000");
       },
       SoftFontError::badSize},
      {"portrait character in a landscape font", [](std::string& f) { f[charData(f, 3) + 4] = 0; },
       SoftFontError::badCharacter},
      {"character width 0",
       [](std::string& f) { f[charData(f, 3) + 10] = 0, f[charData(f, 3) + 11] = 0; },
       SoftFontError::badCharacter},
      {"raster larger than its block", [](std::string& f) { f[charData(f, 3) + 12] = 0x7F; },
       SoftFontError::badCharacter},
      {"not format 4", [](std::string& f) { f[charData(f, 3)] = 15; }, SoftFontError::badCharacter},
      {"text between characters", [](std::string& f) { f.insert(f.find("\x1b*c66E"), "hello"); },
       SoftFontError::badCommand},
      {"a second font header",
       [&](std::string& f) { f.insert(f.find("\x1b*c66E"), headerOnly); },
       SoftFontError::badCommand},
      {"broken escape", [](std::string& f) { f.insert(f.find("\x1b*c66E"), "\x1b*c"); },
       SoftFontError::badCommand},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string font = intact;
    c.damage(font);
    SoftFontSummary s;
    const SoftFontError e = checkSoftFont(bytesOf(font), font.size(), &s);
    EXPECT_EQ(e, c.error) << softFontErrorText(e) << " at " << s.errorOffset;
    if (c.error == SoftFontError::none && c.what != std::string("header only")) {
      EXPECT_EQ(s.glyphCount, static_cast<int>(parsed.chars.size()));
    }
  }
}

// [SECTION] download -------------------------------------------------------------

class SoftFontDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::StartOptions options;
    options.backend = plat::Backend::Batch;
    ASSERT_TRUE(plat::start(options)) << plat::last_error();
    setProgramDir(dir_.path() + "/");
    setup.printerPort = 1;  // LPT2
    plat::printer_set_destination(1, dir_.file("LPT2.PCL"));
  }
  void TearDown() override {
    plat::printer_flush_all();
    plat::printer_set_destination(1, "");
    plat::stop();
  }
  std::string printed() {
    plat::printer_flush_all();
    return readPortFile(dir_.file("LPT2.PCL"));
  }
  TempDir dir_;
};

TEST_F(SoftFontDownload, SendsTheFileUnderItsIdAndMakesItTemporary) {
  const std::string font = readFile(defaultFont("BRXHB10.SFL"));
  ASSERT_FALSE(font.empty());
  writeFile(dir_.file("BRXHB10.SFL"), font);
  const int before = fontsLoaded;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(downloadSoftFont("BRXHB10.SFL", 202));
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed(), "\x1b*c202D" + font + "\x1b*c202D\x1b*c4F");
  EXPECT_EQ(fontsLoaded, before + 1);
  EXPECT_NE(messages.find("DOWNLOADING FONT:   BRXHB10.SFL"), std::string::npos) << messages;
}

TEST_F(SoftFontDownload, FailuresSendNothingAndTheJobGoesOn) {
  const std::string font = readFile(defaultFont("BRXTB10.SFL"));
  ASSERT_FALSE(font.empty());
  writeFile(dir_.file("CUT.SFL"), font.substr(0, font.size() / 2));
  writeFile(dir_.file("NOTFONT.SFL"), "Dear Sir,\r\n");
  writeFile(dir_.file("HUGE.SFL"), font + std::string(kSoftFontMaxFile, '\x1a'));
  writeFile(dir_.file("../OUTSIDE.SFL"), font);
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"MISSING.SFL", "ERROR: CANNOT FIND FONT " + dir_.file("MISSING.SFL")},
      {"CUT.SFL", "ERROR: FONT " + dir_.file("CUT.SFL") + " IS CORRUPTED"},
      {"NOTFONT.SFL", "ERROR: FONT " + dir_.file("NOTFONT.SFL") + " IS CORRUPTED"},
      {"HUGE.SFL", "ERROR: NOT ENOUGH MEMORY"},
      {"../OUTSIDE.SFL", "ERROR: CANNOT FIND FONT ../OUTSIDE.SFL"},
  };
  const int before = fontsLoaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(downloadSoftFont(c.name, 200));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    EXPECT_EQ(messages.find("DOWNLOADING"), std::string::npos);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(fontsLoaded, before);
  }
  // The next font of the job still goes out.
  writeFile(dir_.file("GOOD.SFL"), font);
  EXPECT_TRUE(downloadSoftFont("GOOD.SFL", 203));
  EXPECT_EQ(printed(), "\x1b*c203D" + font + "\x1b*c203D\x1b*c4F");
}

}  // namespace

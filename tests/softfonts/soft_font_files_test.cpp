// soft_font_files_test.cpp - the soft font list of the program directory,
// the escape parameter reader, the whole-file parse for screen samples with
// its messages, and fonts framed by other programs' commands and text.
#include "ports/printer_port.h"
#include "softfonts/soft_font_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "softfonts/soft_font.h"
#include "support/printer_capture.h"
#include "support/temp_dir.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string defaultFont(const char* name) { return readFile(std::string(BREVIX_BINARY_DIR) + "/" + name); }

const GlyphRecord* glyphOf(int code) { return fontSample.glyph[code]; }

std::vector<std::string> listed() {
  std::vector<std::string> names;
  for (int i = 0; i < softFontList.count; ++i) names.push_back(softFontList.name[i]);
  return names;
}

// A small landscape font: a 64-byte header, then characters whose
// descriptors and bitmaps the test gives.
std::string be16(int v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

std::string fontHeader(int bytes = 64) {
  std::string d(static_cast<size_t>(bytes), '\0');
  d.replace(0, 2, be16(64));
  d.replace(6, 2, be16(30));   // baseline
  d.replace(8, 2, be16(20));   // cell width
  d.replace(10, 2, be16(40));  // cell height
  d[12] = 1;                   // landscape
  d[13] = 1;                   // proportional
  d.replace(16, 2, be16(80));  // pitch, quarter dots
  d.replace(18, 2, be16(192)); // height, quarter dots: 12 point
  return "\x1b)s" + std::to_string(bytes) + "W" + d;
}

std::string character(int code, int rows, int bits, const std::string& bitmap, int deltaQuarterDots = 40) {
  std::string d(16, '\0');
  d[0] = 4;
  d[2] = 14;
  d[3] = 1;
  d[4] = 1;
  d.replace(6, 2, be16(2));   // left offset
  d.replace(8, 2, be16(5));   // top offset
  d.replace(10, 2, be16(bits));
  d.replace(12, 2, be16(rows));
  d.replace(14, 2, be16(deltaQuarterDots));
  const std::string data = d + bitmap;
  return "\x1b*c" + std::to_string(code) + "E\x1b(s" + std::to_string(data.size()) + "W" + data;
}

// [SECTION] the font list ---------------------------------------------------------------

TEST(ScanSoftFonts, BothPatternsUpToSixtySortedTogether) {
  TempDir dir;
  setProgramDir(dir.path() + "/");
  const std::string small(100, 'x');
  for (int i = 0; i < 45; ++i) writeFile(dir.file("S" + std::to_string(100 + i) + ".SFL"), small);
  for (int i = 0; i < 30; ++i) writeFile(dir.file("A" + std::to_string(100 + i) + ".USL"), small);
  scanSoftFonts();
  const std::vector<std::string> names = listed();
  ASSERT_EQ(names.size(), 60u);
  // All .SFL files, the first 15 .USL found, in one byte order.
  int sfl = 0, usl = 0;
  for (const std::string& n : names) (n.find(".SFL") != std::string::npos ? sfl : usl)++;
  EXPECT_EQ(sfl, 45);
  EXPECT_EQ(usl, 15);
  EXPECT_EQ(names.front(), "A100.USL");
  EXPECT_EQ(names[14], "A114.USL");
  EXPECT_EQ(names[15], "S100.SFL");
  EXPECT_EQ(names.back(), "S144.SFL");
}

TEST(ScanSoftFonts, WhatIsListedAndWhatIsNot) {
  TempDir dir;
  setProgramDir(dir.path() + "/");
  writeFile(dir.file("LIMIT.SFL"), std::string(60000, 'x'));
  writeFile(dir.file("OVER.SFL"), std::string(60001, 'x'));
  writeFile(dir.file("lower.sfl"), "x");
  writeFile(dir.file("Z.USL"), "x");
  writeFile(dir.file("NOTAFONT.TXT"), "x");
  writeFile(dir.file("LONGERNAME1.SFL"), "x");  // 15 characters: no 8.3 name
  std::filesystem::create_directory(dir.file("FOLDER.SFL"));
  scanSoftFonts();
  // Plain byte order: capitals before small letters.
  EXPECT_EQ(listed(), (std::vector<std::string>{"LIMIT.SFL", "Z.USL", "lower.sfl"}));

  setProgramDir(dir.file("gone") + "/");
  scanSoftFonts();
  EXPECT_EQ(softFontList.count, 0);
}

// [SECTION] readEscapeParameter ---------------------------------------------------------

TEST(ReadEscapeParameter, Table) {
  struct Case {
    const char* what;
    std::string bytes;
    char c1, c2, terminator;
    int expected;
    std::string rest;  // what the next read finds
  };
  const Case cases[] = {
      {"header size", "\x1b)s64W@", ')', 's', 'W', 64, "@"},
      {"no ESC needed", ")s100W@", ')', 's', 'W', 100, "@"},
      {"repeated first character", "\x1b**c65E@", '*', 'c', 'E', 65, "@"},
      {"first character thrice", "***c7E@", '*', 'c', 'E', 7, "@"},
      {"pair split by another byte", "*x*c9E@", '*', 'c', 'E', 9, "@"},
      {"four digits", "(s1999W@", '(', 's', 'W', 1999, "@"},
      {"first four bytes only", "(s12345W@", '(', 's', 'W', 1234, "@"},
      {"no number", "(sW@", '(', 's', 'W', 0, "@"},
      {"negative code", "*c-3E@", '*', 'c', 'E', -3, "@"},
      {"no pair", "hello", '*', 'c', 'E', 0, ""},
      {"end before the terminator", "*c65", '*', 'c', 'E', 0, ""},
      {"empty file", "", ')', 's', 'W', 0, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("case"), c.bytes);
    std::FILE* f = std::fopen(dir.file("case").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(readEscapeParameter(f, c.c1, c.c2, c.terminator), c.expected);
    std::string rest;
    for (int ch; (ch = std::getc(f)) != EOF;) rest += static_cast<char>(ch);
    EXPECT_EQ(rest, c.rest);
    std::fclose(f);
  }
}

// [SECTION] parseSoftFont ---------------------------------------------------------------

class ParseSoftFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startBatchPlatform());
    setProgramDir(dir_.path() + "/");
  }
  void TearDown() override { releaseSoftFontSample(); }
  // Parses the bytes as FONT.SFL; the messages it showed.
  std::string parse(const std::string& bytes, bool* ok = nullptr) {
    writeFile(dir_.file("FONT.SFL"), bytes);
    ::testing::internal::CaptureStderr();
    const bool r = parseSoftFont(dir_.file("FONT.SFL").c_str());
    if (ok) *ok = r;
    return ::testing::internal::GetCapturedStderr();
  }
  TempDir dir_;
};

TEST_F(ParseSoftFont, ReadsHeaderValuesAndGlyphs) {
  const std::string a = character('A', 3, 9, std::string("\xFF\x80\x01\x00\xAA\x80", 6), 48);
  bool ok = false;
  EXPECT_EQ(parse(fontHeader() + a + character('B', 1, 8, "\x0F")), "");
  ASSERT_TRUE(parse(fontHeader() + a, &ok).empty());
  EXPECT_TRUE(ok);
  EXPECT_STREQ(fontSample.name, "FONT.SFL");
  EXPECT_EQ(fontSample.orientation, 1);
  EXPECT_EQ(fontSample.spacing, 1);
  EXPECT_EQ(fontSample.baseline, 30);
  EXPECT_EQ(fontSample.cellHeight, 40);
  EXPECT_EQ(fontSample.pitchDots, 20);
  EXPECT_EQ(fontSample.pointSize, 12);
  const GlyphRecord* g = glyphOf('A');
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->advance, 12);
  EXPECT_EQ(g->leftOffset, 2);
  EXPECT_EQ(g->topOffset, 5);
  EXPECT_EQ(g->rows, 3);
  EXPECT_EQ(g->bitsPerRow, 9);
  ASSERT_EQ(g->bitmapBytes(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g->bitmap()), 6), std::string("\xFF\x80\x01\x00\xAA\x80", 6));
  EXPECT_EQ(glyphOf('B'), nullptr);
}

TEST_F(ParseSoftFont, MessagesAndWhatIsPassedOver) {
  const std::string a = character('A', 1, 8, "\x81");
  const std::string b = character('B', 1, 8, "\x42");
  std::string big = character('C', 1, 8, std::string(1990, '\x11'));  // 2006 bytes of data
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // "" for none
    bool hasA, hasB;
  };
  const Case cases[] = {
      {"code 255", fontHeader() + character(255, 1, 8, "\x01") + a, "CHAR CODE 255W IS <0 OR >254", true, false},
      {"code below 0", fontHeader() + "\x1b*c-5E\x1b(s17W" + std::string(17, '\0') + a,
       "CHAR CODE -5W IS <0 OR >254", true, false},
      // The data is not read: the next character command found is A's.
      {"data of 2000 bytes", fontHeader() + "\x1b*c67E\x1b(s2000W" + a + b, "CHAR 67  DATA 2000W IS TOO BIG", true,
       true},
      {"data of 2006 bytes", fontHeader() + big + a, "CHAR 67  DATA 2006W IS TOO BIG", true, false},
      {"four-digit data of 1999 bytes", fontHeader() + character('C', 1, 8, std::string(1983, '\x11')) + a, "", true,
       false},
      {"code 0 ends the parse", fontHeader() + a + character(0, 1, 8, "\x01") + b, "", true, false},
      {"header of 601 bytes", fontHeader(601) + a, "ERROR: FONT " + dir_.file("FONT.SFL") + " IS CORRUPTED", false,
       false},
      {"header of 600 bytes", fontHeader(600) + a, "", true, false},
      {"no header command", "Dear Sir,\r\n", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string messages = parse(c.bytes);
    if (c.message.empty()) {
      EXPECT_EQ(messages, "");
    } else {
      EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    EXPECT_EQ(glyphOf('A') != nullptr, c.hasA);
    EXPECT_EQ(glyphOf('B') != nullptr, c.hasB);
    EXPECT_EQ(fontSample.glyph[255], nullptr);
  }
}

TEST_F(ParseSoftFont, MissingFileIsReportedAndForgetsTheName) {
  parse(fontHeader() + character('A', 1, 8, "\x81"));
  ASSERT_STREQ(fontSample.name, "FONT.SFL");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(parseSoftFont(dir_.file("GONE.SFL").c_str()));
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("ERROR: FONT " + dir_.file("GONE.SFL") + " IS MISSING!"), std::string::npos) << messages;
  EXPECT_STREQ(fontSample.name, "");
  EXPECT_EQ(glyphOf('A'), nullptr);
}

TEST_F(ParseSoftFont, DefaultFontsGiveEveryPrintableLetter) {
  for (const char* name : {"BRXTB12.SFL", "BRXTB10.SFL", "BRXHB12.SFL", "BRXHB10.SFL"}) {
    SCOPED_TRACE(name);
    const std::string font = defaultFont(name);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(parse(font), "");
    EXPECT_EQ(fontSample.orientation, 1);
    for (int c = 'A'; c <= 'Z'; ++c) EXPECT_NE(fontSample.glyph[c], nullptr) << char(c);
  }
}

// [SECTION] framed fonts ----------------------------------------------------------------

class FramedFont : public ::testing::Test {
 protected:
  void SetUp() override { setProgramDir(capture_.dir().path() + "/"); }
  PrinterCapture capture_;
};

TEST_F(FramedFont, DownloadSendsOnlyTheFontItself) {
  const std::string font = defaultFont("BRXHB10.SFL");
  ASSERT_FALSE(font.empty());
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"font ID command first", "\x1b*c77D" + font},
      {"text after the last character", font + "\r\nFont (c) a vendor. Licensed for one printer.\r\n\x1a"},
      {"both, with a make-permanent command", "\x1b*c12D\r\n" + font + "\x1b*c5F\r\nend of font\r\n"},
      {"reset and ID first", "\x1b" "E\x1b*c3D" + font},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(capture_.dir().file("FRAMED.SFL"), c.file);
    SoftFontSummary s;
    ASSERT_EQ(checkSoftFont(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &s), SoftFontError::none);
    EXPECT_EQ(c.file.substr(s.fontBegin, s.fontEnd - s.fontBegin), font);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(downloadSoftFont("FRAMED.SFL", 201));
    ::testing::internal::GetCapturedStderr();
    const std::string all = capture_.bytes();
    EXPECT_EQ(all.substr(sent), "\x1b*c201D" + font + "\x1b*c201D\x1b*c4F");
    sent = all.size();
    fontHeightDots = fontAscentDots = 0;
    readSoftFontMetrics("FRAMED.SFL");
    EXPECT_GT(fontHeightDots, 0);
    EXPECT_GT(fontAscentDots, 0);
  }
}

TEST_F(FramedFont, DamageInsideTheFontIsStillRefused) {
  const std::string font = defaultFont("BRXHB10.SFL");
  ASSERT_FALSE(font.empty());
  const size_t second = font.find("\x1b*c", font.find("\x1b*c") + 1);
  std::string textBetween = "\x1b*c5D" + font;
  textBetween.insert(second + 5, "a note");
  const std::string cases[] = {
      textBetween,                                   // text with characters after it
      "\x1b*c5D" + font.substr(0, font.size() - 3),  // the last raster cut short
      "\x1b*c65E" + font,                            // a character before the header
      "a note\r\n" + font,                           // text before the header
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file.substr(0, 8));
    EXPECT_NE(checkSoftFont(reinterpret_cast<const uint8_t*>(file.data()), file.size(), nullptr), SoftFontError::none);
    writeFile(capture_.dir().file("BAD.SFL"), file);
    const size_t before = capture_.bytes().size();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(downloadSoftFont("BAD.SFL", 201));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("IS CORRUPTED"), std::string::npos);
    EXPECT_EQ(capture_.bytes().size(), before);
  }
}

}  // namespace

// softfont_builder_test.cpp - the soft font builder run on the installed
// Liberation fonts: the header it writes, which characters it includes, and
// its landscape rasters compared with FreeType's own upright bitmaps.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "resources/cp437.h"
#include "softfonts/soft_font.h"
#include "support/soft_font_fixtures.h"

namespace {

using sfltest::ParsedFont;

// FreeType opened on one font at one size, the way a printer at 300 dpi sees it.
struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  Face(const std::string& path, double points) {
    if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(points * 64)), 300, 300);
    }
  }
  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  bool has(int code) const { return FT_Get_Char_Index(face, cp437ToUnicode[code]) != 0; }
};

struct BuildCase {
  const char* font;
  double points;
  const char* style;     // builder option
  int strokeWeight;      // expected header byte 24
  bool serif;
};

constexpr BuildCase kBuilds[] = {
    {"LiberationSerif-Bold.ttf", 12, "--serif", 3, true},    // bold source: bold weight
    {"LiberationSans-Bold.ttf", 10, "--sans", 3, false},
    {"LiberationSans-Regular.ttf", 10.5, "--sans", 0, false},  // fractional size, medium weight
    {"LiberationMono-Regular.ttf", 9, "--sans", 0, false},    // fixed pitch
};

class BuilderFonts : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuilderFonts, HeaderAndCharactersMatchTheSourceFont) {
  const BuildCase& c = GetParam();
  const std::string source = sfltest::liberationFont(c.font);
  if (source.empty()) GTEST_SKIP() << c.font << " is not installed";
  TempDir dir;
  const std::string out = dir.file("OUT.SFL");
  auto r = sfltest::runBuilder({"--font", source, "--points", std::to_string(c.points), c.style, "--output",
                                out, "--quiet"},
                               dir);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stdoutText, "") << "--quiet prints nothing";
  const std::string bytes = readFile(out);
  ParsedFont f = sfltest::parseFont(bytes);
  ASSERT_EQ(f.header.size(), 64u);

  Face ft(source, c.points);
  ASSERT_NE(ft.face, nullptr);
  const bool fixed = FT_IS_FIXED_WIDTH(ft.face);

  EXPECT_EQ(f.u16(0), 64);                                  // descriptor size
  EXPECT_EQ(f.header[2], 0);                                // format 0: bitmap
  EXPECT_EQ(f.header[3], 2);                                // all 256 codes
  EXPECT_EQ(f.header[12], 1);                               // landscape
  EXPECT_EQ(f.header[13], fixed ? 0 : 1);                   // spacing
  EXPECT_EQ(f.u16(14), 10 * 32 + ('U' - 64));               // PC-8
  EXPECT_EQ(f.u16(18), std::lround(c.points * 300 / 72 * 4));  // height, quarter dots
  EXPECT_EQ(static_cast<int8_t>(f.header[24]), c.strokeWeight);
  EXPECT_EQ((f.header[27] & 0xC0) == 0x80, c.serif);        // serif / sans serif bits
  EXPECT_EQ(f.u16(36), f.chars.begin()->first);             // first code
  EXPECT_EQ(f.u16(38), f.chars.rbegin()->first);            // last code
  for (int i = 48; i < 64; ++i) EXPECT_TRUE(f.header[i] >= 32 && f.header[i] < 127) << "name byte " << i;

  // Every code page 437 character from 32 to 254 the source has, no other.
  int expected = 0;
  for (int code = 0; code < 256; ++code) {
    const bool want = code >= 32 && code <= 254 && ft.has(code);
    expected += want;
    EXPECT_EQ(f.chars.count(code) == 1, want) << "code " << code;
  }
  EXPECT_EQ(static_cast<int>(f.chars.size()), expected);

  // The cell holds every glyph: above the baseline up to the cell top, below
  // down to the cell bottom; and the pitch is the space's advance.
  const int baseline = f.u16(6), cellHeight = f.u16(10);
  for (const auto& [code, ch] : f.chars) {
    ASSERT_EQ(ch.data[0], 4) << code;   // format 4
    ASSERT_EQ(ch.data[3], 1) << code;   // class 1
    ASSERT_EQ(ch.data[4], 1) << code;   // landscape
    EXPECT_EQ(ch.data.size(), 16u + static_cast<size_t>((ch.width() + 7) / 8) * ch.height()) << code;
    EXPECT_LE(-ch.leftOffset(), baseline) << code;
    EXPECT_LE(ch.width() + ch.leftOffset(), cellHeight - baseline) << code;
  }
  EXPECT_EQ(f.u16(16), f.chars.at(' ').deltaX());
  // Box drawing and block characters that reach past the font's line (they
  // do in Liberation Serif and Sans) are cut to the cell exactly, so that
  // lines of them join at single spacing.
  for (int code : {0xB3 /* vertical */, 0xC5 /* cross */, 0xDB /* full block */}) {
    if (fixed || !f.chars.count(code)) continue;
    EXPECT_EQ(f.chars.at(code).width(), cellHeight) << code;
    EXPECT_EQ(-f.chars.at(code).leftOffset(), baseline) << code;
  }
  // The line is the font's own, not one stretched by those characters.
  const FT_Size_Metrics& m = ft.face->size->metrics;
  EXPECT_LE(cellHeight, (m.ascender - m.descender) / 64 + 4);

  // The program's own reader takes the file as it is.
  SoftFontSummary summary;
  ASSERT_EQ(checkSoftFont(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &summary),
            SoftFontError::none);
  EXPECT_EQ(summary.glyphCount, expected);
  EXPECT_EQ(summary.header.cellHeight, cellHeight);
}

INSTANTIATE_TEST_SUITE_P(Liberation, BuilderFonts, ::testing::ValuesIn(kBuilds));

// FreeType's upright 1-bit bitmap of one character, blank rows and columns cut.
struct Upright {
  int left = 0, top = 0, cols = 0, rows = 0;
  std::vector<std::vector<bool>> bits;  // [row][col]
};

Upright render(const Face& ft, int code) {
  Upright u;
  EXPECT_EQ(FT_Load_Char(ft.face, cp437ToUnicode[code], FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
  const FT_Bitmap& bm = ft.face->glyph->bitmap;
  int r0 = bm.rows, r1 = -1, c0 = bm.width, c1 = -1;
  auto on = [&](int r, int c) { return (bm.buffer[r * bm.pitch + c / 8] & (0x80 >> (c % 8))) != 0; };
  for (int r = 0; r < static_cast<int>(bm.rows); ++r)
    for (int c = 0; c < static_cast<int>(bm.width); ++c)
      if (on(r, c)) r0 = std::min(r0, r), r1 = std::max(r1, r), c0 = std::min(c0, c), c1 = std::max(c1, c);
  u.left = ft.face->glyph->bitmap_left + c0;
  u.top = ft.face->glyph->bitmap_top - r0;
  u.rows = r1 - r0 + 1;
  u.cols = c1 - c0 + 1;
  for (int r = r0; r <= r1; ++r) {
    u.bits.emplace_back();
    for (int c = c0; c <= c1; ++c) u.bits.back().push_back(on(r, c));
  }
  return u;
}

TEST(BuilderRaster, LandscapeRasterIsTheUprightGlyphTurnedCounterclockwise) {
  const std::string source = sfltest::liberationFont("LiberationSans-Bold.ttf");
  if (source.empty()) GTEST_SKIP() << "Liberation Sans Bold is not installed";
  TempDir dir;
  ASSERT_EQ(sfltest::runBuilder({"--font", source, "--points", "12", "--output", dir.file("F.SFL")}, dir).exitCode,
            0);
  ParsedFont f = sfltest::parseFont(readFile(dir.file("F.SFL")));
  Face ft(source, 12);
  // Asymmetric shapes: a turn the wrong way or a mirror shows in each.
  for (int code : std::initializer_list<int>{'L', 'F', 'g', 'R', '7', 0x82 /* e acute */}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(f.chars.count(code), 1u);
    const sfltest::CharBlock& ch = f.chars.at(code);
    const Upright u = render(ft, code);
    // The raster's rows run along the glyph's width, its bits down the glyph.
    ASSERT_EQ(ch.height(), u.cols);
    ASSERT_EQ(ch.width(), u.rows);
    EXPECT_EQ(ch.leftOffset(), -u.top);
    EXPECT_EQ(ch.topOffset(), u.left + u.cols - 1);
    EXPECT_EQ(ch.deltaX(), std::lround(ft.face->glyph->linearHoriAdvance * 4 / 65536.0));
    for (int k = 0; k < ch.height(); ++k)
      for (int j = 0; j < ch.width(); ++j)
        ASSERT_EQ(ch.bit(k, j), u.bits[j][u.cols - 1 - k]) << "raster row " << k << " bit " << j;
  }
  // Shape check without the mapping: the stem of an L is its leftmost column,
  // which a counterclockwise turn puts on the raster's last row, all inked;
  // its foot (bottom row) becomes the last bit of every row.
  const sfltest::CharBlock& l = f.chars.at('L');
  for (int j = 0; j < l.width(); ++j) EXPECT_TRUE(l.bit(l.height() - 1, j)) << j;
  for (int k = 0; k < l.height(); ++k) EXPECT_TRUE(l.bit(k, l.width() - 1)) << k;
  EXPECT_FALSE(l.bit(0, 0)) << "the top of the L's right end is blank";
}

TEST(BuilderCommandLine, RefusesBadInputWithAClearMessageAndNoFile) {
  const std::string source = sfltest::liberationFont("LiberationSans-Bold.ttf");
  TempDir dir;
  const std::string notAFont = dir.file("notes.ttf");
  { std::ofstream(notAFont) << "this is not a font\n"; }
  const std::string out = dir.file("OUT.SFL");
  struct Case {
    std::vector<std::string> args;
    const char* message;  // part of the error line
  };
  const Case cases[] = {
      {{"--font", dir.file("missing.ttf"), "--points", "12", "--output", out}, "cannot open"},
      {{"--font", notAFont, "--points", "12", "--output", out}, "not a font"},
      {{"--font", source, "--points", "0", "--output", out}, "--points must be"},
      {{"--font", source, "--points", "12pt", "--output", out}, "--points must be"},
      {{"--font", source, "--points", "500", "--output", out}, "--points must be"},
      {{"--font", source, "--output", out}, "required"},
      {{"--font", source, "--points", "12"}, "required"},
      {{"--font", source, "--points", "12", "--output", out, "--weight", "9"}, "--weight must be"},
      {{"--font", source, "--points", "12", "--output", out, "--name", "A name far too long"}, "longer than 16"},
      {{"--font", source, "--points", "12", "--output", out, "--colour"}, "unknown argument"},
      {{"--font", source, "--points", "12", "--output", dir.file("no/such/dir/OUT.SFL")}, "cannot write"},
  };
  for (const Case& c : cases) {
    if (source.empty() && c.args[1].empty()) continue;
    SCOPED_TRACE(c.message);
    auto r = sfltest::runBuilder(c.args, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_FALSE(fileExists(out));
  }
}

TEST(BuilderCommandLine, HelpDescribesTheOptions) {
  TempDir dir;
  auto r = sfltest::runBuilder({"--help"}, dir);
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--font", "--points", "--output", "--bold", "--serif", "--sans", "--name"})
    EXPECT_NE(r.stdoutText.find(option), std::string::npos) << option;
}

}  // namespace

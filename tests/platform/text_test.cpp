// text_test.cpp - text drawing: the metrics the toolkit's font table relies
// on, sizes, justification, direction, clipping, code page 437 coverage,
// cell text and the shapes of punctuation.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

using namespace plat;

constexpr int kPixels = kScreenWidth * kScreenHeight;

struct Box {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool empty() const { return x1 > x2; }
};

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    set_bk_color(0);
    clear_device();
    set_color(15);
    set_text_justify(LEFT_TEXT, TOP_TEXT);
    set_user_char_size(1, 1, 1, 1);
    set_text_style(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  static uint8_t at(int x, int y) { return framebuffer()[y * kScreenWidth + x]; }
  // Bounding box of everything not of the background colour.
  static Box ink(uint8_t background = 0) {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (at(x, y) != background) {
          b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
        }
    return b;
  }
  static std::vector<uint8_t> snapshot() {
    return std::vector<uint8_t>(framebuffer(), framebuffer() + kPixels);
  }
  static std::string printable() {
    std::string s;
    for (int c = 32; c <= 126; ++c) s += char(c);
    return s;
  }
};

// The interface fonts as the toolkit selects them, with the cell metrics
// its font table gives: capital height and (average) advance.
struct FontCase {
  int font, size;
  int cap_height;
  double advance;
  double tolerance;  // on the average advance
};
const FontCase kInterfaceFonts[] = {
    {DEFAULT_FONT, 1, 8, 8, 0},      // kind 1
    {SMALL_FONT, 4, 9, 6, 0.5},      // kind 2
    {TRIPLEX_FONT, 4, 9, 7, 0.5},    // kind 3
    {SANS_SERIF_FONT, 4, 12, 7, 0.5},  // kind 4
};

TEST_F(Text, InterfaceFontsHaveTheToolkitsCellMetrics) {
  for (const FontCase& f : kInterfaceFonts) {
    SCOPED_TRACE(f.font);
    set_text_style(f.font, HORIZ_DIR, f.size);
    set_user_char_size(1, 1, 1, 1);
    EXPECT_EQ(text_height("E"), f.cap_height);
    const std::string all = printable();
    EXPECT_NEAR(text_width(all.c_str()) / double(all.size()), f.advance, f.tolerance);
    // Widths add up character by character.
    EXPECT_EQ(text_width("AB"), text_width("A") + text_width("B"));
    EXPECT_EQ(text_width(""), 0);
  }
}

TEST_F(Text, DrawnCapitalsSpanTheTextHeightFromTheTopLeftOrigin) {
  for (int font = DEFAULT_FONT; font <= GOTHIC_FONT; ++font) {
    SCOPED_TRACE(font);
    clear_device();
    set_text_style(font, HORIZ_DIR, 4);
    out_text_xy(100, 50, "HI");
    const Box b = ink();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.y1, 50);
    // The bitmap font's cell keeps its eighth row for descenders.
    const int cap = font == DEFAULT_FONT ? 7 * 4 : text_height("HI");
    EXPECT_EQ(b.y2, 50 + cap - 1);
    EXPECT_GE(b.x1, 100);
    EXPECT_LE(b.x2, 100 + text_width("HI"));
  }
}

TEST_F(Text, SizesScaleFromTheSizeFourReference) {
  struct Case {
    int font, size_a, size_b;  // size_b draws twice as large as size_a
  };
  const Case cases[] = {{DEFAULT_FONT, 1, 2}, {DEFAULT_FONT, 3, 6}, {SMALL_FONT, 4, 8},
                        {TRIPLEX_FONT, 2, 4}, {SANS_SERIF_FONT, 4, 8}, {GOTHIC_FONT, 2, 4}};
  const char* sample = "Brevix Envelopes";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.font << " " << c.size_a);
    set_text_style(c.font, HORIZ_DIR, c.size_a);
    const int w = text_width(sample), h = text_height(sample);
    set_text_style(c.font, HORIZ_DIR, c.size_b);
    // Stroke advances are rounded per character, and a stroke capital
    // counts both its end rows.
    if (c.font == DEFAULT_FONT) {
      EXPECT_EQ(text_width(sample), 2 * w);
      EXPECT_EQ(text_height(sample), 2 * h);
    } else {
      EXPECT_NEAR(text_width(sample), 2 * w, 16);
      EXPECT_NEAR(text_height(sample), 2 * h - 1, 1);
    }
  }
  set_text_style(DEFAULT_FONT, HORIZ_DIR, 25);  // sizes stop at 10
  EXPECT_EQ(text_height("A"), 80);
}

TEST_F(Text, UserCharSizeAppliesAtSizeZeroOnly) {
  set_text_style(SANS_SERIF_FONT, HORIZ_DIR, 4);
  const int w = text_width("Mailing"), h = text_height("Mailing");
  set_user_char_size(2, 1, 3, 2);
  EXPECT_EQ(text_width("Mailing"), w);  // size 4: ratios ignored
  set_text_style(SANS_SERIF_FONT, HORIZ_DIR, 0);
  EXPECT_NEAR(text_width("Mailing"), 2 * w, 7);
  EXPECT_NEAR(text_height("Mailing"), 1.5 * h, 1);
  set_user_char_size(1, 1, 1, 1);
  EXPECT_EQ(text_width("Mailing"), w);
  EXPECT_EQ(text_height("Mailing"), h);
  for (auto [a, b, c, d] : {std::tuple{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, -1, 1}, {1, 1, 1, 0}}) {
    set_user_char_size(a, b, c, d);  // refused
    EXPECT_EQ(text_width("Mailing"), w);
  }
}

TEST_F(Text, JustificationPlacesTheTextBoxAroundThePoint) {
  // Character 219 is a full block, so its ink is exactly its cell.
  const char* blocks = "\xDB\xDB\xDB";  // 24 x 8
  struct Case {
    int h, v;
    int left, top;  // of the box, for the point (300, 200)
  };
  const Case cases[] = {
      {LEFT_TEXT, TOP_TEXT, 300, 200},      {CENTER_TEXT, TOP_TEXT, 288, 200},
      {RIGHT_TEXT, TOP_TEXT, 276, 200},     {LEFT_TEXT, VCENTER_TEXT, 300, 196},
      {LEFT_TEXT, BOTTOM_TEXT, 300, 192},   {CENTER_TEXT, VCENTER_TEXT, 288, 196},
      {RIGHT_TEXT, BOTTOM_TEXT, 276, 192},
  };
  for (const Case& c : cases) {
    clear_device();
    set_text_justify(c.h, c.v);
    out_text_xy(300, 200, blocks);
    const Box b = ink();
    EXPECT_EQ(b.x1, c.left) << c.h << "," << c.v;
    EXPECT_EQ(b.y1, c.top) << c.h << "," << c.v;
    EXPECT_EQ(b.x2 - b.x1 + 1, 24);
    EXPECT_EQ(b.y2 - b.y1 + 1, 8);
  }
  set_text_justify(3, TOP_TEXT);  // refused: stays RIGHT, BOTTOM
  set_text_justify(LEFT_TEXT, -1);
  clear_device();
  out_text_xy(300, 200, blocks);
  EXPECT_EQ(ink().x1, 276);
  EXPECT_EQ(ink().y1, 192);
}

// Horizontal (100 + a, 100 + d) lands at (300 + d, 100 + w - 1 - a) when the
// same text is drawn upwards from (300, 100): its box is h wide and w tall.
TEST_F(Text, VerticalTextIsTheHorizontalTextTurnedAQuarterLeft) {
  for (int font : {DEFAULT_FONT, SMALL_FONT, TRIPLEX_FONT, SANS_SERIF_FONT}) {
    SCOPED_TRACE(font);
    const char* sample = "Rg\x82";
    const int size = font == DEFAULT_FONT ? 2 : 4;
    clear_device();
    set_text_style(font, HORIZ_DIR, size);
    out_text_xy(100, 100, sample);
    const auto flat = snapshot();
    const int w = text_width(sample), h = text_height(sample);
    clear_device();
    set_text_style(font, VERT_DIR, size);
    out_text_xy(300, 100, sample);
    auto flat_at = [&](int a, int d) {
      return a < -1 || a > w || d < -8 || d > h + 8 ? 0 : flat[size_t((100 + d) * kScreenWidth + 100 + a)];
    };
    auto turned_at = [&](int a, int d) {
      return a < -1 || a > w || d < -8 || d > h + 8 ? 0 : at(300 + d, 100 + w - 1 - a);
    };
    int lit = 0, turned = 0, astray = 0;
    for (int d = -8; d <= h + 8; ++d)
      for (int a = -1; a <= w; ++a) {
        lit += flat_at(a, d) != 0;
        turned += turned_at(a, d) != 0;
        if (font == DEFAULT_FONT) {
          ASSERT_EQ(turned_at(a, d), flat_at(a, d)) << a << "," << d;
          continue;
        }
        // A stroke drawn along the other axis may round a tie the other
        // way: every pixel still lies next to one of the flat text.
        if (turned_at(a, d) == 0) continue;
        bool near = false;
        for (int da = -1; da <= 1; ++da)
          for (int dd = -1; dd <= 1; ++dd) near = near || flat_at(a + da, d + dd) != 0;
        astray += !near;
      }
    EXPECT_GT(lit, 20);
    EXPECT_NEAR(turned, lit, lit / 10);
    EXPECT_EQ(astray, 0);
  }
}

TEST_F(Text, TextIsDrawnInTheCurrentColourOverWhatIsThere) {
  set_fill_style(SOLID_FILL, 3);
  bar(0, 0, kMaxX, kMaxY);
  for (int font = DEFAULT_FONT; font <= GOTHIC_FONT; ++font) {
    set_color(font + 9);
    set_text_style(font, HORIZ_DIR, font == DEFAULT_FONT ? 1 : 4);
    out_text_xy(10, 10 + 40 * font, "Destination \xFE\xC9\x84");
  }
  int counts[16] = {};
  for (int i = 0; i < kPixels; ++i) counts[framebuffer()[i]]++;
  for (int c = 0; c < 16; ++c) {
    const bool expected = c == 3 || (c >= 9 && c <= 13);
    EXPECT_EQ(counts[c] > 0, expected) << "colour " << c;
  }
}

TEST_F(Text, EveryCodePageCharacterDrawsSomethingInEveryFont) {
  for (int font = DEFAULT_FONT; font <= GOTHIC_FONT; ++font)
    for (int c = 1; c < 255; ++c) {
      if (c == ' ') continue;
      clear_device();
      set_text_style(font, HORIZ_DIR, font == DEFAULT_FONT ? 1 : 4);
      const char s[2] = {char(c), 0};
      out_text_xy(100, 100, s);
      EXPECT_TRUE(std::any_of(framebuffer(), framebuffer() + kPixels, [](uint8_t v) { return v != 0; }))
          << "font " << font << " char " << c;
      EXPECT_GT(text_width(s), 0) << "font " << font << " char " << c;
    }
}

// Zero and capital O, and capital I and small l or the bar, differ in the
// interface fonts by more than a stray pixel: "pOrt" must not read "p0rt".
// The triplex face is a book face whose I and l both carry serifs, told
// apart by the l's height as in print; its I and | are compared.
TEST_F(Text, LookAlikeCharactersDifferInEveryInterfaceFont) {
  const std::pair<char, char> pairs[] = {{'0', 'O'}, {'I', 'l'}, {'I', '|'}};
  for (const FontCase& f : kInterfaceFonts)
    for (const auto& [a, b] : pairs) {
      if (f.font == TRIPLEX_FONT && b == 'l') continue;
      auto drawn = [&](char c) {
        clear_device();
        set_text_style(f.font, HORIZ_DIR, f.size);
        const char s[2] = {c, 0};
        out_text_xy(100, 100, s);
        const Box box = ink();
        // Aligned on the ink's own corner, so that a shift is no difference.
        std::vector<uint8_t> cells;
        for (int y = box.y1; y <= box.y1 + 24; ++y)
          for (int x = box.x1; x <= box.x1 + 24; ++x) cells.push_back(at(x, y) != 0);
        return cells;
      };
      const std::vector<uint8_t> first = drawn(a), second = drawn(b);
      int differ = 0;
      for (size_t i = 0; i < first.size(); ++i) differ += first[i] != second[i];
      EXPECT_GE(differ, 4) << "font " << f.font << ": " << a << " and " << b;
    }
}

TEST_F(Text, AccentedLettersAreTheirBaseLetterWithAnAccent) {
  struct Case {
    unsigned char accented;
    char base;
  };
  const Case cases[] = {{0x82, 'e'}, {0x81, 'u'}, {0x87, 'c'}, {0xA4, 'n'}, {0x8E, 'A'}, {0x90, 'E'}};
  for (int font : {SMALL_FONT, TRIPLEX_FONT, SANS_SERIF_FONT}) {
    set_text_style(font, HORIZ_DIR, 4);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << font << " " << int(c.accented));
      const char plain[2] = {c.base, 0}, marked[2] = {char(c.accented), 0};
      EXPECT_EQ(text_width(marked), text_width(plain));
      clear_device();
      out_text_xy(100, 100, plain);
      const auto base = snapshot();
      clear_device();
      out_text_xy(100, 100, marked);
      int extra = 0;
      for (int i = 0; i < kPixels; ++i) {
        if (base[size_t(i)] != 0) {
          ASSERT_NE(framebuffer()[i], 0);
        }
        extra += base[size_t(i)] == 0 && framebuffer()[i] != 0;
      }
      EXPECT_GT(extra, 0);
    }
  }
}

TEST_F(Text, TextIsClippedToTheViewport) {
  set_viewport(50, 60, 149, 89, true);
  for (int font = DEFAULT_FONT; font <= GOTHIC_FONT; ++font) {
    set_text_style(font, font % 2 ? VERT_DIR : HORIZ_DIR, font == DEFAULT_FONT ? 3 : 6);
    out_text_xy(-20, -5, "Clipped at the viewport's edges \xB0\xB1\xB2");
    out_text_xy(90, 20, "WWWWWWWWWWWWWWWW");
  }
  const Box b = ink();
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.x1, 50);
  EXPECT_GE(b.y1, 60);
  EXPECT_LE(b.x2, 149);
  EXPECT_LE(b.y2, 89);
}

TEST_F(Text, BadStylesAndExtremeArgumentsAreHarmless) {
  set_text_style(SANS_SERIF_FONT, HORIZ_DIR, 4);
  const int w = text_width("Zip");
  set_text_style(5, HORIZ_DIR, 4);
  set_text_style(-1, HORIZ_DIR, 4);
  set_text_style(SMALL_FONT, 2, 4);
  set_text_style(SMALL_FONT, HORIZ_DIR, -3);
  EXPECT_EQ(text_width("Zip"), w);
  EXPECT_EQ(text_width(nullptr), 0);
  EXPECT_EQ(text_height(nullptr), 0);
  out_text_xy(10, 10, nullptr);
  EXPECT_TRUE(ink().empty());

  set_viewport(300, 300, 320, 320, true);
  const int v[] = {INT_MIN, -1000, 0, 310, 100000, INT_MAX};
  for (int font = DEFAULT_FONT; font <= GOTHIC_FONT; ++font)
    for (int dir : {HORIZ_DIR, VERT_DIR})
      for (int x : v)
        for (int y : v) {
          set_text_style(font, dir, 10);
          out_text_xy(x, y, "Huge \xFE\x8E");
          set_text_style(font, dir, 0);
          set_user_char_size(INT_MAX, 1, INT_MAX, 1);
          out_text_xy(x, y, "Huge \xFE\x8E");
          set_user_char_size(1, 1, 1, 1);
        }
  const Box b = ink();
  EXPECT_GE(b.x1, 300);
  EXPECT_GE(b.y1, 300);
  EXPECT_LE(b.x2, 320);
  EXPECT_LE(b.y2, 320);
}

// [SECTION] cell text -------------------------------------------------------------

// The interface fonts that draw in cells, with their cell width and capital
// height.
struct CellFont {
  int font, cell, cap;
};
const CellFont kCellFonts[] = {
    {SANS_SERIF_FONT, 7, 12},  // kind 4, the one the program runs with
    {TRIPLEX_FONT, 7, 9},      // kind 3
    {SMALL_FONT, 6, 9},        // kind 2
};

// Runs of ink columns from left to right: the letters of a word when none
// touches its neighbour.
std::vector<std::pair<int, int>> ink_runs() {
  std::vector<std::pair<int, int>> runs;
  bool in = false;
  for (int x = 0; x < kScreenWidth; ++x) {
    bool lit = false;
    for (int y = 0; y < kScreenHeight && !lit; ++y) lit = framebuffer()[y * kScreenWidth + x] != 0;
    if (lit && !in) runs.push_back({x, x});
    if (lit) runs.back().second = x;
    in = lit;
  }
  return runs;
}

TEST_F(Text, CellTextCentresEveryLetterInItsCellWithEvenGaps) {
  const char* words[] = {"QUILLFEATHER", "MILLBROOK", "FINE", "WINDOW", "IS", "MOVE", "AVAV"};
  for (const CellFont& f : kCellFonts) {
    set_text_style(f.font, HORIZ_DIR, 4);
    for (const char* word : words) {
      SCOPED_TRACE(::testing::Message() << "font " << f.font << " " << word);
      clear_device();
      out_text_cells(70, 100, word, f.cell);
      const auto runs = ink_runs();
      // One run per letter: no two letters fused.
      ASSERT_EQ(runs.size(), std::strlen(word));
      int min_gap = INT_MAX, max_gap = 0;
      for (size_t i = 0; i < runs.size(); ++i) {
        const int cell = 70 + int(i) * f.cell;
        // Inside its cell, the cell's last column left free, and centred.
        EXPECT_GE(runs[i].first, cell) << i;
        EXPECT_LE(runs[i].second, cell + f.cell - 2) << i;
        const double centre = (runs[i].first + runs[i].second) / 2.0;
        EXPECT_LE(std::abs(centre - (cell + (f.cell - 1) / 2.0)), 1.0) << i;
        if (i == 0) continue;
        const int gap = runs[i].first - runs[i - 1].second - 1;
        min_gap = std::min(min_gap, gap);
        max_gap = std::max(max_gap, gap);
      }
      if (runs.size() > 1) {
        EXPECT_GE(min_gap, 1);
        EXPECT_LE(max_gap, f.cell / 2 + 1);  // beside an I, at most
      }
    }
  }
}

TEST_F(Text, CellTextKeepsBlanksAndBoxDrawingOnTheGrid) {
  set_text_style(SANS_SERIF_FONT, HORIZ_DIR, 4);
  // "WINDOW IS": the blank is a whole empty cell between the words.
  out_text_cells(70, 100, "WINDOW IS", 7);
  const auto runs = ink_runs();
  ASSERT_EQ(runs.size(), 8u);
  EXPECT_GE(runs[6].first - runs[5].second - 1, 7);
  // A row of full blocks and horizontal lines is one unbroken run exactly as
  // wide as its cells.
  clear_device();
  out_text_cells(70, 100, "\xDB\xC4\xC4\xDB\xCD", 7);
  const auto solid = ink_runs();
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_EQ(solid[0].first, 70);
  EXPECT_EQ(solid[0].second, 70 + 5 * 7 - 1);
  // The bitmap font in its own 8-pixel cells draws as plain text does.
  set_text_style(DEFAULT_FONT, HORIZ_DIR, 1);
  clear_device();
  out_text_xy(70, 100, "Cells 8x8");
  const auto plain = snapshot();
  clear_device();
  out_text_cells(70, 100, "Cells 8x8", 8);
  EXPECT_TRUE(plain == snapshot());
}

// Ink box of one character drawn alone at (100, 100), plainly or in a cell.
Box glyph_ink(unsigned char c, int cell = 0) {
  clear_device();
  const char s[2] = {char(c), 0};
  if (cell > 0) out_text_cells(100, 100, s, cell);
  else out_text_xy(100, 100, s);
  Box b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (framebuffer()[y * kScreenWidth + x] != 0) {
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
  return b;
}

TEST_F(Text, PunctuationSitsWhereReadersExpectIt) {
  for (const CellFont& f : kCellFonts) {
    set_text_style(f.font, HORIZ_DIR, 4);
    const int baseline = 100 + f.cap - 1;
    for (int cell : {0, f.cell}) {
      SCOPED_TRACE(::testing::Message() << "font " << f.font << " cell " << cell);
      // The full stop on the baseline; the comma's dot there too, its tail
      // below it but within two rows.
      const Box stop = glyph_ink('.', cell), comma = glyph_ink(',', cell);
      EXPECT_EQ(stop.y2, baseline);
      EXPECT_LE(comma.y1, baseline);
      EXPECT_GT(comma.y2, baseline);
      EXPECT_LE(comma.y2, baseline + 2);
      // The colon's lower dot sits with the full stop.
      EXPECT_EQ(glyph_ink(':', cell).y2, baseline);
      // A hyphen, clearly narrower than the plus sign, at the plus's height.
      const Box hyphen = glyph_ink('-', cell), plus = glyph_ink('+', cell);
      EXPECT_LE(hyphen.x2 - hyphen.x1, plus.x2 - plus.x1 - 2);
      EXPECT_LE(hyphen.y2 - hyphen.y1, 1);  // one stroke (doubled in triplex)
      EXPECT_GT(hyphen.y1, plus.y1);
      EXPECT_LT(hyphen.y1, plus.y2);
      // Symbols stay within one row above the capitals and two below the
      // baseline: the rows of a title bar inside its outline.
      for (unsigned char c : {'(', ')', '#', '/', '[', ']', '{', '}', '|', '$', '_', '\\'}) {
        const Box b = glyph_ink(c, cell);
        EXPECT_GE(b.y1, 100 - 1) << c;
        EXPECT_LE(b.y2, baseline + 2) << c;
        EXPECT_GE(b.y2 - b.y1, c == '_' ? 0 : f.cap - 1) << c;  // still tall marks
      }
      // Character 254: a small filled square on the middle of the capitals.
      const Box sq = glyph_ink(254, cell);
      const int side = sq.x2 - sq.x1 + 1;
      EXPECT_EQ(sq.y2 - sq.y1 + 1, side);
      EXPECT_GE(side, 2);
      EXPECT_LE(side, f.cap / 2);
      EXPECT_NEAR((sq.y1 + sq.y2) / 2.0, 100 + (f.cap - 1) / 2.0, 1.0);
      int lit = 0;
      for (int y = sq.y1; y <= sq.y2; ++y)
        for (int x = sq.x1; x <= sq.x2; ++x) lit += at(x, y) != 0;
      EXPECT_EQ(lit, side * side);
    }
  }
}

}  // namespace

// pcl_render_test.cpp - the renderer on small PCL fixtures: page sizes and
// page ends, rules, cursor moves, downloaded and internal fonts, raster rows,
// macros, unknown commands and inputs that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/render.h"
#include "support/render_fixture.h"

namespace {

using rt::inkBox;
using rt::onePage;
using rt::pcl;
using rt::totalInk;

// A letter page at power-on: the portrait logical page starts 75 dots in from
// the paper's left edge, and vertical positions count from the top margin,
// half an inch down. Expected dots below are PCL positions plus these.
constexpr int kL = 75;
constexpr int kT = 150;
// Landscape letter: 60 dots; Brevix's own set-ups put the top margin at 0.
constexpr int kLandL = 60;

// [SECTION] pages ----------------------------------------------------------------

TEST(RenderPages, SizeOrientationSourceAndCopiesAreThoseOfThePage) {
  struct Case {
    const char* setup;
    int width, height, source, copies;
  };
  static constexpr Case kCases[] = {
      {"", 2550, 3300, 0, 1},                        // letter, portrait, after power-on
      {"\\e&l1O", 3300, 2550, 0, 1},                 // letter landscape
      {"\\e&l3a1O", 4200, 2550, 0, 1},               // legal landscape
      {"\\e&l26A", 2480, 3507, 0, 1},                // A4 portrait
      {"\\e&l1h81a1O", 2850, 1237, 1, 1},            // COM-10 from the envelope tray
      {"\\e&l1h80a1O", 2250, 1162, 1, 1},            // Monarch
      {"\\e&l1h91a1O", 2704, 1913, 1, 1},            // C5
      {"\\e&l1h90a1O", 2598, 1299, 1, 1},            // DL
      {"\\e&l2H\\e&l3X\\e&l1o8d0E", 3300, 2550, 2, 3},  // Brevix's manual feed set-up
      {"\\e&l55A", 2550, 3300, 0, 1},                // an unknown size code is ignored
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setup);
    const render::Page page = onePage(pcl(std::string(c.setup) + "\\e*p10x10Y\\e*c5a5b0P\f"));
    EXPECT_EQ(page.width, c.width);
    EXPECT_EQ(page.height, c.height);
    EXPECT_EQ(page.paperSource, c.source);
    EXPECT_EQ(page.copies, c.copies);
    EXPECT_EQ(totalInk(page), 25);
  }
}

TEST(RenderPages, FormFeedResetAndTheEndOfInputEachEndAPage) {
  const std::string rule = "\\e*p100x100Y\\e*c10a10b0P";
  EXPECT_EQ(render::renderAll(pcl(rule + "\f" + rule + "\f")).size(), 2u);
  EXPECT_EQ(render::renderAll(pcl("\f")).size(), 1u) << "a form feed ejects even a blank sheet";
  EXPECT_EQ(render::renderAll(pcl(rule + "\\eE")).size(), 1u) << "a reset prints the marked page";
  EXPECT_EQ(render::renderAll(pcl("\\eE\\eE" + rule + "\\eE\\eE")).size(), 1u) << "resets alone print nothing";
  EXPECT_EQ(render::renderAll(pcl(rule)).size(), 1u) << "the end of the input ends the page";
  EXPECT_EQ(render::renderAll("").size(), 0u);
  // An orientation change sends out the marked page first.
  const std::vector<render::Page> pages = render::renderAll(pcl(rule + "\\e&l1O" + rule));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 2550);
  EXPECT_EQ(pages[1].width, 3300);
  EXPECT_EQ(pages[1].number, 2);
}

// [SECTION] rules and the cursor ------------------------------------------------

TEST(RenderRules, CornersOfEachFillAndUnit) {
  struct Case {
    const char* rule;
    int x0, y0, x1, y1;  // inclusive corners
    long ink;
  };
  static constexpr Case kCases[] = {
      {"\\e*p100x200Y\\e*c50a20b0P", kL + 100, kT + 200, kL + 149, kT + 219, 1000},      // solid, sizes in dots
      {"\\e*p100x200Y\\e*c50a20b100g2P", kL + 100, kT + 200, kL + 149, kT + 219, 1000},  // Brevix's rules: 100 % shading
      {"\\e*p100x200Y\\e*c20b50a100g2P", kL + 100, kT + 200, kL + 149, kT + 219, 1000},  // height first, then width
      {"\\e*p300x30Y\\e*c720h72V\\e*c0P", kL + 300, kT + 30, kL + 599, kT + 59, 9000},   // sizes in decipoints
      {"\\e*p0x0Y\\e*c9a188B\\e*c0P", kL + 0, kT + 0, kL + 8, kT + 187, 1692},          // a FIM bar
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rule);
    const render::Page page = onePage(pcl(c.rule));
    const rt::Box box = inkBox(page);
    EXPECT_EQ(box.x0, c.x0);
    EXPECT_EQ(box.y0, c.y0);
    EXPECT_EQ(box.x1, c.x1);
    EXPECT_EQ(box.y1, c.y1);
    EXPECT_EQ(totalInk(page), c.ink) << "filled whole";
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].kind, render::ItemKind::rule);
    EXPECT_EQ(page.items[0].x, c.x0);
    EXPECT_EQ(page.items[0].width, c.x1 - c.x0 + 1);
  }
}

TEST(RenderRules, ShadesAndWhiteFills) {
  // 10 % shading is light, 45 % near half, white erases what is under it.
  const render::Page light = onePage(pcl("\\e*c100a100b10g2P"));
  const render::Page half = onePage(pcl("\\e*c100a100b45g2P"));
  EXPECT_NEAR(totalInk(light), 1000, 200);
  EXPECT_NEAR(totalInk(half), 4500, 300);
  const render::Page hatched = onePage(pcl("\\e*c64a64b1g3P"));  // horizontal lines
  EXPECT_EQ(totalInk(hatched), 64 * 2 * 4);
  const render::Page erased = onePage(pcl("\\e*p0x0Y\\e*c100a100b0P\\e*p10x10Y\\e*c20a20b1P"));
  EXPECT_EQ(totalInk(erased), 10000 - 400);
  EXPECT_FALSE(render::dotSet(erased, kL + 15, kT + 15));
}

// The 4-connected areas of one colour inside [x0, x1) x [y0, y1) that do not
// touch its edge, each as its bounding box and size in dots.
struct Blob {
  rt::Box box;
  int dots = 0;
};
std::vector<Blob> innerBlobs(const render::Page& page, int x0, int y0, int x1, int y1, bool black) {
  const int w = x1 - x0, h = y1 - y0;
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  std::vector<Blob> blobs;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (seen[static_cast<size_t>(y - y0) * w + (x - x0)] || render::dotSet(page, x, y) != black) continue;
      Blob blob{{x, y, x, y}, 0};
      bool edge = false;
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[static_cast<size_t>(y - y0) * w + (x - x0)] = 1;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        ++blob.dots;
        blob.box = {std::min(blob.box.x0, cx), std::min(blob.box.y0, cy), std::max(blob.box.x1, cx),
                    std::max(blob.box.y1, cy)};
        edge |= cx == x0 || cy == y0 || cx == x1 - 1 || cy == y1 - 1;
        for (const auto [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
          if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1) continue;
          char& mark = seen[static_cast<size_t>(ny - y0) * w + (nx - x0)];
          if (mark || render::dotSet(page, nx, ny) != black) continue;
          mark = 1;
          todo.emplace_back(nx, ny);
        }
      }
      if (!edge) blobs.push_back(blob);
    }
  return blobs;
}

TEST(RenderRules, EachShadeLevelPrintsTwoByTwoClustersAtItsCoverage) {
  struct Case {
    int percent;  // ESC *c#G
    int dots;     // black dots of each 16 x 16 square of the paper
  };
  // Both ends of every band print the band's level.
  static constexpr Case kCases[] = {
      {1, 4},     {2, 4},     // one cluster: 1.6 %
      {3, 24},    {10, 24},   // 9.4 %
      {11, 32},   {15, 32},   {20, 32},  // 12.5 %: two clusters in every 8 x 8 square
      {21, 76},   {35, 76},   // 29.7 %
      {36, 116},  {55, 116},  // 45.3 %
      {56, 180},  {80, 180},  // 70.3 %
      {81, 232},  {99, 232},  // 90.6 %
      {100, 256},
  };
  // A window of whole 16 x 16 squares of the paper inside the fill.
  constexpr int x0 = 208, y0 = 208, size = 128;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.percent);
    const render::Page page = onePage(pcl("\e&l0E\e*p" + std::to_string(x0 - kL - 5) + "x" + std::to_string(y0 - 5) +
                                          "Y\e*c" + std::to_string(size + 10) + "a" + std::to_string(size + 10) +
                                          "b" + std::to_string(c.percent) + "g2P"));
    EXPECT_EQ(render::inkCount(page, x0, y0, size, size), static_cast<long>(c.dots) * (size / 16) * (size / 16));
    if (c.dots == 256) continue;
    // Light shades are black 2 x 2 clusters on white; dark ones, white
    // 2 x 2 holes in black. Neither touches another by a side.
    const bool clustersBlack = c.dots <= 128;
    const std::vector<Blob> blobs = innerBlobs(page, x0, y0, x0 + size, y0 + size, clustersBlack);
    const int perSquare = (clustersBlack ? c.dots : 256 - c.dots) / 4;
    EXPECT_GE(static_cast<long>(blobs.size()), perSquare * 36) << "those of the 6 x 6 squares clear of the edge at least";
    for (const Blob& b : blobs) {
      EXPECT_EQ(b.dots, 4);
      EXPECT_EQ(b.box.x1 - b.box.x0, 1);
      EXPECT_EQ(b.box.y1 - b.box.y0, 1);
      EXPECT_EQ(b.box.x0 % 2, 0) << "clusters sit on the paper's even dots";
      EXPECT_EQ(b.box.y0 % 2, 0);
    }
  }
}

TEST(RenderRules, ShadesAreAnchoredToThePaperSoFillsSideBySideLineUp) {
  // One fill, the same area as two fills split at an odd column, and the
  // same area of the paper filled on a landscape page (whose logical page
  // starts 15 dots further left): the same dots.
  for (const char* shade : {"2", "15", "30", "45", "70", "90"}) {
    SCOPED_TRACE(shade);
    const std::string g = std::string("b") + shade + "g2P";
    const render::Page one = onePage(pcl("\e&l0E\e*p325x400Y\e*c200a100" + g));
    const render::Page two = onePage(pcl("\e&l0E\e*p325x400Y\e*c101a100" + g + "\e*p426x400Y\e*c99a100" + g));
    const render::Page turned = onePage(pcl("\e&l1o0E\e*p340x400Y\e*c200a100" + g));
    const long ink = totalInk(one);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(totalInk(two), ink);
    EXPECT_EQ(totalInk(turned), ink);
    long differ = 0;
    for (int y = 400; y < 500; ++y)
      for (int x = 400; x < 600; ++x) {
        differ += render::dotSet(one, x, y) != render::dotSet(two, x, y);
        differ += render::dotSet(one, x, y) != render::dotSet(turned, x, y);
      }
    EXPECT_EQ(differ, 0);
  }
}

TEST(RenderCursor, AbsoluteAndRelativeMovesInDotsAndDecipoints) {
  struct Case {
    const char* moves;
    int x, y;
  };
  static constexpr Case kCases[] = {
      {"\\e*p100x100Y\\e*p+50X\\e*p-20Y", kL + 150, kT + 80},   // dots, then relative dots
      {"\\e*p100x100y+7X", kL + 107, kT + 100},                // a signed value after a combined one
      {"\\e&a720h360V", kL + 300, kT + 150},                   // decipoints
      {"\\e*p500x500Y\\e&a-72h+144V", kL + 470, kT + 560},     // relative decipoints
      {"\\e*p100x100Y\\e*p-500X", kL + 0, kT + 100},           // never left of the logical page
      {"\\e&l2E\\e*p100x100Y", kL + 100, 2 * 50 + 100},         // from a top margin of two lines
      {"\\e&l0E\\e*p100x100Y\\e&a+0V", kL + 100, 100},         // from the page's top
      {"\\e&l1O\\e&l0E\\e*p100x100Y", kLandL + 100, 100},        // landscape
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.moves);
    const render::Page page = onePage(pcl(std::string(c.moves) + "\\e*c1a1b0P"));
    const rt::Box box = inkBox(page);
    EXPECT_EQ(box.x0, c.x);
    EXPECT_EQ(box.y0, c.y);
    EXPECT_EQ(totalInk(page), 1);
  }
}

// [SECTION] downloaded fonts ----------------------------------------------------

// An 8 x 12 bitmap with one dot at the start of the first row and one at
// the end of the last, so both the position and the direction show.
std::vector<uint8_t> cornerRows() {
  std::vector<uint8_t> rows(12, 0);
  rows.front() = 0x80;
  rows.back() = 0x01;
  return rows;
}

TEST(RenderSoftFont, PortraitGlyphInkStartsAtTheCursorPlusItsOffsets) {
  // Left offset 3, top offset 10: the first row lies 10 dots above the
  // baseline, its first dot 3 to the right of the cursor.
  const std::string font = rt::fontHeader(7, 0, 1) + rt::character('A', 0, 3, 10, 8, 12, 80, cornerRows());
  const render::Page page = onePage(font + pcl("\\e(7X\\e*p400x500YA"));
  EXPECT_TRUE(render::dotSet(page, kL + 403, kT + 490));
  EXPECT_TRUE(render::dotSet(page, kL + 410, kT + 501));  // last row, eighth dot
  EXPECT_EQ(totalInk(page), 2);
}

TEST(RenderSoftFont, LandscapeGlyphInkStartsAtTheCursorPlusItsOffsets) {
  // A landscape glyph is stored turned for the sheet: its rows run down the
  // page from the left offset (-4: four dots above the baseline), and its
  // first row's top edge lies top offset (10) dots to the right of the
  // cursor, so that row is the dot column just left of x + 10; each further
  // row is one column further left.
  const std::string font = rt::fontHeader(7, 1, 1) + rt::character('A', 1, -4, 10, 8, 12, 80, cornerRows());
  const render::Page page = onePage(pcl("\\e&l1O") + font + pcl("\\e(7X\\e*p400x500YA"));
  EXPECT_EQ(page.width, 3300);
  // An orientation change puts the top margin back at half an inch.
  EXPECT_TRUE(render::dotSet(page, kLandL + 409, kT + 496));       // row 0, dot 0
  EXPECT_TRUE(render::dotSet(page, kLandL + 409 - 11, kT + 503));  // row 11, dot 7
  EXPECT_EQ(totalInk(page), 2);
}

TEST(RenderSoftFont, AdvancesByDeltaXAndCarriesOnAfterARelativeMove) {
  // Delta x 80 quarter dots = 20 dots; then a move of 100 dots to the right.
  const std::string font = rt::fontHeader(9, 0, 1) + rt::character('A', 0, 0, 10, 8, 12, 80, cornerRows());
  const render::Page page = onePage(font + pcl("\\e(9X\\e*p400x500YAA\\e*p+100XA"));
  EXPECT_TRUE(render::dotSet(page, kL + 400, kT + 490));
  EXPECT_TRUE(render::dotSet(page, kL + 420, kT + 490));
  EXPECT_TRUE(render::dotSet(page, kL + 540, kT + 490));
  EXPECT_EQ(totalInk(page), 6);
  // Two runs kept as text: "AA", then "A" after the move.
  ASSERT_EQ(page.items.size(), 2u);
  EXPECT_EQ(page.items[0].kind, render::ItemKind::softText);
  EXPECT_EQ(page.items[0].chars, "AA");
  EXPECT_EQ(page.items[0].fontId, 9);
  EXPECT_EQ(page.items[0].fontName, "Test Font");
  EXPECT_EQ(page.items[0].x, kL + 400);
  EXPECT_EQ(page.items[0].y, kT + 500);
  EXPECT_EQ(page.items[1].x, kL + 540);
}

TEST(RenderSoftFont, DeletedOrMissingFontsLeaveTheCurrentFont) {
  const std::string font = rt::fontHeader(9, 0, 1) + rt::character('A', 0, 0, 10, 8, 12, 80, cornerRows());
  // Selecting an ID that was never downloaded keeps font 9.
  const render::Page kept = onePage(font + pcl("\\e(9X\\e(44X\\e*p400x500YA"));
  EXPECT_EQ(totalInk(kept), 2);
  // After a reset the temporary font is gone: the same text comes out in the
  // default internal font instead.
  const render::Page after = onePage(font + pcl("\\e(9X\\eE\\e(9X\\e*p400x500YA"));
  ASSERT_EQ(after.items.size(), 1u);
  EXPECT_EQ(after.items[0].kind, render::ItemKind::text);
  // Deleted by ID, the font no longer draws.
  const render::Page deleted = onePage(font + pcl("\\e(9X\\e*c9d2F\\e*p400x500YA"));
  ASSERT_EQ(deleted.items.size(), 1u);
  EXPECT_EQ(deleted.items[0].kind, render::ItemKind::text);
  // A permanent font lives through the reset.
  const render::Page permanent = onePage(font + pcl("\\e*c5F\\eE\\e(9X\\e*p400x500YA"));
  EXPECT_EQ(totalInk(permanent), 2);
}

// [SECTION] internal fonts ------------------------------------------------------

TEST(RenderInternalFont, PitchSetsTheAdvanceAndTheSizeOfAFixedFace) {
  // Courier advances 300 / pitch dots; as a scalable fixed face its size
  // follows the pitch (10 points at 12 cpi, 14 points at 8.57 cpi).
  struct Case {
    const char* select;
    double advance;
    double points;
  };
  static constexpr Case kCases[] = {
      {"\\e(s0p12h10v0s0b4099T", 25.0, 10.0},
      {"\\e(s0p8.57h14v0s0b4099T", 300 / 8.57, 14.0},
      {"\\e(s0p16.67h8.5v0s0b0T", 300 / 16.67, 8.5},  // Line Printer, narrowed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.select);
    const render::Page page = onePage(pcl(std::string(c.select) + "\\e*p300x400YMMMMMMMMMM"));
    ASSERT_EQ(page.items.size(), 1u);
    const render::PageItem& run = page.items[0];
    EXPECT_EQ(run.kind, render::ItemKind::text);
    EXPECT_EQ(run.chars, "MMMMMMMMMM");
    EXPECT_NEAR(run.width, 10 * c.advance, 1.0);
    EXPECT_NEAR(run.points, c.points, 0.05);
    EXPECT_NE(run.fontFile.find("Mono"), std::string::npos) << run.fontFile;
    // The ten letters' ink stays inside their cells.
    const rt::Box box = inkBox(page);
    EXPECT_GE(box.x0, kL + 300);
    EXPECT_LE(box.x1, kL + 300 + 10 * c.advance + 1);
    EXPECT_LT(box.y1, kT + 400 + 2);
  }
}

TEST(RenderInternalFont, HeightScalesAProportionalFace) {
  // CG Times at 10 and 14 points: the same word is 1.4 times as wide and
  // its capitals 1.4 times as tall; Univers and Arial come out sans serif.
  const render::Page ten = onePage(pcl("\\e(8U\\e(s1p10v0s0b4101T\\e*p300x400YHEMLINE"));
  const render::Page fourteen = onePage(pcl("\\e(8U\\e(s1p14v0s0b4101T\\e*p300x400YHEMLINE"));
  ASSERT_EQ(ten.items.size(), 1u);
  ASSERT_EQ(fourteen.items.size(), 1u);
  EXPECT_NE(ten.items[0].fontFile.find("NimbusRoman"), std::string::npos) << "Times's metric clone";
  EXPECT_NEAR(fourteen.items[0].width / static_cast<double>(ten.items[0].width), 1.4, 0.03);
  const rt::Box a = inkBox(ten), b = inkBox(fourteen);
  // Capital height of a Times face is about 0.66 em: 27.6 dots at 10 points.
  EXPECT_NEAR(a.y1 - a.y0 + 1, 27.6, 2.0);
  EXPECT_NEAR((b.y1 - b.y0 + 1) / static_cast<double>(a.y1 - a.y0 + 1), 1.4, 0.08);
  EXPECT_NEAR(a.y1, kT + 399, 1) << "capitals stand on the baseline";
  for (const char* face : {"\\e(s1p12v0s0b4148T", "\\e(s1p12v0s3b16602T", "\\e(s1p12v0s0b24580T"}) {
    const render::Page sans = onePage(pcl(std::string(face) + "\\e*p300x400YHello"));
    ASSERT_EQ(sans.items.size(), 1u);
    EXPECT_NE(sans.items[0].fontFile.find("Sans"), std::string::npos) << face;
  }
}

TEST(RenderInternalFont, EachTypefaceIsDrawnWithItsMetricCloneAtItsSize) {
  // A fixed face's size follows its pitch by its own rule; a proportional
  // face is drawn at the asked height. The line's length is the pitch's.
  struct Case {
    const char* select;
    const char* file;  // in the face's file name
    double points;
    double advance;    // dots, 0 for a proportional face
  };
  static constexpr Case kCases[] = {
      {"\\e(s0p10h12v0s0b4099T", "NimbusMonoPS-Regular", 12, 30},     // Courier
      {"\\e(s0p10h12v0s3b4099T", "NimbusMonoPS-Bold", 12, 30},        // Courier bold
      {"\\e(s0p12h10v0s0b4099T", "NimbusMonoPS-Regular", 10, 25},     // Courier on labels
      {"\\e(s0p12h12v0s0b4102T", "LiberationMono-Regular", 12, 25},   // Letter Gothic: 12 points at 12 cpi
      {"\\e(s0p16.67h8.5v0s0b0T", "LiberationMono-Regular", 8.5, 18}, // Line Printer
      {"\\e(s1p12v0s0b4101T", "NimbusRoman-Regular", 12, 0},          // CG Times
      {"\\e(s1p12v1s0b4101T", "NimbusRoman-Italic", 12, 0},
      {"\\e(s1p10v0s0b4148T", "NimbusSans-Regular", 10, 0},           // Univers
      {"\\e(s1p10v0s0b24580T", "NimbusSans-Regular", 10, 0},          // Helvetica
      {"\\e(s1p10v0s0b16602T", "LiberationSans-Regular", 10, 0},      // Arial
      {"\\e(s1p10v0s0b16901T", "LiberationSerif-Regular", 10, 0},     // Times New Roman
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.select);
    const render::Page page = onePage(pcl(std::string(c.select) + "\\e*p300x400YHAMBURGEFONTS"));
    ASSERT_EQ(page.items.size(), 1u);
    const render::PageItem& run = page.items[0];
    EXPECT_NE(run.fontFile.find(c.file), std::string::npos) << run.fontFile;
    EXPECT_NEAR(run.points, c.points, 0.05);
    if (c.advance > 0) {
      EXPECT_NEAR(run.width, 13 * c.advance, 1.0);
    }
  }
}

TEST(RenderInternalFont, SymbolSetChoosesTheCharacter) {
  // 0x82 is e-acute in PC-8 but nothing in Roman-8; 0xC5 is e-acute in Roman-8.
  const render::Page pc8 = onePage(pcl("\\e(10U\\e(s1p12v0s0b4101T\\e*p300x400Y") + "\x82");
  const render::Page roman = onePage(pcl("\\e(8U\\e(s1p12v0s0b4101T\\e*p300x400Y") + "\xC5");
  ASSERT_EQ(pc8.items.size(), 1u);
  ASSERT_EQ(roman.items.size(), 1u);
  EXPECT_EQ(pc8.items[0].utf8, "\xC3\xA9");
  EXPECT_EQ(roman.items[0].utf8, "\xC3\xA9");
  EXPECT_GT(totalInk(pc8), 50);
  EXPECT_NEAR(totalInk(pc8), totalInk(roman), 5);
}

// [SECTION] raster graphics ------------------------------------------------------

TEST(RenderRaster, FirstDotOfARowInEachOrientationAndResolution) {
  struct Case {
    const char* page;
    const char* resolution;
    int firstX, firstY;   // row 0, dot 0
    int lastX, lastY;     // row 1, dot 15
    long ink;
  };
  static constexpr Case kCases[] = {
      // Portrait: rows run right from the cursor and go down the page.
      {"", "300", kL + 600, kT + 700, kL + 615, kT + 701, 4},
      // Landscape: rows run along the sheet's short side, which is down the
      // page, and each next row is one dot further left, from x - 1.
      {"\\e&l1O", "300", kLandL + 599, kT + 700, kLandL + 598, kT + 715, 4},
      // 75 dpi: every bit is a 4 x 4 block.
      {"", "75", kL + 600, kT + 700, kL + 663, kT + 707, 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.resolution);
    const std::string row = rt::bytes({0x80, 0x01});
    const render::Page page = onePage(pcl(std::string(c.page) + "\\e*p600x700Y\\e*t" + c.resolution +
                                          "R\\e*r1A\\e*b2W") + row + pcl("\\e*b2W") + row + pcl("\\e*rB"));
    EXPECT_TRUE(render::dotSet(page, c.firstX, c.firstY));
    EXPECT_TRUE(render::dotSet(page, c.lastX, c.lastY));
    EXPECT_EQ(totalInk(page), c.ink);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].kind, render::ItemKind::raster);
    EXPECT_EQ(static_cast<long>(page.items[0].bits.size()),
              static_cast<long>((page.items[0].width + 7) / 8) * page.items[0].height);
  }
}

TEST(RenderRaster, CompressedRowsExpandToTheSameDots) {
  // 0xF0 0x00 0x0F three ways: plain, run length, packbits.
  const std::string plain = pcl("\\e*r1A\\e*b0m3W") + rt::bytes({0xF0, 0x00, 0x0F}) + pcl("\\e*rB");
  const std::string runs = pcl("\\e*r1A\\e*b1m6W") + rt::bytes({0, 0xF0, 0, 0x00, 0, 0x0F}) + pcl("\\e*rB");
  const std::string packed = pcl("\\e*r1A\\e*b2m4W") + rt::bytes({2, 0xF0, 0x00, 0x0F}) + pcl("\\e*rB");
  const std::string move = pcl("\\e*t300R\\e*p100x100Y");
  for (const std::string& rows : {plain, runs, packed}) {
    const render::Page page = onePage(move + rows);
    EXPECT_EQ(totalInk(page), 8);
    EXPECT_TRUE(render::dotSet(page, kL + 100, kT + 100));
    EXPECT_TRUE(render::dotSet(page, kL + 123, kT + 100));
    EXPECT_FALSE(render::dotSet(page, kL + 110, kT + 100));
  }
}

// [SECTION] macros ---------------------------------------------------------------

TEST(RenderMacro, RunTwiceAtTwoCursorPositions) {
  // Defined away from where it runs: defining draws nothing.
  const std::string define = "\\e*p50x50Y\\e&f5y0X\\e*c10a10b0P\\e*p+20X\\e*c2a2b0P\\e&f1X";
  const render::Page page = onePage(pcl(define + "\\e*p100x100Y\\e&f5y2X\\e*p500x300Y\\e&f3X"));
  EXPECT_EQ(totalInk(page), 2 * (100 + 4));
  EXPECT_EQ(inkBox(page, kL + 100, kT + 100, 10, 10).x0, kL + 100);
  EXPECT_EQ(render::inkCount(page, kL + 100, kT + 100, 10, 10), 100);
  EXPECT_EQ(render::inkCount(page, kL + 120, kT + 100, 2, 2), 4);
  EXPECT_EQ(render::inkCount(page, kL + 500, kT + 300, 10, 10), 100);
  EXPECT_EQ(render::inkCount(page, kL + 520, kT + 300, 2, 2), 4);
  EXPECT_EQ(render::inkCount(page, kL + 40, kT + 40, 40, 40), 0);
}

TEST(RenderMacro, RasterDataHoldingTheEndCommandDoesNotEndTheDefinition) {
  // The row's bytes spell ESC &f1X; they are data, so the definition goes on
  // to the real end and the macro draws the row and the rule after it.
  const std::string row = pcl("\\e&f1X");
  const std::string define =
      pcl("\\e&f8y0X\\e*t300R\\e*r1A\\e*b5W") + row + pcl("\\e*rB\\e*p+0Y\\e*c3a3b0P\\e&f1X");
  const render::Page page = onePage(define + pcl("\\e*p200x200Y\\e&f8y2X"));
  long rowInk = 0;
  for (char c : row)
    for (int bit = 0; bit < 8; ++bit) rowInk += (static_cast<uint8_t>(c) >> bit) & 1;
  EXPECT_EQ(render::inkCount(page, kL + 200, kT + 200, 40, 1), rowInk);
  EXPECT_EQ(render::inkCount(page, kL + 200, kT + 201, 3, 3), 9);
}

TEST(RenderMacro, SelfCallsEndAtTheNestingBoundAndDeletedMacrosDrawNothing) {
  // Each run draws a dot, steps 2 dots right and runs itself again.
  const std::string define = "\\e&f1y0X\\e*c1a1b0P\\e*p+2X\\e&f1y2X\\e&f1X";
  const render::Page page = onePage(pcl(define + "\\e*p100x100Y\\e&f1y2X"));
  EXPECT_EQ(totalInk(page), render::kMaxMacroDepth);
  EXPECT_TRUE(render::dotSet(page, kL + 100, kT + 100));
  EXPECT_TRUE(render::dotSet(page, kL + 100 + 2 * (render::kMaxMacroDepth - 1), kT + 100));

  const std::string square = "\\e&f3y0X\\e*c4a4b0P\\e&f1X";
  EXPECT_EQ(totalInk(onePage(pcl(square + "\\e&f3y8X\\e&f3y2X\\e*c1a1b0P"))), 1) << "deleted by ID";
  EXPECT_EQ(totalInk(onePage(pcl(square + "\\eE\\e&f3y2X\\e*c1a1b0P"))), 1) << "a reset deletes it";
}

TEST(RenderMacro, OverlayIsDrawnOnEveryPageUntilDisabled) {
  // A corner mark as overlay: on both pages it is enabled for, not on the third.
  const std::string mark = "\\e&f4y0X\\e*p0x0Y\\e*c3a3b0P\\e&f1X\\e&f4y4X";
  const std::vector<render::Page> pages =
      render::renderAll(pcl(mark + "\\e*p500x500Y\\e*c1a1b0P\f\f\\e&f5X\\e*p9x9Y\\e*c1a1b0P\f"));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(totalInk(pages[0]), 9 + 1);
  EXPECT_EQ(totalInk(pages[1]), 9);
  EXPECT_EQ(totalInk(pages[2]), 1);
}

TEST(RenderMacro, BrevixPictureMacroPutsThePictureRightOfItsPosition) {
  // As the picture download sends a 16 x 3 picture: 16 raster rows of one
  // byte, row j being picture column 15 - j (top line in the high bit), the
  // macro run with the cursor at x + 16. Column c then lands at x + c.
  std::string macro = pcl("\\e&f207y0X\\e*t300R\\e*r1A");
  for (int j = 0; j < 16; ++j) {
    const int column = 15 - j;
    const uint8_t bits = column == 0 ? 0xE0 : (column == 15 ? 0x80 : 0x00);  // left edge, top-right dot
    macro += pcl("\\e*b1W") + rt::bytes({bits});
  }
  macro += pcl("\\e*rB\\e&f1X");
  const render::Page page = onePage(pcl("\\e&l1O") + macro + pcl("\\e*p1016x600Y\\e&f207Y\\e&f2X"));
  EXPECT_EQ(totalInk(page), 4);
  EXPECT_TRUE(render::dotSet(page, kLandL + 1000, kT + 600));
  EXPECT_TRUE(render::dotSet(page, kLandL + 1000, kT + 602));
  EXPECT_TRUE(render::dotSet(page, kLandL + 1015, kT + 600));
  EXPECT_EQ(inkBox(page).x0, kLandL + 1000);
  EXPECT_EQ(inkBox(page).x1, kLandL + 1015);
}

// [SECTION] unknown commands and hostile input --------------------------------------

TEST(RenderSyntax, UnknownCommandsArePassedOverWithTheirData) {
  const std::string unknown =
      "\\e&z123Q"            // unknown parameterised command
      "\\e*v6WAAAAAA"        // unknown data block: its bytes are not text
      "\\e*o2q+1.5x0Z"       // combined, signed, with a fraction
      "\\eY\\eZ\\e9"         // two-character commands
      "\\e%-12345X"          // universal exit
      "\\e&p0X"              // empty transparent data
      "\\e(s1234W";          // character data for no font: skipped whole
  std::string input = pcl(unknown) + std::string(1234, 'B') + pcl("\\e*p100x100Y\\e*c10a10b0P");
  const render::Page page = onePage(input);
  EXPECT_EQ(totalInk(page), 100);
  EXPECT_EQ(page.items.size(), 1u) << "no text was printed";
}

TEST(RenderMacro, OverlayRunsAreBoundedByTheInput) {
  // A 46 KB overlay (a corner mark and skipped data) and 2,000 form feeds:
  // replayed on every page it would cost 46 KB a byte of input.
  std::string overlay = "\\e&f7y0X\\e*p0x0Y\\e*c3a3b0P";
  for (int i = 0; i < 46; ++i) overlay += "\\e*v1000W" + std::string(1000, 'A');
  const std::string define = pcl(overlay + "\\e&f1X\\e&f7y4X");
  const std::string feeds(2000, '\f');
  render::RenderState state;
  int pages = 0, marked = 0;
  render::renderInit(state, [&](const render::Page& page) {
    ++pages;
    marked += totalInk(page) == 9;  // nothing else is drawn
  });
  render::renderBytes(state, reinterpret_cast<const uint8_t*>(define.data()), define.size());
  render::renderBytes(state, reinterpret_cast<const uint8_t*>(feeds.data()), feeds.size());
  render::renderFinish(state);
  EXPECT_EQ(pages, 2000);
  EXPECT_GT(marked, 0) << "the first pages carry it";
  const uint64_t size = pcl(overlay).size() - pcl("\\e&f7y0X").size();  // what the macro holds
  EXPECT_LE(static_cast<uint64_t>(marked) * size,
            render::kMaxMacroAllowance + feeds.size() * render::kMacroAllowancePerByte);
}

TEST(RenderSyntax, BytesOutsideTheSyntaxEndASequence) {
  // A control byte inside a sequence drops it; an ESC inside starts anew.
  const render::Page page = onePage(pcl("\\e*p100\n\\e*p300x300\\e*p400x400Y\\e*c2a2b0P"));
  EXPECT_EQ(inkBox(page).x0, kL + 400);
  EXPECT_EQ(totalInk(page), 4);
}

TEST(RenderSyntax, HostileInputEndsEveryPageWithinItsBounds) {
  struct Case {
    const char* what;
    std::string input;
  };
  const std::string rule = pcl("\\e*p10x10Y\\e*c5a5b0P");
  std::string manyFonts;
  for (int id = 0; id < 300; ++id) manyFonts += rt::fontHeader(id, 0, 1);
  // Ten row skips of 32767 in a macro run 100 times by nested macros, that
  // one called 70 times: more rows than an int holds, then a row drawn.
  std::string skips = "\\e&f1y0X";
  for (int i = 0; i < 10; ++i) skips += "\\e*b32767Y";
  skips += "\\e&f1X\\e&f2y0X";
  for (int i = 0; i < 10; ++i) skips += "\\e&f1y2X";
  skips += "\\e&f1X\\e&f3y0X";
  for (int i = 0; i < 10; ++i) skips += "\\e&f2y2X";
  skips += "\\e&f1X\\e*p100x100Y\\e*r1A";
  for (int i = 0; i < 70; ++i) skips += "\\e&f3y2X";
  skips += "\\e*b1W\xFF\\e*rB";
  const Case cases[] = {
      {"absurd download size", rule + pcl("\\e*c1D\\e)s999999999W") + std::string(100, 'x')},
      {"unterminated command", rule + pcl("\\e*p12345")},
      {"unterminated data", rule + pcl("\\e*b500W") + "abc"},
      {"raster row past the page", rule + pcl("\\e*p3290x10Y\\e*r1A\\e*b100W") + std::string(100, '\xFF')},
      {"raster rows below the page", rule + pcl("\\e*p0x3299Y\\e*r1A\\e*b1W\xFF\\e*b1W\xFF\\e*b1W\xFF")},
      {"huge glyph", rule + rt::fontHeader(3, 0, 1) +
                         rt::character('A', 0, 0, 0, 65535, 65535, 4, std::vector<uint8_t>(64, 0xFF)) +
                         pcl("\\e(3XA")},
      {"glyph far off the page", rule + rt::fontHeader(3, 1, 1) +
                                     rt::character('A', 1, -32000, 32000, 8, 2, 4, {0xFF, 0xFF}) +
                                     pcl("\\e(3XA")},
      {"macro never ended", rule + pcl("\\e&f1y0X\\e*c9a9b0P")},
      {"huge rule", rule + pcl("\\e*c32767a32767b0P\\e*c1P")},
      {"many fonts", rule + manyFonts},
      {"cursor far away", rule + pcl("\\e*p99999999999x-99999999999YAB\\e&a99999999h99999999V")},
      {"raster rows skipped past any count", rule + pcl(skips)},
      {"text far to the right", rule + pcl("\\e&k9999H\\e&a999999999CAB\\e&a+999999999C\\e*c10a10b0PA")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    render::RenderState state;
    int pages = 0;
    render::renderInit(state, [&pages](const render::Page&) { ++pages; });
    render::renderBytes(state, reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size());
    render::renderFinish(state);
    EXPECT_EQ(pages, 1);
    EXPECT_LE(state.fonts.size(), static_cast<size_t>(render::kMaxFonts));
    EXPECT_LE(state.fontBytes, render::kMaxAllFontBytes);
    EXPECT_LE(state.macroBytes, render::kMaxAllMacroBytes);
  }
}

TEST(RenderSyntax, ManyMacroRunsAreBoundedByTheInput) {
  // A macro that runs itself nine times at each level would replay 91 times
  // its size within the nesting bound; the allowance for nested runs stops
  // it early, and the bytes after it still render.
  // Padding of skipped data blocks makes each run about 512 KB.
  std::string body = "\\e*c1a1b0P\\e*p+1X";
  for (int i = 0; i < 9; ++i) body += "\\e&f2y3X";
  std::string input = pcl("\\e*p0x1000Y\\e&f2y0X" + body);
  for (int i = 0; i < 16; ++i) input += pcl("\\e*v32767W") + std::string(32767, 'A');
  input += pcl("\\e&f1X\\e&f2y3X\\e*p10x2000Y\\e*c7a7b0P");
  const render::Page page = onePage(input);
  EXPECT_EQ(render::inkCount(page, kL + 10, kT + 2000, 7, 7), 49);
  const long runs = totalInk(page) - 49;  // one dot a run
  EXPECT_GT(runs, 10);
  EXPECT_LT(runs, 1 + 9 + 81) << "the allowance ran out before the nesting bound";
}

}  // namespace

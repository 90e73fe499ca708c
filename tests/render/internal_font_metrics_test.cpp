// internal_font_metrics_test.cpp - the printer's own faces drawn to its
// metrics: Univers and CG Times lines as long as HP's advance widths make
// them, Line Printer asked at another size printed in Courier, Letter
// Gothic's strokes as light as the printer's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/internal_font_widths.h"
#include "render/render.h"
#include "support/render_fixture.h"

namespace {

using rt::inkBox;
using rt::onePage;
using rt::pcl;

constexpr int kL = 75;   // the logical page's left edge, portrait letter
constexpr int kT = 150;  // the top margin: Y 0

// The line's length at the printer: each character's width at the em's
// whole dots, rounded to a dot, as HP gives a scalable font's escapement.
int printerLine(render::PrinterWidths face, const std::string& text, double points) {
  const double em = std::round(points * 300 / 72);
  int dots = 0;
  for (unsigned char c : text) {
    const render::PrinterWidthRow* found = nullptr;
    for (const render::PrinterWidthRow& row : render::kPrinterWidths)
      if (row.unicode == c) found = &row;
    EXPECT_NE(found, nullptr) << "no width for '" << c << "'";
    if (found == nullptr) continue;
    const uint16_t units[] = {0, found->universMedium, found->universBold, found->cgTimesMedium, found->cgTimesBold};
    dots += static_cast<int>(std::lround(units[static_cast<int>(face)] / render::kPrinterWidthUnitsPerEm * em));
  }
  return dots;
}

// The x of every inked dot of a row, left to right.
std::vector<int> inkedInRow(const render::Page& page, int y) {
  std::vector<int> xs;
  for (int x = 0; x < page.width; ++x)
    if (render::dotSet(page, x, y)) xs.push_back(x);
  return xs;
}

// [SECTION] Univers and CG Times at the printer's widths -----------------------------

struct LineCase {
  const char* select;
  render::PrinterWidths widths;
  double points;
  const char* text;
};
static const LineCase kLines[] = {
    {"\\e(s1p12v0s3b4148T", render::PrinterWidths::universBold, 12, "Hamburgefonts Envelope 1234"},
    {"\\e(s1p12v0s0b4148T", render::PrinterWidths::universMedium, 12, "Hamburgefonts Envelope 1234"},
    {"\\e(s1p12v0s0b4101T", render::PrinterWidths::cgTimesMedium, 12, "Hamburgefonts Envelope 1234"},
    {"\\e(s1p12v0s3b4101T", render::PrinterWidths::cgTimesBold, 12, "Hamburgefonts Envelope 1234"},
    {"\\e(s1p12v0s3b4148T", render::PrinterWidths::universBold, 12, "1600 PENNSYLVANIA AVE NW, WASHINGTON DC"},
    {"\\e(s1p10v0s0b4148T", render::PrinterWidths::universMedium, 10, "Mr. John Q. Public, Apt. #4-B (rear)"},
    {"\\e(s1p14v0s0b52T", render::PrinterWidths::universMedium, 14, "Wavy quill jumps: 98% @ $7"},
    {"\\e(s1p9v0s0b5T", render::PrinterWidths::cgTimesMedium, 9, "Springfield, OR 97477-0001"},
};

TEST(PrinterFaceWidths, ALineIsAsLongAsTheTablesAdvancesToTheDot) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(std::string(c.select) + " " + c.text);
    // A rule one dot wide before the line and one after it, both hanging
    // 60 dots down from the baseline: their distance is the line's length.
    const render::Page page =
        onePage(pcl("\\e(8U" + std::string(c.select) + "\\e*p300x400Y\\e*c1a60b0P" + c.text + "\\e*c1a60b0P"));
    const int expected = printerLine(c.widths, c.text, c.points);
    const std::vector<int> rules = inkedInRow(page, kT + 455);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], kL + 300);
    EXPECT_EQ(rules[1] - rules[0], expected);
    // The text's run is as wide, and its ink lies within it.
    const render::PageItem* run = nullptr;
    for (const render::PageItem& item : page.items)
      if (item.kind == render::ItemKind::text) run = &item;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->width, expected);
    const rt::Box ink = inkBox(page, 0, 0, page.width, kT + 450);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, kL + 300 - 1);
    EXPECT_LE(ink.x1, kL + 300 + expected + 1);
    EXPECT_GT(ink.x1 - ink.x0 + 1, expected * 9 / 10) << "the glyphs fill the line";
  }
}

TEST(PrinterFaceWidths, EachGlyphIsWidenedOrNarrowedToItsOwnAdvance) {
  // A run of one letter: its ink spans the letters' advances less one
  // letter's side bearings, whatever the packaged face's own width.
  struct Case {
    const char* select;
    render::PrinterWidths widths;
    char letter;
  };
  static constexpr Case kCases[] = {
      {"\\e(s1p24v0s0b4148T", render::PrinterWidths::universMedium, 'H'},
      {"\\e(s1p24v0s3b4148T", render::PrinterWidths::universBold, 'H'},
      {"\\e(s1p24v0s3b4148T", render::PrinterWidths::universBold, 'n'},
      {"\\e(s1p24v0s0b4101T", render::PrinterWidths::cgTimesMedium, 'n'},
      {"\\e(s1p24v0s3b4101T", render::PrinterWidths::cgTimesBold, 'H'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.select) + " " + c.letter);
    const std::string one(1, c.letter), ten(10, c.letter);
    const render::Page single = onePage(pcl("\\e(8U" + std::string(c.select) + "\\e*p300x400Y" + one));
    const render::Page row = onePage(pcl("\\e(8U" + std::string(c.select) + "\\e*p300x400Y" + ten));
    const rt::Box a = inkBox(single), b = inkBox(row);
    ASSERT_FALSE(a.empty());
    // Ten letters' ink less one letter's is nine advances.
    EXPECT_EQ((b.x1 - b.x0) - (a.x1 - a.x0), 9 * printerLine(c.widths, one, 24));
    // The letter's ink takes most of its advance, as the design's does.
    const int advance = printerLine(c.widths, one, 24);
    EXPECT_GT(a.x1 - a.x0 + 1, advance * 6 / 10);
    EXPECT_LE(a.x1 - a.x0 + 1, advance);
  }
}

TEST(PrinterFaceWidths, UniversIsNoLongerHelveticasLength) {
  // The same words in Univers and in Helvetica (24580), medium and bold:
  // at the printer's widths these words are longer in Univers medium (725
  // dots against 689) and a little shorter in Univers bold (725 against 731).
  const std::string text = "Hamburgefonts Envelope 1234";
  struct Case {
    const char* univers;
    const char* helvetica;
    bool universWider;
    int margin;  // dots at least
  };
  static constexpr Case kCases[] = {
      {"\\e(s1p12v0s0b4148T", "\\e(s1p12v0s0b24580T", true, 20},
      {"\\e(s1p12v0s3b4148T", "\\e(s1p12v0s3b24580T", false, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.univers);
    const render::Page u = onePage(pcl("\\e(8U" + std::string(c.univers) + "\\e*p300x400Y" + text));
    const render::Page h = onePage(pcl("\\e(8U" + std::string(c.helvetica) + "\\e*p300x400Y" + text));
    ASSERT_EQ(u.items.size(), 1u);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(u.items[0].fontFile, h.items[0].fontFile) << "Helvetica's shapes";
    if (c.universWider) {
      EXPECT_GE(u.items[0].width, h.items[0].width + c.margin);
    } else {
      EXPECT_LE(u.items[0].width, h.items[0].width - c.margin);
    }
  }
}

// [SECTION] Line Printer ---------------------------------------------------------

TEST(LinePrinterFace, AskedAtAnotherPitchOrHeightItIsCourier) {
  struct Case {
    const char* linePrinter;
    const char* courier;  // the same pitch and height in Courier; null: Line Printer itself
    double points;
  };
  static constexpr Case kCases[] = {
      {"\\e(s0p10h12v0s0b0T", "\\e(s0p10h12v0s0b4099T", 12},
      {"\\e(s0p12h10v0s0b0T", "\\e(s0p12h10v0s0b4099T", 10},
      {"\\e(s0p16.67h12v0s0b0T", "\\e(s0p16.67h12v0s0b4099T", 120 / 16.67},
      {"\\e(s0p10h8.5v0s0b0T", "\\e(s0p10h8.5v0s0b4099T", 12},
      {"\\e(s0p10h12v0s3b0T", "\\e(s0p10h12v0s3b4099T", 12},
      {"\\e(s0p16.67h8.5v0s0b0T", nullptr, 8.5},
  };
  const std::string text = "\\e*p300x400Y123 MAIN ST, Anytown";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.linePrinter);
    const render::Page lp = onePage(pcl("\\e(8U" + std::string(c.linePrinter) + text));
    ASSERT_EQ(lp.items.size(), 1u);
    EXPECT_NEAR(lp.items[0].points, c.points, 0.05);
    if (c.courier == nullptr) {
      EXPECT_EQ(lp.items[0].fontFile.find("NimbusMono"), std::string::npos) << lp.items[0].fontFile;
      continue;
    }
    const render::Page courier = onePage(pcl("\\e(8U" + std::string(c.courier) + text));
    ASSERT_EQ(courier.items.size(), 1u);
    EXPECT_EQ(lp.items[0].fontFile, courier.items[0].fontFile);
    EXPECT_EQ(lp.items[0].width, courier.items[0].width);
    EXPECT_TRUE(lp.bits == courier.bits) << "the same dots as Courier's";
  }
}

// [SECTION] Letter Gothic's weight ------------------------------------------------

TEST(LetterGothicFace, InkCoversTheLineAsThePrintersDoes) {
  // The printer's Letter Gothic inks about a tenth of its line's cells
  // (pitch wide, an em tall); Liberation Mono at full weight inks 55 % more.
  struct Case {
    const char* select;
    double cellDots, emDots;
  };
  static constexpr Case kCases[] = {
      {"\\e(s0p12h12v0s0b4102T", 25, 50},
      {"\\e(s0p10h12v0s0b4102T", 30, 60},
      {"\\e(s0p16.67h8.5v0s0b4102T", 18, 30},
  };
  const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.select);
    const render::Page page = onePage(pcl("\\e(8U" + std::string(c.select) + "\\e*p300x400Y" + text));
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_NE(page.items[0].fontFile.find("Mono"), std::string::npos);
    const double cells = static_cast<double>(text.size()) * c.cellDots * c.emDots;
    const double coverage = rt::totalInk(page) / cells;
    EXPECT_GT(coverage, 0.090);
    EXPECT_LT(coverage, 0.115);
  }
}

TEST(LetterGothicFace, ThinnedStrokesKeepEveryLetter) {
  // Every letter and digit still inks, and none is broken into dust: each
  // keeps at least a third of the ink it has in Courier's thin strokes.
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (const char* select : {"\\e(s0p12h12v0s0b4102T", "\\e(s0p16.67h8.5v0s0b4102T"}) {
    for (char letter : letters) {
      SCOPED_TRACE(std::string(select) + " " + letter);
      const std::string at = "\\e*p300x400Y" + std::string(1, letter);
      const long gothic = rt::totalInk(onePage(pcl("\\e(8U" + std::string(select) + at)));
      std::string courier = select;
      courier.replace(courier.find("4102T"), 5, "4099T");
      const long thin = rt::totalInk(onePage(pcl("\\e(8U" + courier + at)));
      EXPECT_GT(gothic, thin / 3);
    }
  }
}

}  // namespace

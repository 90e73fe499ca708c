// sheet_feed_geometry_test.cpp - envelopes fed on a letter sheet, printed,
// rendered as a PCL printer marks the sheet and cut where the envelope lies
// on it: the marks USPS places by the envelope's edges are where it wants
// them, on every feed position and stock size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envelope/print_jobs.h"
#include "model/envelope_media.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/envelope_page.h"
#include "render/render.h"
#include "support/printer_capture.h"

namespace {

constexpr double kDotsPerInch = 300;

// The columns of a page's band of rows holding any ink, left to right.
std::vector<int> inkedColumns(const render::Page& page, int top, int bottom) {
  std::vector<int> columns;
  for (int x = 0; x < page.width; ++x)
    if (render::inkCount(page, x, top, 1, bottom - top) > 0) columns.push_back(x);
  return columns;
}

struct Measured {
  double fimRightBar = 0;    // inches from the envelope's right edge to the FIM's right bar
  double barcodeFirst = 0;   // inches from the right edge to the barcode's first bar
  double barcodeBottom = 0;  // inches from the lower edge to the bars' foot
  int returnLeft = 0, returnTop = 0;  // the return line's cursor, dots from the envelope's corner
};

Measured printAndMeasure(int feed, int size) {
  resetSetup();
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
  useInternalFonts(false);
  fontsLoaded = 0;
  copies = 1;
  setup.paperSource = 2;
  setup.feedPosition = static_cast<int16_t>(feed);
  setup.envelopeSize = static_cast<int16_t>(size);
  defaultItemOffsets();  // the layout of this size, as the size menu leaves it
  PrinterCapture printer;
  EXPECT_TRUE(printEnvelopeJob(false));
  const std::vector<render::Page> sheets = render::renderAll(printer.bytes());
  EXPECT_EQ(sheets.size(), 1u);
  if (sheets.empty()) return {};
  const render::Page& sheet = sheets.front();
  const render::Page envelope = render::envelopePage(sheet, currentEnvelopeJobPage());
  EXPECT_EQ(envelope.width, envelopeSizeWidth[size]);
  EXPECT_EQ(envelope.height, envelopeSizeHeight[size]);

  Measured m;
  // The FIM: five bars along the top edge, right of the middle.
  const std::vector<int> fim = inkedColumns(envelope, 0, 150);
  EXPECT_FALSE(fim.empty());
  if (!fim.empty()) m.fimRightBar = (envelope.width - 1 - fim.back()) / kDotsPerInch;
  // The barcode: the bars in the lower right corner.
  const std::vector<int> bars = inkedColumns(envelope, envelope.height - 200, envelope.height);
  EXPECT_FALSE(bars.empty());
  if (!bars.empty()) m.barcodeFirst = (envelope.width - bars.front()) / kDotsPerInch;
  int foot = envelope.height - 1;
  while (foot > 0 && render::inkCount(envelope, 0, foot, envelope.width, 1) == 0) --foot;
  m.barcodeBottom = (envelope.height - 1 - foot) / kDotsPerInch;
  // The return line's cursor on the sheet, from the envelope's corner on
  // the paper.
  const plat::PrinterJobPage job = currentEnvelopeJobPage();
  for (const render::PageItem& item : sheet.items)
    if (item.chars == returnAddressInUse().line[0]) {
      m.returnLeft = item.x - (sheet.logicalLeft + job.x);
      m.returnTop = item.y - job.y;
      break;
    }
  return m;
}

TEST(SheetFeedGeometry, MarksLieWhereUspsWantsThemOnEveryFeedAndSize) {
  for (int size = 0; size < kCustomSize; ++size) {
    for (int feed = 0; feed <= 5; ++feed) {
      SCOPED_TRACE(std::string(envelopeSizeTable[size].label) + " feed " + std::to_string(feed));
      const Measured m = printAndMeasure(feed, size);
      // FIM: the right bar 2 in +- 1/8 from the right edge.
      EXPECT_NEAR(m.fimRightBar, 2.0, 0.125);
      // POSTNET: the first bar 3 7/8 to 4 1/4 in from the right edge, the
      // bars' foot inside the bottom 5/8 in and clear of the unmarked margin.
      EXPECT_GE(m.barcodeFirst, 3.875);
      EXPECT_LE(m.barcodeFirst, 4.25);
      EXPECT_LE(m.barcodeBottom, 0.625);
      EXPECT_GE(m.barcodeBottom, kUnprintableMargin / kDotsPerInch);
      // The return address at its offset from the envelope's edges; its
      // line's cursor is on the baseline, below the block's top.
      EXPECT_EQ(m.returnLeft, setup.returnOffset.x);
      EXPECT_GT(m.returnTop, setup.returnOffset.y);
      EXPECT_LT(m.returnTop, setup.returnOffset.y + 60);
    }
  }
}

}  // namespace

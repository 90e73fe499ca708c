// tray_geometry_test.cpp - envelopes from an envelope tray, read back from
// their PCL: every item on the page the tray's size command selects, as far
// from the envelope's edges as on a fed envelope of the same size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "envelope/compose.h"
#include "envelope/print_jobs.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "support/pcl_reader.h"
#include "support/printer_capture.h"

namespace {

// PCL page sizes of the envelope codes, landscape, 300 dots per inch: the
// paper, and the logical page that starts `left` dots in from its left
// edge. The printer marks nothing within 50 dots of the paper's edges.
struct EnvelopePage {
  int code, width, height, left, logicalWidth;
};
constexpr EnvelopePage kPages[] = {
    {81, 2850, 1237, 60, 2730},  // COM-10, 9 1/2 x 4 1/8 in
    {80, 2250, 1162, 60, 2130},  // Monarch, 7 1/2 x 3 7/8 in
    {91, 2704, 1913, 59, 2586},  // C5, 229 x 162 mm
    {90, 2598, 1299, 59, 2480},  // DL, 220 x 110 mm
};
constexpr int kMargin = 50;

const EnvelopePage* pageOfCode(int code) {
  for (const EnvelopePage& p : kPages)
    if (p.code == code) return &p;
  return nullptr;
}

struct Tray {
  const char* name;
  int16_t paperSource, sizeEntry;
};
constexpr Tray kTrays[] = {
    {"COM-10", 3, 6},
    {"Monarch", 4, 3},
    {"C5", 5, 11},
    {"DL", 6, 7},
};

// What lands on one envelope, in page dots.
struct Items {
  std::vector<PclMark> returnLines, destLines;
  PclMark barcode{};
  std::vector<PclMark> fimBars;
  int pageSizeCode = -1;
};

Items printOne(int16_t paperSource, int16_t sizeEntry) {
  resetSetup();
  useInternalFonts(false);
  fontsLoaded = 1;  // no reset, no downloads: only the envelope itself
  copies = 1;
  std::strcpy(setup.returnAddresses[0].line[1], "12 ELM COURT");
  std::strcpy(setup.returnAddresses[0].line[2], "SPRINGDALE, AR 72764");
  setup.envelopeSize = sizeEntry;
  setup.envelopeHeight = envelopeSizeHeight[sizeEntry];
  setup.envelopeWidth = envelopeSizeWidth[sizeEntry];
  defaultItemOffsets();  // the layout of this size, as the size menu leaves it
  setup.paperSource = paperSource;

  PrinterCapture printer;
  sendPageSetup();
  computeSlotMetrics();
  composeEnvelope(false);
  const PclPage page = readPcl(printer.bytes());

  Items items;
  items.pageSizeCode = page.pageSizeCode;
  for (const PclMark& m : page.marks) {
    if (m.kind == PclMark::Rule && m.w == 9 && m.h == 188) items.fimBars.push_back(m);
    if (m.kind != PclMark::Text) continue;
    if (m.fontId == 205) {
      items.barcode = m;
    } else if (m.text.find("RETURN ADDRESS") == 0 || m.text == "12 ELM COURT" ||
               m.text == "SPRINGDALE, AR 72764") {
      items.returnLines.push_back(m);
    } else {
      items.destLines.push_back(m);
    }
  }
  return items;
}

TEST(TrayGeometry, EveryItemOnTheTraysPageWhereAFedEnvelopeHasIt) {
  for (const Tray& tray : kTrays) {
    SCOPED_TRACE(tray.name);
    // The fed envelope: manual feed, centred, on a letter sheet.
    const Items fed = printOne(2, tray.sizeEntry);
    const int fedLeft = geometry.originX, fedTop = geometry.originY;
    const int fedRight = fedLeft + envelopeSizeWidth[tray.sizeEntry];
    const int fedBottom = fedTop + envelopeSizeHeight[tray.sizeEntry];
    EXPECT_EQ(fed.pageSizeCode, -1) << "a fed envelope keeps the letter page";

    const Items own = printOne(tray.paperSource, tray.sizeEntry);
    const EnvelopePage* page = pageOfCode(own.pageSizeCode);
    ASSERT_NE(page, nullptr) << "size code " << own.pageSizeCode;
    // The envelope is the paper: its edges in logical page dots.
    const int left = -page->left, top = 0, right = page->width - page->left, bottom = page->height;

    ASSERT_EQ(own.returnLines.size(), 3u);
    ASSERT_EQ(own.destLines.size(), 4u);
    ASSERT_EQ(own.returnLines.size(), fed.returnLines.size());
    ASSERT_EQ(own.destLines.size(), fed.destLines.size());
    ASSERT_FALSE(own.barcode.text.empty());
    ASSERT_EQ(own.fimBars.size(), 5u);
    ASSERT_EQ(fed.fimBars.size(), 5u);

    // Text starts on the logical page, inside what the printer can mark.
    auto onPage = [&](const PclMark& m, int topMargin) {
      EXPECT_GE(m.x, 0) << m.text;
      EXPECT_LT(m.x, page->logicalWidth) << m.text;
      EXPECT_GE(m.x - left, kMargin) << m.text;
      EXPECT_GE(m.y - top, topMargin) << m.text;
      EXPECT_LE(m.y, bottom - kMargin) << m.text;
    };
    // Address lines count from the envelope's upper left corner.
    auto sameFromCorner = [&](const std::vector<PclMark>& a, const std::vector<PclMark>& b) {
      for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].text);
        onPage(a[i], kMargin);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].x - left, b[i].x - fedLeft);
        EXPECT_EQ(a[i].y - top, b[i].y - fedTop);
      }
    };
    sameFromCorner(own.returnLines, fed.returnLines);
    sameFromCorner(own.destLines, fed.destLines);

    // The lower right barcode and the FIM count from the right and lower
    // edges and the top edge.
    {
      SCOPED_TRACE("barcode");
      onPage(own.barcode, kMargin);
      EXPECT_EQ(own.barcode.text, fed.barcode.text);
      EXPECT_EQ(right - own.barcode.x, fedRight - fed.barcode.x);
      EXPECT_EQ(bottom - own.barcode.y, fedBottom - fed.barcode.y);
    }
    for (size_t i = 0; i < own.fimBars.size(); ++i) {
      SCOPED_TRACE("FIM bar " + std::to_string(i));
      const PclMark& bar = own.fimBars[i];
      EXPECT_GE(bar.x, 0);
      EXPECT_LE(bar.x + bar.w, page->logicalWidth);
      EXPECT_GE(bar.y, 0);
      EXPECT_LE(bar.y + bar.h, bottom - kMargin);
      EXPECT_EQ(right - bar.x, fedRight - fed.fimBars[i].x);
      EXPECT_EQ(bar.y - top, fed.fimBars[i].y - fedTop);
    }
  }
}

TEST(TrayGeometry, BarcodeBelowALowBlockStaysOnTheEnvelope) {
  for (const Tray& tray : kTrays) {
    SCOPED_TRACE(tray.name);
    resetSetup();
    useInternalFonts(false);
    setup.barcodePlacement = 3;
    setup.paperSource = tray.paperSource;
    setup.destOffset.y = static_cast<int16_t>(envelopeSizeHeight[tray.sizeEntry] - 150);
    PrinterCapture printer;
    computeSlotMetrics();
    composeEnvelope(false);
    const PclPage page = readPcl(printer.bytes());
    const PclMark* barcode = nullptr;
    for (const PclMark& m : page.marks)
      if (m.kind == PclMark::Text && m.fontId == 205) barcode = &m;
    ASSERT_NE(barcode, nullptr);
    EXPECT_LT(barcode->y, geometry.height - kMargin) << "the bars end above the unmarked margin";
  }
}

TEST(TrayGeometry, TestSheetOutlineStaysOnTheLogicalPage) {
  for (const Tray& tray : kTrays) {
    SCOPED_TRACE(tray.name);
    resetSetup();
    useInternalFonts(false);
    fontsLoaded = 1;
    setup.paperSource = tray.paperSource;
    PrinterCapture printer;
    ASSERT_TRUE(printEnvelopeJob(true));
    const PclPage page = readPcl(printer.bytes());
    const EnvelopePage* size = pageOfCode(page.pageSizeCode);
    ASSERT_NE(size, nullptr);
    std::vector<PclMark> outline;
    for (const PclMark& m : page.marks)
      if (m.kind == PclMark::Rule && (m.w == 1 || m.h == 1)) outline.push_back(m);
    ASSERT_EQ(outline.size(), 4u);
    for (const PclMark& r : outline) {
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.w, size->logicalWidth);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.y + r.h, size->height);
    }
    EXPECT_EQ(outline[0].x, 0) << "from the page's left edge";
    EXPECT_EQ(outline[2].x + outline[2].w, size->logicalWidth) << "to the logical page's right edge";
  }
}

}  // namespace

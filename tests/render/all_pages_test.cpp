// all_pages_test.cpp - every kind of page the program prints, from the real
// job functions through the page renderer: each feed position and a custom
// size, the barcode's placements with and without FIM, the four default soft
// fonts, a label sheet, the alignment sheet and the font sample sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "envelope/print_jobs.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "menus/alignment.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "softfonts/font_samples.h"
#include "softfonts/soft_font_files.h"
#include "support/printer_capture.h"
#include "support/render_fixture.h"

namespace {

using rt::totalInk;

// Where the logical page starts on the paper: envelopes and the alignment
// sheet are landscape letter pages, label sheets portrait ones. Their set-ups
// put the top margin at 0, so y is the paper's.
constexpr int kLandscapeLeft = 60;
constexpr int kPortraitLeft = 75;

void ignoreNotice(const char*, unsigned) {}
void ignoreHelp(int) {}

class AllPages : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
    resetSetup();
    fontsLoaded = 0;
    copies = 1;
  }
  // The pages of what was sent since the last call: one job's.
  std::vector<render::Page> pages() {
    const std::string all = printer.bytes();
    const std::string job = all.substr(std::min(sent, all.size()));
    sent = all.size();
    return render::renderAll(job);
  }
  render::Page envelope() {
    EXPECT_TRUE(printEnvelopeJob(false));
    std::vector<render::Page> all = pages();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? render::Page{} : all.front();
  }
  static std::vector<const render::PageItem*> softRuns(const render::Page& page, int fontId) {
    std::vector<const render::PageItem*> out;
    for (const render::PageItem& item : page.items)
      if (item.kind == render::ItemKind::softText && item.fontId == fontId) out.push_back(&item);
    return out;
  }
  // Ink along a text run: its advance, from well above the baseline to a
  // little below it.
  static long inkUnder(const render::Page& page, const render::PageItem& run) {
    return render::inkCount(page, run.x, run.y - 60, std::max(run.width, 1), 75);
  }
  PrinterCapture printer;
  size_t sent = 0;
};

struct ShapeCase {
  int16_t feed, size, height, width;  // height, width only for the custom size
};

TEST_F(AllPages, EnvelopeInkStaysInsideTheEnvelopeAtEachFeedAndSize) {
  static constexpr ShapeCase kCases[] = {
      {0, 6, 0, 0},                     // left, stamp first, COM-10
      {1, 6, 0, 0},                     // centre, stamp first
      {2, 6, 0, 0},                     // right, stamp first
      {3, 6, 0, 0},                     // left, stamp last
      {4, 6, 0, 0},                     // centre, stamp last
      {5, 6, 0, 0},                     // right, stamp last
      {1, kCustomSize, 1400, 2400},     // custom 4 2/3 x 8 in
      {2, 3, 0, 0},                     // Monarch at the right
  };
  for (const ShapeCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "feed " << c.feed << " size " << c.size);
    resetSetup();
    fontsLoaded = 0;
    setup.feedPosition = c.feed;
    setup.envelopeSize = c.size;
    if (c.size == kCustomSize) {
      setup.envelopeHeight = c.height;
      setup.envelopeWidth = c.width;
    }
    const render::Page page = envelope();
    // The job's geometry, as computed for this job.
    if (c.size == kCustomSize) {
      EXPECT_EQ(geometry.height, c.height);
      EXPECT_EQ(geometry.width, c.width);
    }
    const long inside = render::inkCount(page, kLandscapeLeft + geometry.originX, geometry.originY,
                                         geometry.width, geometry.height);
    EXPECT_GT(inside, 3000);
    EXPECT_EQ(inside, totalInk(page)) << "no ink outside the envelope";
    EXPECT_GT(render::inkCount(page, kLandscapeLeft + geometry.destPos.x, geometry.destPos.y - 10, 1200, 250), 1500);
  }
}

struct BarcodeCase {
  int16_t placement, fim;
};

TEST_F(AllPages, BarcodeAtEachPlacementAndTheFimAtTheUpperRight) {
  static constexpr BarcodeCase kCases[] = {
      {1, 1},  // lower right, FIM
      {2, 1},  // above the destination, FIM
      {3, 1},  // below the destination, FIM
      {2, 0},  // above, no FIM
  };
  for (const BarcodeCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "placement " << c.placement << " FIM " << c.fim);
    resetSetup();
    fontsLoaded = 0;
    setup.barcodePlacement = c.placement;
    setup.fimEnabled = c.fim;
    const render::Page page = envelope();
    const auto bars = softRuns(page, 205);
    ASSERT_EQ(bars.size(), 1u);
    const render::PageItem& bar = *bars[0];
    const auto dest = softRuns(page, 203);
    ASSERT_FALSE(dest.empty());
    switch (c.placement) {
      case 1:  // near the envelope's lower right corner
        EXPECT_EQ(bar.x, kLandscapeLeft + geometry.barcodePos.x);
        EXPECT_GT(bar.x, kLandscapeLeft + geometry.originX + geometry.width / 2);
        EXPECT_GT(bar.y, geometry.originY + geometry.height - 150);
        break;
      case 2:  // just above the destination's first line
        EXPECT_EQ(bar.x, kLandscapeLeft + geometry.barcodePos.x);
        EXPECT_LT(bar.y, geometry.destPos.y);
        EXPECT_GT(bar.y, geometry.destPos.y - 100);
        break;
      case 3:  // below the destination's last line
        EXPECT_GT(bar.y, dest.back()->y);
        break;
    }
    // The bars (full and half, 38 dots at most) hang from one dot above the
    // cursor; eight characters of at most 80 dots.
    const long barInk = render::inkCount(page, bar.x, bar.y - 1, 8 * 80, 38);
    EXPECT_GT(barInk, 500);
    const long fimInk = render::inkCount(page, kLandscapeLeft + geometry.fimPos.x, geometry.fimPos.y, 8 * 19 + 9, 188);
    EXPECT_EQ(fimInk, c.fim ? 5 * 9 * 188 : 0);
    if (c.fim) {
      EXPECT_EQ(geometry.fimPos.x, geometry.originX + geometry.width - 769);
    }
  }
}

TEST_F(AllPages, EachDefaultSoftFontInksItsLines) {
  AddressBlock& back = setup.returnAddresses[setup.returnChoice];
  std::strcpy(back.line[1], "SUITE 100");  // a second return line for the return-next font
  setup.destAddress.line[4][0] = '\0';
  const render::Page page = envelope();
  struct SlotCase {
    int fontId;
    size_t runs;
  };
  static constexpr SlotCase kSlots[] = {
      {200, 1},  // return top, Times bold 12
      {201, 1},  // return next lines, Times bold 10
      {202, 1},  // destination top, Helvetica bold 12
      {203, 3},  // destination next lines, Helvetica bold 10
  };
  std::set<std::string> names;
  for (const SlotCase& s : kSlots) {
    SCOPED_TRACE(s.fontId);
    const auto runs = softRuns(page, s.fontId);
    ASSERT_EQ(runs.size(), s.runs);
    for (const render::PageItem* run : runs) {
      EXPECT_GT(run->width, 100);
      EXPECT_GT(inkUnder(page, *run), 200) << run->chars;
    }
    names.insert(runs[0]->fontName + " " + std::to_string(runs[0]->points));
  }
  EXPECT_EQ(names.size(), 4u) << "four different fonts (face and size) were downloaded";
  // Return lines under each other, then the destination's.
  EXPECT_GT(softRuns(page, 201)[0]->y, softRuns(page, 200)[0]->y);
  EXPECT_EQ(softRuns(page, 202)[0]->x, kLandscapeLeft + geometry.destPos.x);
}

TEST_F(AllPages, LabelSheetOfThirtyOneRecords) {
  setProgramDir(printer.dir().path() + "/");
  clearTags();
  closeMailList();
  mailListHooks = {ignoreNotice, ignoreHelp, nullptr, nullptr};
  {
    std::ofstream list(printer.dir().file("BRX.ML"), std::ios::binary);
    char name[16];
    for (int i = 1; i <= 31; ++i) {
      std::snprintf(name, sizeof name, "NAME %03d", i);
      list << "*\r\n*\r\n" << name << "\r\nSTREET\r\n";
    }
  }
  const bool printed = printLabelsJob();
  mailListHooks = defaultMailListHooks();
  closeMailList();
  ASSERT_TRUE(printed);
  const std::vector<render::Page> all = pages();
  ASSERT_EQ(all.size(), 2u);
  // A label's two lines: within its cell of 820 x 290 dots.
  auto cellInk = [](const render::Page& page, int place) {
    const LabelOrigin o = labelOrigin(place);
    return render::inkCount(page, kPortraitLeft + o.x, o.y, 820, 290);
  };
  long inCells = 0;
  for (int place = 0; place < kLabelsPerPage; ++place) {
    const long ink = cellInk(all[0], place);
    EXPECT_GT(ink, 300) << "cell " << place;
    inCells += ink;
  }
  EXPECT_EQ(inCells, totalInk(all[0]));
  EXPECT_GT(cellInk(all[1], 0), 300);
  EXPECT_EQ(cellInk(all[1], 0), totalInk(all[1])) << "only cell 0 on the second page";
}

TEST_F(AllPages, AlignmentSheetRulesAtTheirPlaces) {
  ASSERT_TRUE(printAlignmentSheet(false));
  const std::vector<render::Page> all = pages();
  ASSERT_EQ(all.size(), 1u);
  const render::Page& page = all[0];
  EXPECT_EQ(page.orientation, 1);
  const int L = kLandscapeLeft;
  for (int k = 0; k <= 6; ++k) {
    const int d = 20 * k;
    SCOPED_TRACE(d);
    // Each scale's rule, and paper 10 dots beside it (between two rules).
    EXPECT_TRUE(render::dotSet(page, L + 1600, 1275 - d));  // upper: horizontal, ends at x 1650
    EXPECT_FALSE(render::dotSet(page, L + 1600, 1275 - d - 10));
    EXPECT_TRUE(render::dotSet(page, L + 1650 + d, 1250));  // right: vertical, down to y 1275
    EXPECT_FALSE(render::dotSet(page, L + 1650 + d + 10, 1250));
    EXPECT_TRUE(render::dotSet(page, L + 1650 - d, 1300));  // left: vertical, from y 1275
    EXPECT_FALSE(render::dotSet(page, L + 1650 - d - 10, 1300));
    EXPECT_TRUE(render::dotSet(page, L + 1700, 1275 + d));  // lower: horizontal, from x 1650
    EXPECT_FALSE(render::dotSet(page, L + 1700, 1275 + d + 10));
  }
  // The longest rules' far ends, the shortest ones' near ends.
  EXPECT_TRUE(render::dotSet(page, L + 301, 1275));
  EXPECT_FALSE(render::dotSet(page, L + 290, 1275));
  EXPECT_TRUE(render::dotSet(page, L + 1650, 301));
  EXPECT_FALSE(render::dotSet(page, L + 1650, 290));
  // The instructions' text beside the scales.
  EXPECT_GT(render::inkCount(page, L + 410, 660, 1200, 40 * 9), 2000);
}

TEST_F(AllPages, FontSampleSheetHasAnInkedBlockForEachFont) {
  ASSERT_TRUE(printFontSamples());
  const int count = softFontList.count;
  ASSERT_GE(count, 4) << "the program's fonts";
  const std::vector<render::Page> all = pages();
  ASSERT_FALSE(all.empty());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(softFontList.name[i]);
    int blocks = 0;
    for (const render::Page& page : all) {
      const auto runs = softRuns(page, 1000 + i);
      if (runs.empty()) continue;
      ++blocks;
      ASSERT_EQ(runs.size(), 2u) << "the letters and the signs";
      for (const render::PageItem* run : runs) EXPECT_GT(inkUnder(page, *run), 300) << run->chars;
      // The name line in the block's heading, above the sample lines.
      bool named = false;
      for (const render::PageItem& item : page.items)
        named |= item.kind == render::ItemKind::text &&
                 item.chars.find(softFontList.name[i]) != std::string::npos && item.y < runs[0]->y;
      EXPECT_TRUE(named);
    }
    EXPECT_EQ(blocks, 1);
  }
}

}  // namespace

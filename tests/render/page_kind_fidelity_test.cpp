// page_kind_fidelity_test.cpp - every kind of page Brevix sends, rendered,
// against where its geometry puts each thing: a text line, a bar, a rule
// counts when the renderer drew it within a dot of its computed place, and
// the share of the page's ink in things so placed must reach 98 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "barcode/postnet.h"
#include "envelope/compose.h"
#include "envelope/print_jobs.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "softfonts/font_samples.h"
#include "softfonts/soft_font.h"
#include "softfonts/soft_font_files.h"
#include "support/printer_capture.h"

namespace {

struct Place {
  std::string chars;  // a text run's bytes; empty for a rule
  int x, y;           // a run's baseline start, a rule's corner: physical dots
  int w = 0, h = 0;   // a rule's size
};

// The share of the page's ink that lies in things drawn within a dot of
// their place.
double placedShare(const render::Page& page, const std::vector<Place>& places) {
  std::vector<uint8_t> claimed(static_cast<size_t>(page.width) * page.height, 0);
  const auto claim = [&](int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(page.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(page.width, x1); ++x) claimed[static_cast<size_t>(y) * page.width + x] = 1;
  };
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  for (const render::PageItem& item : page.items) {
    for (const Place& p : places) {
      if (item.kind == render::ItemKind::rule) {
        if (!p.chars.empty() || !near(item.x, p.x) || !near(item.y, p.y) || !near(item.width, p.w) ||
            !near(item.height, p.h))
          continue;
        claim(item.x, item.y, item.x + item.width, item.y + item.height);
        break;
      }
      if (item.chars != p.chars || !near(item.x, p.x) || !near(item.y, p.y)) continue;
      // The run's cell: an em above its baseline and one below (the
      // barcode font's bars hang from it), and a little to each side for
      // overhanging glyphs (a downloaded font's run may give no point size or
      // the barcode font's small one: at least 12 points).
      const int em = std::max(50, static_cast<int>(std::lround(item.points * 300 / 72)));
      claim(item.x - em / 4, item.y - em - 2, item.x + item.width + em / 4, item.y + em + 2);
      break;
    }
  }
  long ink = 0, placed = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (render::dotSet(page, x, y)) {
        ++ink;
        placed += claimed[static_cast<size_t>(y) * page.width + x];
      }
  return ink == 0 ? 0 : static_cast<double>(placed) / static_cast<double>(ink);
}

// An envelope's things where its geometry puts them: the address lines,
// the barcode and the FIM's bars.
std::vector<Place> envelopePlaces(int logicalLeft) {
  std::vector<Place> places;
  const auto block = [&](const AddressBlock& b, Point16 pos, FontSlot first, FontSlot next) {
    int y = pos.y;
    for (int line = 0; line < 6 && b.line[line][0] != '\0'; ++line) {
      const FontSlot slot = line == 0 ? first : next;
      places.push_back({b.line[line], logicalLeft + pos.x, y + slotMetrics[slot].baseline});
      y += slotMetrics[slot].lineHeight;
    }
  };
  block(returnAddressInUse(), geometry.returnPos, kReturnTop, kReturnNext);
  block(setup.destAddress, geometry.destPos, kDestTop, kDestNext);
  places.push_back({barcodeText(setup.destAddress), logicalLeft + geometry.barcodePos.x, geometry.barcodePos.y});
  for (int dx : {0, 19, 76, 133, 152}) places.push_back({"", logicalLeft + geometry.fimPos.x + dx, geometry.fimPos.y, 9, 188});
  return places;
}

struct Kind {
  const char* name;
  std::function<void()> setUp;
};

class PageKinds : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
    resetSetup();
    fontsLoaded = 0;
    copies = 1;
  }
  static render::Page only(const std::string& bytes) {
    std::vector<render::Page> pages = render::renderAll(bytes);
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? render::Page{} : pages.front();
  }
  static void report(const char* kind, double share) {
    std::printf("page kind %-40s %6.2f %% of its ink placed within a dot\n", kind, 100 * share);
    EXPECT_GE(share, 0.98) << kind;
  }
};

TEST_F(PageKinds, EnvelopesOfEveryFontKindFeedAndTrayArePlacedByTheirGeometry) {
  const Kind kinds[] = {
      {"envelope, soft fonts, letter sheet, feed 1", [] {}},
      {"envelope, printer fonts, letter sheet, feed 4", [] { useInternalFonts(false); setup.feedPosition = 4; }},
      {"envelope, printer fonts (Univers), feed 0",
       [] {
         useInternalFonts(false);
         for (int s = 0; s < kFontSlotCount; ++s)
           std::snprintf(setup.fontCommand[s], sizeof setup.fontCommand[s], "\x1b(10U\x1b(s1p12v0s3b4148T");
         setup.feedPosition = 0;
       }},
      {"envelope, DL, letter sheet, feed 2", [] { setup.envelopeSize = 7; defaultItemOffsets(); setup.feedPosition = 2; }},
      {"envelope, COM-10 tray page", [] { setup.paperSource = 3; }},
      {"envelope, C5 tray page, printer fonts", [] { setup.paperSource = 5; useInternalFonts(false); }},
      {"envelope, barcode above the destination", [] { setup.barcodePlacement = 2; }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    resetSetup();
    fontsLoaded = 0;
    k.setUp();
    PrinterCapture printer;
    ASSERT_TRUE(printEnvelopeJob(false));
    const render::Page page = only(printer.bytes());
    report(k.name, placedShare(page, envelopePlaces(page.logicalLeft)));
  }
}

TEST_F(PageKinds, TheTestSheetAndTheBuiltInLabelSheetArePlacedByTheirGeometry) {
  {
    PrinterCapture printer;
    ASSERT_TRUE(printEnvelopeJob(true));
    const render::Page page = only(printer.bytes());
    std::vector<Place> places = envelopePlaces(page.logicalLeft);
    // The outline: the envelope's edges on the logical page.
    const int x = page.logicalLeft + std::max<int>(geometry.originX, 0);
    const int right = page.logicalLeft + std::min<int>(geometry.originX + geometry.width, logicalPageRight());
    const int top = geometry.originY, bottom = geometry.originY + geometry.height;
    places.push_back({"", x, top, right - x, 1});
    places.push_back({"", x, top, 1, bottom - top});
    places.push_back({"", right - 1, top, 1, bottom - top});
    places.push_back({"", x, bottom - 1, right - x, 1});
    report("full-size test sheet", placedShare(page, places));
  }
  {
    PrinterCapture printer;
    std::string list;
    for (int i = 1; i <= 30; ++i) {
      char record[96];
      std::snprintf(record, sizeof record, "*\r\nRECIPIENT %02d\r\n%d ELM STREET\r\nSALEM, OR 973%02d\r\n", i, i * 3, i);
      list += record;
    }
    std::FILE* f = std::fopen(printer.dir().file("BRX.ML").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(list.data(), 1, list.size(), f);
    std::fclose(f);
    setProgramDir(printer.dir().path() + "/");
    closeMailList();
    ASSERT_TRUE(printLabelsJob());
    const render::Page page = only(printer.bytes());
    std::vector<Place> places;
    for (int place = 0; place < 30; ++place) {
      const LabelOrigin at = labelOrigin(place);
      char line[3][40];
      std::snprintf(line[0], sizeof line[0], "RECIPIENT %02d", place + 1);
      std::snprintf(line[1], sizeof line[1], "%d ELM STREET", (place + 1) * 3);
      std::snprintf(line[2], sizeof line[2], "SALEM, OR 973%02d", place + 1);
      for (int k = 0; k < 3; ++k) places.push_back({line[k], page.logicalLeft + at.x, at.y + 32 + 50 * k});
    }
    report("built-in 30-up label sheet", placedShare(page, places));
    closeMailList();
  }
}

// The font sample sheet: a shaded header, then each font in a box under a
// shaded band with its name, its letters and its signs; vertical positions
// count from the top margin of one line at 8 lines an inch (37.5 dots).
TEST_F(PageKinds, TheFontSampleSheetWithItsShadesIsPlacedByItsGeometry) {
  PrinterCapture printer;
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
  ASSERT_TRUE(printFontSamples());
  std::vector<render::Page> pages = render::renderAll(printer.bytes());
  ASSERT_FALSE(pages.empty());
  const render::Page& page = pages.front();
  const int left = page.logicalLeft;
  const auto down = [](double y) { return static_cast<int>(std::lround(37.5 + y)); };
  std::vector<Place> places;
  const auto box = [&](int x, int y, int w, int h, int t) {
    places.push_back({"", left + x, down(y), w, t});
    places.push_back({"", left + x, down(y), t, h});
    places.push_back({"", left + x + w - t, down(y), t, h});
    places.push_back({"", left + x, down(y + h - t), w, t});
  };
  ASSERT_GT(softFontList.count, 1);
  places.push_back({"", left + 300, down(30), 2625, 220});  // the header's 15 % shade
  box(300, 30, 2625, 220, 7);
  char title[256];
  std::snprintf(title, sizeof title, "ALL LANDSCAPE (.SFL) FONTS FOUND IN THE %s DIRECTORY", programDir().c_str());
  places.push_back({title, left + 450, down(100)});
  places.push_back({"BREVIX ENVELOPE PRINTING - SOFT FONT SAMPLE SHEET", left + 450, down(150)});
  places.push_back({"EACH FONT: ITS FILE NAME, THEN ITS LETTERS, DIGITS AND SIGNS", left + 450, down(200)});
  int y = 272;
  for (int i = 0; i < softFontList.count && y <= 2190; ++i) {
    const std::string name = softFontList.name[i];
    readSoftFontMetrics(name.c_str());
    const int height = fontHeightDots, ascent = fontAscentDots;
    places.push_back({"FONT NAME: ---> " + name + " ", left + 305, down(y + 30)});
    box(300, y - 5, 2625, 2 * height + 52, 3);
    box(300, y - 5, 2625, 45, 3);
    places.push_back({"", left + 300, down(y - 5), 2625, 45});  // the name's 10 % band
    y += 42;
    places.push_back({"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ", left + 305, down(y + ascent)});
    y += height;
    places.push_back({"1234567890 ~`!@#$%^&*()_-+=|\\{}[]:;'<>,.?/  ", left + 305, down(y + ascent)});
    y += height + 25;
  }
  report("font sample sheet (shaded)", placedShare(page, places));
}

}  // namespace

// label_sheet_render_test.cpp - full sheets of label products through our
// renderer: pages the size of the product's paper, ink in every label and
// nowhere outside the labels' rectangles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fstream>

#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "menus/label_preview.h"
#include "menus/preview.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/printer_capture.h"

namespace {

// Where the renderer puts the PCL cursor's (0, 0) on a portrait page of this
// size: the logical page's corner on the sheet.
void logicalOrigin(int pageSizeCode, int& x, int& y) {
  const std::string probe = pcl("\\eE\\e&l" + std::to_string(pageSizeCode) + "A\\e&l0o0E\\e*p0x0Y\\e*c4a4b0P\f");
  const std::vector<render::Page> pages = render::renderAll(probe);
  x = y = -1;
  if (pages.empty()) return;
  for (int yy = 0; yy < pages[0].height && x < 0; ++yy)
    for (int xx = 0; xx < pages[0].width; ++xx)
      if (render::dotSet(pages[0], xx, yy)) {
        x = xx;
        y = yy;
        break;
      }
}

AddressBlock recordBlock(int n) {
  AddressBlock b{};
  std::snprintf(b.line[0], sizeof b.line[0], "RECIPIENT %d WITH A LONGER NAME", n);
  std::snprintf(b.line[1], sizeof b.line[1], "%d ORCHARD LANE", n * 11);
  std::snprintf(b.line[2], sizeof b.line[2], "MILLBROOK OH 45999-1234");
  return b;
}

TEST(LabelSheetRender, InkInsideTheLabelsOnly) {
  if (labelTemplateDirectory().empty()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  struct Case {
    const char* name;
    bool barcodes;
  };
  const Case cases[] = {
      {"Avery 5160", false}, {"Avery 5163", true},  {"Avery 5161", false},   {"Avery 5162", true},
      {"Avery 5164", true},  {"Avery L7160", false}, {"Avery L7163", true},  {"Avery L7165", false},
      {"Herma 4099", false}, {"Staples EU BC Supreme", false},
      {"Agipa 114036", false},  // A5
      {"Russian A3 5x9", true},  // A3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), c.name);
    ASSERT_NE(product, nullptr);
    PrinterCapture printer;
    resetSetup();
    copies = 1;
    setup.barcodePlacement = c.barcodes ? 1 : 0;
    LabelRun run;
    startLabelRun(run, *product, 1, c.barcodes);
    for (int n = 1; n <= product->count(); ++n) printRunLabel(run, recordBlock(n));
    endLabelRun(run);
    if (c.barcodes) {
      EXPECT_EQ(run.counts.barcodes, static_cast<uint64_t>(product->count()));
    }
    const std::vector<render::Page> pages = render::renderAll(printer.bytes());
    ASSERT_EQ(pages.size(), 1u);
    const render::Page& page = pages[0];
    EXPECT_EQ(page.pageSizeCode, product->paper->code);
    EXPECT_EQ(page.width, product->paper->width);
    EXPECT_EQ(page.height, product->paper->height);
    int ox = 0, oy = 0;
    logicalOrigin(product->paper->code, ox, oy);
    ASSERT_GE(ox, 0);
    // The job places labels for a printer whose logical page begins
    // logicalLeft dots in; the renderer's own origin is allowed for.
    const int dx = ox - product->paper->logicalLeft, dy = oy;
    long inLabels = 0;
    for (int i = 0; i < product->count(); ++i) {
      const LabelRect& r = product->labels[static_cast<size_t>(i)];
      const long ink = render::inkCount(page, r.x + dx, r.y + dy, r.w, r.h);
      EXPECT_GT(ink, 0) << "label " << i + 1;
      inLabels += ink;
    }
    EXPECT_EQ(render::inkCount(page, 0, 0, page.width, page.height), inLabels) << "ink outside the labels";
  }
}

TEST(LabelSheetRender, PreviewShowsTheListsFirstAddressesAndLeavesTheDestination) {
  if (labelTemplateDirectory().empty()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  PrinterCapture printer;
  setProgramDir(printer.dir().path() + "/");
  resetSetup();
  closeMailList();
  std::ofstream(printer.dir().file("BRX.ML"), std::ios::binary)
      << "*\r\nANN LEE\r\n1 MAIN ST\r\n*\r\nBOB RAY\r\n2 MAIN ST\r\n*\r\nCY DOE\r\n3 MAIN ST\r\n*\r\n";
  const AddressBlock before = setup.destAddress;
  const LabelProduct* product = findLabelProduct(labelCatalogue(), "Avery L7160");
  ASSERT_NE(product, nullptr);
  render::Page page;
  ASSERT_TRUE(renderLabelSheetPage(*product, page));
  EXPECT_EQ(page.pageSizeCode, 26);
  EXPECT_EQ(page.width, product->paper->width);
  EXPECT_EQ(std::string(setup.destAddress.line[0]), std::string(before.line[0]));
  int ox = 0, oy = 0;
  logicalOrigin(26, ox, oy);
  const int dx = ox - product->paper->logicalLeft;
  for (int i = 0; i < product->count(); ++i) {
    const LabelRect& r = product->labels[static_cast<size_t>(i)];
    const long ink = render::inkCount(page, r.x + dx, r.y + oy, r.w, r.h);
    if (i < 3)
      EXPECT_GT(ink, 0) << "label " << i + 1;
    else
      EXPECT_EQ(ink, 0) << "label " << i + 1;
  }
  EXPECT_EQ(printer.bytes(), "");  // nothing reached the printer
}

// The red sheet edge of the preview is the paper's edge, and every label's
// outline lies on the paper inside it.
TEST(LabelSheetRender, PreviewSheetEdgeIsThePapersEdge) {
  if (labelTemplateDirectory().empty()) GTEST_SKIP() << "the label template data (glabels-data) is not installed";
  PrinterCapture printer;
  setProgramDir(printer.dir().path() + "/");
  resetSetup();
  closeMailList();
  for (const char* name : {"Avery L7163", "Avery 5163"}) {
    SCOPED_TRACE(name);
    const LabelProduct* product = findLabelProduct(labelCatalogue(), name);
    ASSERT_NE(product, nullptr);
    render::Page page;
    ASSERT_TRUE(renderLabelSheetPage(*product, page));
    ASSERT_GT(page.logicalLeft, 0);
    drawLabelSheetPreview(page, *product);
    const PreviewFrame f = previewFrame(page);
    const uint8_t* fb = plat::framebuffer();
    auto red = [&](int x, int y) { return fb[static_cast<size_t>(y) * plat::kScreenWidth + x] == 4; };
    // The first paper column and row are the edge's; the desk beside them holds none.
    int redLeft = 0, redTop = 0, outside = 0;
    for (int y = f.top; y < f.top + f.height; ++y) redLeft += red(f.left, y);
    for (int x = f.left; x < f.left + f.width; ++x) redTop += red(x, f.top);
    for (int y = 0; y < plat::kScreenHeight; ++y)
      for (int x = 0; x < plat::kScreenWidth; ++x)
        if (red(x, y) && (x < f.left || x >= f.left + f.width || y < f.top || y >= f.top + f.height)) ++outside;
    EXPECT_EQ(redLeft, f.height) << "the left edge drawn where the paper begins";
    EXPECT_GE(redTop, f.width - 1) << "the top edge drawn where the paper begins (the last column may round off)";
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace

// brevix_job_test.cpp - whole jobs of the program rendered: the default
// envelope (soft fonts, barcode, FIM), the same in internal fonts, an
// envelope with a picture, and a rendered page written as PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "barcode/postnet.h"
#include "envelope/print_jobs.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/page_png.h"
#include "render/render.h"
#include "support/printer_capture.h"
#include "support/render_fixture.h"

namespace {

using rt::totalInk;

struct Area {
  int x, y, w, h;
};

// Brevix's envelopes are on the landscape logical page of a letter sheet,
// which starts 60 dots in from the paper's edge; its set-up puts the top
// margin at 0, so y is the paper's.
constexpr int kLeft = 60;

class RenderJob : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
    resetSetup();
    fontsLoaded = 0;
    copies = 1;
  }
  // The job printed and rendered; it must make exactly one page.
  render::Page printAndRender() {
    EXPECT_TRUE(printEnvelopeJob(false));
    std::vector<render::Page> pages = render::renderAll(printer.bytes());
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? render::Page{} : pages.front();
  }
  // Items of a kind, in the order drawn.
  static std::vector<const render::PageItem*> itemsOf(const render::Page& page, render::ItemKind kind) {
    std::vector<const render::PageItem*> out;
    for (const render::PageItem& item : page.items)
      if (item.kind == kind) out.push_back(&item);
    return out;
  }
  PrinterCapture printer;
};

TEST_F(RenderJob, DefaultEnvelopeHasInkWhereItsItemsBelongAndNowhereElse) {
  const render::Page page = printAndRender();
  EXPECT_EQ(page.width, 3300);
  EXPECT_EQ(page.height, 2550);
  EXPECT_EQ(page.orientation, 1);
  EXPECT_EQ(page.paperSource, setup.paperSource);
  EXPECT_FALSE(page.itemsTruncated);

  // One return line, four destination lines of at most ~50 dots each, the
  // barcode (38 dots tall, from one dot above its cursor) and five FIM bars.
  const std::string barcode = barcodeText(setup.destAddress);
  ASSERT_EQ(barcode.size(), 8u);
  const Area returnArea{kLeft + geometry.returnPos.x - 5, geometry.returnPos.y, 1000, 70};
  const Area destArea{kLeft + geometry.destPos.x - 5, geometry.destPos.y, 1200, 4 * 60};
  const Area barcodeArea{kLeft + geometry.barcodePos.x, geometry.barcodePos.y - 1, 8 * 80, 38};
  const Area fimArea{kLeft + geometry.fimPos.x, geometry.fimPos.y, 8 * 19 + 9, 188};
  long inside = 0;
  for (const Area& a : {returnArea, destArea, barcodeArea, fimArea}) {
    const long ink = render::inkCount(page, a.x, a.y, a.w, a.h);
    EXPECT_GT(ink, 500) << "at " << a.x << "," << a.y;
    inside += ink;
  }
  EXPECT_EQ(inside, totalInk(page)) << "no ink outside the items";
  EXPECT_EQ(render::inkCount(page, fimArea.x, fimArea.y, fimArea.w, fimArea.h), 5 * 9 * 188);

  // The text runs as a vector writer sees them.
  const auto runs = itemsOf(page, render::ItemKind::softText);
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0]->chars, returnAddressInUse().line[0]);
  EXPECT_EQ(runs[0]->fontId, 200);
  EXPECT_EQ(runs[0]->x, kLeft + geometry.returnPos.x);
  EXPECT_EQ(runs[1]->chars, setup.destAddress.line[0]);
  EXPECT_EQ(runs[1]->fontId, 202);
  for (int line = 1; line < 4; ++line) {
    EXPECT_EQ(runs[1 + line]->chars, setup.destAddress.line[line]);
    EXPECT_EQ(runs[1 + line]->fontId, 203);
    EXPECT_GT(runs[1 + line]->y, runs[line]->y);
  }
  EXPECT_EQ(runs[5]->chars, barcode);
  EXPECT_EQ(runs[5]->fontId, 205);
  EXPECT_EQ(itemsOf(page, render::ItemKind::rule).size(), 5u);
}

TEST_F(RenderJob, InternalFontsComeOutAsTextRuns) {
  useInternalFonts(false);
  const render::Page page = printAndRender();
  const auto runs = itemsOf(page, render::ItemKind::text);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0]->chars, returnAddressInUse().line[0]);
  EXPECT_NE(runs[0]->fontFile.find("Mono"), std::string::npos);
  // Courier at 10 cpi: 30 dots a character.
  EXPECT_EQ(runs[0]->width, 30 * static_cast<int>(std::strlen(returnAddressInUse().line[0])));
  EXPECT_GT(render::inkCount(page, kLeft + geometry.returnPos.x, geometry.returnPos.y, 1000, 60), 500);
  EXPECT_GT(render::inkCount(page, kLeft + geometry.destPos.x, geometry.destPos.y, 1200, 200), 1500);
}

// A PCX file of the picture (rows of '#' black, '.' white), two bytes a line.
void writePcx(const std::string& path, const std::vector<std::string>& pic) {
  std::vector<uint8_t> file(128, 0);
  const int width = static_cast<int>(pic[0].size()), height = static_cast<int>(pic.size());
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 1;
  file[8] = static_cast<uint8_t>(width - 1);
  file[10] = static_cast<uint8_t>(height - 1);
  file[65] = 1;
  file[66] = static_cast<uint8_t>((width + 7) / 8);
  for (const std::string& row : pic) {
    std::vector<uint8_t> line(static_cast<size_t>((width + 7) / 8), 0);
    for (int x = 0; x < width; ++x)
      if (row[static_cast<size_t>(x)] == '.') line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    for (uint8_t b : line) {
      if ((b & 0xC0) == 0xC0) file.push_back(0xC1);  // a run of one
      file.push_back(b);
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
  std::fclose(f);
}

TEST_F(RenderJob, PictureLandsUprightAtItsPosition) {
  // 16 x 4: the top line black, a dot at the bottom left, the rest white.
  const std::vector<std::string> pic = {
      "################",
      "................",
      "................",
      "#...............",
  };
  const std::string path = printer.dir().file("LOGO.PCX");
  writePcx(path, pic);
  std::snprintf(setup.pictureFile[0], sizeof setup.pictureFile[0], "%s", path.c_str());
  setup.pictureOffset[0] = {100, 1000};  // the envelope's empty lower left
  const render::Page page = printAndRender();
  const int x = kLeft + geometry.picturePos[0].x, y = geometry.picturePos[0].y;
  EXPECT_EQ(render::inkCount(page, x, y, 16, 4), 17);
  EXPECT_EQ(render::inkCount(page, x, y, 16, 1), 16) << "top line";
  EXPECT_TRUE(render::dotSet(page, x, y + 3)) << "bottom left";
  EXPECT_EQ(render::inkCount(page, x - 4, y - 4, 24, 4), 0) << "nothing above";
  EXPECT_EQ(render::inkCount(page, x + 16, y, 8, 4), 0) << "nothing right of it";
  const auto rasters = itemsOf(page, render::ItemKind::raster);
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_EQ(rasters[0]->x, x);
  EXPECT_EQ(rasters[0]->y, y);
  EXPECT_EQ(rasters[0]->width, 16);
  EXPECT_EQ(rasters[0]->height, 4);
}

// The PNG as libpng reads it back: size and one pixel's grey.
TEST(RenderPng, PageReadsBackWithItsInk) {
  // On a landscape COM-10 page at (20, 10): the logical page starts 60 dots
  // in, and the orientation puts the top margin at half an inch.
  const render::Page page = rt::onePage(rt::pcl("\\e&l1h81a1O\\e*p20x10Y\\e*c5a3b0P"));
  TempDir dir;
  const std::string path = dir.file("page.png");
  ASSERT_TRUE(render::savePagePng(page, path));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_GRAY;
  EXPECT_EQ(image.width, 2850u);
  EXPECT_EQ(image.height, 1237u);
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
  long black = 0;
  for (uint8_t g : grey) black += g == 0 ? 1 : 0;
  EXPECT_EQ(black, 15);
  EXPECT_EQ(grey[160 * 2850 + 80], 0);
  EXPECT_EQ(grey[160 * 2850 + 85], 255);
  EXPECT_EQ(grey[160 * 2850 + 79], 255);
  EXPECT_FALSE(render::savePagePng(page, dir.file("no/such/dir/page.png")));
}

}  // namespace

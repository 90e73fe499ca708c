// pdf_writer_test.cpp - the PDF writer against the renderer's own dots:
// rules, shaded and hatched fills and raster pictures rasterised again by
// pdftoppm at 300 dpi come out dot for dot as the page drew them; pictures
// stay 1-bit images; pages take their own paper sizes; a downloaded font is
// embedded once however many pages use it; printer-font text stands on the
// row the page drew its baseline on.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/pdf_writer.h"
#include "render/render.h"
#include "support/command_output.h"
#include "support/render_fixture.h"
#include "support/temp_dir.h"

namespace {

using rt::pcl;

// Renders the PCL into a PDF at path; the pages also come back.
std::vector<render::Page> writePdf(const std::string& bytes, const std::string& path) {
  std::vector<render::Page> pages;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  render::PdfDocument doc;
  EXPECT_TRUE(render::pdfStart(doc, out.get()));
  auto state = std::make_unique<render::RenderState>();
  render::RenderState* st = state.get();
  render::renderInit(*state, [&](const render::Page& page) {
    render::pdfAddPage(doc, page, *st);
    pages.push_back(page);
  });
  render::renderBytes(*state, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  render::renderFinish(*state);
  EXPECT_TRUE(render::pdfFinish(doc));
  return pages;
}

// Page n of the PDF as pdftoppm draws it at 300 dpi in black and white:
// width, height and a bit per dot.
struct Pbm {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;
  bool at(int x, int y) const { return (bits[static_cast<size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1; }
};

Pbm rasterise(const std::string& pdf, const std::string& prefix) {
  commandOutput("pdftoppm -r 300 -mono -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "'");
  Pbm p;
  std::ifstream in(prefix + ".pbm", std::ios::binary);
  std::string magic;
  in >> magic >> p.width >> p.height;
  in.get();
  if (magic != "P4") return Pbm{};
  p.bits.resize(static_cast<size_t>((p.width + 7) / 8) * p.height);
  in.read(reinterpret_cast<char*>(p.bits.data()), static_cast<std::streamsize>(p.bits.size()));
  return p;
}

TEST(PdfWriter, RulesFillsAndPicturesComeBackDotForDot) {
  TempDir dir;
  // A solid rule, a 30 % shade, cross-hatch 5, a white rule cut out of the
  // solid one, and a 300-dpi raster picture of a diagonal pattern.
  std::string job = pcl("\\e&l2A\\e*p100x100Y\\e*c400a200b0P\\e*p150x150Y\\e*c50a50b1P"
                        "\\e*p600x100Y\\e*c300a200b30g2P\\e*p1000x100Y\\e*c300a200b5g3P"
                        "\\e*p300x600Y\\e*t300R\\e*r1A");
  for (int r = 0; r < 64; ++r) {
    std::string row(8, '\0');
    for (int x = 0; x < 64; ++x)
      if ((x + r) % 7 < 3) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    job += pcl("\\e*b8W") + row;
  }
  job += pcl("\\e*rB\f");
  const std::string pdf = dir.file("fills.pdf");
  const std::vector<render::Page> pages = writePdf(job, pdf);
  ASSERT_EQ(pages.size(), 1u);
  const render::Page& page = pages[0];
  ASSERT_EQ(page.width, 2550);  // letter portrait

  const Pbm back = rasterise(pdf, dir.file("fills"));
  ASSERT_EQ(back.width, page.width);
  ASSERT_EQ(back.height, page.height);
  // Dots the page lacks are allowed only as poppler's bleed of an image by
  // one dot past its right or bottom edge, beside an inked dot of it.
  auto bleed = [&](int x, int y) {
    for (const render::PageItem& item : page.items) {
      const bool image = item.kind == render::ItemKind::raster ||
                         (item.kind == render::ItemKind::rule && item.fill != render::Fill::black &&
                          item.fill != render::Fill::white);
      if (!image) continue;
      const int right = item.x + item.width, bottom = item.y + item.height;
      if (x == right && y >= item.y && y <= bottom && render::dotSet(page, x - 1, std::min(y, bottom - 1))) return true;
      if (y == bottom && x >= item.x && x <= right && render::dotSet(page, std::min(x, right - 1), y - 1)) return true;
    }
    return false;
  };
  // At most one column and one row beside each image.
  long bleedBound = 0;
  for (const render::PageItem& item : page.items)
    if (item.kind == render::ItemKind::raster || (item.kind == render::ItemKind::rule && item.fill != render::Fill::black &&
                                                  item.fill != render::Fill::white))
      bleedBound += item.width + item.height + 1;
  long differ = 0, bled = 0, ink = 0;
  // The logical page starts 75 dots in, positions 150 dots down (the top margin).
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1500; ++x) {
      const bool want = render::dotSet(page, x, y);
      ink += want;
      if (back.at(x, y) == want) continue;
      if (!want && bleed(x, y)) {
        ++bled;
      } else if (differ++ < 5) {
        ADD_FAILURE() << "dot " << x << "," << y << ": page " << want;
      }
    }
  EXPECT_GT(ink, 100000);
  EXPECT_EQ(differ, 0);
  EXPECT_LE(bled, bleedBound);
  EXPECT_FALSE(back.at(75 + 175, 150 + 175)) << "the white rule cut the black one";

  // Pictures and fills are 1-bit images at 300 dpi. pdfimages -list:
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  std::istringstream lines(commandOutput("pdfimages -list '" + pdf + "'"));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 14 || f[0] != "1") continue;
    ++count;
    EXPECT_EQ(f[7], "1") << line;
    EXPECT_EQ(f[12], "300") << line;
    EXPECT_EQ(f[13], "300") << line;
  }
  EXPECT_GE(count, 3) << "the picture, the shade and the hatch";
}

TEST(PdfWriter, EachPageHasItsOwnPaperSize) {
  TempDir dir;
  // Letter portrait, then A4, then a COM-10 envelope in landscape.
  const std::string job = pcl("\\e&l2A\\e*p10x10Y\\e*c5a5b0P\f\\e&l26A\\e*p10x10Y\\e*c5a5b0P\f"
                              "\\e&l81A\\e&l1O\\e*p10x10Y\\e*c5a5b0P\f");
  const std::string pdf = dir.file("sizes.pdf");
  ASSERT_EQ(writePdf(job, pdf).size(), 3u);
  const std::string info = commandOutput("pdfinfo -f 1 -l 3 '" + pdf + "'");
  EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;
  // Sizes are the paper's own, not its whole dots (A4 is 595.276 x 841.89).
  EXPECT_NE(info.find("Page    2 size:  595.276 x 841.89 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  684 x 297 pts"), std::string::npos) << info;
}

// An 8 x 12 character: a frame with a diagonal, so that any turn or shift shows.
std::vector<uint8_t> glyphRows() {
  std::vector<uint8_t> rows(12, 0x81);
  rows[0] = rows[11] = 0xFF;
  for (int r = 1; r < 11; ++r) rows[static_cast<size_t>(r)] |= static_cast<uint8_t>(0x80 >> (r * 7 / 11));
  return rows;
}

TEST(PdfWriter, DownloadedFontsAreEmbeddedOnceAndDrawnDotForDot) {
  TempDir dir;
  // A portrait font and a landscape one, each used on all ten pages.
  std::string job = rt::fontHeader(300, 0, 1) + rt::character('A', 0, 1, 10, 8, 12, 40, glyphRows()) +
                    rt::character('B', 0, 0, 12, 8, 12, 44, glyphRows()) + rt::fontHeader(301, 1, 1) +
                    rt::character('A', 1, -3, 10, 8, 12, 40, glyphRows());
  for (int i = 0; i < 10; ++i) job += pcl("\\e(300X\\e*p100x200YABA\\e(301X\\e*p100x400YAA\f");
  const std::string pdf = dir.file("fonts.pdf");
  const std::vector<render::Page> pages = writePdf(job, pdf);
  ASSERT_EQ(pages.size(), 10u);
  const std::string fonts = commandOutput("pdffonts '" + pdf + "'");
  int type3 = 0;
  for (size_t at = fonts.find("Type 3"); at != std::string::npos; at = fonts.find("Type 3", at + 1)) ++type3;
  EXPECT_EQ(type3, 2) << fonts;
  EXPECT_NE(commandOutput("pdftotext -f 10 -l 10 '" + pdf + "' -").find("ABA"), std::string::npos);

  const Pbm back = rasterise(pdf, dir.file("fonts"));
  ASSERT_EQ(back.width, pages[0].width);
  long differ = 0, ink = 0;
  for (int y = 300; y < 600; ++y)
    for (int x = 125; x < 375; ++x) {
      differ += back.at(x, y) != render::dotSet(pages[0], x, y);
      ink += render::dotSet(pages[0], x, y);
    }
  EXPECT_GT(ink, 150);
  EXPECT_EQ(differ, 0);
}

}  // namespace

// The lowest and highest rows holding ink in a band of columns; -1 for none.
struct Rows {
  int top = -1, bottom = -1;
};
template <class Dot>
Rows inkRows(int x0, int x1, int y0, int y1, Dot dot) {
  Rows r;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (dot(x, y)) {
        if (r.top < 0) r.top = y;
        r.bottom = y;
        break;
      }
  return r;
}

TEST(PdfWriter, PrinterFontTextSitsOnTheBitmapsBaselineRow) {
  // Flat-bottomed capitals on one line in printer fonts, fixed and
  // proportional, at positions that put the baseline on odd and even rows,
  // on paper whose dots fall short of its points (COM-10) too.
  static constexpr const char* kCases[] = {
      "\\e&l2A\\e&l0o0E\\e(s0p10h12v0s0b3T\\e*p300x400YHEHLTH",      // Courier
      "\\e&l2A\\e&l0o0E\\e(s1p12v0s0b4101T\\e*p300x401YHEHLTH",      // CG Times
      "\\e&l2A\\e&l1o0E\\e(s1p14v0s3b4148T\\e*p700x777YHEHLTH",      // Univers bold, landscape
      "\\e&l81A\\e&l1o0E\\e(s0p10h12v0s3b3T\\e*p500x600YHEHLTH",     // COM-10 envelope
      "\\e&l26A\\e&l0o0E\\e(s1p10v0s0b16602T\\e*p250x333.5YHEHLTH",  // A4, Arial
  };
  TempDir dir;
  for (const char* job : kCases) {
    SCOPED_TRACE(job);
    const std::string pdf = dir.file("text.pdf");
    const std::vector<render::Page> pages = writePdf(pcl(std::string(job) + "\f"), pdf);
    ASSERT_EQ(pages.size(), 1u);
    const render::Page& page = pages[0];
    ASSERT_FALSE(page.items.empty());
    const render::PageItem& run = page.items[0];
    ASSERT_EQ(run.kind, render::ItemKind::text);
    const Pbm back = rasterise(pdf, dir.file("text"));
    // The paper's points may round up to one more dot than its dots.
    ASSERT_GE(back.width, page.width);
    ASSERT_GE(back.height, page.height);
    const int x0 = run.x, x1 = run.x + run.width, y0 = run.y - 200, y1 = run.y + 10;
    const Rows drawn = inkRows(x0, x1, y0, y1, [&](int x, int y) { return render::dotSet(page, x, y); });
    const Rows read = inkRows(x0, x1, y0, y1, [&](int x, int y) { return back.at(x, y); });
    ASSERT_GE(drawn.bottom, 0);
    EXPECT_EQ(drawn.bottom, run.y - 1) << "the capitals stand on the baseline";
    EXPECT_EQ(read.bottom, drawn.bottom);
    EXPECT_NEAR(read.top, drawn.top, 1) << "a reader's own hinting may move a glyph's top";
  }
}

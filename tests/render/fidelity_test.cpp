// fidelity_test.cpp - pages where a PCL printer puts them, against dots
// computed by hand: the logical page of every page size and orientation
// Brevix sends, the top margin as the origin of vertical positions,
// downloaded advances rounded to whole dots, clipping at the logical page's
// edge (characters on it print whole to the paper's); then whole jobs of every kind against their geometry, as sheets and
// as envelope pages (pdf-envelope:, png-envelope:).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "barcode/postnet.h"
#include "envelope/print_jobs.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "model/envelope_media.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "render/envelope_page.h"
#include "render/pdf_writer.h"
#include "render/render.h"
#include "support/command_output.h"
#include "support/printer_capture.h"
#include "support/render_fixture.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

using rt::inkBox;
using rt::onePage;
using rt::pcl;
using rt::totalInk;

// [SECTION] the logical page ---------------------------------------------------------

struct LogicalCase {
  int code, orientation;
  int paperWidth, paperHeight;  // dots, as the page is read
  int left, width;              // the logical page: its left edge on the paper, its width
};
// The PCL 5 logical page: the paper less 75 (inch sizes) or 71 (metric)
// dots at either side in portrait, 60 or 59 in landscape; the full length.
static constexpr LogicalCase kLogicalPages[] = {
    {2, 0, 2550, 3300, 75, 2400},    // letter
    {2, 1, 3300, 2550, 60, 3180},
    {3, 0, 2550, 4200, 75, 2400},    // legal
    {3, 1, 4200, 2550, 60, 4080},
    {1, 0, 2175, 3150, 75, 2025},    // executive
    {1, 1, 3150, 2175, 60, 3030},
    {81, 0, 1237, 2850, 75, 1087},   // COM-10
    {81, 1, 2850, 1237, 60, 2730},
    {80, 0, 1162, 2250, 75, 1012},   // Monarch
    {80, 1, 2250, 1162, 60, 2130},
    {26, 0, 2480, 3507, 71, 2338},   // A4
    {26, 1, 3507, 2480, 59, 3389},
    {90, 0, 1299, 2598, 71, 1157},   // DL
    {90, 1, 2598, 1299, 59, 2480},
    {91, 0, 1913, 2704, 71, 1771},   // C5
    {91, 1, 2704, 1913, 59, 2586},
    {100, 0, 2078, 2952, 71, 1936},  // B5
    {100, 1, 2952, 2078, 59, 2834},
};

TEST(LogicalPage, EveryPageSizeAndOrientationPlacesXZeroAndClipsAtItsEdge) {
  for (const LogicalCase& c : kLogicalPages) {
    SCOPED_TRACE(testing::Message() << "size " << c.code << " orientation " << c.orientation);
    const std::string page = "\\e&l" + std::to_string(c.code) + "a" + std::to_string(c.orientation) + "o0E";
    const std::string last = std::to_string(c.width - 1);
    // A dot at x 0, one at the last x of the logical page, one just past it,
    // and a rule of 20 dots that starts 5 dots before the edge.
    const render::Page p = onePage(pcl(page + "\\e*p0x10Y\\e*c1a1b0P\\e*p" + last + "x20Y\\e*c1a1b0P\\e*p" +
                                       std::to_string(c.width) + "x30Y\\e*c1a1b0P\\e*p" +
                                       std::to_string(c.width - 5) + "x40Y\\e*c20a1b0P"));
    EXPECT_EQ(p.width, c.paperWidth);
    EXPECT_EQ(p.height, c.paperHeight);
    EXPECT_TRUE(render::dotSet(p, c.left, 10));
    EXPECT_FALSE(render::dotSet(p, c.left - 1, 10));
    EXPECT_TRUE(render::dotSet(p, c.left + c.width - 1, 20));
    EXPECT_EQ(render::inkCount(p, 0, 30, p.width, 1), 0) << "past the logical page";
    EXPECT_EQ(render::inkCount(p, 0, 40, p.width, 1), 5) << "a rule cut at the edge";
    EXPECT_EQ(totalInk(p), 1 + 1 + 5);
  }
}

TEST(LogicalPage, PicturesAreClippedAtTheEdgeToo) {
  std::string raster = pcl("\\e&l0o0E\\e*p2390x100Y\\e*t300R\\e*r1A");
  for (int r = 0; r < 4; ++r) raster += pcl("\\e*b4W") + rt::bytes({0xFF, 0xFF, 0xFF, 0xFF});
  const render::Page picture = onePage(raster + pcl("\\e*rB"));
  EXPECT_EQ(totalInk(picture), 4 * 10) << "ten of the row's 32 dots lie on the logical page";
  EXPECT_EQ(inkBox(picture).x1, 75 + 2399);
}

TEST(LogicalPage, ACharacterOnItPrintsWholeToThePapersEdgeAndOneBeyondItNot) {
  struct Case {
    const char* setup;   // page, font
    const char* text;    // the character
    int left, width;     // the logical page on the paper
    int x;               // its cursor, on the logical page
    bool prints;
    bool paper;          // reaches past the paper's edge
  };
  const std::string softFont = rt::fontHeader(300, 0, 1) + rt::character('A', 0, 2, 10, 40, 12, 160,
                                                                          std::vector<uint8_t>(5 * 12, 0xFF));
  // A landscape font's character, stored turned as the envelope fonts are.
  const std::string turnedFont = rt::fontHeader(301, 1, 1) + rt::character('A', 1, 2, 10, 40, 12, 160,
                                                                           std::vector<uint8_t>(5 * 12, 0xFF));
  static constexpr Case kCases[] = {
      {"\\e&l1o0E\\e(s0p10h12v0s3b3T", "H", 60, 3180, 3170, true, false},  // crosses the logical page's edge
      {"\\e&l1o0E\\e(s0p10h12v0s3b3T", "H", 60, 3180, 3179, true, false},  // on its last dot
      {"\\e&l1o0E\\e(s0p4h12v0s3b3T", "W", 60, 3180, 3175, true, true},    // wide enough to cross the paper's
      {"\\e&l0o0E\\e(s1p12v0s0b4101T", "M", 75, 2400, 2380, true, false},  // portrait, proportional
      {"\\e&l1o0E\\e(s0p10h12v0s3b3T", "H", 60, 3180, 3180, false, false}, // just beyond
      {"\\e&l1o0E\\e(s0p10h12v0s3b3T", "H", 60, 3180, 3200, false, false},
      {"\\e&l1o0E\\e(300X", "A", 60, 3180, 3170, true, false},             // a downloaded character
      {"\\e&l1o0E\\e(300X", "A", 60, 3180, 3180, false, false},
      {"\\e&l1o0E\\e(301X", "A", 60, 3180, 3176, true, false},             // ... a landscape one
      {"\\e&l1o0E\\e(301X", "A", 60, 3180, 3180, false, false},
  };

  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.setup << " " << c.text << " at " << c.x);
    const std::string setup = c.setup;
    const std::string font = setup.find("300X") != std::string::npos   ? softFont
                             : setup.find("301X") != std::string::npos ? turnedFont
                                                                       : "";
    // The same character well inside the page shows its own dots.
    const int refX = 1000, shift = c.x - refX;
    const render::Page ref = onePage(font + pcl(std::string(c.setup) + "\\e*p" + std::to_string(refX) + "x300Y" + c.text));
    const render::Page edge = onePage(font + pcl(std::string(c.setup) + "\\e*p" + std::to_string(c.x) + "x300Y" + c.text));
    const rt::Box own = inkBox(ref);
    ASSERT_FALSE(own.empty());
    if (!c.prints) {
      EXPECT_EQ(totalInk(edge), 0);
      EXPECT_TRUE(edge.items.empty()) << "nor is it kept for the PDF";
      continue;
    }
    const int edgeX = c.left + c.width;
    EXPECT_GT(own.x1 + shift, edgeX - 1) << "the case crosses the logical page's edge";
    long differ = 0, beyond = 0;
    for (int y = own.y0; y <= own.y1; ++y)
      for (int x = own.x0; x <= own.x1; ++x) {
        const bool want = render::dotSet(ref, x, y) && x + shift < edge.width;
        differ += render::dotSet(edge, x + shift, y) != want;
        beyond += want && x + shift >= edgeX;
      }
    EXPECT_EQ(differ, 0) << "drawn whole, clipped only at the paper's edge";
    EXPECT_GT(beyond, 0);
    if (own.x1 + shift >= edge.width) {
      EXPECT_EQ(inkBox(edge).x1, edge.width - 1) << "cut at the paper's edge";
    }
    EXPECT_EQ(own.x1 + shift >= edge.width, c.paper);
    EXPECT_EQ(totalInk(edge), totalInk(ref) - render::inkCount(ref, edge.width - shift, 0, ref.width, ref.height));
    ASSERT_EQ(edge.items.size(), 1u);
  }
  // The example of a landscape letter page: "HHHHH" from 3170 prints its
  // first H whole and no other; a rule from there stays cut at the edge.
  const render::Page run = onePage(pcl("\\e&l1o0E\\e(s0p10h12v0s3b3T\\e*p3170x300YHHHHH"));
  const render::Page one = onePage(pcl("\\e&l1o0E\\e(s0p10h12v0s3b3T\\e*p3170x300YH"));
  EXPECT_EQ(totalInk(run), totalInk(one));
  EXPECT_EQ(inkBox(run).x1, 3258) << "the H's own right edge, past the logical page's at 3239";
  const render::Page rule = onePage(pcl("\\e&l1o0E\\e*p3170x300Y\\e*c100a20b0P"));
  EXPECT_EQ(inkBox(rule).x1, 3239);
  EXPECT_EQ(totalInk(rule), (3240 - 3230) * 20);
}

// [SECTION] the top margin ------------------------------------------------------------

TEST(TopMargin, AbsoluteVerticalPositionsCountFromIt) {
  struct Case {
    const char* pcl;
    int y;  // the rule's top dot on the paper
  };
  static constexpr Case kCases[] = {
      {"\\e*p0x100Y", 150 + 100},                   // at power-on: half an inch
      {"\\e&l0E\\e*p0x100Y", 100},                 // Brevix's envelopes and labels
      {"\\e&l6d2E\\e*p0x100Y", 2 * 50 + 100},      // two lines of 50 dots
      {"\\e&l1o8d1E\\e*p0x0Y", 38},                // the font sample sheet: one line of 37.5 dots
      {"\\e&l2E\\e&a720V", 2 * 50 + 300},          // decipoints too
      {"\\e&l0E\\e&l6D\\e&a2R", 138},              // rows: 2.75 lines below the margin (137.5)
      {"\\e&l2E\\e*p0x100Y\\e&l0E\\e*p+10Y", 210},   // a relative move keeps its place
      {"\\e&l0E\\e&l26A\\e*p0x100Y", 150 + 100},        // a page size puts it back to half an inch
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pcl);
    const render::Page page = onePage(pcl(std::string(c.pcl) + "\\e*c1a1b0P"));
    EXPECT_EQ(inkBox(page).y0, c.y);
  }
}

// [SECTION] rounded advances ----------------------------------------------------------

TEST(SoftFontAdvance, IsRoundedToAWholeDotAtEachCharacter) {
  struct Case {
    int deltaX;  // quarter dots
    int step;    // dots
  };
  static constexpr Case kCases[] = {{130, 33}, {129, 32}, {131, 33}, {128, 32}, {2, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.deltaX);
    const std::vector<uint8_t> dot = {0x80};
    const std::string font = rt::fontHeader(9, 0, 1) + rt::character('A', 0, 0, 1, 1, 1, c.deltaX, dot);
    const render::Page page = onePage(font + pcl("\\e&l0E\\e(9X\\e*p0x100Y" + std::string(21, 'A')));
    EXPECT_TRUE(render::dotSet(page, 75 + 20 * c.step, 99)) << "the 21st character";
    EXPECT_EQ(totalInk(page), 21);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].width, 21 * c.step);
  }
}

TEST(FixedPitchAdvance, IsTheWholeDotsAPrinterStepsUnlessAnHmiIsGiven) {
  struct Case {
    const char* select;  // the font selection, and an HMI after it or not
    int step;            // dots a character
  };
  static constexpr Case kCases[] = {
      {"\\e(s0p10.00h12.0v0s0b3T", 30},          // whole already
      {"\\e(s0p10.91h11.0v0s0b3T", 27},          // 27.50 rounds to 27 (27.497)
      {"\\e(s0p13.33h9.0v0s0b3T", 23},           // 22.51
      {"\\e(s0p17.14h7.0v0s0b3T", 18},           // 17.50 (17.503)
      {"\\e(s0p9.23h13.0v0s0b3T", 33},           // 32.50 (32.503)
      {"\\e(s0p13.33h9.0v0s0b3T\\e&k8.8H", 22},  // an HMI stays as given
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.select);
    const render::Page page = onePage(pcl(std::string("\\e&l0E") + c.select + "\\e*p0x100Y" + std::string(60, 'H')));
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].width, 60 * c.step);
  }
}

// [SECTION] whole jobs ---------------------------------------------------------------

void ignoreNotice(const char*, unsigned) {}
void ignoreHelp(int) {}

// The dot columns of a page's box holding ink, leftmost and rightmost.
struct Columns {
  int first = -1, last = -1;
};
Columns inkColumns(const render::Page& page, int x, int y, int w, int h) {
  const rt::Box b = inkBox(page, x, y, w, h);
  return b.empty() ? Columns{} : Columns{b.x0, b.x1};
}

class FidelityJob : public testing::Test {
 protected:
  void SetUp() override { rt::startJobTest(); }
  void TearDown() override { plat::printer_set_destination(0, dir.file("after.pcl")); }
  // The envelope job's sheet as the renderer draws it, and its envelope page.
  render::Page sheet() {
    plat::printer_set_destination(0, dir.file("job.pcl"));
    EXPECT_TRUE(printEnvelopeJob(false));
    const std::vector<render::Page> pages = render::renderAll(readFile(dir.file("job.pcl")));
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? render::Page{} : pages.front();
  }
  TempDir dir;
};

// A USPS FIM's right bar lies 2 in +- 1/8 in from the envelope's right edge.
void expectFimFromRightEdge(const render::Page& page, int fimX, int fimY, int rightEdge) {
  const Columns fim = inkColumns(page, fimX - 20, fimY, 200, 188);
  ASSERT_GE(fim.last, 0) << "no FIM";
  const int fromRight = rightEdge - (fim.last + 1);
  EXPECT_GE(fromRight, 600 - 37);
  EXPECT_LE(fromRight, 600 + 37);
}

TEST_F(FidelityJob, TrayEnvelopeHasItsItemsAtTheirOffsetsFromThePapersEdge) {
  struct Tray {
    int16_t source;
    int left;  // the landscape logical page's offset
  };
  for (const Tray& t : {Tray{3, 60}, Tray{4, 60}, Tray{5, 59}, Tray{6, 59}}) {
    SCOPED_TRACE(t.source);
    resetSetup();
    fontsLoaded = 0;
    setup.paperSource = t.source;
    const render::Page page = sheet();
    ASSERT_EQ(page.width, geometry.width);
    // The tray's envelope is the paper: its corner is the paper's, the
    // return address 100 dots from its left edge, 70 from its top.
    EXPECT_EQ(geometry.originX, -t.left);
    ASSERT_FALSE(page.items.empty());
    const render::PageItem& returnRun = page.items.front();
    EXPECT_EQ(returnRun.x, 100);
    const Columns ret = inkColumns(page, 0, 0, 1000, 200);
    EXPECT_GE(ret.first, 100);
    EXPECT_LT(ret.first, 100 + 12) << "the first letter's side bearing at most";
    expectFimFromRightEdge(page, t.left + geometry.fimPos.x, geometry.fimPos.y, page.width);
  }
}

TEST_F(FidelityJob, EnvelopePageIsTheEnvelopeAtEveryFeedPosition) {
  for (int16_t feed = 0; feed < 6; ++feed) {
    SCOPED_TRACE(feed);
    resetSetup();
    fontsLoaded = 0;
    setup.feedPosition = feed;
    const render::Page sheetPage = sheet();
    const render::Page page = render::envelopePage(sheetPage, currentEnvelopeJobPage());
    EXPECT_EQ(page.width, 2850);
    EXPECT_EQ(page.height, 1237);
    EXPECT_DOUBLE_EQ(page.widthPoints, 684);
    EXPECT_DOUBLE_EQ(page.heightPoints, 297);
    // Wherever the feed put it on the sheet, on the envelope the return
    // address starts at its offset and the FIM stands 2 in from the right.
    const Columns ret = inkColumns(page, 0, 0, 1000, 200);
    EXPECT_GE(ret.first, setup.returnOffset.x);
    EXPECT_LT(ret.first, setup.returnOffset.x + 12);
    const rt::Box top = inkBox(page, 0, 0, 1000, 200);
    EXPECT_GE(top.y0, setup.returnOffset.y);
    EXPECT_LT(top.y0, setup.returnOffset.y + 30);
    expectFimFromRightEdge(page, page.width - 769, 0, page.width);
    EXPECT_EQ(totalInk(page), totalInk(sheetPage)) << "the whole envelope came along";
    ASSERT_FALSE(page.items.empty());
    EXPECT_EQ(page.items.front().x, setup.returnOffset.x);
  }
}

TEST_F(FidelityJob, PngEnvelopeWritesEnvelopePagesAndLeavesSheetsAlone) {
  const std::string prefix = dir.file("env");
  plat::printer_set_destination(0, "png-envelope:" + prefix);
  ASSERT_TRUE(printEnvelopeJob(false)) << plat::printer_error(0);
  ASSERT_TRUE(printEnvelopeJob(true)) << "the test sheet";
  Shot envelope, testSheet;
  ASSERT_TRUE(read_png(prefix + "-001.png", envelope));
  ASSERT_TRUE(read_png(prefix + "-002.png", testSheet));
  EXPECT_EQ(envelope.width, 2850);
  EXPECT_EQ(envelope.height, 1237);
  EXPECT_EQ(testSheet.width, 3300) << "test sheets stay sheets";
  EXPECT_EQ(testSheet.height, 2550);
  // The return address's ink begins at its offset on the envelope.
  int first = -1;
  for (int x = 0; x < 1000 && first < 0; ++x)
    for (int y = 0; y < 200 && first < 0; ++y)
      if (envelope.at(x, y) == 0) first = x;
  EXPECT_GE(first, 100);
  EXPECT_LT(first, 112);
}

TEST_F(FidelityJob, PdfEnvelopeIsAPageOfTheEnvelopesSizeWithItsText) {
  struct Case {
    int16_t size;
    double width, height;  // points
  };
  static constexpr Case kCases[] = {
      {6, 684, 297},          // #10
      {3, 540, 279},          // Monarch
      {7, 623.622, 311.811},  // DL
      {11, 649.134, 459.213}, // C5
      {0, 450, 252},          // #6 1/2, custom media
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    resetSetup();
    fontsLoaded = 0;
    setup.envelopeSize = c.size;
    defaultItemOffsets();
    const std::string pdf = dir.file("env" + std::to_string(c.size) + ".pdf");
    plat::printer_set_destination(0, "pdf-envelope:" + pdf);
    ASSERT_TRUE(printEnvelopeJob(false)) << plat::printer_error(0);
    const std::string info = commandOutput("pdfinfo '" + pdf + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) << info;
    EXPECT_NEAR(std::stod(m[1]), c.width, 0.01);
    EXPECT_NEAR(std::stod(m[2]), c.height, 0.01);
    const std::string text = commandOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find(setup.destAddress.line[0]), std::string::npos) << text;
  }
  // To a program: the same page.
  const std::string out = dir.file("program.pdf");
  resetSetup();
  fontsLoaded = 0;
  plat::printer_set_destination(0, "pdf-envelope:|sh -c cat>" + out);
  ASSERT_TRUE(printEnvelopeJob(false)) << plat::printer_error(0);
  EXPECT_NE(commandOutput("pdfinfo '" + out + "'").find("684 x 297 pts"), std::string::npos);
}

TEST_F(FidelityJob, PdfEnvelopeFileKeepsEachJobsOwnPage) {
  // The document is rendered again at every job's end: each job keeps the
  // page it was, an envelope or a sheet.
  const std::string pdf = dir.file("run.pdf");
  plat::printer_set_destination(0, "pdf-envelope:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  ASSERT_TRUE(printEnvelopeJob(true));  // the test sheet
  ASSERT_TRUE(printEnvelopeJob(false));
  const std::string info = commandOutput("pdfinfo -f 1 -l 3 '" + pdf + "'");
  EXPECT_NE(info.find("Page    1 size:  684 x 297 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  792 x 612 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  684 x 297 pts"), std::string::npos) << info;
}

TEST_F(FidelityJob, PdfCharactersOnTheLogicalPagePrintWholeAndRulesStayClipped) {
  // A Courier run past the right edge of the landscape logical page (60 +
  // 3180): its M from 3160 prints whole, those from 3190 on not at all. A
  // rule below it from 3170 stays cut at the edge.
  const std::string job =
      pcl("\\e&l1o0E\\e(s0p10h12v0s3b3T\\e*p3100x200YMMMMMMMMMMMM\\e*p3170x400Y\\e*c100a20b0P\f");
  const std::string pdf = dir.file("clip.pdf");
  render::Page page;
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(pdf.c_str(), "wb"), std::fclose);
    render::PdfDocument doc;
    ASSERT_TRUE(render::pdfStart(doc, out.get()));
    auto state = std::make_unique<render::RenderState>();
    render::RenderState* st = state.get();
    render::renderInit(*state, [&](const render::Page& p) {
      render::pdfAddPage(doc, p, *st);
      page = p;
    });
    render::renderBytes(*state, reinterpret_cast<const uint8_t*>(job.data()), job.size());
    render::renderFinish(*state);
    ASSERT_TRUE(render::pdfFinish(doc));
  }
  commandOutput("pdftoppm -r 300 -mono -singlefile '" + pdf + "' '" + dir.file("clip") + "'");
  std::ifstream in(dir.file("clip.pbm"), std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  in >> magic >> width >> height;
  in.get();
  ASSERT_EQ(magic, "P4");
  ASSERT_EQ(width, 3300);
  const int stride = (width + 7) / 8;
  std::vector<char> bits(static_cast<size_t>(stride) * height);
  in.read(bits.data(), static_cast<std::streamsize>(bits.size()));
  auto dot = [&](int x, int y) { return ((bits[static_cast<size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1) != 0; };
  // The page's own last column of the text, past the logical page's edge.
  const rt::Box text = inkBox(page, 3000, 0, 300, 300);
  ASSERT_GT(text.x1, 3239);
  long inside = 0, outside = 0;
  int last = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 3000; x < width; ++x)
      if (dot(x, y)) {
        (x < 3240 ? inside : outside)++;
        last = std::max(last, x);
      }
  EXPECT_GT(inside, 200);
  EXPECT_GT(outside, 20) << "the M from 3160 reaches past the logical page";
  EXPECT_NEAR(last, text.x1, 1) << "and no M after it prints";
  int ruleLast = -1;
  for (int y = 380; y < 440; ++y)
    for (int x = 3000; x < width; ++x)
      if (dot(x, y)) ruleLast = std::max(ruleLast, x);
  EXPECT_EQ(ruleLast, 3239);
}

TEST_F(FidelityJob, BarcodeDigitsAreNotInThePdfText) {
  const std::string pdf = dir.file("bars.pdf");
  plat::printer_set_destination(0, "pdf:" + pdf);
  ASSERT_TRUE(printEnvelopeJob(false));
  const std::string text = commandOutput("pdftotext '" + pdf + "' -");
  const std::string bars = barcodeText(setup.destAddress);
  ASSERT_EQ(bars.size(), 8u);
  EXPECT_EQ(text.find(bars), std::string::npos) << text;
  EXPECT_EQ(text.find(bars.substr(1, 6)), std::string::npos) << "nor its digits: " << text;
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "nor characters standing for nothing: " << text;
  // The address is still there, in its order.
  const size_t name = text.find(setup.destAddress.line[0]), city = text.find(setup.destAddress.line[3]);
  ASSERT_NE(name, std::string::npos) << text;
  ASSERT_NE(city, std::string::npos) << text;
  EXPECT_LT(name, city);
}

TEST_F(FidelityJob, LabelTextStartsWhereTheLogicalPagePutsIt) {
  setProgramDir(dir.path() + "/");
  clearTags();
  closeMailList();
  mailListHooks = {ignoreNotice, ignoreHelp, nullptr, nullptr};
  {
    std::ofstream list(dir.file("BRX.ML"), std::ios::binary);
    for (int i = 1; i <= 3; ++i) list << "*\r\n*\r\nNAME " << i << "\r\nSTREET\r\n";
  }
  const std::string prefix = dir.file("labels");
  plat::printer_set_destination(0, "png-envelope:" + prefix);
  const bool printed = printLabelsJob();
  mailListHooks = defaultMailListHooks();
  closeMailList();
  ASSERT_TRUE(printed);
  Shot sheetShot;
  ASSERT_TRUE(read_png(prefix + "-001.png", sheetShot));
  EXPECT_EQ(sheetShot.width, 2550) << "label sheets stay sheets";
  EXPECT_EQ(sheetShot.height, 3300);
  // The first label's text: 30 dots into the portrait logical page, which
  // starts 75 dots in from the paper's edge.
  const LabelOrigin o = labelOrigin(0);
  int first = -1;
  for (int x = 0; x < 800 && first < 0; ++x)
    for (int y = o.y; y < o.y + 120 && first < 0; ++y)
      if (sheetShot.at(x, y) == 0) first = x;
  EXPECT_GE(first, 75 + o.x);
  EXPECT_LT(first, 75 + o.x + 8);
}

}  // namespace

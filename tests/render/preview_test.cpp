// preview_test.cpp - the envelope preview: nothing reaches the printer and
// the run's printer state is as before (a network printer's connection
// carries on with the next job as if there had been no preview), the scaled
// cell colours, and the real program's screen with the address and the
// envelope's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "envelope/print_jobs.h"
#include "menus/preview.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "support/run_brevix.h"
#include "support/tcp_sink.h"

namespace {

class Preview : public testing::Test {
 protected:
  void SetUp() override {
    startBatchPlatform();
    setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
    resetSetup();
    fontsLoaded = 0;
    commandCount = 0;
    copies = 1;
  }
};

TEST_F(Preview, RendersTheEnvelopeAndSendsNothing) {
  PrinterCapture printer;
  fontsLoaded = 2;
  commandCount = 17;
  render::Page page;
  ASSERT_TRUE(renderEnvelopePage(page));
  EXPECT_FALSE(printer.created()) << "the port's file was never made";
  EXPECT_EQ(fontsLoaded, 2);
  EXPECT_EQ(commandCount, 17);
  // Drawn from a printer that holds nothing: the soft-font address is there.
  EXPECT_GT(render::inkCount(page, geometry.destPos.x, geometry.destPos.y, 1200, 4 * 60), 1500);
  EXPECT_GT(render::inkCount(page, geometry.returnPos.x, geometry.returnPos.y, 1000, 70), 300);
}

TEST_F(Preview, LeavesAnOpenConnectionAndTheNextJobAsTheyWere) {
  // The two jobs without a preview between them, as the reference.
  std::string expected;
  {
    PrinterCapture printer;
    ASSERT_TRUE(printEnvelopeJob(false));
    ASSERT_TRUE(printEnvelopeJob(false));
    expected = printer.bytes();
  }
  fontsLoaded = 0;
  commandCount = 0;
  TcpSink sink(TcpSink::Read, 2);
  setup.printerPort = 0;
  plat::printer_set_destination(0, sink.destination());
  ASSERT_TRUE(printEnvelopeJob(false));
  render::Page page;
  ASSERT_TRUE(renderEnvelopePage(page));
  ASSERT_TRUE(printEnvelopeJob(false));
  plat::printer_set_destination(0, "");
  const std::vector<std::string> got = sink.received();
  // A network job ends with its connection: one for each job, none for the
  // preview.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].empty());
  EXPECT_EQ(got[0] + got[1], expected);
}

// Where the preview's colours lie on a screen of palette indices: the red
// edge's bounds and the ink's (black and greys).
struct ScreenBoxes {
  int redX0 = 9999, redY0 = 9999, redX1 = -1, redY1 = -1;
  int inkX0 = 9999, inkY0 = 9999, inkX1 = -1, inkY1 = -1;
  long inkPixels = 0;
};

ScreenBoxes findBoxes(const std::vector<int>& colours) {
  ScreenBoxes b;
  for (int y = 0; y < plat::kScreenHeight; ++y)
    for (int x = 0; x < plat::kScreenWidth; ++x) {
      const int c = colours[static_cast<size_t>(y) * plat::kScreenWidth + x];
      if (c == 4) {
        b.redX0 = std::min(b.redX0, x), b.redY0 = std::min(b.redY0, y);
        b.redX1 = std::max(b.redX1, x), b.redY1 = std::max(b.redY1, y);
      } else if (c == 0 || c == 7 || c == 8) {
        b.inkX0 = std::min(b.inkX0, x), b.inkY0 = std::min(b.inkY0, y);
        b.inkX1 = std::max(b.inkX1, x), b.inkY1 = std::max(b.inkY1, y);
        ++b.inkPixels;
      }
    }
  return b;
}

// The red edge is the envelope of shape on a letter page, and all ink lies
// inside it.
void expectEdgeAroundInk(const ScreenBoxes& b, const EnvelopeGeometry& shape) {
  render::Page letter;
  letter.width = 3300;
  letter.height = 2550;
  const PreviewFrame f = previewFrame(letter);
  // Envelope dots are on the landscape logical page, 60 dots in from the paper's edge.
  auto sx = [&](int dot) { return f.left + static_cast<int>((60 + dot) / f.dotsPerPixel); };
  auto sy = [&](int dot) { return f.top + static_cast<int>(dot / f.dotsPerPixel); };
  EXPECT_NEAR(b.redX0, sx(shape.originX), 1);
  EXPECT_NEAR(b.redY0, sy(shape.originY), 1);
  // A stamp-first envelope lies against x 3300 of the logical page, which is
  // 60 dots past the paper's edge: the edge drawn stops at the paper.
  EXPECT_NEAR(b.redX1, std::min(sx(shape.originX + shape.width), f.left + f.width - 1), 1);
  EXPECT_NEAR(b.redY1, sy(shape.originY + shape.height), 1);
  ASSERT_GT(b.inkPixels, 100);
  // The FIM starts on the envelope's top edge: a pixel of rounding either way.
  EXPECT_GE(b.inkX0, b.redX0 - 1);
  EXPECT_GE(b.inkY0, b.redY0 - 1);
  EXPECT_LE(b.inkX1, b.redX1 + 1);
  EXPECT_LE(b.inkY1, b.redY1 + 1);
}

std::vector<int> shotColours(const Shot& shot) {
  std::vector<int> out(shot.rgb.size(), -1);
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    for (int c = 0; c < 16; ++c)
      if (shot.rgb[i] == plat::palette_rgb(c)) {
        out[i] = c;
        break;
      }
  return out;
}

// A change of envelope size after an earlier job: the edge is the new size's,
// not the run's geometry from before.
TEST_F(Preview, EdgeFollowsTheEnvelopeSizeOfThisJob) {
  computeGeometry();
  const EnvelopeGeometry before = geometry;
  setup.envelopeSize = 3;  // Monarch, narrower than the COM-10 default
  render::Page page;
  EnvelopeGeometry shape;
  ASSERT_TRUE(renderEnvelopePage(page, &shape));
  EXPECT_LT(shape.width, before.width);
  EXPECT_EQ(geometry.width, before.width) << "the run's geometry is put back";
  drawPreview(page, shape);
  const uint8_t* fb = plat::framebuffer();
  const std::vector<int> colours(fb, fb + plat::kScreenWidth * plat::kScreenHeight);
  expectEdgeAroundInk(findBoxes(colours), shape);
}

struct CellCase {
  long inked, dots;
  int colour;
};

// Ink or paper, never grey: a cell is ink when it holds a line's worth of
// dots across it (the square root of its dots, rounded down).
TEST(PreviewCells, ColourFollowsTheShareOfInk) {
  static constexpr CellCase kCases[] = {
      {0, 25, 15},   // paper
      {25, 25, 0},   // all ink
      {13, 25, 0},   // half or more
      {12, 25, 0},   // under half
      {5, 25, 0},    // a line one dot thin across a 5 x 5 cell
      {4, 25, 15},   // less: a stroke's corner, paper
      {1, 25, 15},   // a single dot
      {5, 30, 0},    // a line across the short side of a 5 x 6 cell
      {5, 36, 15},   // ... but not across a 6 x 6 one
      {6, 36, 0},
      {1, 1, 0},     // a cell of one dot
      {3, 0, 15},    // a cell off the page
  };
  for (const CellCase& c : kCases)
    EXPECT_EQ(previewCellColour(c.inked, c.dots), c.colour) << c.inked << "/" << c.dots;
}

// The program itself: main menu P, print menu V.
TEST(PreviewScreen, ShowsTheAddressAndTheEnvelopeEdgeUntilEsc) {
  TempDir dir;
  const RunResult r = run_script(dir,
                                 "key P\nwait 50\nkey V\nwait 50\nshot preview.png\n"
                                 "key x\nwait 50\nshot still.png\nkey Esc\nwait 50\nshot back.png\n"
                                 "key Esc\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(fileExists(dir.file("LPT1.PCL"))) << "nothing was sent to LPT1";
  Shot shot, still, back;
  ASSERT_TRUE(read_png(dir.file("preview.png"), shot));
  ASSERT_TRUE(read_png(dir.file("still.png"), still));
  ASSERT_TRUE(read_png(dir.file("back.png"), back));

  resetSetup();
  computeGeometry();
  render::Page letter;
  letter.width = 3300;
  letter.height = 2550;
  const PreviewFrame f = previewFrame(letter);
  ASSERT_EQ(f.height, 480);
  // Envelope dots are on the landscape logical page, 60 dots in from the paper's edge.
  auto sx = [&](int dot) { return f.left + static_cast<int>((60 + dot) / f.dotsPerPixel); };
  auto sy = [&](int dot) { return f.top + static_cast<int>(dot / f.dotsPerPixel); };
  const uint32_t red = plat::palette_rgb(4), blue = plat::palette_rgb(1), white = plat::palette_rgb(15);

  // Ink (black or grey) over the destination's first line, paper around it.
  int inked = 0;
  for (int y = sy(geometry.destPos.y); y < sy(geometry.destPos.y + 60); ++y)
    for (int x = sx(geometry.destPos.x); x < sx(geometry.destPos.x + 1000); ++x)
      inked += shot.at(x, y) == plat::palette_rgb(0) || shot.at(x, y) == plat::palette_rgb(8);
  EXPECT_GT(inked, 100);
  EXPECT_EQ(shot.at(sx(geometry.destPos.x) - 30, sy(geometry.destPos.y) - 20), white);
  // The envelope's edge on all four sides, the desk beside the sheet.
  const int midY = sy(geometry.originY + geometry.height / 2), midX = sx(geometry.originX + geometry.width / 2);
  int edges = 0;
  for (int x = sx(geometry.originX) - 1; x <= sx(geometry.originX) + 1; ++x) edges += shot.at(x, midY) == red;
  for (int y = sy(geometry.originY) - 1; y <= sy(geometry.originY) + 1; ++y) edges += shot.at(midX, y) == red;
  const int bottom = sy(geometry.originY + geometry.height);
  for (int y = bottom - 2; y <= bottom + 1; ++y) edges += shot.at(midX, y) == red;
  EXPECT_EQ(edges, 3) << "one red line on each of three sides";
  EXPECT_EQ(shot.at(2, 240), blue);
  // Another key leaves it up; ESC puts the print menu's screen back.
  EXPECT_EQ(still.rgb, shot.rgb);
  EXPECT_NE(back.at(2, 240), blue);
}

// The program itself: MENU TWO's printer type set to left feed, then the
// preview; the edge moves with the feed position.
TEST(PreviewScreen, EdgeFollowsAFeedPositionChangedInThisRun) {
  TempDir dir;
  const RunResult r = run_script(dir,
                                 "key 2\nwait 50\nkey P\nwait 50\nkey 1\nwait 50\nkey Esc\nwait 50\n"
                                 "key P\nwait 50\nkey V\nwait 50\nshot preview.png\n"
                                 "key Esc\nwait 50\nkey Esc\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("preview.png"), shot));
  resetSetup();
  computeGeometry();
  const EnvelopeGeometry centre = geometry;
  setup.feedPosition = 0;
  computeGeometry();
  ASSERT_NE(geometry.originY, centre.originY) << "left feed puts the envelope elsewhere";
  expectEdgeAroundInk(findBoxes(shotColours(shot)), geometry);
}

TEST(PreviewScreen, F1ShowsHelpOverThePreviewAndPutsItBack) {
  TempDir dir;
  const RunResult r = run_script(dir, "key P\nwait 50\nkey V\nwait 50\nshot before.png\nkey F1\nwait 50\n"
                                      "shot help.png\nkey Esc\nwait 50\nshot after.png\nkey Esc\nkey Esc\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot before, help, after;
  ASSERT_TRUE(read_png(dir.file("before.png"), before));
  ASSERT_TRUE(read_png(dir.file("help.png"), help));
  ASSERT_TRUE(read_png(dir.file("after.png"), after));
  EXPECT_NE(help.rgb, before.rgb);
  EXPECT_EQ(help.at(2, 240), plat::palette_rgb(1)) << "the help lies over the preview";
  EXPECT_EQ(after.rgb, before.rgb);
}

}  // namespace

// preview_edges_test.cpp - the envelope preview draws text in the screen's
// colours, ink or paper, with no grey along its edges; thin strokes still
// show as unbroken lines at the preview's scale.
#include <gtest/gtest.h>

#include <string>

#include "menus/preview.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "support/printer_capture.h"

namespace {

constexpr int kInk = 0, kLightGrey = 7, kDarkGrey = 8, kPaper = 15;

int pixel(int x, int y) {
  return plat::framebuffer()[static_cast<size_t>(y) * plat::kScreenWidth + x];
}

// Pixels of colour c in the screen rectangle (inclusive).
long countColour(int x1, int y1, int x2, int y2, int c) {
  long n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += pixel(x, y) == c;
  return n;
}

// A blank letter page as the renderer gives it (landscape, 300 dpi).
render::Page blankLetter() {
  render::Page page;
  page.width = 3300;
  page.height = 2550;
  page.stride = (page.width + 7) / 8;
  page.bits.assign(static_cast<size_t>(page.stride) * page.height, 0);
  return page;
}

void inkRect(render::Page& page, int x, int y, int w, int h) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      page.bits[static_cast<size_t>(yy) * page.stride + (xx >> 3)] |= 0x80 >> (xx & 7);
}

// The envelope of the default setup: inside the destination's lines every
// pixel is ink or paper, and the text is there.
TEST(PreviewEdges, TheEnvelopesTextIsInkOrPaperWithNoGrey) {
  startBatchPlatform();
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
  resetSetup();
  fontsLoaded = 0;
  commandCount = 0;
  copies = 1;
  PrinterCapture printer;
  render::Page page;
  EnvelopeGeometry shape;
  ASSERT_TRUE(renderEnvelopePage(page, &shape));
  drawPreview(page, shape);
  const PreviewFrame f = previewFrame(page);
  auto sx = [&](int dot) {
    return f.left + static_cast<int>((page.logicalLeft + dot) / f.dotsPerPixel);
  };
  auto sy = [&](int dot) {
    return f.top + static_cast<int>((page.logicalTop + dot) / f.dotsPerPixel);
  };
  struct Area {
    const char* name;
    Point16 at;
    int w, h;  // dots
  };
  const Area areas[] = {
      {"destination", shape.destPos, 1200, 4 * 60},
      {"return address", shape.returnPos, 1000, 3 * 50},
  };
  for (const Area& a : areas) {
    SCOPED_TRACE(a.name);
    const int x1 = sx(a.at.x), y1 = sy(a.at.y - 60), x2 = sx(a.at.x + a.w), y2 = sy(a.at.y + a.h);
    EXPECT_EQ(countColour(x1, y1, x2, y2, kLightGrey) + countColour(x1, y1, x2, y2, kDarkGrey), 0)
        << "grey along the text's edges";
    EXPECT_GT(countColour(x1, y1, x2, y2, kInk), 100) << "the text still shows";
    EXPECT_GT(countColour(x1, y1, x2, y2, kPaper), 100);
  }
  // Nowhere on the screen a grey.
  EXPECT_EQ(countColour(0, 0, plat::kMaxX, plat::kMaxY, kLightGrey) +
                countColour(0, 0, plat::kMaxX, plat::kMaxY, kDarkGrey),
            0);
}

struct Stroke {
  const char* name;
  int x, y, w, h;  // dots
  bool shows;      // drawn as an unbroken line of ink
};

// The screen column (or row) whose cell holds the dot, as drawPreview cuts
// the page into cells.
int cellOf(int dot, double dotsPerPixel) {
  int c = static_cast<int>(dot / dotsPerPixel);
  while (c > 0 && static_cast<int>(c * dotsPerPixel) > dot) --c;
  while (static_cast<int>((c + 1) * dotsPerPixel) <= dot) ++c;
  return c;
}

// Thin strokes, one dot and more, down and across, are whole lines on the
// screen; a speck smaller than a line across a cell is not drawn.
TEST(PreviewEdges, ThinStrokesStayUnbrokenAndSpecksGo) {
  startBatchPlatform();
  static constexpr Stroke kStrokes[] = {
      {"one dot wide, down", 1003, 400, 1, 800, true},
      {"one dot high, across", 500, 1301, 1500, 1, true},
      {"two dots wide, down", 2207, 300, 2, 900, true},
      {"three dots high, across", 300, 2002, 2000, 3, true},
      {"one dot", 1500, 600, 1, 1, false},
      {"two by two dots", 1800, 700, 2, 2, false},
  };
  for (const Stroke& s : kStrokes) {
    SCOPED_TRACE(s.name);
    render::Page page = blankLetter();
    inkRect(page, s.x, s.y, s.w, s.h);
    drawPreview(page, EnvelopeGeometry{});
    const PreviewFrame f = previewFrame(page);
    int x1 = f.left + cellOf(s.x, f.dotsPerPixel),
        x2 = f.left + cellOf(s.x + s.w - 1, f.dotsPerPixel);
    int y1 = f.top + cellOf(s.y, f.dotsPerPixel),
        y2 = f.top + cellOf(s.y + s.h - 1, f.dotsPerPixel);
    EXPECT_EQ(countColour(0, 0, plat::kMaxX, plat::kMaxY, kLightGrey) +
                  countColour(0, 0, plat::kMaxX, plat::kMaxY, kDarkGrey),
              0);
    if (!s.shows) {
      EXPECT_EQ(countColour(x1 - 1, y1 - 1, x2 + 1, y2 + 1, kInk), 0);
      continue;
    }
    // Along its length a cell at either end may hold only part of it.
    if (s.h > s.w)
      ++y1, --y2;
    else
      ++x1, --x2;
    const long cells = static_cast<long>(x2 - x1 + 1) * (y2 - y1 + 1);
    EXPECT_EQ(countColour(x1, y1, x2, y2, kInk), cells) << "every cell the stroke crosses is ink";
    // Beside it, paper: the line is no thicker than the cells it crosses.
    if (s.h > s.w)
      EXPECT_EQ(
          countColour(x1 - 1, y1, x1 - 1, y2, kPaper) + countColour(x2 + 1, y1, x2 + 1, y2, kPaper),
          2L * (y2 - y1 + 1));
    else
      EXPECT_EQ(
          countColour(x1, y1 - 1, x2, y1 - 1, kPaper) + countColour(x1, y2 + 1, x2, y2 + 1, kPaper),
          2L * (x2 - x1 + 1));
  }
}

}  // namespace

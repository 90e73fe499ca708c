// preview.cpp - the envelope preview: the print job's composition sent into
// a capture renderer that stands in for the printer port for one job, then
// the page scaled onto the 16-colour screen with the envelope's edge.
#include "menus/preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "barcode/imb_print.h"
#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pictures/pcx.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "ports/render_port.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/screen_style.h"
#include "viewers/help_viewer.h"

namespace {

constexpr int kPaper = 15;
constexpr int kInk = 0;
constexpr int kDesk = 1;        // around the sheet
constexpr int kEnvelopeEdge = 4;

// What a print job leaves behind in the run's values; the preview puts it
// all back, so that the next real job sends what it would have sent.
struct JobValuesKept {
  int16_t loaded = fontsLoaded;
  uint16_t commands = commandCount;
  int16_t heightDots = fontHeightDots, ascentDots = fontAscentDots;
  int16_t ids[5];
  SlotMetric metrics[5];
  PictureSize pictures[4];
  EnvelopeGeometry shape = geometry;
  JobValuesKept() {
    std::memcpy(ids, slotFontId, sizeof ids);
    std::memcpy(metrics, slotMetrics, sizeof metrics);
    std::memcpy(pictures, pictureSize, sizeof pictures);
  }
  ~JobValuesKept() {
    fontsLoaded = loaded;
    commandCount = commands;
    fontHeightDots = heightDots;
    fontAscentDots = ascentDots;
    std::memcpy(slotFontId, ids, sizeof ids);
    std::memcpy(slotMetrics, metrics, sizeof metrics);
    std::memcpy(pictureSize, pictures, sizeof pictures);
    geometry = shape;
  }
  JobValuesKept(const JobValuesKept&) = delete;
  JobValuesKept& operator=(const JobValuesKept&) = delete;
};

// The capture renderer in the port's place, released however the job ends
// (a Ctrl-Break included).
struct PortCapture {
  int port;
  plat::PrinterRender* render;
  PortCapture(int p, plat::PrinterRender* r) : port(p), render(r) { plat::printer_capture(port, render); }
  ~PortCapture() {
    plat::printer_capture(port, nullptr);
    plat::render_port_close(render);
  }
  PortCapture(const PortCapture&) = delete;
  PortCapture& operator=(const PortCapture&) = delete;
};

// The whole screen as it was, put back at the end.
struct ScreenKept {
  std::vector<uint8_t> pixels;
  ScreenKept() : pixels(plat::framebuffer(), plat::framebuffer() + plat::kScreenWidth * plat::kScreenHeight) {}
  ~ScreenKept() {
    mouse_hide();
    std::copy(pixels.begin(), pixels.end(), plat::framebuffer());
    plat::present();
    mouse_show();
  }
  ScreenKept(const ScreenKept&) = delete;
  ScreenKept& operator=(const ScreenKept&) = delete;
};

}  // namespace

bool renderEnvelopePage(render::Page& out, EnvelopeGeometry* shape) {
  JobValuesKept kept;
  const ImbPreview noSerialTaken;
  bool gotPage = false;
  PortCapture capture(setup.printerPort, render::openCaptureRender([&](const render::Page& page) {
    if (!gotPage) out = page;  // an envelope is one page; a second would be the printer's
    gotPage = true;
  }));
  if (!printerReady()) return false;
  // The same sequence as the envelope job, from a printer that holds
  // nothing: the capture starts as a printer just switched on.
  fontsLoaded = 0;
  sendCommand("E");
  computeGeometry();
  if (shape) *shape = geometry;  // kept's destructor puts the run's geometry back
  sendPageSetup();
  loadJobResources();
  if (!printerFault()) composeEnvelope(false);
  formFeed();
  finishPrinterJob();
  return gotPage;
}

PreviewFrame previewFrame(const render::Page& page) {
  PreviewFrame f;
  if (page.width <= 0 || page.height <= 0) return f;
  f.dotsPerPixel = std::max(static_cast<double>(page.width) / plat::kScreenWidth,
                            static_cast<double>(page.height) / plat::kScreenHeight);
  f.width = std::min(plat::kScreenWidth, static_cast<int>(std::ceil(page.width / f.dotsPerPixel)));
  f.height = std::min(plat::kScreenHeight, static_cast<int>(std::ceil(page.height / f.dotsPerPixel)));
  f.left = (plat::kScreenWidth - f.width) / 2;
  f.top = (plat::kScreenHeight - f.height) / 2;
  return f;
}

// Ink or paper, nothing between: greys smear small text. A cell is ink when
// it holds as many inked dots as a line across it (the square root of its
// dots, rounded down), so a stroke one dot thin that crosses a cell still
// shows, while the corner of a stroke that only grazes one does not.
int previewCellColour(long inked, long dots) {
  if (inked <= 0 || dots <= 0) return kPaper;
  long side = 1;
  while ((side + 1) * (side + 1) <= dots) ++side;
  return inked >= side ? kInk : kPaper;
}

void drawPreview(const render::Page& page, const EnvelopeGeometry& shape) {
  uint8_t* fb = plat::framebuffer();
  std::fill(fb, fb + plat::kScreenWidth * plat::kScreenHeight, static_cast<uint8_t>(kDesk));
  const PreviewFrame f = previewFrame(page);
  for (int sy = 0; sy < f.height; ++sy) {
    const int y0 = static_cast<int>(sy * f.dotsPerPixel), y1 = static_cast<int>((sy + 1) * f.dotsPerPixel);
    uint8_t* row = fb + static_cast<size_t>(f.top + sy) * plat::kScreenWidth + f.left;
    for (int sx = 0; sx < f.width; ++sx) {
      const int x0 = static_cast<int>(sx * f.dotsPerPixel), x1 = static_cast<int>((sx + 1) * f.dotsPerPixel);
      const int w = std::min(x1, page.width) - x0, h = std::min(y1, page.height) - y0;
      const long dots = static_cast<long>(std::max(w, 0)) * std::max(h, 0);
      row[sx] = static_cast<uint8_t>(previewCellColour(render::inkCount(page, x0, y0, w, h), dots));
    }
  }
  // The envelope as the printer feeds it, on the same scale; its corner is
  // on the logical page, which lies inside the paper.
  auto toX = [&](int dot) { return f.left + static_cast<int>(std::lround((page.logicalLeft + dot) / f.dotsPerPixel)); };
  auto toY = [&](int dot) { return f.top + static_cast<int>(std::lround((page.logicalTop + dot) / f.dotsPerPixel)); };
  const int ex1 = std::clamp(toX(shape.originX), f.left, f.left + f.width - 1);
  const int ey1 = std::clamp(toY(shape.originY), f.top, f.top + f.height - 1);
  const int ex2 = std::clamp(toX(shape.originX + shape.width) - 1, f.left, f.left + f.width - 1);
  const int ey2 = std::clamp(toY(shape.originY + shape.height) - 1, f.top, f.top + f.height - 1);
  for (int x = ex1; x <= ex2; ++x) {
    fb[static_cast<size_t>(ey1) * plat::kScreenWidth + x] = kEnvelopeEdge;
    fb[static_cast<size_t>(ey2) * plat::kScreenWidth + x] = kEnvelopeEdge;
  }
  for (int y = ey1; y <= ey2; ++y) {
    fb[static_cast<size_t>(y) * plat::kScreenWidth + ex1] = kEnvelopeEdge;
    fb[static_cast<size_t>(y) * plat::kScreenWidth + ex2] = kEnvelopeEdge;
  }
}

namespace {

constexpr char kLeaveHint[] = " ESC, ENTER, SPACE, Q OR A CLICK: BACK   F1: HELP ";
constexpr int kHintHeight = 11;

// How to leave, in a desk-coloured band along the screen's foot (the
// page's bottom margin, where an envelope fed on it prints nothing).
void drawLeaveHint() {
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  plat::set_fill_style(plat::SOLID_FILL, kDesk);
  plat::bar(0, plat::kMaxY - kHintHeight + 1, plat::kMaxX, plat::kMaxY);
  plat::set_text_style(plat::DEFAULT_FONT, plat::HORIZ_DIR, 1);
  plat::set_text_justify(plat::CENTER_TEXT, plat::TOP_TEXT);
  plat::set_color(kPaper);
  plat::out_text_xy(plat::kScreenWidth / 2, plat::kMaxY - kHintHeight + 3, kLeaveHint);
  set_ui_font(screen_style.font_kind);  // the toolkit's text style back
}

// Keys that leave the preview besides ESC: those a newcomer tries.
bool leavesPreview(uint16_t key) {
  const int c = key & 0xFF;
  return key == plat::kKeyEsc || key == plat::kKeyEnter || c == ' ' || c == 'q' || c == 'Q';
}

}  // namespace

void previewEnvelope() {
  auto page = std::make_unique<render::Page>();
  EnvelopeGeometry shape;
  if (!renderEnvelopePage(*page, &shape)) return;
  const int16_t topic = help_topic;
  ScreenKept screen;
  mouse_hide();
  drawPreview(*page, shape);
  drawLeaveHint();
  plat::present();
  mouse_show();
  page.reset();  // the screen holds it now
  help_topic = kPreviewHelpTopic;
  for (;;) {
    const uint16_t key = wait_key_or_click();
    if (key == 0) {
      wait_buttons_up();
      break;
    }
    if (leavesPreview(key)) break;
    if (key == plat::kKeyF1) showHelp(kPreviewHelpTopic);
  }
  help_topic = topic;
}

bool renderComposedPage(render::Page& out, const std::function<void()>& compose) {
  JobValuesKept kept;
  bool gotPage = false;
  PortCapture capture(setup.printerPort, render::openCaptureRender([&](const render::Page& page) {
    if (!gotPage) out = page;
    gotPage = true;
  }));
  if (!printerReady()) return false;
  compose();
  finishPrinterJob();
  return gotPage;
}

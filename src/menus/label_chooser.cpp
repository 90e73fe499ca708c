// label_chooser.cpp - the label sheet chooser: a framed screen with the
// typed search on top, the list of products on the left and a drawing of
// the highlighted product's sheet on the right.
#include "menus/label_chooser.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "labels/label_sheets.h"
#include "menus/label_preview.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/screen_style.h"
#include "ui/windows.h"
#include "viewers/help_viewer.h"

namespace {

// The screen's parts, in pixels.
constexpr int kLeft = 16, kTop = 40, kRight = 623, kBottom = 463;
constexpr int kListLeft = kLeft + 4, kListRows = 19;
constexpr int kListWidthChars = 50;
constexpr int kDrawLeft = 440, kDrawTop = kTop + 34, kDrawWidth = 176, kDrawHeight = 250;
constexpr int kSearchMax = 30;

// BIOS key codes the screen answers to.
constexpr uint16_t kKeyUp = 0x4800, kKeyDown = 0x5000, kKeyPgUp = 0x4900, kKeyPgDn = 0x5100;
constexpr uint16_t kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyF1 = 0x3B00, kKeyF2 = 0x3C00;

// The whole screen as it was, put back however the chooser ends. The frame
// buffer itself is kept: a saved image of the BGI layout stops short of
// 64 KiB, less than half the screen.
struct SavedScreen {
  std::vector<uint8_t> pixels;
  SavedScreen() {
    mouse_hide();
    pixels.assign(plat::framebuffer(), plat::framebuffer() + plat::kScreenWidth * plat::kScreenHeight);
  }
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;
  ~SavedScreen() {
    mouse_hide();
    plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
    std::copy(pixels.begin(), pixels.end(), plat::framebuffer());
    plat::present();
    mouse_show();
  }
};

int lineHeight() { return screen_style.line_height > 0 ? screen_style.line_height : 14; }
int listTop() { return kTop + 6 + 2 * lineHeight(); }

void fillRect(int x1, int y1, int x2, int y2, int colour) {
  plat::set_fill_style(plat::SOLID_FILL, colour);
  plat::bar(x1, y1, x2, y2);
}

void text(int x, int y, int colour, const std::string& s) {
  plat::set_color(colour);
  plat::out_text_xy(x, y, s.c_str());
}

std::string listRow(const LabelProduct& p) {
  char row[96];
  std::snprintf(row, sizeof row, "%-22.22s %-14.14s %3d %-9.9s", p.name().c_str(), labelSizeText(p).c_str(),
                p.count(), p.paper ? p.paper->name : "");
  return row;
}

// The sheet at scale inside the drawing box: paper white, labels outlined.
void drawSheet(const LabelProduct& p) {
  fillRect(kDrawLeft, kDrawTop, kDrawLeft + kDrawWidth, kDrawTop + kDrawHeight, 7);
  if (p.paper == nullptr) return;
  const double scale = std::min(static_cast<double>(kDrawWidth - 8) / p.paper->width,
                                static_cast<double>(kDrawHeight - 8) / p.paper->height);
  const int w = static_cast<int>(p.paper->width * scale), h = static_cast<int>(p.paper->height * scale);
  const int x0 = kDrawLeft + (kDrawWidth - w) / 2, y0 = kDrawTop + (kDrawHeight - h) / 2;
  fillRect(x0, y0, x0 + w, y0 + h, 15);
  plat::set_color(0);
  plat::rectangle(x0, y0, x0 + w, y0 + h);
  plat::set_color(1);
  for (const LabelRect& r : p.labels) {
    const int x1 = x0 + static_cast<int>(r.x * scale), y1 = y0 + static_cast<int>(r.y * scale);
    const int x2 = x0 + static_cast<int>((r.x + r.w) * scale), y2 = y0 + static_cast<int>((r.y + r.h) * scale);
    plat::rectangle(x1, y1, std::max(x1 + 1, x2), std::max(y1 + 1, y2));
  }
}

struct Chooser {
  explicit Chooser(const LabelCatalogue& c) : catalogue(c) {}
  const LabelCatalogue& catalogue;
  std::string search;
  std::vector<const LabelProduct*> shown;
  int highlighted = 0, firstRow = 0;
  const LabelProduct* current = nullptr;

  void filter() {
    shown = matchingLabelProducts(catalogue, search);
    highlighted = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == current && search.empty()) highlighted = static_cast<int>(i);
    firstRow = std::max(0, highlighted - kListRows / 2);
  }

  void keepInView() {
    const int count = static_cast<int>(shown.size());
    highlighted = std::clamp(highlighted, 0, std::max(0, count - 1));
    if (highlighted < firstRow) firstRow = highlighted;
    if (highlighted >= firstRow + kListRows) firstRow = highlighted - kListRows + 1;
    firstRow = std::clamp(firstRow, 0, std::max(0, count - kListRows));
  }

  void draw() {
    mouse_hide();
    plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
    const int lh = lineHeight();
    fillRect(kLeft, kTop, kRight, kBottom, 15);
    char title[64];
    std::snprintf(title, sizeof title, " LABEL SHEET FOR SETUP %d ", currentSetup + 1);
    draw_frame(kLeft, kTop, kRight, kBottom, title);
    fillRect(kLeft, kTop, kRight, kBottom, 15);
    text(kListLeft, kTop + 4, 0, "SEARCH: " + search + "_");
    char count[48];
    std::snprintf(count, sizeof count, "%d OF %d", static_cast<int>(shown.size()),
                  static_cast<int>(catalogue.products.size()));
    text(kDrawLeft, kTop + 4, 8, count);
    text(kListLeft, kTop + 4 + lh, 1, "PRODUCT                SIZE           NO. PAPER");
    for (int row = 0; row < kListRows; ++row) {
      const int i = firstRow + row;
      if (i >= static_cast<int>(shown.size())) break;
      const int y = listTop() + row * lh;
      const bool on = i == highlighted;
      if (on) fillRect(kListLeft - 2, y - 1, kListLeft + kListWidthChars * 8 - 6, y + lh - 3, 1);
      text(kListLeft, y, on ? 15 : 0, listRow(*shown[i]));
    }
    if (shown.empty()) text(kListLeft, listTop(), 4, "NO LABEL PRODUCT HAS THAT NAME");
    if (!shown.empty()) {
      const LabelProduct& p = *shown[static_cast<size_t>(highlighted)];
      drawSheet(p);
      int y = kDrawTop + kDrawHeight + 6;
      const std::string about[] = {p.name(), p.description, p.sameAs.empty() ? "" : "SAME AS " + p.sameAs,
                                   std::to_string(p.count()) + " LABELS, " + labelSizeText(p)};
      for (const std::string& line : about) {
        if (line.empty()) continue;
        text(kDrawLeft, y, 0, line.substr(0, 22));
        y += lh;
      }
    }
    std::string help = "TYPE TO SEARCH  ENTER CHOOSES  ESC LEAVES  F1 HELP  F2 PREVIEW";
    int colour = 8;
    if (catalogue.directory.empty()) {
      help = "NO LABEL TEMPLATE DATA (glabels-data): ONLY THE BUILT-IN SHEET";
      colour = 4;
    } else if (!catalogue.problems.empty()) {
      help = std::to_string(catalogue.problems.size()) + " TEMPLATE FILE(S) COULD NOT BE READ - SEE brevix --label-sheets";
      colour = 4;
    }
    text(kListLeft, kBottom - lh, colour, help);
    mouse_show();
    plat::present();
  }

  // The list row under the mouse, or -1.
  int rowAtMouse() const {
    const int lh = lineHeight();
    const plat::MouseState m = plat::mouse_state();
    if (m.x < kListLeft || m.x > kListLeft + kListWidthChars * 8 || m.y < listTop()) return -1;
    const int row = (m.y - listTop()) / lh;
    if (row >= kListRows || firstRow + row >= static_cast<int>(shown.size())) return -1;
    return firstRow + row;
  }
};

}  // namespace

std::vector<const LabelProduct*> matchingLabelProducts(const LabelCatalogue& catalogue, const std::string& search) {
  const std::string key = labelNameKey(search);
  std::vector<const LabelProduct*> out;
  for (const LabelProduct& p : catalogue.products)
    if (key.empty() || labelNameKey(p.name()).find(key) != std::string::npos) out.push_back(&p);
  return out;
}

void chooseLabelSheet() {
  const LabelCatalogue& catalogue = labelCatalogue();
  const int16_t topicBefore = help_topic;
  help_topic = kLabelChooserHelpTopic;
  const LabelProduct* chosen = nullptr;
  {
    SavedScreen saved;
    Chooser c{catalogue};
    c.current = &slotLabelSheet();
    for (const LabelProduct& p : catalogue.products)
      if (p.name() == c.current->name()) c.current = &p;
    c.filter();
    for (bool done = false; !done;) {
      c.keepInView();
      c.draw();
      const uint16_t key = wait_key_or_click();
      if (key == 0) {
        if (right_button()) {
          wait_buttons_up();
          break;
        }
        const int row = c.rowAtMouse();
        wait_buttons_up();
        if (row < 0) continue;
        if (row == c.highlighted) {
          chosen = c.shown[static_cast<size_t>(row)];
          done = true;
        }
        c.highlighted = row;
        continue;
      }
      const int ch = key & 0xFF;
      switch (key) {
        case kKeyUp: --c.highlighted; continue;
        case kKeyDown: ++c.highlighted; continue;
        case kKeyPgUp: c.highlighted -= kListRows; continue;
        case kKeyPgDn: c.highlighted += kListRows; continue;
        case kKeyHome: c.highlighted = 0; continue;
        case kKeyEnd: c.highlighted = static_cast<int>(c.shown.size()) - 1; continue;
        case kKeyF1: showHelp(kLabelChooserHelpTopic); continue;
        case kKeyF2:
          if (!c.shown.empty()) previewLabelSheet(*c.shown[static_cast<size_t>(c.highlighted)]);
          continue;
        default: break;
      }
      if (ch == 27) {
        done = true;
      } else if (ch == 13) {
        if (!c.shown.empty()) {
          chosen = c.shown[static_cast<size_t>(c.highlighted)];
          done = true;
        }
      } else if (ch == 8) {
        if (!c.search.empty()) c.search.pop_back();
        c.filter();
      } else if (ch >= 32 && ch < 127 && static_cast<int>(c.search.size()) < kSearchMax) {
        c.search += static_cast<char>(ch);
        c.filter();
      }
    }
  }
  help_topic = topicBefore;
  if (chosen == nullptr) return;
  setSlotLabelSheet(*chosen);
  std::string why;
  if (!saveAppSettings(&why)) {
    const std::string text = " CANNOT SAVE BRX.CFG: " + why.substr(0, 40) + " ";
    printNotice(10, text.c_str(), 3000);
  }
}

// label_chooser.cpp - the label sheet chooser: a framed screen with the
// typed search on top, the list of products in fixed columns on the left,
// the highlighted product's description under it, and a drawing of its
// sheet on the right.
#include "menus/label_chooser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

#include "charsets/text_cp437.h"
#include "labels/label_sheets.h"
#include "menus/label_preview.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/screen_style.h"
#include "ui/windows.h"
#include "viewers/help_viewer.h"

namespace {

// The screen's parts, in pixels.
constexpr int kLeft = 16, kTop = 40, kRight = 623, kBottom = 463;
constexpr int kListLeft = kLeft + 4, kListRight = kListLeft + 432, kMaxListRows = 19;
constexpr int kDrawLeft = 462, kDrawTop = kTop + 34, kDrawWidth = 154, kDrawHeight = 250;
constexpr int kAboutRight = kRight - 6;
constexpr int kSearchMax = 30;

// The list's columns: where each starts, from the list's left edge, and
// how wide it may be; the count is right-aligned in its column.
struct Column {
  int x, width;
};
constexpr Column kNameColumn{0, 148}, kSizeColumn{152, 124}, kShapeColumn{280, 50}, kCountColumn{332, 22},
    kPaperColumn{360, 72};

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
constexpr int kAboutLines = 3;  // under the list: the description (two lines at most) and the reason it cannot print
// As many rows as leave room for those lines and the help line.
int listRows() {
  const int lh = lineHeight();
  return std::clamp((kBottom - lh - 4 - kAboutLines * lh - 4 - listTop()) / lh, 1, kMaxListRows);
}
int aboutTop() { return listTop() + listRows() * lineHeight() + 4; }

void fillRect(int x1, int y1, int x2, int y2, int colour) {
  plat::set_fill_style(plat::SOLID_FILL, colour);
  plat::bar(x1, y1, x2, y2);
}

void text(int x, int y, int colour, const std::string& s) {
  plat::set_color(colour);
  plat::out_text_xy(x, y, s.c_str());
}

// The data's UTF-8 as the screen's code page.
std::string screenText(const std::string& utf8) {
  int changed = 0;
  return addr::utf8ToCp437(utf8, changed);
}

// The text cut to what `width` pixels hold.
std::string fitted(std::string s, int width) {
  while (!s.empty() && plat::text_width(s.c_str()) > width) s.pop_back();
  return s;
}

// The text in lines of at most `width` pixels, broken at blanks where it can.
std::vector<std::string> wrapped(const std::string& s, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < s.size()) {
    const size_t blank = s.find(' ', at);
    const std::string word = s.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? s.size() : blank + 1;
    const std::string longer = line.empty() ? word : line + " " + word;
    if (plat::text_width(longer.c_str()) <= width) {
      line = longer;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    while (plat::text_width(line.c_str()) > width && line.size() > 1) {  // a word wider than the line
      std::string head = fitted(line, width);
      if (head.empty()) head = line.substr(0, 1);
      lines.push_back(head);
      line = line.substr(head.size());
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void columnText(const Column& c, int y, int colour, const std::string& s) {
  text(kListLeft + c.x, y, colour, fitted(s, c.width));
}

void countText(int y, int colour, const std::string& s) {
  text(kListLeft + kCountColumn.x + kCountColumn.width - plat::text_width(s.c_str()), y, colour, s);
}

void listRow(const LabelProduct& p, int y, bool on) {
  const bool printable = p.printable();
  const int colour = on ? 15 : printable ? 0 : 8;
  columnText(kNameColumn, y, colour, screenText(p.name()));
  columnText(kSizeColumn, y, colour, labelSizeText(p));
  if (p.shape != LabelShape::Rectangle) columnText(kShapeColumn, y, colour, labelShapeName(p.shape));
  countText(y, colour, std::to_string(p.count()));
  columnText(kPaperColumn, y, on ? 15 : printable ? 0 : 4, printable ? screenText(p.paperName) : "NO PCL");
}

// The sheet at scale inside the drawing box: paper white, labels outlined
// in their shapes, the part text may use in grey.
void drawSheet(const LabelProduct& p) {
  fillRect(kDrawLeft, kDrawTop, kDrawLeft + kDrawWidth, kDrawTop + kDrawHeight, 7);
  if (p.sheetWidth <= 0 || p.sheetHeight <= 0) return;
  const double scale = std::min(static_cast<double>(kDrawWidth - 8) / p.sheetWidth,
                                static_cast<double>(kDrawHeight - 8) / p.sheetHeight);
  const int w = static_cast<int>(p.sheetWidth * scale), h = static_cast<int>(p.sheetHeight * scale);
  const int x0 = kDrawLeft + (kDrawWidth - w) / 2, y0 = kDrawTop + (kDrawHeight - h) / 2;
  fillRect(x0, y0, x0 + w, y0 + h, 15);
  plat::set_color(0);
  plat::rectangle(x0, y0, x0 + w, y0 + h);
  auto toX = [&](int dot) { return x0 + static_cast<int>(dot * scale); };
  auto toY = [&](int dot) { return y0 + static_cast<int>(dot * scale); };
  for (int i = 0; i < p.count(); ++i) {
    const LabelRect& r = p.labels[static_cast<size_t>(i)];
    const LabelRect o = labelOutline(p, i);
    const int x1 = toX(o.x), y1 = toY(o.y), x2 = std::max(x1 + 1, toX(o.x + o.w)), y2 = std::max(y1 + 1, toY(o.y + o.h));
    plat::set_color(1);
    if (p.shape == LabelShape::Rectangle) {
      plat::rectangle(x1, y1, x2, y2);
      continue;
    }
    // The shape, clipped to its box (a business card CD is a cut disc).
    plat::set_viewport(x1, y1, x2, y2, true);
    const int cx = (x2 - x1) / 2, cy = (y2 - y1) / 2;
    const int rx = p.shape == LabelShape::Cd ? static_cast<int>(std::max(o.w, o.h) * scale / 2) : cx;
    const int ry = p.shape == LabelShape::Cd ? rx : cy;
    plat::set_fill_style(plat::SOLID_FILL, 15);
    plat::fill_ellipse(cx, cy, std::max(1, rx), std::max(1, ry));
    if (p.holeRadius > 0) {
      const int hole = std::max(1, static_cast<int>(p.holeRadius * scale));
      plat::fill_ellipse(cx, cy, hole, hole);
    }
    if (p.shape == LabelShape::Cd && o.w != o.h) plat::rectangle(0, 0, x2 - x1, y2 - y1);
    plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
    plat::set_color(7);
    plat::rectangle(toX(r.x), toY(r.y), std::max(toX(r.x) + 1, toX(r.x + r.w)), std::max(toY(r.y) + 1, toY(r.y + r.h)));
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
    firstRow = std::max(0, highlighted - listRows() / 2);
  }

  void keepInView() {
    const int count = static_cast<int>(shown.size()), rows = listRows();
    highlighted = std::clamp(highlighted, 0, std::max(0, count - 1));
    if (highlighted < firstRow) firstRow = highlighted;
    if (highlighted >= firstRow + rows) firstRow = highlighted - rows + 1;
    firstRow = std::clamp(firstRow, 0, std::max(0, count - rows));
  }

  // The highlighted product, or nullptr when the list is empty.
  const LabelProduct* highlightedProduct() const {
    return shown.empty() ? nullptr : shown[static_cast<size_t>(highlighted)];
  }

  // Beside the drawing: name, labels, size, paper, equivalent.
  void drawFacts(const LabelProduct& p) const {
    const int lh = lineHeight(), width = kAboutRight - kDrawLeft;
    std::string labels = std::to_string(p.count());  // "24 ROUND LABELS"
    if (p.shape != LabelShape::Rectangle) {
      labels += ' ';
      for (const char* c = labelShapeName(p.shape); *c != '\0'; ++c)
        labels += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    labels += p.count() == 1 ? " LABEL" : " LABELS";
    const std::string facts[] = {screenText(p.name()) + (p.user ? " (yours)" : ""), labels, labelSizeText(p),
                                 screenText(p.paperName),
                                 p.sameAs.empty() ? "" : "SAME AS " + screenText(p.sameAs)};
    int y = kDrawTop + kDrawHeight + 6;
    for (const std::string& line : facts) {
      if (line.empty()) continue;
      text(kDrawLeft, y, 0, fitted(line, width));
      y += lh;
    }
  }

  // Under the list: the description whole, and what keeps it from printing.
  void drawAbout(const LabelProduct& p) const {
    const int lh = lineHeight(), width = kListRight - kListLeft;
    int y = aboutTop();
    std::vector<std::string> lines = wrapped(screenText(p.description), width);
    if (lines.size() > static_cast<size_t>(kAboutLines - 1)) {  // more than the room: the last line ends cut
      lines.resize(static_cast<size_t>(kAboutLines - 1));
      lines.back() = fitted(lines.back(), width - plat::text_width("...")) + "...";
    }
    for (const std::string& line : lines) {
      text(kListLeft, y, 0, line);
      y += lh;
    }
    if (!p.printable()) text(kListLeft, aboutTop() + (kAboutLines - 1) * lh, 4,
                             fitted("NOT PRINTABLE: " + screenText(p.unprintable), width));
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
    const int headY = kTop + 4 + lh;
    columnText(kNameColumn, headY, 1, "PRODUCT");
    columnText(kSizeColumn, headY, 1, "SIZE");
    columnText(kShapeColumn, headY, 1, "SHAPE");
    countText(headY, 1, "NO.");
    columnText(kPaperColumn, headY, 1, "PAPER");
    for (int row = 0; row < listRows(); ++row) {
      const int i = firstRow + row;
      if (i >= static_cast<int>(shown.size())) break;
      const int y = listTop() + row * lh;
      const bool on = i == highlighted;
      const LabelProduct& p = *shown[static_cast<size_t>(i)];
      if (on) fillRect(kListLeft - 2, y - 1, kListRight, y + lh - 3, p.printable() ? 1 : 8);
      listRow(p, y, on);
    }
    if (shown.empty()) text(kListLeft, listTop(), 4, "NO LABEL PRODUCT ANSWERS THAT SEARCH");
    if (const LabelProduct* p = highlightedProduct()) {
      drawSheet(*p);
      drawFacts(*p);
      drawAbout(*p);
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
    if (m.x < kListLeft || m.x > kListRight || m.y < listTop()) return -1;
    const int row = (m.y - listTop()) / lh;
    if (row >= listRows() || firstRow + row >= static_cast<int>(shown.size())) return -1;
    return firstRow + row;
  }
};

// A product PCL cannot print is told, not taken: true when it can be.
bool printableOrTold(const LabelProduct& p) {
  if (p.printable()) return true;
  const std::string told = " " + screenText(p.name()) + ": " + screenText(p.unprintable) + " ";
  error_until_key(12, told.substr(0, 76).c_str());
  return false;
}

}  // namespace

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
        if (row == c.highlighted && printableOrTold(*c.shown[static_cast<size_t>(row)])) {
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
        case kKeyPgUp: c.highlighted -= listRows(); continue;
        case kKeyPgDn: c.highlighted += listRows(); continue;
        case kKeyHome: c.highlighted = 0; continue;
        case kKeyEnd: c.highlighted = static_cast<int>(c.shown.size()) - 1; continue;
        case kKeyF1: showHelp(kLabelChooserHelpTopic); continue;
        case kKeyF2:
          if (const LabelProduct* p = c.highlightedProduct(); p != nullptr && printableOrTold(*p)) previewLabelSheet(*p);
          continue;
        default: break;
      }
      if (ch == 27) {
        done = true;
      } else if (ch == 13) {
        if (const LabelProduct* p = c.highlightedProduct(); p != nullptr && printableOrTold(*p)) {
          chosen = p;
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

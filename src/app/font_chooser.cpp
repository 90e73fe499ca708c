// font_chooser.cpp - the slot boxes of the font screen, the on-screen
// samples drawn from a soft font's own bitmaps, and the scrolling list of
// soft font files from which the user picks one for a slot.
#include "app/font_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "softfonts/soft_font_files.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kBoxLeft = 142;
constexpr int kBoxPitch = 81;   // one slot box below the next
constexpr int kBoxHeight = 75;
constexpr int kLabelMargin = 4;  // the point-size label from the box's right edge
constexpr int kChooserWindow = 16;
constexpr int kListZone = 2;
constexpr int kListRowsMax = 21;
constexpr int kPageStep = 20;
constexpr int kInputWaitMs = 10;

// Which boxes show their sample already, and which one the panel highlights.
bool sampleDrawn[kFontSlotCount];
int panelHighlight = -1;

int boxTop(int slot) { return 60 + kBoxPitch * slot; }
int boxRight() { return plat::kMaxX - 10; }

void beep() { plat::tone(200, 100); }

// Frame and white inside; red and yellow for the highlighted slot.
void drawSlotBox(int slot, bool highlighted, bool fill) {
  const int top = boxTop(slot), right = boxRight();
  mouse_hide();
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  plat::set_color(highlighted ? 4 : 0);
  plat::rectangle(kBoxLeft, top, right, top + kBoxHeight);
  plat::rectangle(kBoxLeft - 1, top - 1, right + 1, top + kBoxHeight + 1);
  plat::set_color(highlighted ? 14 : 0);
  plat::rectangle(kBoxLeft - 2, top - 2, right + 2, top + kBoxHeight + 2);
  if (fill) {
    plat::set_fill_style(plat::SOLID_FILL, 15);
    plat::bar(kBoxLeft + 1, top + 1, right - 1, top + kBoxHeight - 1);
  }
}

// The glyph's bitmap as screen columns: its first row is the column at x,
// each further row one column to the left, bits downwards from y.
void drawGlyph(const GlyphRecord& g, int x, int y) {
  const int rowBytes = (g.bitsPerRow + 7) / 8;
  const uint8_t* bits = g.bitmap();
  const int rows = rowBytes ? std::min<int>(g.rows, g.bitmapBytes() / rowBytes) : 0;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* row = bits + r * rowBytes;
    for (int b = 0; b < g.bitsPerRow; ++b) {
      if (row[b / 8] & (0x80 >> (b % 8))) plat::put_pixel(x - r, y + b, 0);
    }
  }
}

void drawFontSampleOfFile(int slot, const char* fileName) {
  parseSoftFont(programPath(fileName));
  drawSoftFontSample(slot);
  releaseSoftFontSample();
}

// [SECTION] the list ----------------------------------------------------------------

struct ListState {
  int first = 0;  // index of the first visible name
  int row = 0;    // highlighted row among the visible ones
  int rows = 0;   // visible rows
  int count = 0;
  int current() const { return first + row; }
};

void drawList(const ListState& list) {
  const int saveText = screen_style.text_color, saveBack = screen_style.back_color;
  const int listColour = screen_style.title_color;
  char text[16];
  for (int r = 0; r < list.rows; ++r) {
    const int i = list.first + r;
    const bool lit = r == list.row;
    screen_style.back_color = static_cast<int16_t>(lit ? 15 : listColour);
    screen_style.text_color = static_cast<int16_t>(lit ? listColour : 15);
    std::snprintf(text, sizeof text, "%13s", i < list.count ? softFontList.name[i] : "");
    const WindowDef& w = window_table[kChooserWindow];
    window_text_at(kChooserWindow, 0, r, w.right - w.left, text);
  }
  screen_style.text_color = static_cast<int16_t>(saveText);
  screen_style.back_color = static_cast<int16_t>(saveBack);
}

void showTitle(int slot) {
  char title[96];
  std::snprintf(title, sizeof title, " CURRENT %15s FONT: %13s  -- SELECT NEW FONT ", fontSlotLabel[slot],
                setup.fontFile[slot]);
  msg_box(22, 1, 1, title, 0);
}

// Last name on the last visible row.
void showEnd(ListState& list) {
  list.row = list.rows - 1;
  list.first = list.count - list.rows;
}

// One key of the list. 1 chosen, -1 left without a choice, 0 go on.
int listKey(ListState& list, uint16_t key) {
  switch (key) {
    case plat::kKeyEsc: return -1;
    case plat::kKeyEnter: return 1;
    case plat::kKeyUp:
      if (list.current() == 0) beep();
      else if (list.row > 0) --list.row;
      else --list.first;
      return 0;
    case plat::kKeyDown:
      if (list.current() == list.count - 1) beep();
      else if (list.row < list.rows - 1) ++list.row;
      else ++list.first;
      return 0;
    case plat::kKeyHome:
      list.first = list.row = 0;
      return 0;
    case plat::kKeyEnd:
      showEnd(list);
      return 0;
    case plat::kKeyPgUp:
      list.first -= kPageStep;
      if (list.first < 0) list.first = list.row = 0;
      return 0;
    case plat::kKeyPgDn:
      list.first += kPageStep;
      // Past the last full page: the list shows its end instead.
      if (list.first + list.rows > list.count) showEnd(list);
      return 0;
    default:
      beep();
      return 0;
  }
}

// A click of the list. 1 chosen, -1 left without a choice, 0 go on.
int listClick(ListState& list, bool left, bool right) {
  wait_buttons_up();
  if (right) return -1;
  if (!left) return 0;
  if (!mouse_in_zone(kListZone)) {
    beep();
    return 0;
  }
  mouse_zone_cell(list.rows, 1, kListZone);
  if (zone_row < 0 || zone_row >= list.rows) return 0;
  if (zone_row == list.row) return 1;
  list.row = zone_row;
  return 0;
}

// A key, or a button seen in the same look at the mouse that reported it
// (a short click may be over by a second look).
struct ListInput {
  uint16_t key = 0;
  bool left = false, right = false;
};
ListInput waitListInput() {
  for (;;) {
    if (plat::key_waiting()) return {plat::read_key(), false, false};
    int left = 0, right = 0;
    read_buttons(left, right);
    if (left || right) return {0, left != 0, right != 0};
    plat::present();
    plat::wait_for_input(kInputWaitMs);
  }
}

}  // namespace

// [SECTION] boxes and samples ----------------------------------------------------------

void drawSoftFontSample(int slot) {
  if (slot < 0 || slot >= kFontSlotCount) return;
  drawSlotBox(slot, slot == panelHighlight, true);
  const int top = boxTop(slot);
  mouse_hide();
  plat::set_viewport(kBoxLeft + 1, top + 1, boxRight() - 1, top + kBoxHeight - 1, true);
  const SoftFontSample& f = fontSample;
  if (f.orientation == 1 && f.name[0]) {
    int advance = 0;
    for (const char* p = fontSlotLabel[slot]; *p; ++p) {
      const GlyphRecord* g = fontSample.glyph[static_cast<uint8_t>(*p)];
      if (*p != ' ' && g) {
        drawGlyph(*g, 2 + advance + g->rows, 1 + static_cast<int8_t>(g->leftOffset) + f.baseline);
        advance += f.spacing == 1 ? g->advance : f.pitchDots;
      } else {
        advance += f.pitchDots;
      }
    }
  }
  if (f.name[0]) {
    char line[40];
    std::snprintf(line, sizeof line, "%12s - %02d Pt.", f.name, f.pointSize);
    // Right-aligned inside the box, so that a wide font's label is never
    // cut at its right edge.
    plat::set_text_justify(plat::RIGHT_TEXT, plat::TOP_TEXT);
    plat::set_color(0);
    plat::out_text_xy(boxRight() - kBoxLeft - 1 - kLabelMargin, 61, line);
    plat::set_text_justify(plat::LEFT_TEXT, plat::TOP_TEXT);
  }
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  plat::present();
  mouse_show();
}

void describeInternalFont(int slot) {
  if (slot < 0 || slot >= kFontSlotCount) return;
  const int x = kBoxLeft + 10, top = boxTop(slot);
  char command[sizeof setup.fontCommand[0] + 1];
  std::memcpy(command, setup.fontCommand[slot], sizeof setup.fontCommand[0]);
  command[sizeof setup.fontCommand[0]] = '\0';
  char line[96];
  mouse_hide();
  plat::set_text_justify(plat::LEFT_TEXT, plat::TOP_TEXT);
  plat::set_color(0);
  plat::out_text_xy(x, top + 10, "PRINTER INTERNAL FONT BEING USED");
  std::snprintf(line, sizeof line, "COMMAND STRING:  %s", command);
  plat::set_color(4);
  plat::out_text_xy(x, top + 25, line);
  const int points = fontCommandPoints(command);
  if (points) std::snprintf(line, sizeof line, "INTERNAL %d POINT FONT", points);
  else std::snprintf(line, sizeof line, "UNKNOWN POINT SIZE");
  plat::set_color(0);
  plat::out_text_xy(x, top + 40, line);
  plat::present();
  mouse_show();
}

void drawSlotFontPanel(int highlighted) {
  if (highlighted < 0) {
    std::fill(std::begin(sampleDrawn), std::end(sampleDrawn), false);
    panelHighlight = -1;
    return;
  }
  panelHighlight = highlighted;
  mouse_hide();
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    const bool lit = slot == highlighted;
    if (setup.fontIsSoft[slot] != 1) {
      drawSlotBox(slot, lit, true);
      describeInternalFont(slot);
      sampleDrawn[slot] = false;
    } else if (sampleDrawn[slot]) {
      drawSlotBox(slot, lit, false);
    } else {
      char name[sizeof setup.fontFile[0] + 1];
      std::memcpy(name, setup.fontFile[slot], sizeof setup.fontFile[0]);
      name[sizeof setup.fontFile[0]] = '\0';
      drawFontSampleOfFile(slot, name);
      drawSlotBox(slot, lit, false);
      sampleDrawn[slot] = true;
    }
  }
  plat::present();
  mouse_show();
}

// [SECTION] the chooser ----------------------------------------------------------------

const char* chooseSoftFont(int slot) {
  if (slot < 0 || slot >= kFontSlotCount) return nullptr;
  scanSoftFonts();
  if (softFontList.count == 0) {
    printNotice(10, " ERROR: NO .SFL FONTS! ", 4000);
    return nullptr;
  }
  if (softFontList.count == 1) {
    printNotice(12, " NO CHOICES - RETURNING TO MENU ", 3000);
    return nullptr;
  }
  showTitle(slot);

  ListState list;
  list.count = softFontList.count;
  list.rows = std::min(list.count, kListRowsMax);
  WindowDef& w = window_table[kChooserWindow];
  w.bottom = static_cast<int16_t>(w.top + list.rows + 1);
  save_under(kChooserWindow, 0);
  window_open(kChooserWindow);
  zone_table[kListZone] = {win_inner.x1, win_inner.x2, win_inner.y1, win_inner.y2};
  drawList(list);
  drawFontSampleOfFile(slot, softFontList.name[0]);
  // The sample box of a soft-font slot shows the font being looked at now.
  sampleDrawn[slot] = false;

  int outcome = 0;
  while (outcome == 0) {
    const ListInput in = waitListInput();
    const int before = list.current(), firstBefore = list.first;
    outcome = in.key ? listKey(list, in.key) : listClick(list, in.left, in.right);
    if (outcome == 0 && (list.current() != before || list.first != firstBefore)) {
      drawList(list);
      drawFontSampleOfFile(slot, softFontList.name[list.current()]);
    }
  }
  restore_under(kChooserWindow, 0);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;

  if (outcome < 0) {
    printNotice(10, " FONT DID NOT CHANGE ", 2000);
    return nullptr;
  }
  char* chosen = setup.fontFile[slot];
  std::snprintf(chosen, sizeof setup.fontFile[0], "%s", softFontList.name[list.current()]);
  showTitle(slot);
  return chosen;
}

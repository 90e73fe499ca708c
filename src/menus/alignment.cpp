// alignment.cpp - the printer alignment menu and its sheets: four scales of
// rules meeting at the page's centre, folded to read how far the paper path
// is off, and the entry of the adjustments that shift every envelope.
#include "menus/alignment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "model/setup.h"
#include "pcl/channel.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/number_entry.h"
#include "ui/windows.h"

namespace {

constexpr int kAlignmentMenu = 21;
constexpr int kEntryWindow = 8;
constexpr int kAdjustmentLimit = 120;
constexpr int kCentreX = 1650, kCentreY = 1275;

// clang-format off
static constexpr const char* kRawInstructions[] = {
    "    ====== FOLLOW THESE INSTRUCTIONS TO ALIGN YOUR PRINTER ====== ",  // title
    "1 - USE AN 8.5 by 11 inch piece of paper, NOT an envelope.",
    "2 - Carefully Fold this page EXACTLY in HALF in each direction.",
    "3 - If BOTH FOLDS are ON or NEAR the ZERO LINES, STOP. You're OK.",
    "4 - If not, notice the NEGATIVE OR POSITIVE numbers where your",
    "    creases are nearest to, in both the VERTICAL and HORIZONTAL.",
    "5 - Using the BRX ALIGNMENT MENU, enter those numbers indicated.",
    "    ** This will compensate for tray misalignment in your printer.",
    "    ** It is NORMAL for about a 20 dot variance in the HZ alignment.",
};

static constexpr const char* kAdjustedInstructions[] = {
    "  ===== ALIGNMENT VERIFICATION SHEET ===== ",  // title
    " (USE 8.5 x 11 INCH PAPER, NOT AN ENVELOPE)",
    " FOLD THIS PAPER IN HALF TO VERIFY THAT YOU HAVE SET YOUR",
    " HORIZONTAL AND VERTICAL ALIGNMENT VALUES PROPERLY.",
};
// clang-format on

template <size_t N>
void printInstructions(const char* const (&lines)[N]) {
  for (size_t i = 0; i < N; ++i) printAt(410, 700 + 40 * static_cast<int>(i), lines[i]);
}

void printLabel(int x, int y, const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  printAt(x, y, text);
}

// Seven rules per scale, 20 dots apart, all meeting at the zero lines through
// (1650 + h, 1275 + v).
void printScales(int h, int v) {
  for (int k = 0; k <= 6; ++k) {
    const int d = 20 * k;

    // Upper vertical scale: rules ending at the centre line, longer upwards.
    const int upperY = kCentreY - d + v;
    horizontalRule(300 + 150 * k + h, upperY, kCentreX + h, 1);
    printLabel(300 + 150 * k + h - 110, upperY + 5, "VT-%03d", d);

    // Right-hand horizontal scale, hanging down to the centre line.
    const int rightX = kCentreX + d + h, rightTop = 300 + 4 * d + v;
    verticalRule(rightX, rightTop, kCentreY + v, 1);
    printAt(rightX - 5, rightTop - 35, "HZ");
    printLabel(rightX - 5, rightTop - 5, "+%03d", d);

    // Left-hand horizontal scale, from the centre line down.
    const int leftX = kCentreX - d + h, leftBottom = 2250 - 4 * d + v;
    verticalRule(leftX, kCentreY + v, leftBottom, 1);
    printAt(leftX - 33, leftBottom + 22, "HZ");
    printLabel(leftX - 65, leftBottom + 50, "-%03d", d);

    // Lower vertical scale: rules from the centre line to the right.
    const int lowerY = kCentreY + d + v, lowerEnd = 3000 - 150 * k + h;
    horizontalRule(kCentreX + h, lowerY, lowerEnd, 1);
    printLabel(lowerEnd + 5, lowerY + 15, "VT+%03d", d);
  }
}

// Takes a typed value into field; returns whether one was taken.
bool takeAdjustment(int16_t& field, const char* title) {
  const int value = enterAdjustment(field, title);
  if (value == kAdjustmentUnchanged) return false;
  field = static_cast<int16_t>(value);
  return true;
}

}  // namespace

bool printAlignmentSheet(bool adjusted) {
  if (!printerReady()) return false;
  const int h = adjusted ? setup.adjustHorizontal : 0;
  const int v = adjusted ? setup.adjustVertical : 0;

  // Landscape, 8 lines per inch, top margin 0, paper source 1, one copy; a
  // small fixed-pitch line printer font for the labels.
  sendCommand("&l1o8d0e01h1X");
  sendCommand("&a0l0M");
  sendCommand("(10U");
  sendCommand("(s0p16.67h8.5v0s0b0T");

  // The instructions stay where they are: only the scales show the shift.
  if (adjusted) {
    printInstructions(kAdjustedInstructions);
  } else {
    printInstructions(kRawInstructions);
  }
  printScales(h, v);
  formFeed();
  return finishPrinterJob();
}

int enterAdjustment(int current, const char* title) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", current);
  text[4] = '\0';  // the entry holds four characters
  // The text is read also when the editor was left with ESC.
  const int length = edit_number(kEntryWindow, title, text, 4, true);
  if (length == 0) return kAdjustmentUnchanged;

  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || value < -kAdjustmentLimit || value > kAdjustmentLimit) {
    // Said, not silently dropped: the old value stays.
    error_until_key(10, " ERROR: VALID RANGE IS -120 <--thru--> 120 - NOTHING CHANGED ");
    return kAdjustmentUnchanged;
  }
  return static_cast<int>(value);
}

void alignmentMenu() {
  SavedUnder menu(kAlignmentMenu, 1);
  int item = 1;
  for (;;) {
    const int choice = menu_choose(kAlignmentMenu, item);
    switch (choice) {
      case 1:
        printAlignmentSheet(false);
        item = 3;
        break;
      case 2:
        printAlignmentSheet(true);
        item = 3;
        break;
      case 3:
        item = takeAdjustment(setup.adjustHorizontal, "HORIZONTAL") ? 4 : 3;
        break;
      case 4:
        item = takeAdjustment(setup.adjustVertical, "VERTICAL") ? 2 : 4;
        break;
      case 5:
        setup.adjustHorizontal = 0;
        setup.adjustVertical = 0;
        return;
      default:  // ESC keeps both values
        return;
    }
  }
}

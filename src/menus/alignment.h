// alignment.h - the printer alignment menu: raw and adjusted alignment
// sheets and the entry of the horizontal and vertical adjustments.
#pragma once

// Menu 21, run until ESC or the reset item.
void alignmentMenu();

// The value typed for an adjustment, or kAdjustmentUnchanged when the entry
// was empty, not a number or outside -120..120.
constexpr int kAdjustmentUnchanged = 1000;
int enterAdjustment(int current, const char* title);

// The sheet with scales around the page's centre; adjusted moves every rule
// and label by adjustHorizontal, adjustVertical. False when the printer was
// not ready or stopped taking the sheet.
bool printAlignmentSheet(bool adjusted);

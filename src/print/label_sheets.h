// label_sheets.h - the mail list on letter-size sheets of 30 labels (three
// columns of ten), the address only, in the printer's Courier.
#pragma once

constexpr int kLabelRows = 10;
constexpr int kLabelColumns = 3;
constexpr int kLabelsPerPage = kLabelRows * kLabelColumns;

// Where label `place` (0-29: down the first column, then the next) of a
// page starts, in dots on the portrait page, adjustments applied.
struct LabelOrigin {
  int x, y;
};
LabelOrigin labelOrigin(int place);

// The reset and the portrait Courier page a label job begins with; clears
// fontsLoaded, since the reset removes every earlier download.
void sendLabelSetup();
// Prints setup.destAddress as label `place` of the page and gives the next
// place: after the 30th a form feed and 0.
int printLabel(int place);

// The print menu's M: the current list (only the tagged records when any
// are tagged) on label sheets. False when nothing was printed or the
// printer failed; the user has been told.
bool printLabelsJob();

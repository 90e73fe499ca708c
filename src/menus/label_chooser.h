// label_chooser.h - the print menu's L: the label product of the current
// setup slot, picked from a list searched as the user types (names,
// descriptions, shapes and sizes: matchingLabelProducts), with each
// product's label size, shape, count and paper in columns, the highlighted
// one's description whole under the list and a small drawing of its sheet.
#pragma once

#include "labels/label_products.h"

constexpr int kLabelChooserHelpTopic = 29;

// The screen; Enter keeps the highlighted product for the slot (saved in
// BRX.CFG at once), ESC or the right button leaves it unchanged. A product
// PCL cannot print is shown with the reason and refused.
void chooseLabelSheet();

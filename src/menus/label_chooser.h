// label_chooser.h - the print menu's L: the label product of the current
// setup slot, picked from a list searched as the user types, with each
// product's label size, count and paper and a small drawing of its sheet.
#pragma once

#include <string>
#include <vector>

#include "labels/label_products.h"

// The products whose name holds the search text (case and blanks ignored),
// in catalogue order; all of them for an empty search.
std::vector<const LabelProduct*> matchingLabelProducts(const LabelCatalogue& catalogue, const std::string& search);

constexpr int kLabelChooserHelpTopic = 29;

// The screen; Enter keeps the highlighted product for the slot (saved in
// BRX.CFG at once), ESC or the right button leaves it unchanged.
void chooseLabelSheet();

// label_fit.h - an address set inside one label of a template sheet: the
// Courier size that fits, the lines kept (blank ones dropped), a line too
// long for the label shortened at a word boundary, and room for a barcode.
#pragma once

#include <string>
#include <vector>

#include "model/setup.h"

// Where a label's text may go, in dots on the sheet: the label less its
// margin, within what the printer can reach.
struct LabelArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A size of the printer's Courier: points, and the pitch that goes with it
// (120 / points characters per inch) as the font selection writes it.
struct CourierSize {
  int points;
  const char* pitch;
};
constexpr int kLabelLargestPoints = 14;  // a big label still gets an address, not a poster
constexpr int kLabelPreferredPoints = 10;  // the built-in sheet's size
constexpr int kLabelSmallestPoints = 6;

int courierAdvanceDots(int points);  // dots per character, rounded up
int courierLinePitch(int points);    // dots from baseline to baseline
int courierAscent(int points);       // dots above the baseline that ink can reach
int courierDescent(int points);      // ... and below it
const CourierSize& courierSize(int points);

struct FittedLabel {
  int points = kLabelPreferredPoints;
  std::vector<std::string> lines;  // what prints, top to bottom
  std::vector<int> baselines;      // y of each line
  int left = 0;                    // x where every line starts
  int inkBottom = 0;               // the lowest the text's ink reaches
  int shortened = 0;               // lines cut at a word boundary
  int dropped = 0;                 // lines left off: no height for them even at the smallest size
};

// The address lines set in the area: the largest size from 14 down to 10
// points at which every line fits; else the largest down to 6 points at
// which the lines fit its height (then lines too wide are shortened); lines
// that still have no room are left off. `reserveBelow` dots at the area's
// foot are kept free (a barcode).
FittedLabel fitLabelText(const AddressBlock& block, const LabelArea& area, int reserveBelow = 0);

// The text of a line cut to at most `columns` characters at the last blank
// that lets it fit (at `columns` when the first word alone is too long).
std::string shortenAtWord(const std::string& line, int columns);

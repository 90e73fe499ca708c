// label_fit.h - an address set inside one label of a template sheet, whole
// whenever it can be: the largest Courier size at which every line fits,
// lines too wide put in their USPS standard form and a long street line
// carried onto a free line; only then an attention or company line left
// off, and only past the smallest size a line cut at a word.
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
constexpr int kLabelLargestPoints = 14;   // a big label still gets an address, not a poster
constexpr int kLabelPreferredPoints = 10; // the built-in sheet's size
constexpr int kLabelReadablePoints = 8;   // the smallest the USPS asks for where machines read the address
constexpr int kLabelSmallestPoints = 6;   // the floor

// Dots per character as the printer sets it: a fixed pitch is rounded down
// to whole dots (27 at 11 points, not 27.5); the label jobs set that
// advance (courierHmi) so the renderer draws the same.
int courierAdvanceDots(int points);
// The same advance as ESC &k#H takes it (1/120 in), "" when the size's own
// pitch already gives whole dots.
std::string courierHmi(int points);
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
  int abbreviated = 0;             // lines put in their standard form to fit
  int wrapped = 0;                 // street lines carried onto a second line
  int shortened = 0;               // lines cut at a word boundary: text lost
  int dropped = 0;                 // lines left off
  bool whole() const { return shortened == 0 && dropped == 0; }
};

// The address lines set in the area, tried at each size from 14 points down
// to `smallest`: as they are, then with the lines too wide in their USPS
// standard form (AVENUE AVE, NORTHWEST NW, SUITE STE), then with a long
// street line wrapped onto a free line. When no size takes them whole, the
// same with an attention or c/o line left off, then the company line too;
// never the name, street or city line. At last, at `smallest`, lines too
// wide are cut at a word and the lines with no height left are left off
// (the city line last). `reserveBelow` dots at the area's foot are kept
// free (a barcode).
FittedLabel fitLabelText(const AddressBlock& block, const LabelArea& area, int reserveBelow = 0,
                         int smallest = kLabelSmallestPoints);

// The text of a line cut to at most `columns` characters at the last blank
// that lets it fit (at `columns` when the first word alone is too long).
std::string shortenAtWord(const std::string& line, int columns);

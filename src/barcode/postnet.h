// postnet.h - the POSTNET barcode of the recipient's ZIP code and the FIM mark.
#pragma once

#include <string>

#include "model/setup.h"

// The 5 or 9 digits of the block's ZIP code, or "" when it holds none.
std::string zipDigits(const AddressBlock& block);
// True when a line below the ZIP code's line names a country other than
// the United States ("10115 BERLIN" over "GERMANY"): the digits are another
// country's postal code, and a US barcode would send the letter astray.
bool abroad(const AddressBlock& block);
// The block whose ZIP code the barcode carries: the recipient's.
const AddressBlock& barcodeBlock();
// The barcode text ('A', digits, check digit, 'B') for a block, or "" when
// the block holds no usable ZIP code.
std::string barcodeText(const AddressBlock& block);
// The barcode and the FIM mark as the setup asks; for an address abroad
// the FIM alone, and the job notes that the barcode was left out.
void printBarcode();
void printFim();
// Notes on the job that an address abroad got no barcode.
void noteNoBarcodeAbroad();

// POSTNET drawn as rules, for pages where the barcode font cannot go (label
// sheets are portrait; the font is landscape). Sizes in dots inside the USPS
// limits: bars 0.020 in wide, 21.4 a inch, full bars 0.125 in, half 0.050 in.
constexpr int kPostnetBarWidth = 6;
constexpr int kPostnetBarPitch = 14;
constexpr int kPostnetFullBar = 37;
constexpr int kPostnetHalfBar = 15;
// Full (F) and half (H) bars of a barcode text ('A', digits, check, 'B').
std::string postnetBars(const std::string& text);
int postnetLength(const std::string& bars);  // dots from the first bar's left edge to the last's right
// The bars with the first one's left edge at x and the full bars' tops at top.
void printPostnetBars(const std::string& bars, int x, int top);

// postnet.h - the POSTNET barcode of the recipient's ZIP code and the FIM mark.
#pragma once

#include <string>

#include "model/setup.h"

// The barcode text ('A', digits, check digit, 'B') for a block, or "" when
// the block holds no usable ZIP code.
std::string barcodeText(const AddressBlock& block);
void printBarcode();
void printFim();

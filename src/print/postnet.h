// postnet.h - the POSTNET barcode of the recipient's ZIP code and the FIM mark.
#pragma once

#include <string>

#include "model/setup.h"

// The 5 or 9 digits of the block's ZIP code, or "" when it holds none.
std::string zipDigits(const AddressBlock& block);
// The block whose ZIP code the barcode carries: the recipient's.
const AddressBlock& barcodeBlock();
// The barcode text ('A', digits, check digit, 'B') for a block, or "" when
// the block holds no usable ZIP code.
std::string barcodeText(const AddressBlock& block);
void printBarcode();
void printFim();

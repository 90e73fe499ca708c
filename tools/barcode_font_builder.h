// barcode_font_builder.h - the POSTNET barcode soft font as it is sent to
// the printer, built from its tables. Used by the generator of the stored
// block and by the tests that check the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kBarcodeFontBytes = 4129;

// The whole PCL stream: font header, then the twelve characters.
std::vector<uint8_t> buildBarcodeFont();

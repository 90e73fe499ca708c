// barcode_font.h - the built-in POSTNET barcode soft font, expanded from its
// compressed block straight into the printer channel as font 205.
#pragma once

constexpr int kBarcodeFontId = 205;
void downloadBarcodeFont();

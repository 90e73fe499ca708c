// soft_font.h - PCL bitmap soft font files: their metrics and their download.
#pragma once

// Sets fontHeightDots (cell height) and fontAscentDots (baseline distance)
// from the file's font header; both 0 when the file cannot be read.
void readSoftFontMetrics(const char* fileName);
// Sends the file under the font ID, with its progress box and error
// messages; counts fontsLoaded on success. False when nothing was sent.
bool downloadSoftFont(const char* fileName, int fontId);

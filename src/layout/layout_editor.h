// layout_editor.h - the envelope layout editor: the current envelope to
// scale with a box for each item it prints, dragged with the mouse; leaving
// adds each box's displacement, in dots, to that item's offset in the setup.
#pragma once

#include <cstdint>

// One item's box: position and size, in dots or in screen pixels.
struct LayoutBox {
  int16_t x = 0, y = 0, height = 0, width = 0;
};

constexpr int kLayoutItemCount = 7;  // return, destination, attention, pictures 1-4

// The envelope's scale and place on screen.
struct LayoutScale {
  int divisor = 0;            // one pixel is divisor / 10 dots
  int width = 0, height = 0;  // the envelope on screen, pixels
  int left = 0, top = 0;      // its top-left corner on screen
};

// The scale for an envelope of width x height dots.
LayoutScale layoutScale(int envelopeWidth, int envelopeHeight);

// Runs the editor on the current setup until Esc or the right button.
void layoutEditor();

// Puts a newly chosen picture (slot 0-3) where it covers no other item on
// the envelope (nor the barcode's zone at the lower right). False, the
// place unchanged, when there is no such place.
bool placeNewPicture(int slot);

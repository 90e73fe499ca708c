// font8x8.h - the interface's 8 x 8 bitmap font (code page 437) and the
// code page's accented letters as base letter plus accent.
#pragma once

#include <cstdint>

namespace res {

// Eight rows of the glyph for code page 437 character c, most significant
// bit leftmost. Every code has a glyph: those without a design of their own
// (control symbols, most Greek and mathematical signs) show an empty box.
const uint8_t* font8x8(unsigned char c);
// False for codes that show the empty box.
bool font8x8_designed(unsigned char c);

enum class Accent : uint8_t { None, Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla };

struct Decomposed {
  char base;      // the plain letter, 0 when c is not an accented letter
  Accent accent;
};
Decomposed cp437_decompose(unsigned char c);

}  // namespace res

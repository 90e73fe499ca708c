// cp437.h - the PC character set (code page 437) and its Unicode mapping.
// Every text and file of the program is in code page 437; the platform
// maps typed Unicode characters into it and fonts are built from it.
#pragma once

#include <cstdint>

namespace res {

// Unicode code point of every code page 437 byte. 0x00-0x1F are the
// graphic symbols the PC shows for those codes, 0x7F is the house.
extern const uint16_t cp437ToUnicode[256];

// The code page 437 byte for a Unicode code point, or -1 if it has none.
// Control codes 0x00-0x1F map to themselves (a typed Tab or Enter stays
// a control code), as does DEL 0x7F.
int unicodeToCp437(uint32_t codepoint);

}  // namespace res

using res::cp437ToUnicode;
using res::unicodeToCp437;

// cp437.cpp - code page 437 to Unicode, and back.

#include "resources/cp437.h"

namespace res {

// One row per code page 437 byte: the byte, its Unicode character.
const uint16_t cp437ToUnicode[256] = {
    0x0000,  // 0x00 null
    0x263A,  // 0x01 white smiling face
    0x263B,  // 0x02 black smiling face
    0x2665,  // 0x03 black heart suit
    0x2666,  // 0x04 black diamond suit
    0x2663,  // 0x05 black club suit
    0x2660,  // 0x06 black spade suit
    0x2022,  // 0x07 bullet
    0x25D8,  // 0x08 inverse bullet
    0x25CB,  // 0x09 white circle
    0x25D9,  // 0x0A inverse white circle
    0x2642,  // 0x0B male sign
    0x2640,  // 0x0C female sign
    0x266A,  // 0x0D eighth note
    0x266B,  // 0x0E beamed eighth notes
    0x263C,  // 0x0F white sun with rays
    0x25BA,  // 0x10 black right-pointing pointer
    0x25C4,  // 0x11 black left-pointing pointer
    0x2195,  // 0x12 up down arrow
    0x203C,  // 0x13 double exclamation mark
    0x00B6,  // 0x14 pilcrow sign
    0x00A7,  // 0x15 section sign
    0x25AC,  // 0x16 black rectangle
    0x21A8,  // 0x17 up down arrow with base
    0x2191,  // 0x18 upwards arrow
    0x2193,  // 0x19 downwards arrow
    0x2192,  // 0x1A rightwards arrow
    0x2190,  // 0x1B leftwards arrow
    0x221F,  // 0x1C right angle
    0x2194,  // 0x1D left right arrow
    0x25B2,  // 0x1E black up-pointing triangle
    0x25BC,  // 0x1F black down-pointing triangle
    0x0020,  // 0x20 ' '
    0x0021,  // 0x21 '!'
    0x0022,  // 0x22 '"'
    0x0023,  // 0x23 '#'
    0x0024,  // 0x24 '$'
    0x0025,  // 0x25 '%'
    0x0026,  // 0x26 '&'
    0x0027,  // 0x27 apostrophe
    0x0028,  // 0x28 '('
    0x0029,  // 0x29 ')'
    0x002A,  // 0x2A '*'
    0x002B,  // 0x2B '+'
    0x002C,  // 0x2C ','
    0x002D,  // 0x2D '-'
    0x002E,  // 0x2E '.'
    0x002F,  // 0x2F '/'
    0x0030,  // 0x30 '0'
    0x0031,  // 0x31 '1'
    0x0032,  // 0x32 '2'
    0x0033,  // 0x33 '3'
    0x0034,  // 0x34 '4'
    0x0035,  // 0x35 '5'
    0x0036,  // 0x36 '6'
    0x0037,  // 0x37 '7'
    0x0038,  // 0x38 '8'
    0x0039,  // 0x39 '9'
    0x003A,  // 0x3A ':'
    0x003B,  // 0x3B ';'
    0x003C,  // 0x3C '<'
    0x003D,  // 0x3D '='
    0x003E,  // 0x3E '>'
    0x003F,  // 0x3F '?'
    0x0040,  // 0x40 '@'
    0x0041,  // 0x41 'A'
    0x0042,  // 0x42 'B'
    0x0043,  // 0x43 'C'
    0x0044,  // 0x44 'D'
    0x0045,  // 0x45 'E'
    0x0046,  // 0x46 'F'
    0x0047,  // 0x47 'G'
    0x0048,  // 0x48 'H'
    0x0049,  // 0x49 'I'
    0x004A,  // 0x4A 'J'
    0x004B,  // 0x4B 'K'
    0x004C,  // 0x4C 'L'
    0x004D,  // 0x4D 'M'
    0x004E,  // 0x4E 'N'
    0x004F,  // 0x4F 'O'
    0x0050,  // 0x50 'P'
    0x0051,  // 0x51 'Q'
    0x0052,  // 0x52 'R'
    0x0053,  // 0x53 'S'
    0x0054,  // 0x54 'T'
    0x0055,  // 0x55 'U'
    0x0056,  // 0x56 'V'
    0x0057,  // 0x57 'W'
    0x0058,  // 0x58 'X'
    0x0059,  // 0x59 'Y'
    0x005A,  // 0x5A 'Z'
    0x005B,  // 0x5B '['
    0x005C,  // 0x5C reverse solidus
    0x005D,  // 0x5D ']'
    0x005E,  // 0x5E '^'
    0x005F,  // 0x5F '_'
    0x0060,  // 0x60 '`'
    0x0061,  // 0x61 'a'
    0x0062,  // 0x62 'b'
    0x0063,  // 0x63 'c'
    0x0064,  // 0x64 'd'
    0x0065,  // 0x65 'e'
    0x0066,  // 0x66 'f'
    0x0067,  // 0x67 'g'
    0x0068,  // 0x68 'h'
    0x0069,  // 0x69 'i'
    0x006A,  // 0x6A 'j'
    0x006B,  // 0x6B 'k'
    0x006C,  // 0x6C 'l'
    0x006D,  // 0x6D 'm'
    0x006E,  // 0x6E 'n'
    0x006F,  // 0x6F 'o'
    0x0070,  // 0x70 'p'
    0x0071,  // 0x71 'q'
    0x0072,  // 0x72 'r'
    0x0073,  // 0x73 's'
    0x0074,  // 0x74 't'
    0x0075,  // 0x75 'u'
    0x0076,  // 0x76 'v'
    0x0077,  // 0x77 'w'
    0x0078,  // 0x78 'x'
    0x0079,  // 0x79 'y'
    0x007A,  // 0x7A 'z'
    0x007B,  // 0x7B '{'
    0x007C,  // 0x7C '|'
    0x007D,  // 0x7D '}'
    0x007E,  // 0x7E '~'
    0x2302,  // 0x7F house
    0x00C7,  // 0x80 latin capital letter c with cedilla
    0x00FC,  // 0x81 latin small letter u with diaeresis
    0x00E9,  // 0x82 latin small letter e with acute
    0x00E2,  // 0x83 latin small letter a with circumflex
    0x00E4,  // 0x84 latin small letter a with diaeresis
    0x00E0,  // 0x85 latin small letter a with grave
    0x00E5,  // 0x86 latin small letter a with ring above
    0x00E7,  // 0x87 latin small letter c with cedilla
    0x00EA,  // 0x88 latin small letter e with circumflex
    0x00EB,  // 0x89 latin small letter e with diaeresis
    0x00E8,  // 0x8A latin small letter e with grave
    0x00EF,  // 0x8B latin small letter i with diaeresis
    0x00EE,  // 0x8C latin small letter i with circumflex
    0x00EC,  // 0x8D latin small letter i with grave
    0x00C4,  // 0x8E latin capital letter a with diaeresis
    0x00C5,  // 0x8F latin capital letter a with ring above
    0x00C9,  // 0x90 latin capital letter e with acute
    0x00E6,  // 0x91 latin small letter ae
    0x00C6,  // 0x92 latin capital letter ae
    0x00F4,  // 0x93 latin small letter o with circumflex
    0x00F6,  // 0x94 latin small letter o with diaeresis
    0x00F2,  // 0x95 latin small letter o with grave
    0x00FB,  // 0x96 latin small letter u with circumflex
    0x00F9,  // 0x97 latin small letter u with grave
    0x00FF,  // 0x98 latin small letter y with diaeresis
    0x00D6,  // 0x99 latin capital letter o with diaeresis
    0x00DC,  // 0x9A latin capital letter u with diaeresis
    0x00A2,  // 0x9B cent sign
    0x00A3,  // 0x9C pound sign
    0x00A5,  // 0x9D yen sign
    0x20A7,  // 0x9E peseta sign
    0x0192,  // 0x9F latin small letter f with hook
    0x00E1,  // 0xA0 latin small letter a with acute
    0x00ED,  // 0xA1 latin small letter i with acute
    0x00F3,  // 0xA2 latin small letter o with acute
    0x00FA,  // 0xA3 latin small letter u with acute
    0x00F1,  // 0xA4 latin small letter n with tilde
    0x00D1,  // 0xA5 latin capital letter n with tilde
    0x00AA,  // 0xA6 feminine ordinal indicator
    0x00BA,  // 0xA7 masculine ordinal indicator
    0x00BF,  // 0xA8 inverted question mark
    0x2310,  // 0xA9 reversed not sign
    0x00AC,  // 0xAA not sign
    0x00BD,  // 0xAB vulgar fraction one half
    0x00BC,  // 0xAC vulgar fraction one quarter
    0x00A1,  // 0xAD inverted exclamation mark
    0x00AB,  // 0xAE left-pointing double angle quotation mark
    0x00BB,  // 0xAF right-pointing double angle quotation mark
    0x2591,  // 0xB0 light shade
    0x2592,  // 0xB1 medium shade
    0x2593,  // 0xB2 dark shade
    0x2502,  // 0xB3 box drawings light vertical
    0x2524,  // 0xB4 box drawings light vertical and left
    0x2561,  // 0xB5 box drawings vertical single and left double
    0x2562,  // 0xB6 box drawings vertical double and left single
    0x2556,  // 0xB7 box drawings down double and left single
    0x2555,  // 0xB8 box drawings down single and left double
    0x2563,  // 0xB9 box drawings double vertical and left
    0x2551,  // 0xBA box drawings double vertical
    0x2557,  // 0xBB box drawings double down and left
    0x255D,  // 0xBC box drawings double up and left
    0x255C,  // 0xBD box drawings up double and left single
    0x255B,  // 0xBE box drawings up single and left double
    0x2510,  // 0xBF box drawings light down and left
    0x2514,  // 0xC0 box drawings light up and right
    0x2534,  // 0xC1 box drawings light up and horizontal
    0x252C,  // 0xC2 box drawings light down and horizontal
    0x251C,  // 0xC3 box drawings light vertical and right
    0x2500,  // 0xC4 box drawings light horizontal
    0x253C,  // 0xC5 box drawings light vertical and horizontal
    0x255E,  // 0xC6 box drawings vertical single and right double
    0x255F,  // 0xC7 box drawings vertical double and right single
    0x255A,  // 0xC8 box drawings double up and right
    0x2554,  // 0xC9 box drawings double down and right
    0x2569,  // 0xCA box drawings double up and horizontal
    0x2566,  // 0xCB box drawings double down and horizontal
    0x2560,  // 0xCC box drawings double vertical and right
    0x2550,  // 0xCD box drawings double horizontal
    0x256C,  // 0xCE box drawings double vertical and horizontal
    0x2567,  // 0xCF box drawings up single and horizontal double
    0x2568,  // 0xD0 box drawings up double and horizontal single
    0x2564,  // 0xD1 box drawings down single and horizontal double
    0x2565,  // 0xD2 box drawings down double and horizontal single
    0x2559,  // 0xD3 box drawings up double and right single
    0x2558,  // 0xD4 box drawings up single and right double
    0x2552,  // 0xD5 box drawings down single and right double
    0x2553,  // 0xD6 box drawings down double and right single
    0x256B,  // 0xD7 box drawings vertical double and horizontal single
    0x256A,  // 0xD8 box drawings vertical single and horizontal double
    0x2518,  // 0xD9 box drawings light up and left
    0x250C,  // 0xDA box drawings light down and right
    0x2588,  // 0xDB full block
    0x2584,  // 0xDC lower half block
    0x258C,  // 0xDD left half block
    0x2590,  // 0xDE right half block
    0x2580,  // 0xDF upper half block
    0x03B1,  // 0xE0 greek small letter alpha
    0x00DF,  // 0xE1 latin small letter sharp s
    0x0393,  // 0xE2 greek capital letter gamma
    0x03C0,  // 0xE3 greek small letter pi
    0x03A3,  // 0xE4 greek capital letter sigma
    0x03C3,  // 0xE5 greek small letter sigma
    0x00B5,  // 0xE6 micro sign
    0x03C4,  // 0xE7 greek small letter tau
    0x03A6,  // 0xE8 greek capital letter phi
    0x0398,  // 0xE9 greek capital letter theta
    0x03A9,  // 0xEA greek capital letter omega
    0x03B4,  // 0xEB greek small letter delta
    0x221E,  // 0xEC infinity
    0x03C6,  // 0xED greek small letter phi
    0x03B5,  // 0xEE greek small letter epsilon
    0x2229,  // 0xEF intersection
    0x2261,  // 0xF0 identical to
    0x00B1,  // 0xF1 plus-minus sign
    0x2265,  // 0xF2 greater-than or equal to
    0x2264,  // 0xF3 less-than or equal to
    0x2320,  // 0xF4 top half integral
    0x2321,  // 0xF5 bottom half integral
    0x00F7,  // 0xF6 division sign
    0x2248,  // 0xF7 almost equal to
    0x00B0,  // 0xF8 degree sign
    0x2219,  // 0xF9 bullet operator
    0x00B7,  // 0xFA middle dot
    0x221A,  // 0xFB square root
    0x207F,  // 0xFC superscript latin small letter n
    0x00B2,  // 0xFD superscript two
    0x25A0,  // 0xFE black square
    0x00A0,  // 0xFF no-break space
};

int unicodeToCp437(uint32_t codepoint) {
    // Control codes and DEL stay themselves: they are keys, not symbols.
    if (codepoint < 0x20 || codepoint == 0x7F) return static_cast<int>(codepoint);
    if (codepoint < 0x7F) return static_cast<int>(codepoint);
    for (int i = 1; i < 256; ++i) {
        if (cp437ToUnicode[i] == codepoint) return i;
    }
    return -1;
}

}  // namespace res

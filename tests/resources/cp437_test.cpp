// cp437_test.cpp - the code page 437 table and its reverse lookup.
#include <gtest/gtest.h>

#include <set>

#include "resources/cp437.h"

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    std::set<uint16_t> seen;
    for (int b = 0x20; b < 256; ++b) {
        uint16_t u = cp437ToUnicode[b];
        EXPECT_TRUE(seen.insert(u).second) << "duplicate code point for byte " << b;
        if (b == 0x7F) continue;  // house symbol; DEL stays a control code
        EXPECT_EQ(unicodeToCp437(u), b) << "byte " << b;
    }
}

TEST(Cp437, KnownCharacters) {
    struct Case { uint32_t codepoint; int byte; };
    static constexpr Case cases[] = {
        {U'A', 0x41},     // ASCII stays itself
        {U'\r', 0x0D},    // control code stays a control code
        {0x263A, 0x01},   // white smiling face
        {0x2302, 0x7F},   // house
        {U'\u00C7', 0x80},  // C cedilla
        {U'\u00E9', 0x82},  // e acute
        {U'\u00F1', 0xA4},  // n tilde
        {U'\u00A3', 0x9C},  // pound sign
        {0x2591, 0xB0},   // light shade
        {0x2588, 0xDB},   // full block
        {0x25A0, 0xFE},   // black square
        {U'\u00DF', 0xE1},  // sharp s
        {0x00A0, 0xFF},   // no-break space
        {0x20AC, -1},     // euro sign: not in the code page
        {0x1F600, -1},    // outside the BMP
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicodeToCp437(c.codepoint), c.byte) << std::hex << c.codepoint;
    }
}

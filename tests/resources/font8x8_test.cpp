// font8x8_test.cpp - the 8 x 8 interface font's table: coverage of the code
// page, distinct glyphs, and the accented letters built from plain ones.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "resources/font8x8.h"

namespace {

std::string rows_of(unsigned char c) {
  return std::string(reinterpret_cast<const char*>(res::font8x8(c)), 8);
}

TEST(Font8x8, PrintableCharactersAndTheBlockHaveTheirOwnDistinctGlyphs) {
  std::map<std::string, int> seen;
  std::string codes;
  for (int c = 33; c <= 126; ++c) codes += char(c);
  codes += char(254);
  for (unsigned char c : codes) {
    EXPECT_TRUE(res::font8x8_designed(c)) << int(c);
    const std::string g = rows_of(c);
    EXPECT_NE(g, std::string(8, '\0')) << int(c);
    const auto [it, fresh] = seen.emplace(g, c);
    EXPECT_TRUE(fresh) << int(c) << " looks like " << it->second;
  }
  EXPECT_EQ(rows_of(' '), std::string(8, '\0'));
}

TEST(Font8x8, CodesWithoutADesignShowTheSameEmptyBox) {
  EXPECT_FALSE(res::font8x8_designed(0));
  EXPECT_NE(rows_of(0), std::string(8, '\0'));
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    if (!res::font8x8_designed(code)) {
      EXPECT_EQ(rows_of(code), rows_of(0)) << c;
    }
  }
}

// Every code but NUL has a real shape: control-code symbols, accented
// letters, box drawing, Greek letters and mathematical signs alike.
TEST(Font8x8, NoCodeFromOneTo254ShowsThePlaceholder) {
  const std::string placeholder = rows_of(0);
  for (int c = 1; c <= 254; ++c) {
    const auto code = static_cast<unsigned char>(c);
    EXPECT_TRUE(res::font8x8_designed(code)) << c;
    EXPECT_NE(rows_of(code), placeholder) << c;
    if (c != ' ') {
      EXPECT_NE(rows_of(code), std::string(8, '\0')) << c;
    }
  }
  // The Greek and mathematical block is all distinct shapes.
  std::map<std::string, int> seen;
  for (int c = 224; c <= 254; ++c) {
    const auto [it, fresh] = seen.emplace(rows_of(static_cast<unsigned char>(c)), c);
    EXPECT_TRUE(fresh) << c << " looks like " << it->second;
  }
}

TEST(Font8x8, SmallAccentedLettersKeepTheirBaseLetterBelowTheAccent) {
  int checked = 0;
  for (int c = 128; c < 256; ++c) {
    const res::Decomposed d = res::cp437_decompose(static_cast<unsigned char>(c));
    if (d.base == 0 || d.base < 'a' || d.base == 'i') continue;  // i loses its dot
    const std::string accented = rows_of(static_cast<unsigned char>(c));
    const std::string base = rows_of(static_cast<unsigned char>(d.base));
    // An accent takes rows 0-1, a cedilla row 7; the rest is the letter.
    const bool cedilla = d.accent == res::Accent::Cedilla;
    const int from = cedilla ? 0 : 2, to = cedilla ? 7 : 8;
    EXPECT_EQ(accented.substr(size_t(from), size_t(to - from)), base.substr(size_t(from), size_t(to - from))) << c;
    EXPECT_NE(accented, base) << c;
    ++checked;
  }
  EXPECT_GE(checked, 20);
  EXPECT_EQ(res::cp437_decompose('e').base, 0);
  EXPECT_EQ(res::cp437_decompose(0x82).base, 'e');
  EXPECT_EQ(res::cp437_decompose(0x82).accent, res::Accent::Acute);
}

// Characters a reader mixes up must differ by more than a stray dot: zero
// and O (and Q, D), one, I, l and the bar.
TEST(Font8x8, LookAlikesDifferClearly) {
  auto differing = [](unsigned char a, unsigned char b) {
    int n = 0;
    for (int r = 0; r < 8; ++r)
      n += __builtin_popcount(static_cast<unsigned>(res::font8x8(a)[r] ^ res::font8x8(b)[r]));
    return n;
  };
  static constexpr const char* kGroups[] = {"0OQD", "1Il|!", "5S", "2Z", "8B"};
  for (const char* group : kGroups)
    for (const char* a = group; *a; ++a)
      for (const char* b = a + 1; *b; ++b)
        EXPECT_GE(differing(static_cast<unsigned char>(*a), static_cast<unsigned char>(*b)), 4)
            << *a << " and " << *b;
  // The zero is marked inside: its middle column is lit where O is open.
  for (int r = 2; r <= 4; ++r) {
    EXPECT_TRUE(res::font8x8('0')[r] & 0x10) << "row " << r;
    EXPECT_FALSE(res::font8x8('O')[r] & 0x10) << "row " << r;
  }
}

}  // namespace

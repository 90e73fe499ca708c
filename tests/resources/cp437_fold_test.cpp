// cp437_fold_test.cpp - typed and pasted Unicode text as code page 437: the
// code page's own characters kept, the import's stand-ins for the rest,
// line breaks as '\n', and what has no stand-in refused and counted.
#include "resources/cp437_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437Fold, TypedTextTable) {
  struct Case {
    const char* utf8;
    const char* cp437;
    int refused;
  } cases[] = {
      {"plain ASCII 123", "plain ASCII 123", 0},
      {"caf\xC3\xA9", "caf\x82", 0},                               // e acute is the code page's own
      {"a\xE2\x80\x94" "b\xE2\x80\x93" "c", "a-b-c", 0},           // em and en dash
      {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x98x\xE2\x80\x99", "\"Hi\" 'x'", 0},  // curly quotes
      {"10\xE2\x82\xAC", "10EUR", 0},                              // euro sign
      {"wait\xE2\x80\xA6", "wait...", 0},                          // ellipsis
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "L\xA2" "dz", 0},           // L-stroke folded, o acute kept
      {"one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour", 0},     // every line break
      {"a\tb\x01" "c\x7F", "a bc", 0},                             // a tab is a blank, controls nothing
      {"x\xF0\x9F\x98\x80y", "xy", 1},                             // an emoji: no stand-in
      {"bad\xC3", "bad", 1},                                       // a cut-off sequence
      {"no\xC2\xA0" "break", "no break", 0},                       // no-break space as a blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    int refused = 0;
    EXPECT_EQ(res::foldTypedText(c.utf8, refused), c.cp437);
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(Cp437Fold, OneCodePoint) {
  std::string out;
  bool folded = true;
  EXPECT_TRUE(res::appendCp437('A', out, &folded));
  EXPECT_FALSE(folded);
  EXPECT_TRUE(res::appendCp437(0x2014, out, &folded));
  EXPECT_TRUE(folded);
  EXPECT_FALSE(res::appendCp437(0x1F600, out, &folded));
  EXPECT_EQ(out, "A-");
  // The code page's symbols for control codes are not taken: they would
  // read as controls in a file or a printer command.
  EXPECT_FALSE(res::appendCp437(0x263A, out));
}

}  // namespace

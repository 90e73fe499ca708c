// macro_work_test.cpp - what macros and overlays draw is paid for from the
// macro allowance: a short job cannot make them draw without end, and a
// job's own pictures, run as often as a label sheet runs them, draw whole.
#include <gtest/gtest.h>

#include <string>

#include "render/render.h"
#include "support/render_fixture.h"

namespace {

using rt::onePage;
using rt::pcl;

constexpr int kL = 75;   // the portrait logical page's left edge on letter paper
constexpr int kT = 150;  // the top margin

size_t textCharacters(const render::Page& page) {
  size_t n = 0;
  for (const render::PageItem& item : page.items)
    if (item.kind == render::ItemKind::text) n += item.chars.size();
  return n;
}

TEST(MacroWork, RulesPastTheAllowanceCutTheMacroAndTheInputDrawsOn) {
  // Forty rules a quarter of the page, then a white square: the rules spend
  // the allowance before the square is reached. The input's own square
  // after the run is drawn.
  std::string macro = "\\e&f4y0X";
  for (int i = 0; i < 40; ++i) macro += "\\e*p0x0Y\\e*c1200a1500b0P";
  macro += "\\e*p0x0Y\\e*c10a10b1P\\e&f1X";
  const render::Page page = onePage(pcl(macro + "\\e&f4y2X\\e*p100x100Y\\e*c10a10b1P"));
  EXPECT_TRUE(render::dotSet(page, kL + 5, kT + 5)) << "the macro was cut before its last rule";
  EXPECT_FALSE(render::dotSet(page, kL + 105, kT + 105)) << "the input's rule after the run";
  EXPECT_TRUE(render::dotSet(page, kL + 200, kT + 200)) << "the rules that were paid for";

  // The same rules sent by the input itself are all drawn.
  std::string direct;
  for (int i = 0; i < 40; ++i) direct += "\\e*p0x0Y\\e*c1200a1500b0P";
  const render::Page whole = onePage(pcl(direct + "\\e*p0x0Y\\e*c10a10b1P"));
  EXPECT_FALSE(render::dotSet(whole, kL + 5, kT + 5));
}

TEST(MacroWork, CharactersInMacrosAreBoundedAndFromTheInputAreNot) {
  // 400 characters in a macro: the allowance pays for fewer; the same
  // characters sent by the input all print.
  std::string text;
  for (int line = 0; line < 10; ++line) text += std::string(40, 'A') + "\r\n";
  const render::Page inMacro = onePage(pcl("\\e&f6y0X") + text + pcl("\\e&f1X\\e&f6y2X"));
  const render::Page direct = onePage(text);
  EXPECT_EQ(textCharacters(direct), 400u);
  EXPECT_GT(textCharacters(inMacro), 0u);
  EXPECT_LT(textCharacters(inMacro), 400u);
  EXPECT_LE(textCharacters(inMacro), render::kMaxMacroAllowance / (64u << 10));
}

TEST(MacroWork, NestedRunsOfAMacroAreCutByWhatTheyDraw) {
  // A 600-dot square run 9 x 9 x 9 times from nested macros: the runs stop
  // well before all 729; as few runs of a one-dot mark are all drawn.
  const auto rulesDrawn = [](int side) {
    const std::string size = std::to_string(side);
    std::string input = pcl("\\e*p0x500Y\\e&f1y0X\\e*c" + size + "a" + size + "b0P\\e*p+2X\\e&f1X");
    input += pcl("\\e&f2y0X");
    for (int i = 0; i < 9; ++i) input += pcl("\\e&f1y3X");
    input += pcl("\\e&f1X\\e&f3y0X");
    for (int i = 0; i < 9; ++i) input += pcl("\\e&f2y3X");
    input += pcl("\\e&f1X");
    for (int i = 0; i < 9; ++i) input += pcl("\\e&f3y3X");
    size_t rules = 0;
    for (const render::PageItem& item : onePage(input).items) rules += item.kind == render::ItemKind::rule;
    return rules;
  };
  const size_t large = rulesDrawn(600);
  EXPECT_GT(large, 9u) << "runs the allowance pays for are drawn";
  EXPECT_LT(large, 729u);
  EXPECT_EQ(rulesDrawn(1), 729u);
}

TEST(MacroWork, APictureRunOnEveryLabelOfASheetDrawsWholeEveryTime) {
  // A picture macro as the program sends one (raster rows at 300 dpi, 300
  // rows of 38 bytes) run at 30 places, as a 30-up sheet does.
  std::string macro = pcl("\\e&f207y0X\\e*t300R\\e*r1A");
  for (int row = 0; row < 300; ++row) {
    macro += pcl("\\e*b38W");
    for (int b = 0; b < 38; ++b) macro += static_cast<char>((row + b) % 3 == 0 ? 0xFF : 0x81);
  }
  macro += pcl("\\e*rB\\e&f1X");
  std::string input = macro;
  for (int label = 0; label < 30; ++label) {
    const int x = (label % 3) * 800, y = (label / 3) * 310;
    input += pcl("\\e*p" + std::to_string(x) + "x" + std::to_string(y) + "Y\\e&f207y2X");
  }
  const render::Page page = onePage(input);
  const long first = render::inkCount(page, kL, kT, 400, 305);
  EXPECT_GT(first, 300 * 38 * 2);
  for (int label = 0; label < 30; ++label) {
    SCOPED_TRACE(label);
    const int x = (label % 3) * 800, y = (label / 3) * 310;
    EXPECT_EQ(render::inkCount(page, kL + x, kT + y, 400, 305), first);
  }
}

}  // namespace

// colors_test.cpp - the colour selection screen on the headless back end:
// the arrow keys in each section and at the ends of the grid, clicks in the
// three panels, the marks the redraws leave, ESC and the right button, and
// colorSelection's copy into the setup.
#include "app/colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/setup.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/uicore_fixture.h"

namespace {

// The screen drops one key typed ahead, so every keyboard script starts with
// one to spare.
constexpr const char* kDropped = "key x\n";

struct Colours {
  int16_t back, text, desktop, pattern;
  bool operator==(const Colours&) const = default;
};

Colours current() {
  return {screen_style.back_color, screen_style.text_color, screen_style.desktop_color,
          screen_style.desktop_pattern};
}

void set_current(const Colours& c) {
  screen_style.back_color = c.back;
  screen_style.text_color = c.text;
  screen_style.desktop_color = c.desktop;
  screen_style.desktop_pattern = c.pattern;
}

std::ostream& operator<<(std::ostream& out, const Colours& c) {
  return out << "{back " << c.back << ", text " << c.text << ", desktop " << c.desktop
             << ", pattern " << c.pattern << "}";
}

// Pixels of the one-inside frame, where a cell shows whether it is chosen.
int pair_mark(int b, int f) {
  const int column = f < b ? f : f - 1;
  return plat::get_pixel(271 + column * 17 + 1, 60 + b * 20 + 10);
}
int colour_mark(int i) { return plat::get_pixel(152, 60 + i * 19 + 9); }
int pattern_mark(int k) { return plat::get_pixel(48, 61 + (k - 1) * 25 + 12); }

class ColourScreen : public uitest::ScreenTest {
 protected:
  void run(const Colours& start, const std::string& input) {
    set_current(start);
    script(input);
    chooseColors();
  }
  // Exactly one cell of each panel marked, and it is the current one.
  static void expect_marks_follow_current() {
    const Colours c = current();
    for (int b = 0; b < 16; ++b)
      for (int f = 0; f < 16; ++f)
        if (f != b) {
          EXPECT_EQ(pair_mark(b, f), (b == c.back && f == c.text) ? 0 : 15) << b << "," << f;
        }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(colour_mark(i), i == c.desktop ? 0 : 15) << i;
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(pattern_mark(k), k == c.pattern ? 0 : 15) << k;
  }
};

// [SECTION] keys ------------------------------------------------------------------

struct KeyCase {
  const char* what;
  Colours start;
  const char* keys;  // script lines after the dropped key, before ESC
  Colours expected;
};
static const KeyCase kKeyCases[] = {
    {"Up at background 0 does nothing", {0, 5, 1, 11}, "key Up\n", {0, 5, 1, 11}},
    {"Down at background 15 does nothing", {15, 3, 1, 11}, "key Down\n", {15, 3, 1, 11}},
    {"Up steps the text aside", {4, 3, 1, 11}, "key Up\n", {3, 4, 1, 11}},
    {"Down steps the text aside", {4, 5, 1, 11}, "key Down\n", {5, 4, 1, 11}},
    {"Left skips the background", {5, 6, 1, 11}, "key Left\n", {5, 4, 1, 11}},
    {"Right skips the background", {5, 4, 1, 11}, "key Right\n", {5, 6, 1, 11}},
    {"Right from (15, 14) goes to patterns",
     {15, 14, 1, 5},
     "key Right\nkey Down\n",
     {15, 14, 1, 6}},
    {"Right from text 15 goes to patterns", {3, 15, 1, 5}, "key Right\nkey Up\n", {3, 15, 1, 4}},
    {"Left from (0, 1) goes to colours", {0, 1, 4, 11}, "key Left\nkey Down\n", {0, 1, 5, 11}},
    {"Left from text 0 goes to colours", {7, 0, 4, 11}, "key Left\nkey Up\n", {7, 0, 3, 11}},
    {"pattern Down from 11 gives 1", {15, 14, 1, 11}, "key Right\nkey Down\n", {15, 14, 1, 1}},
    {"pattern Up from 1 gives 11", {15, 14, 1, 1}, "key Right\nkey Up\n", {15, 14, 1, 11}},
    {"colour Up from 0 gives 15", {0, 1, 0, 11}, "key Left\nkey Up\n", {0, 1, 15, 11}},
    {"colour Down from 15 gives 0", {0, 1, 15, 11}, "key Left\nkey Down\n", {0, 1, 0, 11}},
    {"colours, Left, patterns", {0, 1, 2, 3}, "key Left\nkey Left\nkey Down\n", {0, 1, 2, 4}},
    {"patterns, Left, text", {15, 14, 2, 3}, "key Right\nkey Left\nkey Down\n", {15, 14, 2, 3}},
    {"patterns, Right, colours",
     {15, 14, 2, 3},
     "key Right\nkey Right\nkey Down\n",
     {15, 14, 3, 3}},
    {"colours, Right, text", {0, 1, 2, 3}, "key Left\nkey Right\nkey Right\n", {0, 2, 2, 3}},
    {"other keys change nothing",
     {6, 2, 1, 11},
     "key a\nkey Home\nkey F1\nkey PgDn\n",
     {6, 2, 1, 11}},
};

TEST_F(ColourScreen, ArrowKeysMoveWithinAndBetweenSections) {
  for (const KeyCase& c : kKeyCases) {
    run(c.start, std::string(kDropped) + c.keys + "key Esc\n");
    EXPECT_EQ(current(), c.expected) << c.what;
  }
}

TEST_F(ColourScreen, EnterLeavesLikeEsc) {
  run({2, 3, 1, 11}, std::string(kDropped) + "key Down\nkey Enter\n");
  EXPECT_EQ(current(), (Colours{3, 2, 1, 11}));
}

// F1 asks for the screen's own help topic and the screen goes on: the keys
// after the help still work, and the screen is left only by ESC.
std::vector<int> help_asked;
void record_help(int topic) { help_asked.push_back(topic); }

TEST_F(ColourScreen, F1ShowsTheColourTopicAndTheScreenGoesOn) {
  help_asked.clear();
  help_hook = record_help;
  run({2, 3, 1, 11}, std::string(kDropped) + "key F1\nkey Down\nkey F1\nkey Esc\n");
  help_hook = nullptr;
  EXPECT_EQ(help_asked, (std::vector<int>{38, 38}));
  EXPECT_EQ(current(), (Colours{3, 2, 1, 11}));
}

// Every state and every arrow: the text never lands on its background.
TEST(ColourKeys, TextNeverEqualsBackground) {
  const uint16_t keys[] = {plat::kKeyUp, plat::kKeyDown, plat::kKeyLeft, plat::kKeyRight};
  for (int16_t section = 1; section <= 3; ++section)
    for (int16_t b = 0; b < 16; ++b)
      for (int16_t t = 0; t < 16; ++t) {
        if (t == b) continue;
        for (uint16_t key : keys) {
          screen_style = ScreenStyle{};
          screen_style.back_color = b;
          screen_style.text_color = t;
          int16_t s = section;
          const int redraw = colorKey(key, s);
          EXPECT_NE(screen_style.text_color, screen_style.back_color) << b << "," << t;
          EXPECT_TRUE(screen_style.text_color >= 0 && screen_style.text_color < 16);
          EXPECT_TRUE(screen_style.back_color >= 0 && screen_style.back_color < 16);
          EXPECT_TRUE(s >= 1 && s <= 3);
          EXPECT_TRUE(redraw >= kRedrawNone && redraw <= kRedrawTitles);
        }
      }
  screen_style = ScreenStyle{};
}

// A long walk over the grid and through the sections: after it the text and
// background still differ, and each panel marks exactly the current cell, so
// every redraw took the old mark away.
TEST_F(ColourScreen, LongWalkKeepsThePairApartAndOneMarkPerPanel) {
  static constexpr const char* kMoves[] = {"Up", "Down", "Left", "Right"};
  uint32_t seed = 12345;
  set_current({15, 0, 1, 11});
  for (int part = 0; part < 4; ++part) {
    std::string input = kDropped;
    for (int i = 0; i < 150; ++i) {
      seed = seed * 1103515245u + 12345u;
      input += std::string("key ") + kMoves[(seed >> 16) % 4] + "\n";
    }
    script(input + "key Esc\n");
    chooseColors();  // goes on from where the last part left the colours
    const Colours c = current();
    EXPECT_NE(c.text, c.back);
    EXPECT_TRUE(c.back >= 0 && c.back < 16 && c.text >= 0 && c.text < 16) << c;
    EXPECT_TRUE(c.desktop >= 0 && c.desktop < 16 && c.pattern >= 1 && c.pattern <= 11) << c;
    expect_marks_follow_current();
  }
}

// [SECTION] mouse -----------------------------------------------------------------

struct ClickCase {
  const char* what;
  const char* input;  // clicks, perhaps followed by keys, before ESC
  Colours expected;
};
static const ClickCase kClickCases[] = {
    {"pair left of the diagonal", "click 313 130\n", {3, 2, 1, 11}},
    {"pair right of the diagonal", "click 381 130\n", {3, 7, 1, 11}},
    {"pair top left", "click 275 65\n", {0, 1, 1, 11}},
    {"pair bottom right", "click 520 370\n", {15, 14, 1, 11}},
    {"desktop colour", "click 190 240\n", {15, 0, 9, 11}},
    {"desktop pattern", "click 80 173\n", {15, 0, 1, 5}},
    {"a colour click chooses that section", "click 190 240\nkey Down\n", {15, 0, 10, 11}},
    {"a pattern click chooses that section", "click 80 173\nkey Up\n", {15, 0, 1, 4}},
    {"a pair click chooses that section", "click 80 173\nclick 381 130\nkey Down\n", {4, 7, 1, 5}},
    {"beside the panels", "click 600 200\nclick 140 100\nclick 30 400\n", {15, 0, 1, 11}},
    {"the grid's last pixel row picks nothing", "click 300 379\n", {15, 0, 1, 11}},
};

TEST_F(ColourScreen, ClicksPickTheCellUnderThePointer) {
  for (const ClickCase& c : kClickCases) {
    run({15, 0, 1, 11}, std::string(c.input) + "key Esc\n");
    EXPECT_EQ(current(), c.expected) << c.what;
    expect_marks_follow_current();
  }
}

TEST_F(ColourScreen, RightButtonLeavesWithWhatWasChosen) {
  run({15, 0, 1, 11}, "click 190 240\nclick 300 450 right\n");
  EXPECT_EQ(current(), (Colours{15, 0, 9, 11}));
}

// [SECTION] drawing ---------------------------------------------------------------

TEST_F(ColourScreen, PairCellFramesShowTheCurrentPair) {
  run({15, 0, 1, 11}, std::string(kDropped) + "key Right\nkey Esc\n");
  // (15, 1) now chosen: dark grey edge, black mark, dark grey, then the
  // background colour with the text colour's letter on it.
  const int x = 271 + 1 * 17, y = 60 + 15 * 20;
  EXPECT_EQ(plat::get_pixel(x, y + 10), 8);
  EXPECT_EQ(plat::get_pixel(x + 1, y + 10), 0);
  EXPECT_EQ(plat::get_pixel(x + 2, y + 10), 8);
  EXPECT_EQ(plat::get_pixel(x + 3, y + 3), 15);
  EXPECT_EQ(plat::get_pixel(x + 16, y + 10), 8);
  EXPECT_EQ(plat::get_pixel(x + 15, y + 10), 0);
  EXPECT_GT(uitest::count_colour(x + 3, y + 3, x + 13, y + 17, 1), 5) << "the letter";
  // (15, 0), chosen before, has a white mark again.
  EXPECT_EQ(plat::get_pixel(271 + 1, y + 10), 15);
  EXPECT_EQ(plat::get_pixel(271, y + 10), 8);
  // The sample box shows the current pair: blue text on white.
  EXPECT_GT(uitest::count_colour(0, 23 * 18, 639, 24 * 18, 1), 50);
}

TEST_F(ColourScreen, SectionTitleFollowsTheSection) {
  // Black on white over the panels; the strip is cleared between titles, so
  // the text title's box is gone once the pattern title shows.
  run({15, 14, 1, 11}, std::string(kDropped) + "key Esc\n");
  const int text_title = uitest::count_colour(245, 10, 400, 44, 0);
  EXPECT_GT(text_title, 50);
  run({15, 14, 1, 11}, std::string(kDropped) + "key Right\nkey Esc\n");
  EXPECT_EQ(uitest::count_colour(300, 10, 400, 44, 15), 0) << "no title box over the grid";
  EXPECT_GT(uitest::count_colour(49, 10, 200, 44, 0), 50);
}

// [SECTION] the main menu's item --------------------------------------------------

TEST_F(ColourScreen, ColorSelectionKeepsTheNewColoursInTheSetup) {
  const ::Setup saved = setup;
  setup.textColor = 0;
  setup.backColor = 15;
  setup.desktopColor = 1;
  setup.desktopPattern = 11;
  set_current({15, 0, 1, 11});
  // Background 14, to the colours (2), to the patterns (10), back to the
  // pairs, background 13.
  script(std::string(kDropped) +
         "key Up\nkey Left\nkey Down\nkey Left\nkey Up\nkey Left\nkey Up\nkey Esc\n");
  colorSelection();
  EXPECT_EQ(setup.backColor, 13);
  EXPECT_EQ(setup.textColor, 0);
  EXPECT_EQ(setup.desktopColor, 2);
  EXPECT_EQ(setup.desktopPattern, 10);
  EXPECT_EQ(current(), (Colours{13, 0, 2, 10}));
  setup = saved;
}

}  // namespace

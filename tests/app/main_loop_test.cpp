// main_loop_test.cpp - the real brevix program run headless from scripts:
// the main menu's highlight by keys, clicks and Ctrl-Break, Quit, the end of
// a script, and start-up failures.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/setup.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"
#include "ui/tables.h"

namespace {

// The program runs in VGA with the sans serif interface font: 7 x 18 cells.
constexpr int kCellWidth = 7, kLineHeight = 18;

// A pixel of main menu item i's bar that no glyph covers: inside the blank
// that starts every item.
int item_x() { return menu_table[0].left * kCellWidth + 2; }
int item_y(int item) { return (menu_table[0].top + item - 1) * kLineHeight + 1; }
int item_centre_y(int item) { return item_y(item) + kLineHeight / 2; }

// The item whose bar shows the highlight colour, or 0 when none or several do.
int highlighted_item(const Shot& shot) {
  resetSetup();  // the colours the program starts with
  const uint32_t highlight = plat::palette_rgb(setup.textColor);
  const uint32_t normal = plat::palette_rgb(setup.backColor);
  int found = 0;
  for (int i = 1; i <= menu_table[0].item_count; ++i) {
    const uint32_t c = shot.at(item_x(), item_y(i));
    EXPECT_TRUE(c == highlight || c == normal) << "item " << i << " bar colour " << std::hex << c;
    if (c == highlight) found = found ? -1 : i;
  }
  return found < 0 ? 0 : found;
}

// [SECTION] highlight ---------------------------------------------------------------

struct HighlightCase {
  const char* name;
  std::string keys;  // before the shot
  bool no_mouse;
  int expected_item;
};

class MainMenuHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(MainMenuHighlight, ShowsOnTheExpectedItem) {
  const HighlightCase& c = GetParam();
  TempDir dir;
  // The wait lets the program take the last key and settle in the menu
  // before the picture is taken.
  const RunResult r = run_script(dir, c.keys + "wait 100\nshot s.png\nkey Q\n", c.no_mouse);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("s.png"), shot));
  ASSERT_EQ(shot.width, plat::kScreenWidth);
  EXPECT_EQ(highlighted_item(shot), c.expected_item);
}

// The wait puts the click after start-up, when the menu takes it.
std::string click_item(int item) {
  return "wait 100\nclick " + std::to_string(item_x() + 20) + " " +
         std::to_string(item_centre_y(item)) + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Script, MainMenuHighlight,
    ::testing::Values(
        HighlightCase{"start", "", false, 1}, HighlightCase{"down3", "key Down x3\n", false, 4},
        HighlightCase{"down_past_end", "key Down x20\n", false, 11},
        HighlightCase{"up_on_first", "key Up\n", false, 1},
        HighlightCase{"pgdn", "key Down x5\nkey PgDn\n", false, 1},
        HighlightCase{"hot_key", "key m\nwait 50\nkey Esc\n", false, 4},  // upper-cased; back on it
        HighlightCase{"esc_resets", "key Down x2\nkey Esc\n", false, 1},
        HighlightCase{"f4_resets", "key Down x2\nkey F4\n", false, 1},
        HighlightCase{"ctrl_break", "key Down x2\nwait 100\nkey Ctrl+Break\n", false, 1},
        HighlightCase{"click", click_item(4) + "wait 50\nkey Esc\n", false, 4},
        HighlightCase{"right_click", "key Down x2\nclick 600 400 right\n", false, 1},
        HighlightCase{"no_mouse_keys", "key Down x6\n", true, 7},
        HighlightCase{"no_mouse_click", click_item(3), true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] ending ---------------------------------------------------------------------

struct EndCase {
  const char* name;
  const char* script;
  bool no_mouse;
  int exit_code;
  const char* stderr_has;  // "" when stderr must stay empty
};

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, ExitsAsExpected) {
  const EndCase& c = GetParam();
  TempDir dir;
  const RunResult r = run_script(dir, c.script, c.no_mouse);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  if (*c.stderr_has)
    EXPECT_NE(r.err.find(c.stderr_has), std::string::npos) << r.err;
  else
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Script, ProgramEnd,
    ::testing::Values(EndCase{"quit", "key Q\n", false, 0, ""},
                      EndCase{"quit_lower_case", "key q\n", false, 0, ""},
                      EndCase{"quit_by_enter", "key Down x10\nkey Enter\n", true, 0, ""},
                      EndCase{"quit_after_break", "key Ctrl+Break\nkey Q\n", false, 0, ""},
                      EndCase{"script_runs_out", "key Down\n", false, 3, "script ended"},
                      EndCase{"empty_script", "# nothing\n", true, 3, "script ended"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramStart, UnreadableScriptIsReported) {
  TempDir dir;
  const RunResult r = run_brevix(dir, {"--headless", "--script", dir.file("missing.txt")});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("brevix:"), std::string::npos) << r.err;
}

// [SECTION] Ctrl-Break ---------------------------------------------------------------

// Ctrl-Break half-way through a screen gives back the main screen as a fresh
// start shows it: nothing of the screen left, nothing stale around the menu.
TEST(MainLoopBreak, CtrlBreakFromAnyScreenGivesACleanMainScreen) {
  TempDir fresh_dir;
  ASSERT_EQ(run_script(fresh_dir, "wait 100\nshot s.png\nkey Q\n").exit_code, 0);
  Shot fresh;
  ASSERT_TRUE(read_png(fresh_dir.file("s.png"), fresh));
  struct Case {
    const char* name;
    const char* keys;  // into the screen the break leaves
  } cases[] = {
      {"copies prompt", "key N\ntype 4\n"},
      {"destination entry", "key D\n"},
      {"print menu", "key P\n"},
      {"print preview", "key P\nkey V\n"},
      {"menu two and its barcode menu", "key 2\nkey B\n"},
      {"setup menu's description", "key S\nkey 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const RunResult r = run_script(dir, std::string(c.keys) + "wait 100\nkey Ctrl+Break\nwait 100\nshot s.png\nkey Q\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Shot shot;
    ASSERT_TRUE(read_png(dir.file("s.png"), shot));
    int differing = 0;
    for (size_t p = 0; p < shot.rgb.size() && p < fresh.rgb.size(); ++p) differing += shot.rgb[p] != fresh.rgb[p];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace

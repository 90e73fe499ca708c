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
#include "support/temp_dir.h"
#include "ui/tables.h"

namespace {

// The program runs in VGA with the sans serif interface font: 7 x 18 cells.
constexpr int kCellWidth = 7, kLineHeight = 18;

struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

// Runs the built program in dir with args; environment changes in env
// ("NAME=value", or "NAME" to remove it).
RunResult run_brevix(const TempDir& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
  const std::string exe = std::string(BREVIX_BINARY_DIR) + "/brevix";
  const std::string out_path = dir.file("stdout.txt"), err_path = dir.file("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr))
      _exit(126);
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readFile(out_path);
  r.err = readFile(err_path);
  return r;
}

RunResult run_script(const TempDir& dir, const std::string& script, bool no_mouse = false) {
  std::ofstream(dir.file("input.txt")) << script;
  std::vector<std::string> args{"--headless", "--script", dir.file("input.txt")};
  if (no_mouse) args.push_back("--no-mouse");
  return run_brevix(dir, args);
}

// A PNG screenshot as 0xRRGGBB per pixel.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

bool read_png(const std::string& path, Shot& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height);
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    shot.rgb[i] = (uint32_t{bytes[3 * i]} << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return true;
}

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
        HighlightCase{"hot_key", "key e\n", false, 5},  // upper-cased; action not built: stays
        HighlightCase{"esc_resets", "key Down x2\nkey Esc\n", false, 1},
        HighlightCase{"f4_resets", "key Down x2\nkey F4\n", false, 1},
        HighlightCase{"ctrl_break", "key Down x2\nwait 100\nkey Ctrl+Break\n", false, 1},
        HighlightCase{"click", click_item(3), false, 3},
        HighlightCase{"right_click", "key Down x2\nclick 600 400 right\n", false, 1},
        HighlightCase{"no_mouse_keys", "key Down x6\n", true, 7},
        HighlightCase{"no_mouse_click", click_item(3), true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] main screen ---------------------------------------------------------------

TEST(MainScreen, AddressWindowsShowTheSetupsLines) {
  TempDir dir;
  const RunResult r = run_script(dir, "wait 100\nshot s.png\nkey Q\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("s.png"), shot));
  resetSetup();
  const uint32_t ink = plat::palette_rgb(setup.textColor);
  // Text pixels in each window's first row exactly when its first line has text.
  struct Block {
    int window;
    const char* first_line;
  };
  const Block blocks[] = {{5, setup.returnAddresses[setup.returnChoice].line[0]},
                          {6, setup.destAddress.line[0]}};
  for (const Block& b : blocks) {
    const WindowDef& w = window_table[b.window];
    int inked = 0;
    for (int y = w.top * kLineHeight; y < (w.top + 1) * kLineHeight; ++y)
      for (int x = w.left * kCellWidth; x < w.right * kCellWidth; ++x)
        inked += shot.at(x, y) == ink;
    EXPECT_EQ(inked > 0, b.first_line[0] != '\0') << "window " << b.window;
  }
}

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

}  // namespace

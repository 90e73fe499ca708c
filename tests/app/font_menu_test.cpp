// font_menu_test.cpp - the font screen on the headless back end: samples
// drawn from the fonts' own bitmaps, the chooser's keys and clicks, the entry
// of internal font commands, the spacing menus and the font menu's items.
#include "app/font_menu.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/font_chooser.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/soft_font_fixtures.h"  // parseFont
#include "support/temp_dir.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string defaultFont(const char* name) { return readFile(std::string(BREVIX_BINARY_DIR) + "/" + name); }

constexpr int kBoxLeft = 142, kBoxRight = plat::kMaxX - 10;
int boxTop(int slot) { return 60 + 81 * slot; }

class FontScreen : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    uitest::ScreenTest::SetUp();
    resetSetup();
    fontsLoaded = 0;
    setProgramDir(dir_.path() + "/");
    setup.printerPort = 0;
    plat::printer_set_destination(0, dir_.file("LPT1.PCL"));
    drawSlotFontPanel(-1);
  }
  void TearDown() override {
    plat::printer_set_destination(0, dir_.file("after.pcl"));
    uitest::ScreenTest::TearDown();
  }
  // Copies of one real font under the names F00.SFL, F01.SFL, ...
  void makeFonts(int count) {
    const std::string font = defaultFont("BRXTB10.SFL");
    ASSERT_FALSE(font.empty());
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.SFL", i);
      writeFile(dir_.file(name), font);
    }
  }
  std::string printed() {
    plat::printer_flush(0);
    return readFile(dir_.file("LPT1.PCL"));
  }
  TempDir dir_;
};

// [SECTION] samples ------------------------------------------------------------------

// Black pixels inside a slot's box, left of the name line or in it.
int glyphInk(int slot) { return uitest::count_colour(kBoxLeft + 1, boxTop(slot) + 1, 480, boxTop(slot) + 74, 0); }
int nameInk(int slot) {
  return uitest::count_colour(485, boxTop(slot) + 62, kBoxRight - 1, boxTop(slot) + 74, 0);
}

TEST_F(FontScreen, LandscapeSamplesAreDrawnFromTheFontsBitmaps) {
  for (const char* name : {"BRXTB12.SFL", "BRXTB10.SFL", "BRXHB12.SFL", "BRXHB10.SFL"}) {
    SCOPED_TRACE(name);
    const std::string bytes = defaultFont(name);
    writeFile(dir_.file(name), bytes);
    const sfltest::ParsedFont f = sfltest::parseFont(bytes);
    ASSERT_TRUE(f.chars.count('R'));
    resetSetup();
    std::snprintf(setup.fontFile[kReturnTop], sizeof setup.fontFile[0], "%s", name);
    setup.fontIsSoft[kReturnTop] = 1;
    paint_desktop();
    drawSlotFontPanel(-1);
    drawSlotFontPanel(kReturnTop);

    // "Return Top" starts with R: its first bitmap row is the column at
    // 2 + its rows inside the box, its bits running down from the baseline
    // plus its left offset.
    const sfltest::CharBlock& r = f.chars.at('R');
    const int top = boxTop(kReturnTop);
    const int x = kBoxLeft + 1 + 2 + (r.height() & 0xFF);
    const int y0 = top + 1 + 1 + static_cast<int8_t>(r.leftOffset() & 0xFF) + (f.u16(6) & 0xFF);
    int checked = 0;
    for (int b = 0; b < (r.width() & 0xFF); ++b) {
      const int y = y0 + b;
      if (y <= top || y >= top + 75) continue;
      EXPECT_EQ(plat::get_pixel(x, y), r.bit(0, b) ? 0 : 15) << "bit " << b;
      checked += r.bit(0, b);
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(glyphInk(kReturnTop), 200);
    EXPECT_GT(nameInk(kReturnTop), 0);
    // The highlighted box: red inner frames, yellow outer; the next box black.
    EXPECT_EQ(plat::get_pixel(kBoxLeft, top + 30), 4);
    EXPECT_EQ(plat::get_pixel(kBoxLeft - 2, top + 30), 14);
    EXPECT_EQ(plat::get_pixel(kBoxLeft, boxTop(1) + 30), 0);
    EXPECT_EQ(plat::get_pixel(kBoxLeft - 2, boxTop(1) + 30), 0);
  }
}

TEST_F(FontScreen, PortraitFontShowsOnlyItsNameLineAndMissingFontNothing) {
  std::string portrait = defaultFont("BRXTB12.SFL");
  ASSERT_FALSE(portrait.empty());
  portrait[portrait.find('W') + 1 + 12] = 0;  // the header's orientation
  writeFile(dir_.file("PORT.SFL"), portrait);
  writeFile(dir_.file("LAND.SFL"), defaultFont("BRXTB12.SFL"));
  struct Case {
    const char* file;
    bool glyphs, nameLine;
  };
  const Case cases[] = {{"LAND.SFL", true, true}, {"PORT.SFL", false, true}, {"GONE.SFL", false, false}};
  for (int slot = 0; slot < 3; ++slot) {
    std::snprintf(setup.fontFile[slot], sizeof setup.fontFile[0], "%s", cases[slot].file);
    setup.fontIsSoft[slot] = 1;
  }
  setup.fontIsSoft[3] = setup.fontIsSoft[4] = 0;
  drawSlotFontPanel(4);
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(cases[slot].file);
    EXPECT_EQ(glyphInk(slot) > 0, cases[slot].glyphs);
    EXPECT_EQ(nameInk(slot) > 0, cases[slot].nameLine);
  }
  // Internal fonts describe their command in red.
  for (int slot = 3; slot < 5; ++slot) {
    EXPECT_GT(uitest::count_colour(kBoxLeft + 1, boxTop(slot) + 20, kBoxRight - 1, boxTop(slot) + 38, 4), 0);
    EXPECT_GT(glyphInk(slot), 0);
  }
  // Drawn samples are kept: a second panel only redraws the frames.
  std::filesystem::remove(dir_.file("LAND.SFL"));
  drawSlotFontPanel(0);
  EXPECT_GT(glyphInk(0), 200);
  drawSlotFontPanel(-1);
  drawSlotFontPanel(0);
  EXPECT_EQ(glyphInk(0), 0);
}

// [SECTION] chooser ------------------------------------------------------------------

struct ChooserCase {
  const char* what;
  int fonts;
  std::string input;
  const char* chosen;  // nullptr: nothing chosen
};

// "clickrow R" and "rightrow R" lines of a case become clicks on row R of
// the list, inside window 16 in the cells the toolkit uses now.
std::string withRowClicks(const std::string& input) {
  std::string out;
  size_t p = 0;
  while (p < input.size()) {
    size_t e = input.find('\n', p);
    if (e == std::string::npos) e = input.size();
    const std::string line = input.substr(p, e - p);
    const bool left = line.rfind("clickrow ", 0) == 0, right = line.rfind("rightrow ", 0) == 0;
    if (left || right) {
      const int r = std::stoi(line.substr(9));
      const int lh = screen_style.line_height, cw = screen_style.cell_width;
      const WindowDef& w = window_table[16];
      out += "click " + std::to_string(w.left * cw + 3 * cw) + " " + std::to_string((w.top + r) * lh + lh / 2) +
             (right ? " right" : "") + "\n";
    } else {
      out += line + "\n";
    }
    p = e + 1;
  }
  return out;
}

class Chooser : public FontScreen, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(Chooser, KeysAndClicks) {
  const ChooserCase& c = GetParam();
  makeFonts(c.fonts);
  std::snprintf(setup.fontFile[kDestTop], sizeof setup.fontFile[0], "BEFORE.SFL");
  script(withRowClicks(c.input));
  const char* result = chooseSoftFont(kDestTop);
  if (c.chosen) {
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.chosen);
    EXPECT_STREQ(setup.fontFile[kDestTop], c.chosen);
  } else {
    EXPECT_EQ(result, nullptr);
    EXPECT_STREQ(setup.fontFile[kDestTop], "BEFORE.SFL");
  }
  EXPECT_EQ(msg_count, 0);
  EXPECT_EQ(screen_style.text_color, setup.textColor);
}

INSTANTIATE_TEST_SUITE_P(
    Script, Chooser,
    ::testing::Values(
        ChooserCase{"enter", 25, "key Enter\n", "F00.SFL"},
        ChooserCase{"down", 25, "key Down\nkey Enter\n", "F01.SFL"},
        ChooserCase{"up_at_first_beeps", 25, "key Up\nkey Enter\n", "F00.SFL"},
        ChooserCase{"down_scrolls_at_bottom", 25, "key Down x21\nkey Enter\n", "F21.SFL"},
        ChooserCase{"down_stops_at_last", 25, "key Down x30\nkey Enter\n", "F24.SFL"},
        ChooserCase{"up_scrolls_at_top", 25, "key Down x22\nkey Up x21\nkey Enter\n", "F01.SFL"},
        ChooserCase{"end", 25, "key End\nkey Enter\n", "F24.SFL"},
        ChooserCase{"end_then_up", 25, "key End\nkey Up\nkey Enter\n", "F23.SFL"},
        ChooserCase{"home", 25, "key End\nkey Home\nkey Enter\n", "F00.SFL"},
        ChooserCase{"pgdn_past_the_end", 25, "key Down x3\nkey PgDn\nkey Enter\n", "F24.SFL"},
        ChooserCase{"pgup_past_the_start", 25, "key Down x22\nkey PgUp\nkey Enter\n", "F00.SFL"},
        ChooserCase{"pgdn_keeps_the_row", 60, "key Down x2\nkey PgDn\nkey Enter\n", "F22.SFL"},
        ChooserCase{"pgdn_twice_shows_the_end", 60, "key Down x2\nkey PgDn x2\nkey Enter\n", "F59.SFL"},
        ChooserCase{"pgup_keeps_the_row", 60, "key Down x2\nkey PgDn\nkey PgUp\nkey Enter\n", "F02.SFL"},
        ChooserCase{"few_names_end", 4, "key End\nkey Enter\n", "F03.SFL"},
        ChooserCase{"other_key_beeps", 25, "key x\nkey F5\nkey Down\nkey Enter\n", "F01.SFL"},
        ChooserCase{"esc", 25, "key Down\nkey Esc\n", nullptr},
        ChooserCase{"right_button", 25, "key Down\nrightrow 3\n", nullptr},
        ChooserCase{"click_twice_chooses", 25, "clickrow 3\nclickrow 3\n", "F03.SFL"},
        ChooserCase{"click_then_enter", 25, "clickrow 5\nkey Enter\n", "F05.SFL"},
        ChooserCase{"click_outside_beeps", 25, "click 600 400\nkey Enter\n", "F00.SFL"},
        ChooserCase{"no_fonts", 0, "", nullptr},
        ChooserCase{"one_font", 1, "", nullptr}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.what); });

// A name that lists like a file but can no longer be opened, as a font
// deleted after the list was made (a socket: even root cannot open it).
bool makeUnopenable(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

TEST_F(FontScreen, ChooserGoesOnPastAFontThatCannotBeRead) {
  makeFonts(3);
  std::filesystem::remove(dir_.file("F01.SFL"));
  ASSERT_TRUE(makeUnopenable(dir_.file("F01.SFL")));
  setup.fontIsSoft[kAttention] = 1;
  // On F01 the message shows and its box stays empty; the list goes on.
  script("key Down\nkey Down\nkey Enter\n");
  const char* result = chooseSoftFont(kAttention);
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result, "F02.SFL");
  EXPECT_GT(glyphInk(kAttention), 200);
  EXPECT_EQ(msg_count, 0);
}

// [SECTION] internal font commands --------------------------------------------------

TEST_F(FontScreen, EnterFontCommandCases) {
  struct Case {
    const char* what;
    std::string input;
    int points;           // -1 refused
    const char* command;  // stored afterwards (with its ESC bytes)
  };
  const std::string before = setup.fontCommand[kDestNext];
  const Case cases[] = {
      {"14 point", "key Ctrl+Y\nkey Esc\ntype (s1p14v0s0b4148T\nkey Enter\n", 14, "\x1b(s1p14v0s0b4148T"},
      {"150v reads as 10 point", "key Ctrl+Y\nkey Esc\ntype (s1p150v0s3b4T\nkey Enter\n", 10, "\x1b(s1p150v0s3b4T"},
      {"capital V", "key Ctrl+Y\nkey Esc\ntype (s0p12V0s3b3T\nkey Enter\n", 12, "\x1b(s0p12V0s3b3T"},
      {"ten characters, the shortest taken", "key Ctrl+Y\nkey Esc\ntype (s14v0s0b\nkey Enter\n", 14,
       "\x1b(s14v0s0b"},
      {"nine characters", "key Ctrl+Y\nkey Esc\ntype (s14v0s0\nkey Enter\n", -1, nullptr},
      {"no point size", "key Ctrl+Y\nkey Esc\ntype (s1p12h0s0b4099T\nkey Enter\n", -1, nullptr},
      {"right button", "key Ctrl+Y\nkey Esc\ntype (s1p14v0s0b4148T\nclick 5 5 right\n", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::snprintf(setup.fontCommand[kDestNext], sizeof setup.fontCommand[0], "%s", before.c_str());
    setup.fontIsSoft[kDestNext] = 1;
    script(c.input);
    EXPECT_EQ(enterFontCommand(kDestNext), c.points);
    EXPECT_STREQ(setup.fontCommand[kDestNext], c.command ? c.command : before.c_str());
    EXPECT_EQ(static_cast<int>(setup.fontIsSoft[kDestNext]), c.command ? 0 : 1);
    EXPECT_EQ(screen_style.literal_esc, 0);
    EXPECT_EQ(msg_count, 0);
  }
}

// [SECTION] spacing -----------------------------------------------------------------

TEST_F(FontScreen, SpacingMenuAndItsReset) {
  struct Case {
    const char* what;
    std::string input;
    int16_t expected[4];  // return top, return next, dest top, dest next
  };
  const Case cases[] = {
      {"return top to 120", "key 1\nkey 5\nkey Esc\n", {120, 90, 110, 120}},
      {"dest next to 80", "key 4\nkey 1\nkey Esc\n", {80, 90, 110, 80}},
      {"two in a row", "key 2\nkey 3\nkey 3\nkey 4\nkey Esc\n", {80, 100, 110, 120}},
      {"enter keeps the value", "key 3\nkey Enter\nkey 2\nkey Enter\nkey Esc\n", {80, 90, 110, 120}},
      {"esc keeps the value", "key 1\nkey Esc\nkey Esc\n", {80, 90, 110, 120}},
      {"reset closes at once", "key 5\n", {100, 100, 100, 100}},
      {"reset after a change", "key 1\nkey 4\nkey 5\n", {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup.spacingReturnTop = 80;
    setup.spacingReturnNext = 90;
    setup.spacingDestTop = 110;
    setup.spacingDestNext = 120;
    script(c.input);
    spacingMenu();
    EXPECT_EQ(setup.spacingReturnTop, c.expected[0]);
    EXPECT_EQ(setup.spacingReturnNext, c.expected[1]);
    EXPECT_EQ(setup.spacingDestTop, c.expected[2]);
    EXPECT_EQ(setup.spacingDestNext, c.expected[3]);
  }
  script("key 3\nkey Esc\nkey Esc\n");
  spacingMenu();
  EXPECT_STREQ(menu_table[19].strings[0], "DESTINATION ADDRESS TOP LINE SPACING");
}

// [SECTION] font menu ---------------------------------------------------------------

TEST_F(FontScreen, FontMenuItems) {
  makeFonts(3);
  const std::string command = "key Ctrl+Y\nkey Esc\ntype (s1p14v0s0b4148T\nkey Enter\n";

  useInternalFonts(false);
  fontsLoaded = 1;
  script("key 6\n");
  fontMenu(1);
  for (int s = 0; s < kFontSlotCount; ++s) EXPECT_EQ(static_cast<int>(setup.fontIsSoft[s]), 1);
  EXPECT_EQ(fontsLoaded, 0);

  script("key 8\n");
  fontMenu(1);
  for (int s = 0; s < kFontSlotCount; ++s) EXPECT_EQ(static_cast<int>(setup.fontIsSoft[s]), 0);
  const std::string european = setup.fontCommand[0];
  script("key 7\n");
  fontMenu(1);
  EXPECT_NE(setup.fontCommand[0], european);

  // Slot 1 from a file, then slots 1 and 2 by command: the source menu
  // remembers item 2 for the second slot; the font menu shows again after
  // each slot until ESC.
  fontsLoaded = 1;
  script("key 1\nkey 1\nkey Down\nkey Enter\n"
         "key 2\nkey 2\n" + command +
         "key 3\nkey Enter\n" + command + "key Esc\n");
  fontMenu(1);
  EXPECT_STREQ(setup.fontFile[0], "F01.SFL");
  EXPECT_EQ(static_cast<int>(setup.fontIsSoft[0]), 1);
  EXPECT_EQ(fontsLoaded, 0);
  EXPECT_STREQ(setup.fontCommand[1], "\x1b(s1p14v0s0b4148T");
  EXPECT_STREQ(setup.fontCommand[2], "\x1b(s1p14v0s0b4148T");
  EXPECT_EQ(static_cast<int>(setup.fontIsSoft[1]), 0);
  EXPECT_EQ(static_cast<int>(setup.fontIsSoft[2]), 0);

  // ESC in the source menu leaves the font menu.
  script("key 5\nkey Esc\n");
  fontMenu(5);

  setup.spacingDestTop = 80;
  script("key 9\nkey 5\n");
  fontMenu(1);
  EXPECT_EQ(setup.spacingDestTop, 100);
  EXPECT_EQ(msg_count, 0);
}

TEST_F(FontScreen, SampleSheetItemWhenThePrinterIsReady) {
  makeFonts(2);
  script("key S\n");
  fontMenu(1);
  const std::string pcl = printed();
  EXPECT_NE(pcl.find("FONT NAME: ---> F00.SFL"), std::string::npos);
  EXPECT_NE(pcl.find("FONT NAME: ---> F01.SFL"), std::string::npos);

  plat::printer_set_destination(0, dir_.file("no/such/dir/LPT1.PCL"));
  script("key S\n");
  fontMenu(1);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("no/such/dir/LPT1.PCL")));
  EXPECT_EQ(msg_count, 0);
}

}  // namespace

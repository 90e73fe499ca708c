// entry_screens_test.cpp - the entry screens run on the headless screen with
// scripted keys and clicks: the return address chooser and its tiles, the
// address lines with the delete filter, the attention line, copies, the size
// menus with the custom size, tray, port, LAN and barcode menus.
#include "app/entry_screens.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/status_panel.h"
#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"

namespace {

class EntryScreens : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetSetup();
    copies = 1;
    currentSetup = 0;
    fontsLoaded = 1;
    label_colours[0] = 0;
    label_colours[1] = 12;
    label_colours[2] = 7;
    label_colours[3] = 0;
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
    screen_style.desktop_color = setup.desktopColor;
    screen_style.desktop_pattern = setup.desktopPattern;
    redrawMainScreen();
    drawStatusPanel();
  }

  void TearDown() override {
    help_hook = nullptr;
    ScreenTest::TearDown();
  }

  // Every screen leaves the toolkit as it found it.
  static void expect_left_clean() {
    EXPECT_EQ(msg_count, 0);
    EXPECT_EQ(screen_style.edit_filter, nullptr);
    EXPECT_EQ(screen_style.title_color, 2);
    EXPECT_EQ(screen_style.text_color, setup.textColor);
    EXPECT_EQ(screen_style.back_color, setup.backColor);
  }

  static void fill_address(AddressBlock& block, const char* prefix) {
    for (int i = 0; i < 6; ++i) std::snprintf(block.line[i], 40, "%s LINE %d", prefix, i + 1);
  }
};

// What the help hook saw while a line was being edited.
int boxes_at_help = -1, title_colour_at_help = -1;

bool all_zero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

// True when panel line `index` shows text (see status_panel_test.cpp).
bool panel_line_shows(int index, const char* text) {
  const int y = (3 + index) * 14;
  auto grab = [y] {
    std::vector<int> v;
    for (int yy = y; yy <= y + 13; ++yy)
      for (int x = 264; x <= 627; ++x) v.push_back(plat::get_pixel(x, yy));
    return v;
  };
  const std::vector<int> before = grab();
  const int font = screen_style.font_kind;
  set_ui_font(1);
  draw_status_label(33, 3 + index, 40, text);
  set_ui_font(font);
  return grab() == before;
}

// A script's "shot" read back as colour indices of the VGA palette.
struct Shot {
  std::vector<uint32_t> rgb;
  int at(int x, int y) const {
    const uint32_t c = rgb[static_cast<size_t>(y) * plat::kScreenWidth + x];
    for (int i = 0; i < 16; ++i)
      if (plat::palette_rgb(i) == c) return i;
    return -1;
  }
};

bool read_shot(const std::string& path, Shot& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  if (image.width != plat::kScreenWidth || image.height != plat::kScreenHeight) return false;
  shot.rgb.resize(bytes.size() / 3);
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    shot.rgb[i] = (uint32_t{bytes[3 * i]} << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return true;
}

// [SECTION] address lines and the delete filter ---------------------------------------

TEST_F(EntryScreens, DeleteAsFirstKeyClearsTheWholeBlock) {
  // Destination, return address (through the chooser) and attention line.
  script("key Delete\nkey Enter\n");
  enterDestination();
  EXPECT_TRUE(all_zero(&setup.destAddress, sizeof setup.destAddress));
  expect_left_clean();

  fill_address(setup.returnAddresses[3], "R4");
  fill_address(setup.returnAddresses[2], "R3");
  setup.returnChoice = 3;
  script("key Enter\nkey Delete\nkey Enter\n");
  chooseReturnAddress();
  EXPECT_TRUE(all_zero(&setup.returnAddresses[3], sizeof(AddressBlock)));
  EXPECT_STREQ(setup.returnAddresses[2].line[5], "R3 LINE 6");  // only the chosen one
  expect_left_clean();

  std::strcpy(setup.attentionLine, "ATTN: BILLING");
  drawStatusPanel();
  ASSERT_EQ(clickMapCount, 13);
  script("key Delete\nkey Enter\n");
  enterAttentionLine();
  EXPECT_TRUE(all_zero(setup.attentionLine, sizeof setup.attentionLine));
  EXPECT_EQ(clickMapCount, 12);  // the panel was redrawn without the line
  expect_left_clean();
}

TEST_F(EntryScreens, DeleteLaterOrAfterF1) {
  fill_address(setup.destAddress, "D");
  // Not the first key: DELETE removes the character at the caret only.
  script("key Home\nkey Delete\nkey Enter\nkey Esc\n");
  enterDestination();
  EXPECT_STREQ(setup.destAddress.line[0], " LINE 1");
  EXPECT_STREQ(setup.destAddress.line[1], "D LINE 2");
  expect_left_clean();

  // F1 shows help and keeps the filter and its hint for the next key.
  help_hook = [](int) {
    boxes_at_help = msg_count;
    title_colour_at_help = screen_style.title_color;
  };
  script("key F1\nkey Delete\nkey Enter\n");
  enterDestination();
  EXPECT_EQ(boxes_at_help, 1);
  EXPECT_EQ(title_colour_at_help, 4);  // entry screens run with red titles
  EXPECT_TRUE(all_zero(&setup.destAddress, sizeof setup.destAddress));
  expect_left_clean();
}

TEST_F(EntryScreens, AnEmptyLineOrEscEndsTheEntry) {
  fill_address(setup.destAddress, "D");
  script("type X\nkey Enter\nkey Ctrl+Y\nkey Enter\n");
  enterDestination();
  EXPECT_STREQ(setup.destAddress.line[0], "D LINE 1X");
  EXPECT_STREQ(setup.destAddress.line[1], "");
  for (int i = 2; i < 6; ++i)
    EXPECT_EQ(setup.destAddress.line[i], "D LINE " + std::to_string(i + 1));

  fill_address(setup.destAddress, "D");
  script("key Enter x5\ntype Z\nkey Enter\n");  // all six lines, then done
  enterDestination();
  EXPECT_STREQ(setup.destAddress.line[5], "D LINE 6Z");
  expect_left_clean();
}

// [SECTION] return address chooser -------------------------------------------------------

struct ChooserCase {
  const char* name;
  const char* script;
  int choice;   // returnChoice afterwards (starts at 1)
  bool edited;  // line 1 of that address got an X
};

// Tile n spans y 80 + 49 n to 111 + 49 n; x 140-168 is the button, 186-500
// the address.
constexpr ChooserCase kChooserCases[] = {
    {"esc", "key Esc\n", 1, false},
    {"right click", "click 300 190 right\n", 1, false},
    {"enter keeps the choice", "key Enter\ntype X\nkey Enter\nkey Esc\n", 1, true},
    {"digit 3", "key 3\ntype X\nkey Enter\nkey Esc\n", 2, true},
    {"click on tile 3", "click 300 190\ntype X\nkey Enter\nkey Esc\n", 2, true},
    {"click on tile 1's button", "click 150 85\ntype X\nkey Enter\nkey Esc\n", 0, true},
    {"top of tile 6", "click 300 327\ntype X\nkey Enter\nkey Esc\n", 5, true},
    {"top of tile 5", "click 300 277\ntype X\nkey Enter\nkey Esc\n", 4, true},
    {"outside, then 4", "click 600 450\nkey 7\nkey x\nkey 4\ntype X\nkey Enter\nkey Esc\n", 3,
     true},
    {"below the tiles, then esc", "click 300 375\nkey Esc\n", 1, false},
};

TEST_F(EntryScreens, ChooserTable) {
  for (const ChooserCase& c : kChooserCases) {
    SCOPED_TRACE(c.name);
    resetSetup();
    setup.returnChoice = 1;
    redrawMainScreen();
    drawStatusPanel();
    const std::vector<uint8_t> before = uitest::screen_copy();
    const ::Setup old = setup;
    script(c.script);
    chooseReturnAddress();
    EXPECT_EQ(setup.returnChoice, c.choice);
    for (int n = 0; n < 6; ++n) {
      std::string expected = old.returnAddresses[n].line[0];
      if (c.edited && n == c.choice) expected += "X";
      EXPECT_EQ(setup.returnAddresses[n].line[0], expected) << n;
    }
    if (!c.edited) {
      EXPECT_EQ(std::memcmp(&setup, &old, sizeof setup), 0);
      EXPECT_TRUE(uitest::screen_copy() == before);  // the panel's rectangle put back
    }
    expect_left_clean();
  }
}

TEST_F(EntryScreens, ChooserTilesAsDrawn) {
  TempDir dir;
  const std::string first = dir.file("first.png"), second = dir.file("second.png");
  std::strcpy(setup.returnAddresses[4].line[1], "SECOND LINE OF FIVE");
  setup.returnChoice = 4;
  // The wait puts the second picture after the redraw of both tiles.
  script("shot " + first + "\nkey 2\nwait 200\nshot " + second + "\nkey Esc\n");
  chooseReturnAddress();
  Shot shot;
  ASSERT_TRUE(read_shot(first, shot));
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const int y = 80 + 49 * n;
    const bool chosen = n == 4;
    EXPECT_EQ(shot.at(140, y), chosen ? 15 : 7);  // the button's background
    // The button from the outside in: black, white, then red or blue.
    EXPECT_EQ(shot.at(154, y + 15 - 13), 0);
    EXPECT_EQ(shot.at(154, y + 15 - 11), 15);
    EXPECT_EQ(shot.at(154, y + 15 + 8), chosen ? 4 : 1);
    // The address field: inverted for the chosen tile.
    EXPECT_EQ(shot.at(186, y + 30), chosen ? setup.textColor : setup.backColor);
  }
  // The address's second line, in the record's back colour on the chosen tile.
  int text_pixels = 0;
  for (int x = 187; x < 330; ++x)
    for (int y = 80 + 49 * 4 + 17; y < 80 + 49 * 4 + 30; ++y) text_pixels += shot.at(x, y) == 0;
  EXPECT_GT(text_pixels, 20);
  // The prompt in white on green in row 21.
  EXPECT_EQ(shot.at(320, 21 * 18), 2);

  ASSERT_TRUE(read_shot(second, shot));  // after the choice both tiles are redrawn
  EXPECT_EQ(shot.at(140, 80 + 49 * 1), 15);
  EXPECT_EQ(shot.at(140, 80 + 49 * 4), 7);
  EXPECT_EQ(setup.returnChoice, 1);
}

TEST_F(EntryScreens, DamagedChoiceEditsTheFirstAddress) {
  setup.returnChoice = 40;
  script("key Enter\ntype X\nkey Enter\nkey Esc\n");
  chooseReturnAddress();
  EXPECT_STREQ(setup.returnAddresses[0].line[0], "RETURN ADDRESS 1X");
  expect_left_clean();
}

TEST_F(EntryScreens, CtrlBreakLeavesNothingBehind) {
  plat::set_break_enabled(true);
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("key Ctrl+Break\n");  // in the chooser: its rectangle and prompt are put back
  EXPECT_THROW(chooseReturnAddress(), plat::BreakSignal);
  EXPECT_TRUE(uitest::screen_copy() == before);
  expect_left_clean();

  script("key Ctrl+Break\n");  // on the first line: the filter and its hint go too
  EXPECT_THROW(enterDestination(), plat::BreakSignal);
  expect_left_clean();
  EXPECT_TRUE(uitest::screen_copy() == before);
  plat::set_break_enabled(false);
}

// [SECTION] copies -----------------------------------------------------------------------

struct CopiesCase {
  const char* script;
  int expected;  // copies afterwards, starting from 7
  bool error;
};

constexpr CopiesCase kCopiesCases[] = {
    {"key Ctrl+Y\ntype 5x\nkey Enter\n", 5, false},
    {"key Ctrl+Y\ntype x5\nkey Enter\n", 5, false},  // the letter is refused as typed
    {"key Ctrl+Y\ntype 00\nkey Enter\n", 7, true},
    {"key Ctrl+Y\ntype -5\nkey Enter\n", 5, false},  // a count takes no minus
    {"key Ctrl+Y\nkey Enter\n", 7, true},  // nothing typed
    {"key Enter\n", 1, false},             // the field starts as 01
    {"key Backspace x2\ntype 99\nkey Enter\n", 99, false},
    {"key Ctrl+Y\ntype 5\nkey Esc\n", 7, false},  // ESC: no change
    {"type 3\nkey Enter\n", 3, false},             // the first digit replaces the 01 shown
    {"type 12\nkey Enter\n", 12, false},
    {"key End\ntype 5\nkey Enter\n", 1, false},   // after an editing key the field is full: 01
};

TEST_F(EntryScreens, CopiesTable) {
  for (const CopiesCase& c : kCopiesCases) {
    SCOPED_TRACE(c.script);
    copies = 7;
    // The error waits for a key: the shot before it must find the box open.
    TempDir dir;
    const std::string path = dir.file("error.png");
    script(std::string(c.script) + (c.error ? "shot " + path + "\nkey F1\n" : ""));
    enterCopies();
    EXPECT_EQ(copies, c.expected);
    if (c.error) {
      Shot shot;
      ASSERT_TRUE(read_shot(path, shot));
      EXPECT_EQ(shot.at(200, 10 * 18), 4);  // white on red in row 10
      EXPECT_FALSE(plat::key_waiting());    // the key was taken
    }
    expect_left_clean();
  }
  copies = 3;
  script("key Ctrl+Y\ntype 2\nkey Enter\n");
  enterCopies();
  EXPECT_TRUE(panel_line_shows(2, "   TRAY & COPIES: MANUAL 2 COPIES"));
}

// [SECTION] typing and pasting ----------------------------------------------------------

TEST_F(EntryScreens, AFullFieldRefusesWithATone) {
  const unsigned before = plat::refusal_count();
  script("type 123\nkey Enter\n");  // 12 fills the two places; 3 is refused
  enterCopies();
  EXPECT_EQ(copies, 12);
  EXPECT_EQ(plat::refusal_count(), before + 1);
}

TEST_F(EntryScreens, PastedLinesFillTheFollowingAddressLines) {
  struct Case {
    const char* name;
    const char* keys;
    const char* lines[6];
    unsigned tones;
  } cases[] = {
      // Several lines: the address pasted over goes below them.
      {"three lines from line 1", "key Ctrl+Y\npaste Ann Lee\\n12 Oak Rd\\nSpringfield IL 62704\nkey Enter\nkey Enter\n",
       {"Ann Lee", "12 Oak Rd", "Springfield IL 62704", "", "", ""}, 0},
      {"CR LF, blank lines and blanks round lines", "key Ctrl+Y\npaste   Ann Lee  \r\\n\\n 12 Oak Rd\nkey Enter\nkey Enter\n",
       {"Ann Lee", "12 Oak Rd", "", "", "", ""}, 0},
      // Pasted at once into the shown address: its first line is replaced
      // too, not run on from the old one's end.
      {"three lines into the shown address", "paste Ann Lee\\n12 Oak Rd\\nSpringfield IL 62704\nkey Enter\nkey Enter\n",
       {"Ann Lee", "12 Oak Rd", "Springfield IL 62704", "", "", ""}, 0},
      {"after a key that moves the caret, at the caret", "key Home\npaste Ann Lee\\n12 Oak Rd\nkey Enter\nkey Enter\n",
       {"Ann LeeOLD LINE 1", "12 Oak Rd", "", "", "", ""}, 0},
      {"more lines than the address has: the rest left out",
       "key Ctrl+Y\npaste 1\\n2\\n3\\n4\\n5\\n6\\n7\nkey Enter\n", {"1", "2", "3", "4", "5", "6"}, 0},
      // One line: only the line pasted into changes (ESC ends the entry).
      {"folded as typed text", "key Ctrl+Y\npaste \xE2\x80\x9C" "Ann\xE2\x80\x9D \xE2\x80\x94 Lee\xF0\x9F\x98\x80\nkey Esc\n",
       {"\"Ann\" - Lee", "OLD LINE 2", "OLD LINE 3", "OLD LINE 4", "OLD LINE 5", "OLD LINE 6"}, 1},
      {"a paste after text typed", "key Ctrl+Y\ntype Dr \npaste Ann\nkey Esc\n",
       {"Dr Ann", "OLD LINE 2", "OLD LINE 3", "OLD LINE 4", "OLD LINE 5", "OLD LINE 6"}, 0},
      {"a line too long is cut with a tone", "key Ctrl+Y\npaste 0123456789012345678901234567890123456789XYZ\nkey Esc\n",
       {"012345678901234567890123456789012345678", "OLD LINE 2", "OLD LINE 3", "OLD LINE 4", "OLD LINE 5",
        "OLD LINE 6"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_address(setup.destAddress, "OLD");
    const unsigned before = plat::refusal_count();
    script(c.keys);
    enterDestination();
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(setup.destAddress.line[i], c.lines[i]) << "line " << i + 1;
    EXPECT_EQ(plat::refusal_count() - before, c.tones);
    expect_left_clean();
  }
}

TEST_F(EntryScreens, APasteIntoOneLineFieldJoinsItsLines) {
  std::memset(setup.attentionLine, 0, sizeof setup.attentionLine);
  script("key Ctrl+Y\npaste ATTN\\nSales\nkey Enter\n");
  enterAttentionLine();
  EXPECT_STREQ(setup.attentionLine, "ATTN Sales");
  // No address entry is open: nothing waits for a following line.
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  script("type X\nkey Enter\nkey Enter\n");
  enterDestination();
  EXPECT_STREQ(setup.destAddress.line[0], "X");
  EXPECT_STREQ(setup.destAddress.line[1], "");
}

// [SECTION] envelope size ----------------------------------------------------------------

TEST_F(EntryScreens, StockAndCustomSizes) {
  setup.returnOffset = {5, 5};
  script("key C\n");  // #7
  chooseEnvelopeSize();
  EXPECT_EQ(setup.envelopeSize, 2);
  EXPECT_EQ(setup.envelopeHeight, 1125);
  EXPECT_EQ(setup.envelopeWidth, 2025);
  EXPECT_EQ(setup.returnOffset.x, 100);  // items back in their default places
  EXPECT_EQ(geometry.width, 2025);
  expect_left_clean();

  // All four custom menus: 5 3/8 by 8 1/2 inches.
  script("key M\nkey C\nkey D\nkey F\nkey E\n");
  chooseEnvelopeSize();
  EXPECT_EQ(setup.envelopeSize, kCustomSize);
  EXPECT_EQ(setup.envelopeHeight, 1500 + 112);
  EXPECT_EQ(setup.envelopeWidth, 2400 + 150);
  EXPECT_EQ(geometry.height, 1612);
  EXPECT_TRUE(panel_line_shows(0, "   ENVELOPE SIZE: CUSTOM 5.375 x 8.500 "));

  // ESC in the height fraction: the starting custom size, the new inches.
  resetSetup();
  script("key M\nkey D\nkey Esc\n");
  chooseEnvelopeSize();
  EXPECT_EQ(setup.envelopeSize, kCustomSize);
  EXPECT_EQ(setup.customHeightInches, 6);
  EXPECT_EQ(setup.customHeightEighths, 1);
  EXPECT_EQ(setup.envelopeHeight, 1237);
  EXPECT_EQ(setup.envelopeWidth, 2850);
  EXPECT_TRUE(panel_line_shows(0, "   ENVELOPE SIZE: CUSTOM 6.125 x 9.500 "));
  expect_left_clean();

  // Larger than the 8 1/2 x 11 page (8 7/8 by 11 7/8): kept, and what will
  // not print is said until a key.
  {
    TempDir dir;
    const std::string path = dir.file("oversize.png");
    script("key M\nkey F\nkey H\nkey I\nkey H\nwait 1000\nshot " + path + "\nkey Space\n");
    chooseEnvelopeSize();
    EXPECT_GT(setup.envelopeHeight, 2550);
    EXPECT_GT(setup.envelopeWidth, 3300);
    Shot shot;
    ASSERT_TRUE(read_shot(path, shot));
    auto red_in_row = [&](int row) {
      int n = 0;
      for (int y = row * 18; y < row * 18 + 18; ++y)
        for (int x = 0; x < plat::kScreenWidth; ++x) n += shot.at(x, y) == 4;
      return n;
    };
    EXPECT_GT(red_in_row(10), 3000) << "the warning in row 10";
    EXPECT_GT(red_in_row(12), 3000) << "what will not print in row 12";
    expect_left_clean();
  }

  // ESC in the size menu changes nothing, even on a damaged record.
  setup.envelopeSize = 99;
  const ::Setup old = setup;
  script("key Esc\n");
  chooseEnvelopeSize();
  EXPECT_EQ(std::memcmp(&setup, &old, sizeof setup), 0);
  expect_left_clean();
}

// What falls off the page is said in the eighths the size was chosen in,
// not in the rounded dots they are kept as (7/8 is 262 dots, 0.873 in.).
TEST(OversizeLoss, SaysTheEighthsThatDoNotPrint) {
  struct Case {
    int height_inches, height_eighths, width_inches, width_eighths;
    const char* said;
  } cases[] = {
      {8, 7, 11, 7, "THE LAST 0.875 IN. OF ITS LENGTH AND 0.375 IN. OF ITS HEIGHT WILL NOT PRINT"},
      {8, 5, 9, 4, "THE LAST 0.125 IN. OF ITS HEIGHT WILL NOT PRINT"},
      {6, 0, 11, 1, "THE LAST 0.125 IN. OF ITS LENGTH WILL NOT PRINT"},
      {8, 4, 11, 0, ""},  // the page itself
      {3, 0, 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const int height = c.height_inches * 300 + eighthsToDots[c.height_eighths];
    const int width = c.width_inches * 300 + eighthsToDots[c.width_eighths];
    EXPECT_EQ(oversizeLossText(width, height), c.said);
  }
}

TEST_F(EntryScreens, EnvelopeTrayRefusesASizeChange) {
  setup.paperSource = 5;
  const ::Setup old = setup;
  const std::vector<uint8_t> before = uitest::screen_copy();
  script("key A\n");  // not taken: no menu is shown
  chooseEnvelopeSize();
  EXPECT_EQ(std::memcmp(&setup, &old, sizeof setup), 0);
  EXPECT_TRUE(uitest::screen_copy() == before);
  EXPECT_TRUE(plat::ticks_ms() >= 6000);
  expect_left_clean();
}

// [SECTION] tray, port, LAN ----------------------------------------------------------------

TEST_F(EntryScreens, TrayFixesTheSizeAndKeepsTheLayout) {
  setup.envelopeSize = kCustomSize;
  setup.returnOffset = {321, 123};
  setup.destOffset = {1500, 600};
  script("key 4\n");
  chooseTray();
  EXPECT_EQ(setup.paperSource, 4);
  EXPECT_EQ(setup.envelopeSize, 3);
  EXPECT_EQ(setup.envelopeHeight, 1162);
  EXPECT_EQ(setup.envelopeWidth, 2250);
  EXPECT_EQ(setup.returnOffset.x, 321);
  EXPECT_EQ(setup.destOffset.y, 600);
  EXPECT_TRUE(panel_line_shows(2, "   TRAY & COPIES: ENVELOPE MONARC 1 COPY"));
  expect_left_clean();

  script("key 1\n");  // a paper tray leaves the size alone
  chooseTray();
  EXPECT_EQ(setup.paperSource, 1);
  EXPECT_EQ(setup.envelopeSize, 3);

  const ::Setup old = setup;
  script("key Esc\n");
  chooseTray();
  EXPECT_EQ(std::memcmp(&setup, &old, sizeof setup), 0);
  expect_left_clean();
}

TEST_F(EntryScreens, PortAndLan) {
  script("key 3\n");
  choosePort();
  EXPECT_EQ(setup.printerPort, 2);
  script("key Esc\n");
  choosePort();
  EXPECT_EQ(setup.printerPort, 2);
  script("key 1\n");
  chooseLan();
  EXPECT_EQ(setup.lanShared, 1);
  EXPECT_TRUE(panel_line_shows(1, "LPT3 LAN PRINTER: CENTER - STAMP FIRST "));
  script("key Enter\n");  // the highlight starts on YES while shared
  chooseLan();
  EXPECT_EQ(setup.lanShared, 1);
  script("key 2\n");
  chooseLan();
  EXPECT_EQ(setup.lanShared, 0);
  expect_left_clean();
}

// [SECTION] barcodes -------------------------------------------------------------------------

struct BarcodeCase {
  int placement, fim;  // before
  const char* script;
  int want_placement, want_fim, want_loaded;  // fontsLoaded starts at 1
};

constexpr BarcodeCase kBarcodeCases[] = {
    {0, 0, "key 2\nkey Esc\n", 0, 0, 1},  // barcode only while off: still off
    {0, 0, "key 1\nkey Esc\n", 1, 1, 0},
    {0, 0, "key 4\nkey Esc\n", 2, 0, 0},
    {0, 1, "key 5\nkey Esc\n", 3, 1, 0},
    {0, 0, "key 3\nkey Esc\n", 1, 0, 0},
    {1, 1, "key 4\nkey Esc\n", 2, 1, 1},  // already on: the font is loaded
    {2, 0, "key 1\nkey Esc\n", 2, 1, 1},  // item 1 keeps the placement
    {3, 1, "key 6\nkey Esc\n", 0, 0, 1},
    {1, 1, "key 2\nkey Enter\nkey Esc\n", 1, 1, 1},  // the menu comes back on item 1
    {0, 0, "key 6\nkey 3\nkey 2\nkey Esc\n", 1, 0, 0},
    {1, 1, "key Esc\n", 1, 1, 1},
};

TEST_F(EntryScreens, BarcodeTable) {
  for (const BarcodeCase& c : kBarcodeCases) {
    SCOPED_TRACE(c.script);
    setup.barcodePlacement = static_cast<int16_t>(c.placement);
    setup.fimEnabled = static_cast<int16_t>(c.fim);
    fontsLoaded = 1;
    script(c.script);
    chooseBarcode();
    EXPECT_EQ(setup.barcodePlacement, c.want_placement);
    EXPECT_EQ(setup.fimEnabled, c.want_fim);
    EXPECT_EQ(fontsLoaded, c.want_loaded);
    expect_left_clean();
  }
  setup.barcodePlacement = 0;
  script("key 5\nkey Esc\n");
  chooseBarcode();
  EXPECT_TRUE(panel_line_shows(10, " BARCODES: BELOW DEST   - FIMCODES: YES"));
}

// Items 8 and 9 take the IMb IDs into BRX.IMB and the panel says IMBCODES;
// a bad ID is refused and nothing stored; 7 goes back to POSTNET.
TEST_F(EntryScreens, BarcodeKindAndImbIds) {
  TempDir dir;
  setProgramDir(dir.path() + "/");
  userMode = false;
  setup.barcodePlacement = 1;
  setup.fimEnabled = 0;
  const std::string ids = "key Ctrl+Y\ntype 123456\nkey Enter\nkey Ctrl+Y\ntype 270\nkey Enter\n"
                          "key Enter\nkey Ctrl+Y\ntype 500\nkey Enter\n";
  script("key 8\n" + ids + "key Esc\n");
  chooseBarcode();
  ImbSettings stored;
  ASSERT_EQ(readImbSettings(imbSettingsPath(), stored), ImbFileStatus::Loaded);
  EXPECT_TRUE(stored.slot[0].useImb);
  EXPECT_EQ(stored.slot[0].mailerId, "123456");
  EXPECT_EQ(stored.slot[0].serviceType, "270");
  EXPECT_EQ(stored.slot[0].barcodeId, "00");
  EXPECT_EQ(stored.slot[0].nextSerial, 500u);
  drawStatusPanel();
  EXPECT_TRUE(panel_line_shows(10, " IMBCODES: LOWER RIGHT  - FIMCODES: NONE "));
  expect_left_clean();

  // Each field is checked as it is entered: a refused one is said at once
  // (a key closes the notice) and asked again holding what was typed.
  struct BadField {
    const char* name;
    const char* keys;  // after item 9
    const char* mailer;
    const char* service;
    const char* barcode;
    uint64_t serial;
  } bad_fields[] = {
      {"five-digit mailer ID, one digit added", "key Ctrl+Y\ntype 12345\nkey Enter\nkey Space\ntype 7\nkey Enter\n"
       "key Enter\nkey Enter\nkey Enter\n", "123457", "270", "00", 500},
      {"service type of two digits", "key Enter\nkey Ctrl+Y\ntype 27\nkey Enter\nkey Space\ntype 1\nkey Enter\n"
       "key Enter\nkey Enter\n", "123457", "271", "00", 500},
      {"barcode ID 05", "key Enter\nkey Enter\nkey Ctrl+Y\ntype 05\nkey Enter\nkey Space\nkey Backspace\ntype 4\n"
       "key Enter\nkey Enter\n", "123457", "271", "04", 500},
      {"serial with a letter refused as typed", "key Enter\nkey Enter\nkey Enter\nkey Ctrl+Y\ntype 12X3\nkey Enter\n",
       "123457", "271", "04", 123},
  };
  for (const BadField& c : bad_fields) {
    script(std::string("key 9\n") + c.keys + "key Esc\n");
    chooseBarcode();
    ASSERT_EQ(readImbSettings(imbSettingsPath(), stored), ImbFileStatus::Loaded) << c.name;
    EXPECT_EQ(stored.slot[0].mailerId, c.mailer) << c.name;
    EXPECT_EQ(stored.slot[0].serviceType, c.service) << c.name;
    EXPECT_EQ(stored.slot[0].barcodeId, c.barcode) << c.name;
    EXPECT_EQ(stored.slot[0].nextSerial, c.serial) << c.name;
    expect_left_clean();
  }

  // ESC while a refused field is asked again changes nothing.
  const std::string before = readFile(imbSettingsPath());
  script("key 9\nkey Ctrl+Y\ntype 12345\nkey Enter\nkey Space\nkey Esc\nkey Esc\n");
  chooseBarcode();
  EXPECT_EQ(readFile(imbSettingsPath()), before);
  expect_left_clean();

  script("key 7\nkey Esc\n");
  chooseBarcode();
  ASSERT_EQ(readImbSettings(imbSettingsPath(), stored), ImbFileStatus::Loaded);
  EXPECT_FALSE(stored.slot[0].useImb);
  EXPECT_EQ(stored.slot[0].mailerId, "123457") << "the IDs are kept for later";
  drawStatusPanel();
  EXPECT_TRUE(panel_line_shows(10, " BARCODES: LOWER RIGHT  - FIMCODES: NONE "));
  setProgramDir("");
}

}  // namespace

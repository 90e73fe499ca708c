// status_panel_test.cpp - the status panel on the headless screen: which lines
// show for which settings, their texts, the click map, mouse zone 15, the
// title bar, and records damaged in ways the program never writes.
#include "app/status_panel.h"
#include "ports/port_destination.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/uicore_fixture.h"

namespace {

constexpr int kPanelLeft = 264, kLabelRight = 627, kFirstRow = 3;

class StatusPanel : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetSetup();
    copies = 1;
    currentSetup = 0;
    std::memset(setupDescription, 0, sizeof setupDescription);
    label_colours[0] = 0;
    label_colours[1] = 12;
    label_colours[2] = 7;
    label_colours[3] = 0;
    screen_style.desktop_color = setup.desktopColor;
    screen_style.desktop_pattern = setup.desktopPattern;
  }

  static std::vector<int> codes() { return {clickMap, clickMap + clickMapCount}; }
};

std::vector<uint8_t> region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<uint8_t>(plat::get_pixel(x, y)));
  return out;
}

// True when panel line `index` (0 = first) shows text: the label drawn anew
// with that text leaves every one of its pixels as it was.
bool line_shows(int index, const std::string& text) {
  const int row = kFirstRow + index, y = row * 14;
  const std::vector<uint8_t> before = region(kPanelLeft, y, kLabelRight, y + 13);
  const int font = screen_style.font_kind;
  set_ui_font(1);
  draw_status_label(33, row, 40, text.c_str());
  set_ui_font(font);
  return region(kPanelLeft, y, kLabelRight, y + 13) == before;
}

TEST_F(StatusPanel, DefaultSetupShowsTwelveLinesAndTheirZone) {
  drawStatusPanel();
  EXPECT_EQ(codes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 19}));
  const MouseZone& z = zone_table[15];
  EXPECT_EQ(z.x1, kPanelLeft);
  EXPECT_EQ(z.x2, kLabelRight);
  EXPECT_EQ(z.y1, 42);
  EXPECT_EQ(z.y2, 42 + 12 * 14 - 1);
  // Below the last line lies the desktop, not a label's grey field.
  EXPECT_EQ(uitest::count_colour(kPanelLeft, 42 + 12 * 14, 637, 307, label_colours[2]), 0);
  EXPECT_EQ(plat::get_pixel(kPanelLeft + 25, 42 + 10 * 14 + 5), label_colours[2]);
  // The toolkit is left as it was found.
  EXPECT_EQ(screen_style.font_kind, 4);
  EXPECT_EQ(mouse_locked, 0);

  EXPECT_TRUE(line_shows(0, "   ENVELOPE SIZE: #10    4 1/8 x 9 1/2  "));
  EXPECT_TRUE(line_shows(1, "LPT1     PRINTER: CENTER - STAMP FIRST "));
  EXPECT_TRUE(line_shows(2, "   TRAY & COPIES: MANUAL 1 COPY"));
  EXPECT_TRUE(line_shows(3, "RETURN ADR FONT1: BRXTB12.SFL"));
  EXPECT_TRUE(line_shows(6, "  DEST ADR FONT2: BRXHB10.SFL"));
  EXPECT_TRUE(line_shows(8, "  MAIL LIST FILE: BRX.ML"));
  EXPECT_TRUE(line_shows(9, "MAIL LIST INSERT: BY DATE "));
  EXPECT_TRUE(line_shows(10, " BARCODES: LOWER RIGHT  - FIMCODES: YES"));
  EXPECT_FALSE(line_shows(10, " BARCODES: LOWER RIGHT  - FIMCODES: NO"));  // the probe can fail
  // Last, where the port's output goes: the default file.
  EXPECT_TRUE(line_shows(11, portLine(0).substr(0, 39)));
  EXPECT_EQ(portLine(0).rfind("LPT1 -> ", 0), 0u);
}

TEST_F(StatusPanel, AllOptionalLinesFillRowsThreeToTwentyOne) {
  std::strcpy(setup.attentionLine, "ATTN: ACCOUNTS PAYABLE");
  setup.spacingReturnTop = 120;
  setup.spacingDestNext = 80;
  for (int i = 0; i < 4; ++i) std::snprintf(setup.pictureFile[i], 100, "PIC%d.PCX", i + 1);
  currentSetup = 19;
  std::strcpy(setupDescription[19], "LAST SLOT");
  drawStatusPanel();
  std::vector<int> all;
  // The port's line gives way to the others when the panel is full.
  for (int c = 0; c <= 18; ++c) all.push_back(c);
  EXPECT_EQ(codes(), all);
  EXPECT_EQ(zone_table[15].y2, 307);  // the last row's bottom is the panel's
  EXPECT_TRUE(line_shows(10, "ATTN: ACCOUNTS PAYABLE"));
  EXPECT_TRUE(line_shows(11, "RETURN INTERLINE: 120 and 100 PERCENT "));
  EXPECT_TRUE(line_shows(12, "  DEST INTERLINE: 100 and 80 PERCENT "));
  EXPECT_TRUE(line_shows(18, "SETUP NUMBER 20 : LAST SLOT              "));
}

struct LineCase {
  const char* name;
  std::function<void()> change;
  std::vector<int> codes;
  int line;  // which line to read, or -1
  const char* text;
};

const std::vector<int> kDefaultCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 19};

std::vector<LineCase> line_cases() {
  return {
      {"two copies", [] { copies = 2; }, kDefaultCodes, 2, "   TRAY & COPIES: MANUAL 2 COPIES"},
      {"spacings summing to 200",
       [] { setup.spacingReturnTop = 90, setup.spacingReturnNext = 110; }, kDefaultCodes, -1,
       nullptr},
      {"return spacing changed",
       [] { setup.spacingReturnTop = 90; },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 19},
       10,
       "RETURN INTERLINE: 90 and 100 PERCENT "},
      {"setup slot 5",
       [] { currentSetup = 4, std::strcpy(setupDescription[4], "OFFICE"); },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 18, 19},
       11,
       "SETUP NUMBER  5 : OFFICE                 "},
      {"setup slot 1", [] { std::strcpy(setupDescription[0], "HOME"); }, kDefaultCodes, -1,
       nullptr},
      {"pictures in slots 2 and 4",
       [] {
         std::strcpy(setup.pictureFile[1], "LOGO.PCX"), std::strcpy(setup.pictureFile[3], "S.PCX");
       },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15, 17, 19},
       11,
       " .PCX PICTURE 2 : LOGO.PCX               "},
      {"a long picture path shows its file name",
       [] { std::strcpy(setup.pictureFile[0], "/home/ann/pictures/company/LOGO.PCX"); },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 19},
       11,
       " .PCX PICTURE 1 : ...res/company/LOGO.PCX"},
      {"custom size", [] { setup.envelopeSize = kCustomSize; }, kDefaultCodes, 0,
       "   ENVELOPE SIZE: CUSTOM 4.125 x 9.500 "},
      {"LAN, LPT3, tray and feed",
       [] {
         setup.lanShared = 1, setup.printerPort = 2, setup.feedPosition = 5, setup.paperSource = 4;
       },
       kDefaultCodes, 1, "LPT3 LAN PRINTER: RIGHT  - STAMP LAST "},
      {"monarch tray", [] { setup.paperSource = 4; }, kDefaultCodes, 2,
       "   TRAY & COPIES: ENVELOPE MONARC 1 COPY"},
      {"internal font, alphabetical",
       [] { setup.fontIsSoft[kAttention] = 0, setup.insertOrder = 1; }, kDefaultCodes, 7,
       " ATTN. LINE FONT: PRINTER INTERNAL FONT"},
      {"barcodes off", [] { setup.barcodePlacement = 0, setup.fimEnabled = 0; }, kDefaultCodes, 10,
       " BARCODES: NO     - FIMCODES: NONE "},
      {"barcode above", [] { setup.barcodePlacement = 2; }, kDefaultCodes, 10,
       " BARCODES: ABOVE DEST   - FIMCODES: YES"},
  };
}

TEST_F(StatusPanel, LinesAndCodesBySetting) {
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    resetSetup();
    copies = 1;
    currentSetup = 0;
    c.change();
    paint_desktop();
    drawStatusPanel();
    EXPECT_EQ(codes(), c.codes);
    EXPECT_EQ(zone_table[15].y2, 42 + 14 * clickMapCount - 1);
    if (c.line >= 0) {
      EXPECT_TRUE(line_shows(c.line, c.text));
    }
  }
}

TEST_F(StatusPanel, PanelShrinksWhenALineGoesAway) {
  std::strcpy(setup.attentionLine, "ATTN: SALES");
  drawStatusPanel();
  ASSERT_EQ(clickMapCount, 13);
  setup.attentionLine[0] = '\0';
  drawStatusPanel();
  EXPECT_EQ(clickMapCount, 12);
  // The row the attention line took now holds the barcodes, and the row
  // below it is desktop again.
  EXPECT_TRUE(line_shows(10, " BARCODES: LOWER RIGHT  - FIMCODES: YES"));
  EXPECT_EQ(uitest::count_colour(kPanelLeft, 42 + 12 * 14, 637, 42 + 13 * 14 - 1, label_colours[2]),
            0);
}

TEST_F(StatusPanel, TitleBarIsWhiteOnLightBlueWithAShadow) {
  screen_style.text_color = 14;
  screen_style.back_color = 0;
  drawStatusPanel();
  EXPECT_EQ(screen_style.text_color, 14);
  EXPECT_EQ(screen_style.back_color, 0);
  // Centred on the screen, in row 1 of the 8 x 14 cells.
  EXPECT_EQ(last_box.x1 + last_box.x2, 640);
  EXPECT_EQ(last_box.y1, 14 - 9);
  // Inside the box's text row only the box colour, the white text and its
  // black shadow one pixel down and right of a white pixel are seen.
  const int tx = last_box_text_x, ty = last_box_text_y, right = last_box.x2 - 9;
  int white = 0, shadow = 0, blue = 0;
  for (int y = ty; y <= ty + 8; ++y) {
    for (int x = tx; x <= right; ++x) {
      const int c = plat::get_pixel(x, y);
      if (c == 15) ++white;
      if (c == 9) ++blue;
      if (c == 0) {
        ++shadow;
        EXPECT_EQ(plat::get_pixel(x - 1, y - 1), 15) << x << "," << y;
      }
      EXPECT_TRUE(c == 0 || c == 9 || c == 15) << x << "," << y << " colour " << c;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(shadow, 20);
  EXPECT_GT(blue, white);
}

TEST_F(StatusPanel, DamagedRecordShowsWithoutReadingPastItsFields) {
  setup.envelopeSize = 99;
  setup.paperSource = 0;
  setup.barcodePlacement = -3;
  setup.feedPosition = 40;
  setup.printerPort = 7;
  std::memset(setup.mailListName, 'M', sizeof setup.mailListName);      // no NUL
  std::memset(setup.fontFile[0], 'F', sizeof setup.fontFile[0]);        // no NUL
  std::memset(setup.pictureFile[0], 'P', sizeof setup.pictureFile[0]);  // no NUL
  std::memset(setup.attentionLine, 'A', sizeof setup.attentionLine);    // no NUL
  currentSetup = 25;
  drawStatusPanel();
  EXPECT_EQ(codes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 19}));
  // Out-of-range values show as what the program prints with.
  EXPECT_TRUE(line_shows(0, "   ENVELOPE SIZE: #10    4 1/8 x 9 1/2  "));
  EXPECT_TRUE(line_shows(1, "LPT?     PRINTER: CENTER - STAMP FIRST "));
  EXPECT_TRUE(line_shows(2, "   TRAY & COPIES: MANUAL 1 COPY"));
  EXPECT_TRUE(line_shows(3, "RETURN ADR FONT1: " + std::string(12, 'F')));
  EXPECT_TRUE(line_shows(8, "  MAIL LIST FILE: " + std::string(12, 'M')));
  EXPECT_TRUE(line_shows(10, std::string(39, 'A')));
  EXPECT_TRUE(line_shows(11, " BARCODES: LOWER RIGHT  - FIMCODES: YES"));
  EXPECT_TRUE(line_shows(12, " .PCX PICTURE 1 : ..." + std::string(20, 'P')))
      << "shortened from the left";

  setup.envelopeSize = kCustomSize;
  setup.customHeightInches = 30;
  setup.customWidthEighths = 8;
  drawStatusPanel();
  EXPECT_TRUE(line_shows(0, "   ENVELOPE SIZE: CUSTOM ?.125 x 9? "));
}

}  // namespace

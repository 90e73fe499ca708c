// status_panel.cpp - the title bar and the panel of labelled setting lines on
// the right of the main screen, the click map that pairs each drawn line with
// the screen that changes it, and mouse zone 15 over the lines.
#include "app/status_panel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "brevix_version.h"
#include "barcode/imb_print.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"

int16_t clickMap[kStatusLinesMax] = {};
int16_t clickMapCount = 0;

namespace {

// [SECTION] layout and texts ---------------------------------------------------

constexpr int kPanelLeft = 264, kPanelTop = 42, kPanelBottom = 307;
constexpr int kLabelColumn = 33, kFirstRow = 3, kLabelWidth = 40;
constexpr int kTitleRow = 1;
constexpr int kStatusZone = 15;
constexpr int kLineSize = 96;  // room for the longest line and its fields

constexpr const char kTitleText[] = " BREVIX " BREVIX_VERSION "  -  Envelopes on your PCL laser printer ";

// Action codes of the lines (the main loop's status click handler runs them).
enum ClickCode : int16_t {
  kCodeSize = 0,
  kCodePrinter = 1,
  kCodeTrayCopies = 2,
  kCodeFirstFont = 3,  // 3-7, one per FontSlot
  kCodeMailList = 8,
  kCodeInsertOrder = 9,
  kCodeAttention = 10,
  kCodeReturnSpacing = 11,
  kCodeDestSpacing = 12,
  kCodeBarcodes = 13,
  kCodeFirstPicture = 14,  // 14-17, one per picture slot
  kCodeSetupNumber = 18,
  kCodePortOutput = 19,
};

static constexpr const char* kPortText[] = {
    "LPT1 ",  // printerPort 0
    "LPT2 ",  // printerPort 1
    "LPT3 ",  // printerPort 2
};

static constexpr const char* kTrayText[] = {
    "AUTO ",             // paperSource 1
    "MANUAL ",           // paperSource 2
    "ENVELOPE COM-10 ",  // paperSource 3
    "ENVELOPE MONARC ",  // paperSource 4
    "ENVELOPE C5 ",      // paperSource 5
    "ENVELOPE DL ",      // paperSource 6
};

static constexpr const char* kFontPrefix[kFontSlotCount] = {
    "RETURN ADR FONT1: ",  // kReturnTop
    "RETURN ADR FONT2: ",  // kReturnNext
    "  DEST ADR FONT1: ",  // kDestTop
    "  DEST ADR FONT2: ",  // kDestNext
    " ATTN. LINE FONT: ",  // kAttention
};

static constexpr const char* kPlacementText[] = {
    "NO   ",        // barcodePlacement 0
    "LOWER RIGHT",  // barcodePlacement 1
    "ABOVE DEST ",  // barcodePlacement 2
    "BELOW DEST ",  // barcodePlacement 3
};

// A fixed-width text field of the record, which a damaged file may leave
// without its NUL, as a string of at most N - 1 characters.
template <size_t N>
struct FieldText {
  char text[N];
  explicit FieldText(const char (&field)[N]) {
    const size_t n = strnlen(field, N - 1);
    std::memcpy(text, field, n);
    text[n] = '\0';
  }
};

// A custom side: whole inches 0-11 and an eighth; a value the program never
// writes shows as "?" rather than indexing past the table.
void append_custom_side(char* out, size_t size, int inches, int eighths) {
  char inch[4] = "?";
  if (inches >= 0 && inches <= 11) std::snprintf(inch, sizeof inch, "%d", inches);
  const char* fraction = eighths >= 0 && eighths < 8 ? eighthsText[eighths] : "?";
  const size_t used = std::strlen(out);
  std::snprintf(out + used, size - used, "%s%s", inch, fraction);
}

// [SECTION] drawing ------------------------------------------------------------

struct PanelLines {
  int row = kFirstRow;
  int count = 0;

  void add(const char* text, int16_t code) {
    if (count >= kStatusLinesMax) return;
    draw_status_label(kLabelColumn, row, kLabelWidth, text);
    if (count == 0) {
      MouseZone& z = zone_table[kStatusZone];
      z.x1 = status_label_rect.x1;
      z.y1 = status_label_rect.y1;
      z.x2 = status_label_rect.x2;
    }
    zone_table[kStatusZone].y2 = status_label_rect.y2;
    clickMap[count] = code;
    ++count;
    ++row;
  }
};

void draw_title_bar() {
  const int16_t text = screen_style.text_color, back = screen_style.back_color;
  screen_style.text_color = 15;
  screen_style.back_color = 9;
  msg_box(0, kTitleRow, 0, kTitleText, 0);
  // A black copy one pixel down and right under the white text.
  plat::set_color(0);
  plat::out_text_xy(last_box_text_x + 1, last_box_text_y + 1, kTitleText);
  plat::set_color(15);
  plat::out_text_xy(last_box_text_x, last_box_text_y, kTitleText);
  screen_style.text_color = text;
  screen_style.back_color = back;
}

void size_line(char* line) {
  const int size = effectiveEnvelopeSize();
  const EnvelopeSizeEntry& entry = envelopeSizeTable[size];
  char shown[48];
  if (size == kCustomSize) {
    // A blank after the label, as the descriptions of the stock sizes have.
    std::snprintf(shown, sizeof shown, "%s ", entry.label);
    append_custom_side(shown, sizeof shown, setup.customHeightInches, setup.customHeightEighths);
    std::strncat(shown, " x ", sizeof shown - std::strlen(shown) - 1);
    append_custom_side(shown, sizeof shown, setup.customWidthInches, setup.customWidthEighths);
  } else {
    std::snprintf(shown, sizeof shown, "%s%s", entry.label, entry.description);
  }
  std::snprintf(line, kLineSize, "   ENVELOPE SIZE: %s ", shown);
}

void printer_line(char* line) {
  const int port = setup.printerPort;
  const char* port_text = port >= 0 && port <= 2 ? kPortText[port] : "LPT? ";
  std::snprintf(line, kLineSize, "%s%s PRINTER: %s", port_text,
                setup.lanShared == 1 ? "LAN" : "   ", feedPositionLabel[effectiveFeedPosition()]);
}

void tray_line(char* line) {
  std::snprintf(line, kLineSize, "   TRAY & COPIES: %s%d COP%s",
                kTrayText[effectivePaperSource() - 1], copies, copies == 1 ? "Y" : "IES");
}

void font_line(char* line, int slot) {
  if (setup.fontIsSoft[slot] == 1)
    std::snprintf(line, kLineSize, "%s%s", kFontPrefix[slot],
                  FieldText<13>(setup.fontFile[slot]).text);
  else
    std::snprintf(line, kLineSize, "%sPRINTER INTERNAL FONT", kFontPrefix[slot]);
}

void barcode_line(char* line) {
  // The Intelligent Mail barcode keeps the line's shape: IMBCODES for BARCODES.
  const bool imb = effectiveBarcodePlacement() != 0 && imbChosen();
  std::snprintf(line, kLineSize, " %s: %s  - FIMCODES: %s", imb ? "IMBCODES" : "BARCODES",
                kPlacementText[effectiveBarcodePlacement()],
                setup.fimEnabled == 0 ? "NONE " : "YES");
}

}  // namespace

void drawTitleBar() {
  const int font = screen_style.font_kind;
  set_ui_font(1);
  mouse_hide();
  draw_title_bar();
  mouse_show();
  set_ui_font(font);
}

void drawStatusPanel() {
  const int font = screen_style.font_kind;
  set_ui_font(1);
  mouse_hide();
  mouse_locked = 1;

  plat::set_fill_style(screen_style.desktop_pattern, screen_style.desktop_color);
  plat::bar(kPanelLeft, kPanelTop, screen_max_x - 2, kPanelBottom);
  draw_title_bar();

  PanelLines lines;
  char line[kLineSize];

  size_line(line);
  lines.add(line, kCodeSize);
  printer_line(line);
  lines.add(line, kCodePrinter);
  tray_line(line);
  lines.add(line, kCodeTrayCopies);
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    font_line(line, slot);
    lines.add(line, static_cast<int16_t>(kCodeFirstFont + slot));
  }
  std::snprintf(line, sizeof line, "  MAIL LIST FILE: %s", FieldText<13>(setup.mailListName).text);
  lines.add(line, kCodeMailList);
  lines.add(
      setup.insertOrder == 0 ? "MAIL LIST INSERT: BY DATE " : "MAIL LIST INSERT: ALPHABETICAL",
      kCodeInsertOrder);

  const FieldText<40> attention(setup.attentionLine);
  if (attention.text[0] != '\0') lines.add(attention.text, kCodeAttention);
  if (setup.spacingReturnTop + setup.spacingReturnNext != 200) {
    std::snprintf(line, sizeof line, "RETURN INTERLINE: %d and %d PERCENT ", setup.spacingReturnTop,
                  setup.spacingReturnNext);
    lines.add(line, kCodeReturnSpacing);
  }
  if (setup.spacingDestTop + setup.spacingDestNext != 200) {
    std::snprintf(line, sizeof line, "  DEST INTERLINE: %d and %d PERCENT ", setup.spacingDestTop,
                  setup.spacingDestNext);
    lines.add(line, kCodeDestSpacing);
  }
  barcode_line(line);
  lines.add(line, kCodeBarcodes);

  for (int slot = 0; slot < 4; ++slot) {
    const FieldText<100> file(setup.pictureFile[slot]);
    if (file.text[0] == '\0') continue;
    // A long path is shortened from the left, so that the file's name
    // (what tells pictures apart) always shows: "..." and the path's end.
    constexpr size_t kField = 23;
    const size_t length = std::strlen(file.text);
    const std::string shown =
        length <= kField ? std::string(file.text) : "..." + std::string(file.text + length - (kField - 3));
    std::snprintf(line, sizeof line, " .PCX PICTURE %d : %-23.23s", slot + 1, shown.c_str());
    lines.add(line, static_cast<int16_t>(kCodeFirstPicture + slot));
  }
  if (currentSetup > 0 && currentSetup < 20) {
    std::snprintf(line, sizeof line, "SETUP NUMBER %2d : %-23s", currentSetup + 1,
                  FieldText<24>(setupDescription[currentSetup]).text);
    lines.add(line, kCodeSetupNumber);
  }
  // Last: where the port's output goes ("LPT1 -> Office (cups)"), unless
  // every other line is shown and the panel is full.
  const int port = setup.printerPort >= 0 && setup.printerPort <= 2 ? setup.printerPort : 0;
  std::snprintf(line, sizeof line, "%s", portLineFitting(port, kLabelWidth - 1).c_str());
  lines.add(line, kCodePortOutput);
  clickMapCount = static_cast<int16_t>(lines.count);

  plat::present();
  mouse_locked = 0;
  mouse_show();
  set_ui_font(font);
}

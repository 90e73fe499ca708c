// font_menu.cpp - the font menu and its source menu, the entry of internal
// font commands, and the spacing and leading menus.
#include "app/font_menu.h"

#include <cstdio>
#include <cstring>

#include "app/font_chooser.h"
#include "app/main_loop.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "softfonts/font_samples.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kSpacingMenu = 12;
constexpr int kFontMenu = 13;
constexpr int kLeadingMenu = 19;
constexpr int kSourceMenu = 20;
constexpr int kPromptWindow = 4;
constexpr int kCommandMax = 58;
constexpr int kCommandHelpTopic = 18;

// The leading menu's choices for the four spacing items, in item order.
struct SpacingEntry {
  int16_t Setup::*field;
  const char* title;
};
static constexpr SpacingEntry kSpacingItems[] = {
    {&Setup::spacingReturnTop, "RETURN ADDRESS TOP LINE SPACING"},       // 1
    {&Setup::spacingReturnNext, "RETURN ADDRESS NEXT LINES SPACING"},    // 2
    {&Setup::spacingDestTop, "DESTINATION ADDRESS TOP LINE SPACING"},    // 3
    {&Setup::spacingDestNext, "DESTINATION ADDRESS NEXT LINES SPACING"}, // 4
};

// One percentage from the leading menu: 80 to 120 in steps of 10; ESC
// keeps the old value.
void chooseSpacing(int16_t& percent, const char* title) {
  menu_table[kLeadingMenu].strings[0] = title;
  int item = percent / 10 - 7;
  // A value no menu item gives (a damaged setup file) starts on normal.
  if (item < 1 || item > 5) item = 3;
  save_under(kLeadingMenu, 1);
  const int choice = menu_choose(kLeadingMenu, item);
  restore_under(kLeadingMenu, 1);
  if (choice >= 1 && choice <= 5) percent = static_cast<int16_t>((choice + 7) * 10);
}

void leaveFontMenu() {
  restore_under(kFontMenu, 1);
  redrawMainScreen();
}

// ESC types the escape character into the editor while this lives.
struct LiteralEsc {
  LiteralEsc() { screen_style.literal_esc = 1; }
  ~LiteralEsc() { screen_style.literal_esc = 0; }
  LiteralEsc(const LiteralEsc&) = delete;
  LiteralEsc& operator=(const LiteralEsc&) = delete;
};

bool hasPointSize(const char* text) { return std::strchr(text, 'v') || std::strchr(text, 'V'); }

}  // namespace

int enterFontCommand(int slot) {
  if (slot < 0 || slot >= kFontSlotCount) return -1;
  help_topic = kCommandHelpTopic;
  char title[64];
  std::snprintf(title, sizeof title, "ENTER ESC CODES FOR YOUR %s FONT", fontSlotLabel[slot]);
  msg_box(0, 24, 0, "PRESS -ENTER- WHEN FINISHED", 1);

  // The command is edited in a copy: the field changes only when the entry
  // is taken, whatever ends the editor.
  char command[sizeof setup.fontCommand[0]];
  std::memcpy(command, setup.fontCommand[slot], sizeof command);
  command[kCommandMax] = '\0';  // a record from a damaged file may lack its NUL
  int length = -1;
  {
    LiteralEsc literal;
    length = prompt_line(kPromptWindow, title, command, kCommandMax, 1);
  }
  msg_box_close();

  const int points = fontCommandPoints(command);
  if (length >= 10 && hasPointSize(command)) {
    char text[64];
    std::snprintf(text, sizeof text, " YOUR %d POINT FONT INTERNAL FONT WILL BE USED ", points);
    msg_box(0, 10, 0, text, 1);
    plat::delay_ms(2000);
    msg_box_close();
    std::memcpy(setup.fontCommand[slot], command, sizeof command);
    setup.fontIsSoft[slot] = 0;
    return points;
  }
  printNotice(10, "ERROR: THAT COULDN'T BE RIGHT - NOTHING CHANGED", 3000);
  return -1;
}

void spacingMenu() {
  save_under(kSpacingMenu, 1);
  for (;;) {
    const int choice = menu_choose(kSpacingMenu, 1);
    if (choice >= 1 && choice <= 4) {
      const SpacingEntry& e = kSpacingItems[choice - 1];
      chooseSpacing(setup.*e.field, e.title);
      continue;
    }
    if (choice == 5) {
      for (const SpacingEntry& e : kSpacingItems) setup.*e.field = 100;
    }
    break;
  }
  restore_under(kSpacingMenu, 1);
}

void fontMenu(int startItem) {
  paint_desktop();
  drawSlotFontPanel(-1);
  int sourceItem = 1;
  int item = startItem >= 1 && startItem <= 10 ? startItem : 1;
  for (;;) {
    save_under(kFontMenu, 1);
    const int choice = menu_choose(kFontMenu, item);
    if (choice >= 1 && choice <= kFontSlotCount) {
      const int slot = choice - 1;
      MenuDef& source = menu_table[kSourceMenu];
      source.top = static_cast<int16_t>(menu_table[kFontMenu].top + choice + 2);
      source.right = source.bottom = 0;  // laid out anew at its new place
      save_under(kSourceMenu, 1);
      const int how = menu_choose(kSourceMenu, sourceItem);
      if (how == 1 || how == 2) sourceItem = how;
      restore_under(kSourceMenu, 1);
      restore_under(kFontMenu, 1);
      if (how == 2) {
        enterFontCommand(slot);
      } else if (how == 1) {
        drawSlotFontPanel(slot);
        if (chooseSoftFont(slot)) {
          setup.fontIsSoft[slot] = 1;
          fontsLoaded = 0;
        }
      } else {
        redrawMainScreen();
        return;
      }
      item = choice;
      continue;
    }
    switch (choice) {
      case 6:
        useDownloadableFonts();
        fontsLoaded = 0;
        break;
      case 7: useInternalFonts(false); break;
      case 8: useInternalFonts(true); break;
      case 9:
        restore_under(kFontMenu, 1);
        spacingMenu();
        redrawMainScreen();
        return;
      case 10:
        restore_under(kFontMenu, 1);
        if (printerReady()) printFontSamples();
        redrawMainScreen();
        return;
      default: break;  // ESC
    }
    leaveFontMenu();
    return;
  }
}

// setup_menu.cpp - the setup menu: load another stored setup (saving the
// current one first), save this one under a new description into any slot,
// or reset it to the defaults.
#include "app/setup_menu.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "model/slot_record.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kLoadSaveMenu = 16;
constexpr int kDescriptionWindow = 15;
constexpr int kEsc = 27;

constexpr int kChoiceLoad = 1;
constexpr int kChoiceSave = 2;
constexpr int kChoiceReset = 3;

// A saved message box that stays open until the scope ends.
struct OpenBox {
  explicit OpenBox(const char* text) { msg_box(0, 10, 0, text, 1); }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
  ~OpenBox() { msg_box_close(); }
};

// The setup list under a title, the current slot highlighted: 1-20, or 27.
int chooseSlot(const char* title) {
  std::snprintf(setup_list_title, sizeof setup_list_title, "%s", title);
  SavedUnder under(kSetupListMenu, 1);
  return menu_choose(kSetupListMenu, currentSetup + 1);
}

bool isSlotChoice(int choice) { return choice >= 1 && choice <= kSetupSlotCount; }

// Another slot becomes current. When it cannot be read the old slot stays
// current, so that the next save does not write this record over it.
void recall() {
  const int choice = chooseSlot(" RECALL WHICH SETUP ");
  if (isSlotChoice(choice)) {
    const int16_t previous = currentSetup;
    currentSetup = static_cast<int16_t>(choice - 1);
    if (!readSetup()) currentSetup = previous;
  }
  redrawMainScreen();
}

// White on red in row 10 for three seconds.
void notice(const char* text) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  OpenBox box(text);
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
  plat::delay_ms(3000);
}

// The description starts as the slot's own without its padding blanks, so
// that typing adds to the text rather than finding the field full.
void trimDescription(char* text) {
  size_t n = strnlen(text, kDescriptionLength);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void saveWithDescription() {
  char text[kDescriptionSize] = {};
  int length = 0;
  {
    screen_style.text_color = 15;
    screen_style.back_color = 4;
    OpenBox box(" PLEASE ENTER A DESCRIPTION FOR THIS SETUP (23 chars max.) ");
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
    std::memcpy(text, setupDescription[currentSetup], kDescriptionLength);
    trimDescription(text);
    length = prompt_line(kDescriptionWindow, " SETUP DESCRIPTION ", text, kDescriptionLength, 1);
  }
  if (length < 1) return;  // ESC or an empty line: nothing saved, nothing redrawn

  const int choice = chooseSlot(" SAVE TO SETUP NUMBER ");
  if (isSlotChoice(choice)) {
    // Everything of the slot in use goes along: the label sheet, the barcode
    // choice and IMb IDs too.
    SlotRecord record = currentSlotRecord();
    std::memset(record.description, 0, kDescriptionSize);
    std::memcpy(record.description, text, strnlen(text, kDescriptionLength));
    currentSetup = static_cast<int16_t>(choice - 1);
    saveSlot(currentSetup, record);
  }
  redrawMainScreen();
}

// Asked first; the setup file as it was is kept in BRX.BAK, so that the
// setups before the reset can be recovered.
void resetToDefaults() {
  char question[48];
  std::snprintf(question, sizeof question, " RESET SETUP %d TO ITS DEFAULTS? (Y/N) ", currentSetup + 1);
  if (!ask_yes(10, question)) return;
  if (!backupSetupFile(setupFilePath())) {
    notice(" ERROR: CAN'T SAVE MY BRX.BAK FILE - NOTHING WAS RESET ");
    return;
  }
  SlotRecord record = currentSlotRecord();
  resetSlotRecord(record);
  recallSlotRecord(record);
  computeGeometry();
  saveSlot(currentSetup, record);
  applySetupColours();
  fontsLoaded = 0;
  redrawMainScreen();
}

}  // namespace

void fillSetupList() {
  for (int slot = 0; slot < kSetupSlotCount; ++slot) {
    const char* d = setupDescription[slot];
    const int n = static_cast<int>(strnlen(d, kDescriptionLength));
    std::snprintf(setup_list_items[slot], kSetupListTextSize, " %c - %-23.*s ", 'A' + slot, n, d);
  }
}

void setupMenu() {
  char listName[sizeof setup.mailListName];
  std::memcpy(listName, setup.mailListName, sizeof listName);
  listName[sizeof listName - 1] = '\0';
  fillSetupList();

  int choice;
  {
    SavedUnder under(kLoadSaveMenu, 1);
    choice = menu_choose(kLoadSaveMenu, 1);
  }
  switch (choice) {
    case kChoiceLoad:
      // The current record goes back into its own slot first; when it
      // cannot, nothing is switched and the unsaved changes stay.
      if (saveSetup()) recall();
      break;
    case kChoiceSave:
      saveWithDescription();
      break;
    case kChoiceReset:
      resetToDefaults();
      break;
    case kEsc:
    default:
      break;
  }

  char nowName[sizeof setup.mailListName];
  std::memcpy(nowName, setup.mailListName, sizeof nowName);
  nowName[sizeof nowName - 1] = '\0';
  if (strcasecmp(listName, nowName) != 0) clearTags();
}

// browser_internal.h - the browser's steps, for the browser itself and for
// measuring them: the screen, one record shown, one key handled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/address_check_screen.h"
#include "ui/message_box.h"

namespace browser_detail {

struct Browser {
  uint16_t current = 1;      // the record shown, 0 when the list has none
  bool windowShown = false;  // the destination window has been opened
  bool leave = false;        // the user asked to leave, or the list was lost
  bool chosen = false;       // ... by Esc, Enter or the right button: a record chosen
  RecordChecks checks;       // the address checks of each record shown
  std::vector<std::string> faults;  // ... their findings for the record shown
  PixelRect sign{};          // the check sign beside the record status
};

// Desktop, title line, letter boxes, search options, list name, tag count,
// prompt and buttons; sets mouse zones 2 to 5.
void drawScreen();
// Reads the current record into the destination address and shows it with
// its status; false when the list was lost meanwhile (the user has been
// told) and the address then still holds the record shown before.
bool showRecord(Browser& b);
// One key of the browser (a BIOS code).
void handleKey(Browser& b, uint16_t code);

}  // namespace browser_detail

// link_placeholders.cpp - weak stand-ins for screens built on other branches,
// so that this branch's program links on its own. Each real definition
// overrides its stand-in; delete this file once they are all merged.
#include "app/entry_screens.h"
#include "app/setup_store.h"
#include "app/status_panel.h"
#include "model/setup.h"
#include "ui/screen_style.h"
#include "viewers/help_viewer.h"
#include "viewers/text_viewer.h"

#define BREVIX_WEAK __attribute__((weak))

BREVIX_WEAK int16_t clickMap[kStatusLinesMax];
BREVIX_WEAK int16_t clickMapCount;
BREVIX_WEAK void drawStatusPanel() {}
BREVIX_WEAK void chooseReturnAddress() {}
BREVIX_WEAK void enterDestination() {}
BREVIX_WEAK void enterAttentionLine() {}
BREVIX_WEAK void enterCopies() {}
BREVIX_WEAK void chooseEnvelopeSize() {}
BREVIX_WEAK void chooseTray() {}
BREVIX_WEAK void choosePort() {}
BREVIX_WEAK void chooseLan() {}
BREVIX_WEAK void chooseBarcode() {}
// The defaults and their colours, as with a fresh setup file.
BREVIX_WEAK void openSetupStore() {
  resetSetup();
  computeGeometry();
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}
BREVIX_WEAK bool saveSetup() { return true; }
BREVIX_WEAK void setupMenu() {}
BREVIX_WEAK void viewTextFile(const char*) {}
BREVIX_WEAK void setHelpFilePath(const char*) {}
BREVIX_WEAK void installHelpHooks() {}

// print_menu.cpp - the print menu: one envelope of the addresses on screen,
// the mail list jobs, labels, the full-size test sheet and the font samples.
#include "print/print_menu.h"

#include "print/channel.h"
#include "print/font_samples.h"
#include "print/print_jobs.h"
#include "ui/menu.h"
#include "ui/windows.h"

namespace {

constexpr int kPrintMenu = 2;

using PrintAction = void (*)();

void print_envelope() { printEnvelopeJob(false); }
void print_test_sheet() { printEnvelopeJob(true); }
void print_font_samples() {
  if (printerReady()) printFontSamples();
}

// Choice 1-8 in item order; an action not yet built does nothing.
struct PrintMenuEntry {
  char key;
  PrintAction action;
};
static constexpr PrintMenuEntry kPrintMenuActions[] = {
    {'P', print_envelope},    // 1 the envelope on screen
    {'A', nullptr},           // 2 add to the mail list, then print
    {'D', nullptr},           // 3 add to the mail list only
    {'E', nullptr},           // 4 the entire mail list
    {'T', nullptr},           // 5 the tagged records
    {'M', nullptr},           // 6 label sheets
    {'F', print_test_sheet},  // 7 full-size test sheet
    {'S', print_font_samples},  // 8 font sample sheet
};

}  // namespace

void printMenu() {
  save_under(kPrintMenu, 1);
  const int choice = menu_choose(kPrintMenu, 1);
  restore_under(kPrintMenu, 1);
  if (choice < 1 || choice > static_cast<int>(sizeof kPrintMenuActions / sizeof kPrintMenuActions[0]))
    return;
  if (const PrintAction action = kPrintMenuActions[choice - 1].action) action();
}

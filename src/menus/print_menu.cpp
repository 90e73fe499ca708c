// print_menu.cpp - the print menu: one envelope of the addresses on screen,
// the mail list jobs, labels, the full-size test sheet, the font samples and
// the preview of the envelope.
#include "menus/print_menu.h"

#include <cstring>
#include <string>

#include "envelope/list_jobs.h"
#include "envelope/print_jobs.h"
#include "labels/label_sheets.h"
#include "menus/label_chooser.h"
#include "menus/mail_list_menu.h"
#include "menus/preview.h"
#include "model/job_values.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "softfonts/font_samples.h"
#include "ui/menu.h"
#include "ui/tables.h"
#include "ui/windows.h"

void (*printMenuAddressRedraw)() = nullptr;

namespace {

constexpr int kPrintMenu = 2;

void addressesChanged() {
  if (printMenuAddressRedraw) printMenuAddressRedraw();
}

using PrintAction = void (*)();

void print_envelope() { printEnvelopeJob(false); }
void print_test_sheet() { printEnvelopeJob(true); }
void print_font_samples() {
  if (printerReady()) printFontSamples();
}

// The address goes into the list even when it is then not printed, and is
// printed even when the list refused it: the user has been told why.
void add_then_print() {
  addAddressToList();
  printEnvelopeJob(false);
}
void add_only() { addAddressToList(); }
void print_entire_list() {
  printMailListJob(false);
  addressesChanged();
}
void print_tagged() {
  if (tagList.count == 0) {
    printNotice(10, " NO RECORDS WERE TAGGED! ", 3000);
    return;
  }
  printMailListJob(true);
  addressesChanged();
}
void print_labels() {
  printLabelsJob();
  addressesChanged();
}
void print_return_labels() { printReturnLabelsJob(); }

// Choice 1-9 in item order; an action not yet built does nothing.
struct PrintMenuEntry {
  char key;
  PrintAction action;
};
static constexpr PrintMenuEntry kPrintMenuActions[] = {
    {'P', print_envelope},    // 1 the envelope on screen
    {'A', add_then_print},    // 2 add to the mail list, then print
    {'D', add_only},          // 3 add to the mail list only
    {'E', print_entire_list}, // 4 the entire mail list
    {'T', print_tagged},      // 5 the tagged records
    {'M', print_labels},      // 6 label sheets
    {'F', print_test_sheet},  // 7 full-size test sheet
    {'S', print_font_samples},  // 8 font sample sheet
    {'V', previewEnvelope},   // 9 the envelope on screen, nothing printed
    {'L', chooseLabelSheet},  // 10 the label sheet of this setup slot
    {'R', print_return_labels},  // 11 a sheet of return address labels
};

}  // namespace

void refreshPrintMenuLabelsItem() {
  const LabelProduct& sheet = slotLabelSheet();
  const std::string item =
      sheet.builtIn ? std::string(kStandardLabelsItem) : labelsMenuItem(sheet, kPrintLabelsItemSize - 1);
  std::memcpy(print_labels_item, item.c_str(), kPrintLabelsItemSize);
}

void printMenu() {
  refreshPrintMenuLabelsItem();
  save_under(kPrintMenu, 1);
  const int choice = menu_choose(kPrintMenu, 1);
  restore_under(kPrintMenu, 1);
  if (choice < 1 || choice > static_cast<int>(sizeof kPrintMenuActions / sizeof kPrintMenuActions[0]))
    return;
  if (const PrintAction action = kPrintMenuActions[choice - 1].action) action();
}

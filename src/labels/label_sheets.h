// label_sheets.h - the mail list on label sheets, the address only, in the
// printer's Courier: the built-in letter-size sheet of 30 labels (three
// columns of ten) and any product of the label template data.
#pragma once

#include <cstdint>
#include <string>

#include "labels/label_fit.h"
#include "labels/label_products.h"
#include "model/setup.h"

constexpr int kLabelRows = 10;
constexpr int kLabelColumns = 3;
constexpr int kLabelsPerPage = kLabelRows * kLabelColumns;

// Where label `place` (0-29: down the first column, then the next) of a
// page starts, in dots on the portrait page, adjustments applied.
struct LabelOrigin {
  int x, y;
};
LabelOrigin labelOrigin(int place);

// The reset and the portrait Courier page a label job begins with; clears
// fontsLoaded, since the reset removes every earlier download.
void sendLabelSetup();
// Prints setup.destAddress as label `place` of the page and gives the next
// place: after the 30th a form feed and 0.
int printLabel(int place);
// The same for any block.
int printLabelOf(const AddressBlock& block, int place);

// The print menu's M: the current list (only the tagged records when any
// are tagged) on the current slot's label sheet, from the label the user
// gives. False when nothing was printed or the printer failed; the user has
// been told.
bool printLabelsJob();

// [SECTION] any product -------------------------------------------------------------

// What a label job did, for its summary, and what of it did not print
// whole or as asked, told before the job and after it.
struct LabelCounts {
  uint64_t labels = 0;
  uint64_t sheets = 0;     // sheets begun
  uint64_t shortened = 0;  // lines cut at a word boundary
  uint64_t dropped = 0;    // lines left off
  uint64_t barcodes = 0;
  uint64_t recordsCut = 0;         // records with a line cut
  uint64_t recordsSmall = 0;       // records set below 8 points
  uint64_t recordsLosingLine = 0;  // records with a line left off
  uint64_t recordsTooWide = 0;     // built-in sheet: records with a line wider than the label
  uint64_t barcodesPostnet = 0;    // POSTNET in place of an IMb that does not fit
  uint64_t barcodesLeftOut = 0;    // no barcode: neither fits the label
  uint64_t barcodesAbroad = 0;     // no barcode: an address in another country
  uint64_t firstLabel = 0;         // the first label told of (1 the job's first), 0 none
  std::string firstName;           // ... and its first line
};

// One label job on one product, from its first label to its end. A dry
// run sends nothing: it only counts, for the findings told before printing.
struct LabelRun {
  const LabelProduct* product = nullptr;
  int place = 0;          // the next label of the sheet, 0 first
  int points = 0;         // the Courier size selected, 0 none yet
  bool barcodes = false;  // the recipient's barcode under each address
  bool imb = false;       // ... as IMb (serials held for the job), else POSTNET
  bool dryRun = false;
  LabelCounts counts;
};

// The label job's product for the current setup slot (BRX.CFG's
// slot.N.label_sheet): the built-in sheet when none is chosen or the chosen
// one is not in the data (then `missing` names it).
const LabelProduct& slotLabelSheet(std::string* missing = nullptr);
std::string slotLabelSheetKey();  // "slot.N.label_sheet" of the current slot
void setSlotLabelSheet(const LabelProduct& product);

// The reset and page set-up of the product; the run starts at label
// `startLabel` (1 first). With `barcodes` the recipients' barcodes are
// printed where a label has room for them.
void startLabelRun(LabelRun& run, const LabelProduct& product, int startLabel, bool barcodes);
// One label of the block; after the sheet's last label a form feed.
void printRunLabel(LabelRun& run, const AddressBlock& block);
// The closing reset, which ejects a partly filled sheet.
void endLabelRun(LabelRun& run);

// Where label `index` of a template product lets its text go, adjustments
// applied, within the printable part of the sheet.
LabelArea labelTextArea(const LabelProduct& product, int index);

// The print menu's item for label jobs on a product other than the built-in
// sheet, `width` characters: " M - print MAIL LIST TO LABELS (Avery 5163,
// 10 per page)", the name cut short when it does not fit.
std::string labelsMenuItem(const LabelProduct& product, std::size_t width);

// The summary line of a finished run: "31 LABELS ON 3 SHEETS, 2 LINES SHORTENED".
std::string labelRunSummary(const LabelCounts& counts);

// A run that only counts: startLabelRun's choice of barcodes, nothing sent.
void startDryLabelRun(LabelRun& run, const LabelProduct& product, int startLabel, bool barcodes);
// What will not print whole, "" when everything will: "3 RECORDS SHORTENED,
// 2 BELOW 8 POINTS, 1 LOSES A LINE, 40 BARCODES LEFT OUT".
std::string labelFindingsText(const LabelCounts& counts);
// The first record told of: "LABEL 7: R0007 ANN LEE".
std::string labelFirstFindingText(const LabelCounts& counts);

// The print menu's R: one sheet (or the number of labels the user gives) of
// the return address in use, on the slot's sheet. False when nothing was
// printed or the printer failed.
bool printReturnLabelsJob();

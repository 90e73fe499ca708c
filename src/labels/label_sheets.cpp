// label_sheets.cpp - label sheets: the page set-up, the label grid and the
// job of the print menu's M item; sheets of any product; the sheet of
// return addresses.
#include "labels/label_sheets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "barcode/imb_print.h"
#include "barcode/postnet.h"
#include "envelope/list_jobs.h"
#include "maillist/mail_list.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "model/slot_record.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/number_entry.h"
#include "ui/sheet_picture.h"

namespace {

constexpr int kColumnPitch = 849;  // dots between label columns
constexpr int kRowPitch = 300;     // ... and rows
constexpr int kLeft = 30, kTop = 250;
constexpr int kMinX = 51;          // nearer the edge the printer cannot print
constexpr int kFirstBaseline = 32, kLinePitch = 50;
constexpr int kEnvelopeTrays = 3;  // paper sources from here on feed envelopes

// The page of a label job, in order after the reset.
static constexpr const char* kLabelSetup[] = {
    "&l0o6d0E",                // portrait, 6 lines per inch, top margin 0
    "&a0l80M",                 // margins: column 0 to 80
    "(10U",                    // PC-8 symbol set
    "(s0p12.00h10.00v0s0b3T",  // fixed pitch, 12 cpi, 10 point, upright, medium, Courier
};

}  // namespace

LabelOrigin labelOrigin(int place) {
  const int column = place / kLabelRows, row = place % kLabelRows;
  // On the portrait page the vertical adjustment moves labels across and
  // the horizontal one down.
  int x = column * kColumnPitch + kLeft + setup.adjustVertical;
  int y = row * kRowPitch + kTop + setup.adjustHorizontal;
  if (x < kMinX) x = kMinX;
  if (y < 0) y = 0;
  return {x, y};
}

void sendLabelSetup() {
  fontsLoaded = 0;
  sendCommand("E");
  for (const char* command : kLabelSetup) sendCommand(command);
  char command[24];
  std::snprintf(command, sizeof command, "&l%dH", setup.paperSource);
  sendCommand(command);
  std::snprintf(command, sizeof command, "&l%dX", copies);
  sendCommand(command);
  sendCommand("&l0E");
  sendCommand("&a0l0M");
}

int printLabel(int place) { return printLabelOf(setup.destAddress, place); }

int printLabelOf(const AddressBlock& block, int place) {
  const LabelOrigin at = labelOrigin(place);
  for (int k = 0; k < 6 && block.line[k][0] != '\0'; ++k)
    printAt(at.x, at.y + kFirstBaseline + kLinePitch * k, block.line[k]);
  if (++place < kLabelsPerPage) return place;
  formFeed();
  return 0;
}

// [SECTION] any product -------------------------------------------------------------

namespace {

constexpr int kPrintableEdge = 50;  // dots at the sheet's top and foot the printer cannot reach

// USPS clear space round a barcode on an address label: 1/8 in to the
// label's left and right edges; above and below, 0.040 in for POSTNET and
// 0.028 in for IMb (from the address lines and the label's edges).
constexpr int kBarcodeSideClear = 38;
constexpr int kPostnetClear = 12;
constexpr int kImbClear = 9;
constexpr int kBarcodeMinPoints = 8;  // the address beside a barcode stays this large at least

void selectCourier(LabelRun& run, int points) {
  if (run.points == points) return;
  run.points = points;
  if (run.dryRun) return;
  char command[40];
  std::snprintf(command, sizeof command, "(s0p%sh%d.00v0s0b3T", courierSize(points).pitch, points);
  sendCommand(command);
  // The advance in whole dots, as the printer sets the pitch: the PDF then
  // draws the lines as long as they are on paper.
  const std::string hmi = courierHmi(points);
  if (!hmi.empty()) sendCommand(("&k" + hmi + "H").c_str());
}

// A record that does not print whole or as asked: the first one is named.
void noteFinding(LabelRun& run, const AddressBlock& block) {
  if (run.counts.firstLabel != 0) return;
  run.counts.firstLabel = run.counts.labels;
  run.counts.firstName = std::string(block.line[0], strnlen(block.line[0], sizeof block.line[0]));
}

// The fitted lines at their places, in their size.
void printFitted(LabelRun& run, const FittedLabel& fit, const AddressBlock& block) {
  selectCourier(run, fit.points);
  const int logicalLeft = run.product->paper->logicalLeft;
  if (!run.dryRun)
    for (size_t k = 0; k < fit.lines.size(); ++k)
      printAt(fit.left - logicalLeft, fit.baselines[k], fit.lines[k].c_str());
  run.counts.shortened += fit.shortened;
  run.counts.dropped += fit.dropped;
  run.counts.recordsCut += fit.shortened > 0;
  run.counts.recordsLosingLine += fit.dropped > 0;
  run.counts.recordsSmall += fit.points < kLabelReadablePoints;
  if (!fit.whole() || fit.points < kLabelReadablePoints) noteFinding(run, block);
}

// A barcode under the address: where it goes and the text above it.
struct BarcodePlan {
  bool imb = false;
  std::string postnet;  // the POSTNET bars
  int x = 0, clear = 0;
  FittedLabel fit;
};

// Whether the barcode (IMb, or POSTNET) fits under the whole address at a
// size the USPS reads.
bool planBarcode(const AddressBlock& block, const LabelRect& label, const LabelArea& area, bool imb, BarcodePlan& plan) {
  plan.imb = imb;
  plan.clear = imb ? kImbClear : kPostnetClear;
  const int barHeight = imb ? kImbFullBar : kPostnetFullBar;
  plan.postnet = imb ? "" : postnetBars(barcodeText(block));
  const int length = imb ? kImbLength : postnetLength(plan.postnet);
  plan.x = std::max(area.left, label.x + setup.adjustVertical + kBarcodeSideClear);
  const int rightLimit = std::min(label.x + setup.adjustVertical + label.w - kBarcodeSideClear, area.right);
  if (plan.x + length > rightLimit) return false;
  plan.fit = fitLabelText(block, area, plan.clear + barHeight, kBarcodeMinPoints);
  return plan.fit.whole() && !plan.fit.lines.empty();
}

// The recipient's barcode under the address when the label has room for
// it (POSTNET where an IMb does not fit); the text then keeps clear of it.
// False (nothing printed, the barcode counted as left out) otherwise.
bool printLabelWithBarcode(LabelRun& run, const AddressBlock& block, const LabelRect& label, const LabelArea& area) {
  const std::string zip = zipDigits(block);
  if (zip.empty()) return false;  // no ZIP Code, no barcode to leave out
  if (abroad(block)) {  // another country's postal code: no US barcode
    ++run.counts.barcodesAbroad;
    return false;
  }
  BarcodePlan plan;
  bool planned = planBarcode(block, label, area, run.imb, plan);
  if (!planned && run.imb && planBarcode(block, label, area, false, plan)) {
    planned = true;
    ++run.counts.barcodesPostnet;
    noteFinding(run, block);
  }
  ImbBars bars;
  if (planned && plan.imb && !run.dryRun && !imbNextBars(zip, bars)) planned = false;
  if (!planned) {
    ++run.counts.barcodesLeftOut;
    noteFinding(run, block);
    return false;
  }
  printFitted(run, plan.fit, block);
  const int logicalLeft = run.product->paper->logicalLeft;
  const int top = plan.fit.inkBottom + plan.clear;
  if (!run.dryRun) {
    if (plan.imb)
      printImbBars(bars, plan.x - logicalLeft, top);
    else
      printPostnetBars(plan.postnet, plan.x - logicalLeft, top);
  }
  ++run.counts.barcodes;
  return true;
}

// The built-in sheet keeps its text as it always printed; a line wider
// than its label is told.
constexpr int kBuiltInColumns = 788 / 25;  // a label's width in 10-point Courier characters

}  // namespace

LabelArea labelTextArea(const LabelProduct& product, int index) {
  const LabelRect& r = product.labels[static_cast<size_t>(index)];
  const PclPaper& paper = *product.paper;
  // As on the built-in sheet: the vertical adjustment moves labels across
  // the portrait sheet, the horizontal one down it.
  const int x = r.x + setup.adjustVertical, y = r.y + setup.adjustHorizontal;
  LabelArea area;
  area.left = std::max(x + product.margin, paper.logicalLeft);
  area.right = std::min(x + r.w - product.margin, paper.width - paper.logicalLeft);
  area.top = std::max(y + product.margin, kPrintableEdge);
  area.bottom = std::min(y + r.h - product.margin, paper.height - kPrintableEdge);
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

std::string slotLabelSheetKey() { return slotLabelSheetKey(currentSetup); }

const LabelProduct& slotLabelSheet(std::string* missing) {
  if (missing) missing->clear();
  const std::string chosen = appSetting(slotLabelSheetKey());
  if (chosen.empty()) return builtInLabelSheet();
  const LabelProduct* product = findLabelProduct(labelCatalogue(), chosen);
  if (product != nullptr) return *product;
  if (missing) *missing = chosen;
  return builtInLabelSheet();
}

void setSlotLabelSheet(const LabelProduct& product) {
  if (product.builtIn)
    clearAppSetting(slotLabelSheetKey());
  else
    setAppSetting(slotLabelSheetKey(), product.name());
}

void startLabelRun(LabelRun& run, const LabelProduct& product, int startLabel, bool barcodes) {
  run = LabelRun{};
  run.product = &product;
  run.place = std::clamp(startLabel, 1, product.count()) - 1;
  run.counts.sheets = 1;
  if (product.builtIn) {
    sendLabelSetup();
    return;
  }
  run.barcodes = barcodes;
  run.imb = barcodes && imbSerialsHeld();
  fontsLoaded = 0;
  sendCommand("E");
  char command[24];
  // The page size first: it puts the margins back to their defaults.
  std::snprintf(command, sizeof command, "&l%dA", product.paper->code);
  sendCommand(command);
  sendCommand("&l0o0E");  // portrait, top margin 0
  sendCommand("9");       // left and right margins at the logical page's edges
  sendCommand("(10U");    // PC-8 symbol set
  std::snprintf(command, sizeof command, "&l%dH", setup.paperSource);
  sendCommand(command);
  // Serials are one a label: the printer's copies would repeat them.
  std::snprintf(command, sizeof command, "&l%dX", run.imb ? 1 : copies);
  sendCommand(command);
}

void printRunLabel(LabelRun& run, const AddressBlock& block) {
  const LabelProduct& product = *run.product;
  ++run.counts.labels;
  if (product.builtIn) {
    bool wide = false;
    for (const auto& line : block.line) wide = wide || static_cast<int>(strnlen(line, sizeof line)) > kBuiltInColumns;
    if (wide) {
      ++run.counts.recordsTooWide;
      noteFinding(run, block);
    }
    if (!run.dryRun)
      run.place = printLabelOf(block, run.place);
    else if (++run.place >= kLabelsPerPage)
      run.place = 0;
  } else {
    const LabelRect& label = product.labels[static_cast<size_t>(run.place)];
    const LabelArea area = labelTextArea(product, run.place);
    if (!(run.barcodes && printLabelWithBarcode(run, block, label, area)))
      printFitted(run, fitLabelText(block, area), block);
    if (++run.place >= product.count()) {
      if (!run.dryRun) formFeed();
      run.place = 0;
    }
  }
  if (run.place == 0) ++run.counts.sheets;
}

void startDryLabelRun(LabelRun& run, const LabelProduct& product, int startLabel, bool barcodes) {
  run = LabelRun{};
  run.product = &product;
  run.dryRun = true;
  run.place = std::clamp(startLabel, 1, product.count()) - 1;
  run.counts.sheets = 1;
  run.barcodes = barcodes && !product.builtIn;
  run.imb = run.barcodes && imbChosen();  // no serial is held yet, nor taken
}

std::string labelFindingsText(const LabelCounts& counts) {
  struct Finding {
    uint64_t count;
    const char* one;
    const char* many;
  };
  const Finding findings[] = {
      {counts.recordsCut, "1 RECORD SHORTENED", "%llu RECORDS SHORTENED"},
      {counts.recordsTooWide, "1 RECORD WIDER THAN ITS LABEL", "%llu RECORDS WIDER THAN THEIR LABELS"},
      {counts.recordsSmall, "1 BELOW 8 POINTS", "%llu BELOW 8 POINTS"},
      {counts.recordsLosingLine, "1 LOSES A LINE", "%llu LOSE A LINE"},
      {counts.barcodesPostnet, "1 POSTNET IN PLACE OF IMB", "%llu POSTNET IN PLACE OF IMB"},
      {counts.barcodesLeftOut, "1 BARCODE LEFT OUT", "%llu BARCODES LEFT OUT"},
  };
  std::string text;
  for (const Finding& f : findings) {
    if (f.count == 0) continue;
    char part[64];
    std::snprintf(part, sizeof part, f.count == 1 ? f.one : f.many, static_cast<unsigned long long>(f.count));
    text += (text.empty() ? "" : ", ") + std::string(part);
  }
  return text;
}

std::string labelFirstFindingText(const LabelCounts& counts) {
  if (counts.firstLabel == 0) return "";
  std::string name = counts.firstName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "LABEL " + std::to_string(counts.firstLabel) + ": " + name;
}

void endLabelRun(LabelRun& run) {
  // A sheet counted when its predecessor ended but never begun.
  if (run.place == 0 && run.counts.sheets > 1) --run.counts.sheets;
  sendCommand("E");  // also ejects a partly filled last sheet
}

std::string labelRunSummary(const LabelCounts& counts) {
  char text[160];
  std::snprintf(text, sizeof text, "%llu LABEL%s ON %llu SHEET%s", static_cast<unsigned long long>(counts.labels),
                counts.labels == 1 ? "" : "S", static_cast<unsigned long long>(counts.sheets),
                counts.sheets == 1 ? "" : "S");
  std::string s = text;
  if (counts.shortened > 0) {
    std::snprintf(text, sizeof text, ", %llu LINE%s SHORTENED", static_cast<unsigned long long>(counts.shortened),
                  counts.shortened == 1 ? "" : "S");
    s += text;
  }
  if (counts.dropped > 0) {
    std::snprintf(text, sizeof text, ", %llu LINE%s LEFT OFF", static_cast<unsigned long long>(counts.dropped),
                  counts.dropped == 1 ? "" : "S");
    s += text;
  }
  if (counts.barcodesAbroad > 0) {
    std::snprintf(text, sizeof text, ", %llu ABROAD WITHOUT A BARCODE",
                  static_cast<unsigned long long>(counts.barcodesAbroad));
    s += text;
  }
  return s;
}

std::string labelsMenuItem(const LabelProduct& product, std::size_t width) {
  const std::string head = " M - print MAIL LIST TO LABELS (";
  const std::string tail = ", " + std::to_string(product.count()) + " per page) ";
  std::string name = product.name();
  const std::size_t room = width > head.size() + tail.size() ? width - head.size() - tail.size() : 0;
  if (name.size() > room) name = name.substr(0, room >= 3 ? room - 3 : 0) + "...";
  std::string item = (head + name + tail).substr(0, width);
  item.resize(width, ' ');
  return item;
}

// [SECTION] the print menu's jobs ---------------------------------------------------

namespace {

bool trayFeedsEnvelopes() {
  if (setup.paperSource < kEnvelopeTrays) return false;
  printNotice(10, " PLEASE SELECT THE MANUAL OR AUTOMATIC TRAY ", 3000);
  printNotice(10, " USE --> MENU TWO - OPTION T ", 4000);
  return true;
}

constexpr int kStartPromptWindow = 9;
constexpr int kMostReturnLabels = 9999;

// The product's sheet as the start prompt pictures it.
std::unique_ptr<SheetPicture> sheetPicture(const LabelProduct& product, int marked) {
  std::vector<SheetLabel> labels;
  for (int i = 0; i < product.count(); ++i) {
    const LabelRect r = labelOutline(product, i);
    labels.push_back({r.x, r.y, r.w, r.h});
  }
  return std::make_unique<SheetPicture>(product.paper->width, product.paper->height, std::move(labels), marked);
}

// The label to start at, asked in a line; 1 when Enter is pressed on the
// offer, -1 for ESC. A number off the sheet is refused and asked again.
// With `sheet`, the sheet is pictured beside the question with the label
// offered filled in, then the one chosen.
int askLabelNumber(const char* what, const char* name, int highest, int offer, const LabelProduct* sheet = nullptr) {
  if (!plat::has_display()) return offer;  // nobody to ask: the offer stands
  const std::unique_ptr<SheetPicture> picture = sheet != nullptr ? sheetPicture(*sheet, offer) : nullptr;
  char title[64];
  std::snprintf(title, sizeof title, " %s (1-%d) ", what, highest);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", offer);
  long n = 0;
  if (enter_number(kStartPromptWindow, {title, name, 5, 1, highest}, buffer, n) != NumberAnswer::Taken) return -1;
  if (picture) {
    picture->mark(static_cast<int>(n));  // where the job begins, seen before it does
    plat::delay_ms(700);
  }
  return static_cast<int>(n);
}

const LabelProduct& jobSheet() {
  std::string missing;
  const LabelProduct& product = slotLabelSheet(&missing);
  if (!missing.empty()) {
    const std::string text = " LABEL SHEET " + missing.substr(0, 30) + " NOT FOUND - BUILT-IN SHEET USED ";
    printNotice(10, text.c_str(), 3000);
  }
  return product;
}

void tellSummary(const LabelCounts& counts) {
  if (counts.shortened == 0 && counts.dropped == 0) return;
  const std::string text = " " + labelRunSummary(counts) + " ";
  printNotice(10, text.c_str(), 3000);
}

// What will not print whole, shown with the first such label before the
// job; true when there is nothing to tell or the user answers Y.
bool printAnyway(const LabelCounts& found) {
  const std::string findings = labelFindingsText(found);
  if (findings.empty() || !plat::has_display()) return true;  // nobody to ask: the summary tells
  // The findings a row each as they fit, then the first such label.
  constexpr size_t kWidth = 72;
  std::vector<std::string> rows{"NOT ALL WILL PRINT WHOLE:"};
  for (size_t at = 0; at < findings.size();) {
    size_t end = findings.find(", ", at);
    if (end == std::string::npos) end = findings.size();
    const std::string part = findings.substr(at, end - at);
    if (rows.size() > 1 && rows.back().size() + 2 + part.size() <= kWidth)
      rows.back() += ", " + part;
    else
      rows.push_back(part);
    at = end + 2;
  }
  rows.push_back(labelFirstFindingText(found).substr(0, kWidth));
  // Boxes are taller than a row: every other row, above the question.
  const int top = 10 - 2 * static_cast<int>(rows.size());
  for (size_t k = 0; k < rows.size(); ++k)
    msg_box(0, top + 2 * static_cast<int>(k), 0, (" " + rows[k] + " ").c_str(), 1);
  const bool yes = ask_yes(10, " PRINT THE LABELS ALL THE SAME? (Y/N) ");
  for (size_t k = 0; k < rows.size(); ++k) msg_box_close();
  return yes;
}

}  // namespace

bool printLabelsJob() {
  if (!printerReady()) return false;
  if (trayFeedsEnvelopes()) {
    finishPrinterJob();
    return false;
  }
  const uint16_t count = openListForJob();
  if (count == 0) {
    finishPrinterJob();
    return false;
  }
  ListJobGuard guard;
  const LabelProduct& product = jobSheet();
  const int start = askLabelNumber("START AT LABEL", "START LABEL", product.count(), 1, &product);
  if (start < 0) {
    guard.finish();
    return false;
  }
  const bool tagged = tagList.count > 0;
  const uint16_t labels = tagged ? tagList.count : count;
  const bool barcodes = !product.builtIn && setup.barcodePlacement != 0;
  {
    LabelRun dry;
    startDryLabelRun(dry, product, start, barcodes);
    for (uint16_t n = 1; n <= count && readRecord(n) == 1; ++n)
      if (!tagged || isTagged(n)) printRunLabel(dry, setup.destAddress);
    if (!printAnyway(dry.counts)) {
      guard.finish();
      return false;
    }
  }
  if (barcodes) imbReserveSerials(labels);
  LabelRun run;
  startLabelRun(run, product, start, barcodes);
  char text[64];
  if (tagged)  // only the tagged records: said, as the envelope jobs say it
    std::snprintf(text, sizeof text, " PRINTING %d TAGGED RECORDS OF %d - ESC to STOP ", labels, count);
  else
    std::snprintf(text, sizeof text, " PRINTING %d LABELS - ESC to STOP ", labels);
  msg_box(0, 10, 0, text, 1);
  guard.boxOpen = true;
  plat::delay_ms(2000);
  unsigned printed = 0;
  bool changed = false;
  // A change of the list by another program ends the job between two
  // records, the sheet under way ejected; looked at once more at the end.
  for (uint16_t n = 1; n <= count; ++n) {
    if (!mailListUnchanged()) {
      changed = true;
      break;
    }
    if ((n == 1 ? readRecord(1) : readNextRecord()) != 1) break;
    if (tagged && !isTagged(n)) continue;
    if (escapePressed()) break;
    printRunLabel(run, setup.destAddress);
    if (printerFault()) break;
    ++printed;
  }
  if (!changed) changed = !mailListUnchanged();
  endLabelRun(run);
  const bool ok = guard.finish();
  if (changed) tellListChanged(ok ? printed : 0, labels, "LABELS");
  if (ok) tellSummary(run.counts);
  return ok;
}

bool printReturnLabelsJob() {
  if (!printerReady()) return false;
  if (trayFeedsEnvelopes()) {
    finishPrinterJob();
    return false;
  }
  const AddressBlock& block = returnAddressInUse();
  if (block.line[0][0] == '\0') {
    printNotice(10, " THE RETURN ADDRESS IS EMPTY ", 3000);
    finishPrinterJob();
    return false;
  }
  const LabelProduct& product = jobSheet();
  const int start = askLabelNumber("START AT LABEL", "START LABEL", product.count(), 1, &product);
  const int labels =
      start < 0 ? -1 : askLabelNumber("HOW MANY LABELS", "LABEL COUNT", kMostReturnLabels, product.count() - start + 1);
  if (labels < 0) {
    finishPrinterJob();
    return false;
  }
  {
    LabelRun dry;  // every label is the same address: one tells for all
    startDryLabelRun(dry, product, start, false);
    printRunLabel(dry, block);
    if (!printAnyway(dry.counts)) {
      finishPrinterJob();
      return false;
    }
  }
  LabelRun run;
  startLabelRun(run, product, start, false);
  msg_box(0, 10, 0, " PRINTING RETURN ADDRESS LABELS ", 1);
  plat::delay_ms(1000);
  for (int n = 0; n < labels && !printerFault(); ++n) printRunLabel(run, block);
  endLabelRun(run);
  msg_box_close();
  const bool ok = finishPrinterJob();
  if (ok) tellSummary(run.counts);
  return ok;
}

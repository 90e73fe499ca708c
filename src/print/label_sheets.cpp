// label_sheets.cpp - label sheets: the page set-up, the label grid and the
// job of the print menu's M item.
#include "print/label_sheets.h"

#include <cstdio>

#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "print/channel.h"
#include "print/list_jobs.h"
#include "print/print_notice.h"
#include "ui/message_box.h"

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

int printLabel(int place) {
  const LabelOrigin at = labelOrigin(place);
  for (int k = 0; k < 6 && setup.destAddress.line[k][0] != '\0'; ++k)
    printAt(at.x, at.y + kFirstBaseline + kLinePitch * k, setup.destAddress.line[k]);
  if (++place < kLabelsPerPage) return place;
  formFeed();
  return 0;
}

bool printLabelsJob() {
  if (!printerReady()) return false;
  if (setup.paperSource >= kEnvelopeTrays) {
    printNotice(10, " PLEASE SELECT THE MANUAL OR AUTOMATIC TRAY ", 3000);
    printNotice(10, " USE --> MENU TWO - OPTION T ", 4000);
    finishPrinterJob();
    return false;
  }
  const uint16_t count = openListForJob();
  if (count == 0) {
    finishPrinterJob();
    return false;
  }
  ListJobGuard guard;
  sendLabelSetup();
  const bool tagged = tagList.count > 0;
  char text[64];
  if (tagged)  // only the tagged records: said, as the envelope jobs say it
    std::snprintf(text, sizeof text, " PRINTING %d TAGGED RECORDS OF %d - ESC to STOP ", tagList.count, count);
  else
    std::snprintf(text, sizeof text, " PRINTING %d LABELS - ESC to STOP ", count);
  msg_box(0, 10, 0, text, 1);
  guard.boxOpen = true;
  plat::delay_ms(2000);
  int place = 0;
  for (uint16_t n = 1; n <= count && readNextRecord() == 1; ++n) {
    if (tagged && !isTagged(n)) continue;
    if (escapePressed()) break;
    place = printLabel(place);
    if (printerFault()) break;
  }
  sendCommand("E");  // also ejects a partly filled last page
  return guard.finish();
}

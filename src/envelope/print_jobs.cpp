// print_jobs.cpp - the envelope print jobs: the printer check, the reset
// unless this setup's fonts are already in the printer, the page set-up,
// the downloads, the composition and the end of the page.
#include "envelope/print_jobs.h"

#include "barcode/imb_print.h"
#include "envelope/compose.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "ui/message_box.h"

bool printEnvelopeJob(bool testSheet) {
  if (!printerReady()) return false;
  // A shared printer may have been reset by somebody else's job: every job
  // sends everything again.
  if (setup.lanShared) fontsLoaded = 0;
  if (fontsLoaded == 0) sendCommand("E");
  computeGeometry();
  // The serials of the job's envelopes are stored before the first goes
  // out; the test sheet is one page, one serial.
  if (effectiveBarcodePlacement() != 0) imbReserveSerials(testSheet ? 1 : copies);
  sendPageSetup();
  if (testSheet) {
    sendCommand("&l1h1X");  // paper source 1, one copy
    plat::printer_set_job_page(setup.printerPort, plat::PrinterJobPage{});  // the sheet, with the envelope drawn on it
  }
  loadJobResources();

  msg_box(0, 10, 0, " PRINTING ENVELOPE DATA ", 1);
  plat::delay_ms(1000);
  const int pages = testSheet ? 1 : imbPagesPerEnvelope();
  for (int page = 0; page < pages && !printerFault(); ++page) {
    if (page > 0) formFeed();
    composeEnvelope(testSheet);
  }
  if (setup.lanShared) {
    sendCommand("E");
  } else {
    formFeed();
  }
  imbEndJob();
  const bool ok = finishPrinterJob();
  msg_box_close();
  // Whatever the printer holds after a failed job is unknown.
  if (!ok) fontsLoaded = 0;
  return ok;
}

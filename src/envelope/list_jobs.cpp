// list_jobs.cpp - mail list envelope jobs: the summary, the progress window
// and the loop over the records of the current list.
#include "envelope/list_jobs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "barcode/imb_print.h"
#include "envelope/compose.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/windows.h"
#include "viewers/help_viewer.h"

namespace {

constexpr int kSummaryWindow = 10;
constexpr int kProgressWindow = 11;
constexpr unsigned kPauseMs = 6000;  // lets a manual-feed printer take the next envelope
constexpr int kManualFeed = 2;       // paperSource of the manual feed

// What the summary calls each paper source (1-6).
static constexpr const char* kTrayText[] = {
    "AUTO FEED",    // 1
    "MANUAL FEED",  // 2
    "ENVELOPE",     // 3 envelope feeder positions
    "ENVELOPE",     // 4
    "ENVELOPE",     // 5
    "ENVELOPE",     // 6
};

// The help topic that explains a list a job cannot use.
struct ListProblem {
  ListResult status;
  int helpTopic;
};
static constexpr ListProblem kListProblems[] = {
    {ListResult::Missing, 30},    // the file cannot be opened
    {ListResult::NotAList, 31},   // no separator character first
    {ListResult::NoRecords, 32},  // separator lines only
};

void showTopic(int topic) {
  if (mailListHooks.help)
    mailListHooks.help(topic);
  else
    showHelp(topic);
}

const char* eighths(int n) {
  return n >= 0 && n < 8 ? eighthsText[n] : eighthsText[0];
}

// Puts a window's background back however the screen ends.
struct SavedWindow {
  int id;
  explicit SavedWindow(int window) : id(window) {
    save_under(id, 0);
    window_open(id);
  }
  SavedWindow(const SavedWindow&) = delete;
  SavedWindow& operator=(const SavedWindow&) = delete;
  ~SavedWindow() { restore_under(id, 0); }
};

void showProgress(uint16_t n) {
  char text[32];
  window_clear(kProgressWindow);
  window_goto(kProgressWindow, 0, 0);
  std::snprintf(text, sizeof text, "PRINTING RECORD # %d\n", n);
  window_puts(kProgressWindow, text);
  for (const auto& line : setup.destAddress.line) {
    char shown[sizeof line + 2];
    std::snprintf(shown, sizeof shown, "%.*s\n", static_cast<int>(strnlen(line, sizeof line)), line);
    window_puts(kProgressWindow, shown);
  }
  window_puts(kProgressWindow, "\nPress ESC to QUIT printing");
}

// Closing the window during a list job lets the envelope being printed go
// out whole, says so, and stops before the next one.
struct CloseWatch {
  bool closing = false;
  // True once the window has been closed; the first time, says that the
  // job stops after this envelope.
  bool seen() {
    if (closing || !plat::quit_requested()) return closing;
    closing = true;
    tell(" STOPPING AFTER THIS ENVELOPE ", 500);
    return true;
  }
  // The notice row and standard error: whoever closed the window may be
  // looking at either.
  static void tell(const char* text, unsigned ms) {
    std::string plain = text;
    while (!plain.empty() && plain.front() == ' ') plain.erase(0, 1);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    if (plat::has_display()) std::fprintf(stderr, "brevix: %s\n", plain.c_str());  // without one msg_box says it there
    msg_box(0, 10, 0, text, 1);
    plat::present();
    plat::delay_ms(ms);
    msg_box_close();
  }
};

// The manual feed's pause, cut short by closing the window. Keys typed
// meanwhile stay for escapePressed, as they did for the whole pause.
void pauseForFeed(CloseWatch& close) {
  constexpr unsigned kSliceMs = 100;
  for (unsigned waited = 0; waited < kPauseMs; waited += kSliceMs) {
    plat::key_waiting();  // takes in the window's events, the close among them
    if (close.seen()) return;
    plat::delay_ms(kSliceMs);
  }
}

}  // namespace

// [SECTION] shared pieces -----------------------------------------------------------

uint16_t openListForJob() {
  const uint16_t count = openMailListQuietly();
  if (count > 0) return count;
  closeMailList();
  for (const ListProblem& p : kListProblems) {
    if (p.status == mailList.status) {
      showTopic(p.helpTopic);
      return 0;
    }
  }
  presentListResult(mailList.status);
  return 0;
}

bool escapePressed() {
  if (!plat::key_waiting()) return false;
  return (plat::read_key() & 0xFF) == 27;
}

void tellListChanged(unsigned printed, unsigned announced, const char* what) {
  const int name = static_cast<int>(strnlen(setup.mailListName, sizeof setup.mailListName));
  char text[96];
  std::snprintf(text, sizeof text, " %.*s CHANGED WHILE IT WAS PRINTED: %u OF %u %s PRINTED ", name,
                setup.mailListName, printed, announced, what);
  // Without a display the notice itself goes to standard error.
  if (plat::has_display()) std::fprintf(stderr, "brevix:%.*s\n", static_cast<int>(std::strlen(text) - 1), text);
  printNotice(10, text, 4000);
}

void startEnvelopeRun() {
  fontsLoaded = 0;
  sendCommand("E");
  computeGeometry();
  sendPageSetup();
  loadJobResources();
}

void printEnvelopeRecord() {
  // Each copy of a numbered envelope is its own page with its own serial.
  const int pages = imbPagesPerEnvelope();
  for (int page = 0; page < pages; ++page) {
    composeEnvelope(false);
    formFeed();
  }
}

ListJobGuard::~ListJobGuard() {
  imbEndJob();  // the numbers a stopped job did not use are skipped
  if (boxOpen) msg_box_close();
  if (windowSaved) restore_under(kProgressWindow, 0);
  closeMailList();
  if (!finished) finishPrinterJob();
}

bool ListJobGuard::finish() {
  if (boxOpen) msg_box_close();
  if (windowSaved) restore_under(kProgressWindow, 0);
  boxOpen = windowSaved = false;
  closeMailList();
  imbEndJob();
  finished = true;
  const bool ok = finishPrinterJob();
  // Whatever the printer holds after a failed job is unknown.
  if (!ok) fontsLoaded = 0;
  return ok;
}

// [SECTION] summary -------------------------------------------------------------------

std::string listJobSummary(uint16_t count, uint16_t listTotal) {
  std::string s;
  char line[96];
  std::snprintf(line, sizeof line, "MAIL FILE: %.*s\n", static_cast<int>(strnlen(setup.mailListName, sizeof setup.mailListName)),
                setup.mailListName);
  s += line;
  // A job of the tagged records says so: printing a few of many unasked
  // would surprise anyone who expected the whole list.
  if (listTotal > 0)
    std::snprintf(line, sizeof line, "PRINTING %d TAGGED RECORDS OF %d\n", count, listTotal);
  else
    std::snprintf(line, sizeof line, "PRINTING %d RECORDS FROM THE MAIL LIST\n", count);
  s += line;
  std::snprintf(line, sizeof line, "%d COP%s OF EACH ENVELOPE\n", copies, copies == 1 ? "Y" : "IES");
  s += line;
  const int size = effectiveEnvelopeSize();
  std::snprintf(line, sizeof line, "ENVELOPE SIZE: %s\n", envelopeSizeTable[size].label);
  s += line;
  if (size == kCustomSize)
    std::snprintf(line, sizeof line, "%d%s x %d%s\n", setup.customHeightInches, eighths(setup.customHeightEighths),
                  setup.customWidthInches, eighths(setup.customWidthEighths));
  else
    std::snprintf(line, sizeof line, "%s\n", envelopeSizeTable[size].description);
  s += line;
  std::snprintf(line, sizeof line, "TRAY: %s\n", kTrayText[effectivePaperSource() - 1]);
  s += line;
  const int port = setup.printerPort >= 0 && setup.printerPort <= 2 ? setup.printerPort : 0;
  // The port and where it goes: "PRINTER  PORT: LPT1 -> Office (cups)".
  std::snprintf(line, sizeof line, "PRINTER  PORT: %.33s\n", portLine(port).c_str());
  s += line;
  if (setup.barcodePlacement == 0)
    s += "BARCODES DISABLED - ";
  else
    s += imbChosen() ? "IMB BARCODES ENABLED - " : "BARCODES ENABLED - ";
  s += setup.fimEnabled != 0 ? "FIMCODES ENABLED\n" : "FIMCODES DISABLED\n";
  s += "\n ARE YOU READY TO GO? [Y]es [N]o ";
  return s;
}

bool confirmListJob(uint16_t count, uint16_t listTotal) {
  uint16_t key = 0;
  bool right = false;
  {
    SavedWindow window(kSummaryWindow);
    window_puts(kSummaryWindow, listJobSummary(count, listTotal).c_str());
    key = wait_key_or_click();
    right = right_button() != 0;
  }
  const int c = key & 0xFF;
  if ((c != 'Y' && c != 'y') || right) return false;
  wait_buttons_up();
  return true;
}

// [SECTION] the job -------------------------------------------------------------------

namespace {

// A job of the tagged records reads every record on its way to the tagged
// ones; the destination is put back as it was, however the job ends,
// rather than left on whichever record came last.
struct DestinationKept {
  bool active;
  AddressBlock address = setup.destAddress;
  explicit DestinationKept(bool keep) : active(keep) {}
  ~DestinationKept() {
    if (active) setup.destAddress = address;
  }
  DestinationKept(const DestinationKept&) = delete;
  DestinationKept& operator=(const DestinationKept&) = delete;
};

}  // namespace

bool printMailListJob(bool taggedOnly) {
  const DestinationKept destination(taggedOnly);
  if (!printerReady()) return false;
  const uint16_t count = openListForJob();
  if (count == 0) {
    finishPrinterJob();
    return false;
  }
  ListJobGuard guard;
  if (!confirmListJob(taggedOnly ? tagList.count : count, taggedOnly ? count : 0)) {
    guard.finish();
    return false;
  }
  save_under(kProgressWindow, 0);
  guard.windowSaved = true;
  window_open(kProgressWindow);
  // Every envelope's serial is stored before the first one goes out.
  if (setup.barcodePlacement != 0) imbReserveSerials(static_cast<uint64_t>(taggedOnly ? tagList.count : count) * copies);
  startEnvelopeRun();
  CloseWatch close;
  const uint16_t wanted = taggedOnly ? tagList.count : count;
  uint16_t printed = 0;
  bool changed = false;
  // The list is looked at before each record is read, and once more at the
  // end: a list cut short ends the loop as its end would.
  for (uint16_t n = 1; n <= count; ++n) {
    if (!mailListUnchanged()) {
      changed = true;
      break;
    }
    if (readNextRecord() != 1) break;
    if (taggedOnly && !isTagged(n)) continue;
    if (close.seen()) break;
    showProgress(n);
    if (escapePressed()) break;
    printEnvelopeRecord();
    if (printerFault()) break;  // the channel has said so; waiting helps nobody
    ++printed;
    // Only someone feeding envelopes by hand needs the pause; a tray, a
    // file, a rendering or a print queue takes the next one at once.
    if (effectivePaperSource() == kManualFeed && portIsPrinter(setup.printerPort)) pauseForFeed(close);
  }
  if (!changed) changed = !mailListUnchanged();
  const bool ok = guard.finish();
  if (changed) tellListChanged(ok ? printed : 0, wanted, "ENVELOPES");
  if (close.seen()) {
    char text[64];
    std::snprintf(text, sizeof text, " %d OF %d ENVELOPES PRINTED ", ok ? printed : 0, wanted);
    CloseWatch::tell(text, 1000);
  }
  return ok;
}

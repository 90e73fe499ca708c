// print_command.cpp - the command-line print jobs, run without a screen:
// `brevix [USER] --print` (one envelope of the current setup) and
// `--print-list FILE` / `--labels FILE` (a mail list given by its path, as
// envelopes or on label sheets).
//
// Each run is one printer job, ended by finishPrinterJob. The reset the
// interactive program sends when it quits goes out inside that job: a
// program destination (|PROGRAM) is closed at the end of every job, and a
// reset sent after it would start the program a second time.
#include "commands/print_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "barcode/imb_print.h"
#include "envelope/compose.h"
#include "envelope/list_jobs.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "model/start_slot.h"
#include "pcl/channel.h"
#include "pcl/data_file_check.h"
#include "pcl/job_warnings.h"
#include "pcl/stop_signals.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ports/printer_port.h"
#include "ui/message_box.h"

namespace {

const char* unusableReason(SetupFileStatus status) {
  switch (status) {
    case SetupFileStatus::WrongSize:
      return "it is not 52269 bytes long";
    case SetupFileStatus::Unreadable:
      return "it cannot be read";
    case SetupFileStatus::BadVersion:
      return "its version is not 2.01 or 2.02";
    default:
      return "";
  }
}

// The current setup of a command-line job: the setup file's start slot, as
// the interactive program would start on. The file is only read, never
// created or changed; without a usable one the job prints the defaults.
void loadCurrentSetup() {
  resetSetup();
  const std::string path = programPath("BRX.OVL");
  SetupFileContents contents;
  const SetupFileStatus status = loadSetupFile(path, contents);
  if (status == SetupFileStatus::Loaded) {
    setup = contents.record;
    currentSetup = contents.startSlot;
    // The slot the program was last saved on, as the window would start.
    const int slot = startSlot(contents.startSlot);
    Setup record;
    if (slot != contents.startSlot && readSetupSlot(path, slot, record)) {
      setup = record;
      currentSetup = static_cast<int16_t>(slot);
    }
    if (contents.repairedFields > 0)
      std::fprintf(stderr, "brevix: %s: %d damaged settings replaced by their defaults\n",
                   path.c_str(), contents.repairedFields);
  } else if (status != SetupFileStatus::Missing) {
    std::fprintf(stderr, "brevix: %s is not a usable setup file (%s); printing the default setup\n",
                 path.c_str(), unusableReason(status));
  }
  computeGeometry();
}

// The current setup, when neither the setup file nor a file the job will
// read is a FIFO or device; false (the platform stopped, the file named)
// otherwise.
bool loadCheckedSetup() {
  bool refused = refuseSpecialFiles({programPath("BRX.OVL")});
  if (!refused) {
    loadCurrentSetup();
    refused = refuseSpecialFiles(envelopeJobFiles());
  }
  if (refused) plat::stop();
  return !refused;
}

bool startBatch() {
  plat::StartOptions options;
  options.backend = plat::Backend::Batch;
  if (plat::start(options)) return true;
  std::fprintf(stderr, "brevix: %s\n", plat::last_error().c_str());
  return false;
}

// The envelope job of the print menu's P, with the closing reset inside it.
bool printOneEnvelope() {
  if (!printerReady()) return false;
  if (setup.lanShared) fontsLoaded = 0;
  if (fontsLoaded == 0) sendCommand("E");
  computeGeometry();
  // Every copy's serial is stored before the first goes out.
  if (effectiveBarcodePlacement() != 0) imbReserveSerials(copies);
  sendPageSetup();
  loadJobResources();
  msg_box(0, 10, 0, " PRINTING ENVELOPE DATA ", 1);
  plat::delay_ms(1000);
  const int pages = imbPagesPerEnvelope();
  for (int page = 0; page < pages && !printerFault(); ++page) {
    if (page > 0) formFeed();
    composeEnvelope(false);
  }
  // A shared printer's page ends with the reset itself; any other ends
  // with a form feed, then the reset the program leaves the printer with.
  if (!setup.lanShared) formFeed();
  sendCommand("E");
  imbEndJob();
  const bool ok = finishPrinterJob();
  msg_box_close();
  return ok;
}

void printerNotReady(int port) {
  const std::string& why = plat::printer_error(port);
  std::fprintf(stderr, "brevix: the printer is not ready: %s; nothing was printed\n",
               why.empty() ? "it is busy or offline" : why.c_str());
}

// [SECTION] mail list by path ------------------------------------------------------

// A mail list file named by its path, read with the record layer's own
// parser. Counting has no 65534 limit here: the records are only printed.
struct PathList {
  int fd = -1;
  char separator = '*';
  uint64_t count = 0;
  std::string path;
  struct stat opened {};  // the file as it was when counted
  bool changed = false;   // another program changed it since
  maillist_detail::LineReader reader;
  maillist_detail::GroupState state;
  PathList() = default;
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;
  ~PathList() {
    if (fd >= 0) close(fd);
  }
  bool next() {
    maillist_detail::RecordPlace place{};
    return maillist_detail::readGroup(reader, state, separator, setup.destAddress, place);
  }
  // False once the file differs from the one counted (its size, times or
  // inode, or the path now names another file); it stays false.
  bool unchanged() {
    if (!changed) changed = !maillist_detail::unchangedSince(fd, path, opened);
    return !changed;
  }
  // Back to the first record.
  void rewind() {
    maillist_detail::readerSeek(reader, 0);
    state = maillist_detail::GroupState{};
  }
};

constexpr std::size_t kListBuffer = 256 * 1024;

// Opens, checks and counts the list; false with the reason on stderr.
bool openPathList(const std::string& path, PathList& list) {
  const char* file = path.c_str();
  std::string why;
  list.fd = plat::open_data_file(path, why);
  if (list.fd < 0) {
    std::fprintf(stderr, "brevix: %s: the mail list is missing or cannot be opened (%s); nothing was printed\n",
                 file, why.c_str());
    return false;
  }
  list.path = path;
  if (fstat(list.fd, &list.opened) != 0) {
    std::fprintf(stderr, "brevix: %s: the mail list cannot be read (%s); nothing was printed\n", file,
                 std::strerror(errno));
    return false;
  }
  unsigned char first = 0;
  const ssize_t got = pread(list.fd, &first, 1, 0);
  if (got != 1 || !isSeparatorChar(first)) {
    std::fprintf(stderr,
                 "brevix: %s: not a mail list (%s); nothing was printed\n", file,
                 got == 0 ? "the file is empty" : got < 0 ? std::strerror(errno)
                                                         : "it does not begin with a separator character");
    return false;
  }
  list.separator = static_cast<char>(first);
  maillist_detail::readerAttach(list.reader, list.fd, kListBuffer);
  AddressBlock scratch;
  maillist_detail::RecordPlace place{};
  while (maillist_detail::readGroup(list.reader, list.state, list.separator, scratch, place, 1)) ++list.count;
  if (list.reader.error) {
    std::fprintf(stderr, "brevix: %s: the mail list cannot be read (%s); nothing was printed\n", file,
                 std::strerror(errno));
    return false;
  }
  if (list.count == 0) {
    std::fprintf(stderr, "brevix: %s: the mail list has no records; nothing was printed\n", file);
    return false;
  }
  maillist_detail::readerSeek(list.reader, 0);
  list.state = maillist_detail::GroupState{};
  return true;
}

using Clock = std::chrono::steady_clock;
constexpr auto kProgressEvery = std::chrono::seconds(2);

// The records as envelopes: one reset, set-up and download, then one page
// per record. The number of records sent.
uint64_t printListEnvelopes(PathList& list) {
  // Every envelope's serial is stored before the first one goes out.
  if (setup.barcodePlacement != 0) imbReserveSerials(list.count * static_cast<uint64_t>(copies));
  startEnvelopeRun();
  uint64_t sent = 0;
  auto nextReport = Clock::now() + kProgressEvery;
  // A stop signal and a change of the list are looked at between envelopes,
  // so the job always ends between two of them.
  while (list.unchanged() && list.next()) {
    printEnvelopeRecord();
    ++sent;
    if (stopSignal() != 0 || printerFault()) break;
    if (Clock::now() >= nextReport) {
      std::fprintf(stderr, "brevix: %llu of %llu envelopes sent\n", static_cast<unsigned long long>(sent),
                   static_cast<unsigned long long>(list.count));
      nextReport = Clock::now() + kProgressEvery;
    }
  }
  list.unchanged();  // a list cut short ends the loop as its end would
  if (!setup.lanShared) sendCommand("E");  // the reset the program leaves behind
  imbEndJob();
  return sent;
}

// The template data's problems, once a run, on stderr.
const LabelCatalogue& catalogueTold() {
  static bool told = false;
  const LabelCatalogue& catalogue = labelCatalogue();
  if (!told)
    for (const std::string& problem : catalogue.problems) std::fprintf(stderr, "brevix: %s\n", problem.c_str());
  told = true;
  return catalogue;
}

// The product of a label job: --label-sheet, else the setup slot's choice.
// Nullptr, the reason on stderr, when it cannot be used.
const LabelProduct* jobLabelSheet(const CommandLine& cmd) {
  const LabelProduct* product = nullptr;
  if (!cmd.labelSheet.empty()) {
    std::string why;
    product = labelProductForJob(catalogueTold(), cmd.labelSheet, why);
    if (product == nullptr) {
      std::fprintf(stderr, "brevix: --label-sheet %s: %s; nothing was printed\n", cmd.labelSheet.c_str(), why.c_str());
      return nullptr;
    }
  } else {
    std::string missing;
    if (!appSetting(slotLabelSheetKey()).empty()) catalogueTold();
    product = &slotLabelSheet(&missing);
    const std::vector<const LabelProduct*> named =
        missing.empty() ? std::vector<const LabelProduct*>{} : findLabelProducts(catalogueTold(), missing);
    if (named.size() == 1 && !named[0]->printable())
      std::fprintf(stderr, "brevix: the setup's label sheet %s cannot be printed (%s); printing on the built-in sheet\n",
                   missing.c_str(), named[0]->unprintable.c_str());
    else if (!missing.empty())
      std::fprintf(stderr, "brevix: the setup's label sheet %s is not in the label template data; printing on the "
                   "built-in sheet\n", missing.c_str());
  }
  if (cmd.startLabel > product->count()) {
    std::fprintf(stderr, "brevix: --start-label %d: %s has %d labels a sheet; nothing was printed\n", cmd.startLabel,
                 product->name().c_str(), product->count());
    return nullptr;
  }
  return product;
}

// The records on label sheets, a line of progress per sheet.
uint64_t printListLabels(PathList& list, const LabelProduct& product, int startLabel, LabelCounts& counts) {
  const bool barcodes = !product.builtIn && setup.barcodePlacement != 0;
  // What will not print whole, told before the first label goes out; the
  // job then exits 3 (printed, with warnings).
  LabelRun dry;
  startDryLabelRun(dry, product, startLabel, barcodes);
  while (list.next()) printRunLabel(dry, setup.destAddress);
  list.rewind();
  const std::string findings = labelFindingsText(dry.counts);
  if (!findings.empty()) {
    std::string told = findings;
    for (char& c : told) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::fprintf(stderr, "brevix: not every label prints whole on %s: %s (the first: label %llu, %s)\n",
                 product.name().c_str(), told.c_str(), static_cast<unsigned long long>(dry.counts.firstLabel),
                 dry.counts.firstName.c_str());
    noteJobWarning(findings);
  }
  if (barcodes) imbReserveSerials(list.count);
  LabelRun run;
  startLabelRun(run, product, startLabel, barcodes);
  uint64_t sent = 0;
  while (list.unchanged() && list.next()) {
    printRunLabel(run, setup.destAddress);
    ++sent;
    if (stopSignal() != 0 || printerFault()) break;
    if (run.place == 0)
      std::fprintf(stderr, "brevix: sheet %llu sent (%llu of %llu labels)\n",
                   static_cast<unsigned long long>(run.counts.sheets - 1), static_cast<unsigned long long>(sent),
                   static_cast<unsigned long long>(list.count));
  }
  list.unchanged();
  endLabelRun(run);
  imbEndJob();
  counts = run.counts;
  return sent;
}

}  // namespace

// --imb and --imb-serial: this run's envelopes carry these IDs, nothing saved.
// A mailer ID given alone takes the service type (and barcode ID) from the
// current setup's line in BRX.IMB. False, the reason on stderr, when the IDs
// are incomplete or wrong.
bool applyImbOptions(const CommandLine& cmd) {
  clearImbCommandLine();
  if (!cmd.imb) return true;
  ImbSlot ids;
  ids.barcodeId = cmd.imbBarcodeId;
  ids.serviceType = cmd.imbServiceType;
  ids.mailerId = cmd.imbMailerId;
  if (ids.serviceType.empty()) {
    ImbSettings settings;
    const int slot = currentSetup >= 0 && currentSetup < kImbSlotCount ? currentSetup : 0;
    if (readImbSettings(imbSettingsPath(), settings) == ImbFileStatus::Loaded) {
      const ImbSlot& stored = settings.slot[slot];
      ids.serviceType = stored.serviceType;
      if (!stored.barcodeId.empty()) ids.barcodeId = stored.barcodeId;
    }
    if (ids.serviceType.empty()) {
      std::fprintf(stderr,
                   "brevix: --imb %s: setup %d has no service type ID in BRX.IMB; give it as "
                   "--imb MAILERID,SERVICETYPE\n",
                   ids.mailerId.c_str(), slot + 1);
      return false;
    }
  }
  std::string tracking, error;
  if (!imbTrackingFor(ids, static_cast<uint64_t>(cmd.imbSerial), tracking, error)) {
    std::fprintf(stderr, "brevix: --imb: %s\n", error.c_str());
    return false;
  }
  setImbCommandLine(ids, static_cast<uint64_t>(cmd.imbSerial));
  return true;
}

// The serials of a run of `envelopes` from --imb-serial must all fit the
// serial field: a job that cannot number every envelope is not begun.
bool imbSerialsFit(const CommandLine& cmd, uint64_t envelopes, const char* what = "envelopes") {
  std::string error;
  if (!cmd.imb || setup.barcodePlacement == 0 || imbCommandLineFits(envelopes, error)) return true;
  std::fprintf(stderr,
               "brevix: --imb-serial %lld leaves too few serials for the job's %llu %s (%s); "
               "nothing was printed\n",
               cmd.imbSerial, static_cast<unsigned long long>(envelopes), what, error.c_str());
  return false;
}

int runLabelSheetsCommand() {
  const LabelCatalogue& catalogue = catalogueTold();
  for (const LabelProduct& product : catalogue.products) std::printf("%s\n", labelProductLine(product).c_str());
  std::string last =
      std::to_string(catalogue.products.size()) + (catalogue.products.size() == 1 ? " label product" : " label products");
  if (!catalogue.leftOut.empty()) {
    last += "; " + std::to_string(catalogue.leftOut.size()) +
            (catalogue.leftOut.size() == 1 ? " template" : " templates") +
            " left out, no shape, size or layout of theirs usable:";
    for (const std::string& name : catalogue.leftOut) last += " " + name + ",";
    last.back() = '.';
  }
  std::printf("%s\n", last.c_str());
  return 0;
}

int runImbEncodeCommand(const CommandLine& cmd) {
  ImbBars bars;
  std::string error;
  if (!imbEncode(cmd.imbTracking, cmd.imbRouting, bars, error)) {
    std::fprintf(stderr, "brevix: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", bars.bar);
  return 0;
}

int runListCommand(const CommandLine& cmd) {
  const bool labels = cmd.printList.empty();
  const std::string& path = labels ? cmd.labels : cmd.printList;
  if (!startBatch()) return 1;
  if (!loadCheckedSetup()) return 1;
  if (!applyImbOptions(cmd)) {
    plat::stop();
    return 2;
  }
  const int port = setup.printerPort;
  const LabelProduct* sheet = labels ? jobLabelSheet(cmd) : nullptr;
  LabelCounts counts;
  int code = 1;
  clearJobWarnings();
  if (labels && sheet == nullptr) {
    // refused: the reason is told
  } else {
    // From here on a stop signal ends the job normally; one that comes
    // before anything could be sent cancels it.
    StopSignals stops;
    PathList list;
    if (!openPathList(path, list)) {
      // nothing to print
    } else if (labels && setup.paperSource >= 3) {
      std::fprintf(stderr,
                   "brevix: the current setup feeds envelopes (tray %d); labels need the manual or automatic "
                   "tray (MENU TWO, option T); nothing was printed\n",
                   setup.paperSource);
    } else if (labels ? !imbSerialsFit(cmd, list.count, "labels")
                      : !imbSerialsFit(cmd, list.count * static_cast<uint64_t>(copies))) {
      // refused whole: no envelope of it goes out
    } else if (stopSignal() != 0) {
      std::fprintf(stderr, "brevix: stopped by %s; nothing was printed\n", stopSignalName(stopSignal()));
      code = stoppedExitCode(code);
    } else if (!printerReady()) {
      printerNotReady(port);
    } else {
      // The first record goes out whatever comes meanwhile: the job has
      // begun at the port.
      std::fprintf(stderr, "brevix: %s: %llu records\n", path.c_str(), static_cast<unsigned long long>(list.count));
      const uint64_t sent =
          labels ? printListLabels(list, *sheet, std::max(cmd.startLabel, 1), counts) : printListEnvelopes(list);
      const int stopped = stopSignal();
      if (finishPrinterJob()) {
        code = stoppedExitCode(list.changed ? kExitPrintedWithWarnings : printedExitCode());
        const char* what = labels ? "labels" : "envelopes";
        const std::string warnings = jobWarningsText();
        if (list.changed)
          std::fprintf(stderr, "brevix: %s changed while it was printed: %llu of %llu %s printed%s\n", path.c_str(),
                       static_cast<unsigned long long>(sent), static_cast<unsigned long long>(list.count), what,
                       warnings.c_str());
        if (stopped != 0)
          std::fprintf(stderr, "brevix: stopped by %s after %llu of %llu %s%s\n", stopSignalName(stopped),
                       static_cast<unsigned long long>(sent), static_cast<unsigned long long>(list.count), what,
                       list.changed ? "" : warnings.c_str());
        else if (!list.changed)
          std::fprintf(stderr, "brevix: %llu %s printed%s\n", static_cast<unsigned long long>(sent), what,
                       warnings.c_str());
        if (labels) {
          std::string summary = labelRunSummary(counts);
          for (char& c : summary) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          // The sheet's name right after the sheets, before what was shortened.
          summary.insert(std::min(summary.find(','), summary.size()), " of " + sheet->name());
          std::fprintf(stderr, "brevix: %s\n", summary.c_str());
        }
      } else if (!plat::printer_job_queued(port).empty()) {
        code = reportUnprinted(labels ? "the label job was" : "the envelope job was", plat::printer_error(port),
                               plat::printer_job_queued(port));
      } else {
        const std::string& why = plat::printer_error(port);
        std::fprintf(stderr, "brevix: the job was not printed completely%s%s\n", why.empty() ? "" : ": ",
                     why.c_str());
      }
    }
  }
  plat::printer_close_all();
  plat::stop();
  return code;
}

int runPrintCommand(const CommandLine& cmd) {
  if (!startBatch()) return 1;
  if (!loadCheckedSetup()) return 1;
  if (!applyImbOptions(cmd)) {
    plat::stop();
    return 2;
  }
  if (!imbSerialsFit(cmd, static_cast<uint64_t>(copies))) {
    plat::stop();
    return 1;
  }
  const int port = setup.printerPort;
  clearJobWarnings();
  StopSignals stops;  // the envelope under way is finished whatever comes
  const bool printed = printOneEnvelope();
  const std::string queued = plat::printer_job_queued(port);
  const std::string why = plat::printer_error(port);
  plat::printer_close_all();
  int code = printed ? stoppedExitCode(printedExitCode()) : 1;
  if (!printed) {
    code = reportUnprinted("the envelope was", why.empty() ? "the printer is busy or offline" : why, queued);
  } else if (stopSignal() != 0 || !jobWarnings().empty()) {
    std::fprintf(stderr, "brevix: the envelope was printed%s%s%s\n", jobWarningsText().c_str(),
                 stopSignal() != 0 ? "; stopped by " : "", stopSignal() != 0 ? stopSignalName(stopSignal()) : "");
  }
  plat::stop();
  return code;
}

void loadCommandSetup() { loadCurrentSetup(); }

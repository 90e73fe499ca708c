// imb_print.cpp - the Intelligent Mail barcode on the envelope. The bars are
// rules along x (the envelope's width) on the landscape page; y grows
// towards the envelope's lower edge, so an ascender starts at the top of the
// full bar and a descender ends at its foot. The bars hang from the barcode
// position as the POSTNET font's bars do (their top one dot above it), so
// the three placements keep their clear space.
//
// Serials: the number an envelope carries is stored in BRX.IMB before its
// bars are sent, so that no two envelopes ever carry the same code, even
// when the program dies half-way.
#include "barcode/imb_print.h"

#include <cstdio>

#include "barcode/postnet.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/job_warnings.h"
#include "pcl/print_notice.h"
#include "platform/platform.h"

namespace {

// The run's IDs from the command line.
struct CommandLineImb {
  bool active = false;
  ImbSlot ids;
  uint64_t next = 0;
};
CommandLineImb commandLineImb;

// Serials stored for the job under way: next up to (not including) end.
struct Reservation {
  bool held = false;
  ImbSlot ids;
  uint64_t next = 0, end = 0;
};
Reservation reservation;
// A list job whose numbers could not be stored prints POSTNET throughout,
// with one message rather than one per envelope.
bool jobPrintsPostnet = false;
// A job that holds no numbers because BRX.IMB is missing or its slot asks
// for POSTNET prints POSTNET throughout, without reading the settings again
// at every envelope.
bool jobChosePostnet = false;
// While set (the preview) the bars show the serial the next print takes,
// and nothing is counted or stored.
bool previewing = false;

// The print side's messages: on the screen, or as one line on standard
// error for the command-line jobs (the notice's box says it there).
void tell(const std::string& text) { printNotice(10, text.c_str(), 3000); }

// Every fall-back to POSTNET is one warning of the job.
void printPostnetInstead() {
  noteJobWarning("POSTNET barcodes printed instead of IMb");
  printBarcode();
}

constexpr char kDamagedText[] = " ERROR: BRX.IMB IS DAMAGED - POSTNET BARCODES ARE PRINTED ";

std::string upperText(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

int slotIndex() { return currentSetup >= 0 && currentSetup < kImbSlotCount ? currentSetup : 0; }

// Which bar kind reaches from where: the offset of its top below the full
// bar's top and its height.
struct BarShape {
  char kind;
  int offset, height;
};
static constexpr BarShape kBarShapes[] = {
    {'F', 0, kImbFullBar},                              // full: ascender, tracker, descender
    {'A', 0, kImbExtension + kImbTracker},              // ascender and tracker
    {'D', kImbExtension, kImbTracker + kImbExtension},  // tracker and descender
    {'T', kImbExtension, kImbTracker},                  // tracker only
};

bool reservationLeft() { return reservation.held && reservation.next < reservation.end; }

// Slots that share a mailer ID share its numbers: a job starts above the
// highest of them.
uint64_t firstFreeSerial(const ImbSettings& settings, const ImbSlot& slot) {
  uint64_t first = slot.nextSerial;
  for (const ImbSlot& other : settings.slot)
    if (other.mailerId == slot.mailerId && other.nextSerial > first) first = other.nextSerial;
  return first;
}

// The IDs and serial the next print takes, read without the lock and
// without storing anything; false when it prints no IMb.
bool peekNextSerial(ImbSlot& ids, uint64_t& serial) {
  if (commandLineImb.active) {
    ids = commandLineImb.ids;
    serial = commandLineImb.next;
    return true;
  }
  ImbSettings settings;
  if (readImbSettings(imbSettingsPath(), settings) != ImbFileStatus::Loaded) return false;
  ids = settings.slot[slotIndex()];
  if (!ids.useImb) return false;
  serial = firstFreeSerial(settings, ids);
  return true;
}

// Stores next = first + count for the current slot (and every slot sharing
// its mailer ID); false, the user told, when IMb is chosen but the numbers
// cannot be stored. Nothing is held when POSTNET is chosen.
bool reserveRange(uint64_t count) {
  reservation = {};
  if (count == 0) return true;
  if (commandLineImb.active) {
    // Given by the user for this run: counted here, stored nowhere.
    reservation = {true, commandLineImb.ids, commandLineImb.next, commandLineImb.next + count};
    commandLineImb.next += count;
    return true;
  }
  const std::string path = imbSettingsPath();
  ImbSettings settings;
  // A slot that does not ask for IMb counts nothing: no lock (and no lock
  // file left beside the setup file).
  ImbFileStatus status = readImbSettings(path, settings);
  if (status == ImbFileStatus::Missing) return true;  // POSTNET, as always
  if (status == ImbFileStatus::Loaded && !settings.slot[slotIndex()].useImb) return true;
  // Read again, count on and write back under the lock: another program's
  // job in between would otherwise take the same numbers.
  const ImbFileLock lock(path);
  status = readImbSettings(path, settings);
  if (status == ImbFileStatus::Missing) return true;
  if (status == ImbFileStatus::Damaged) {
    tell(kDamagedText);
    return false;
  }
  ImbSlot& slot = settings.slot[slotIndex()];
  if (!slot.useImb) return true;
  // Every slot sharing the mailer ID moves past the job.
  const uint64_t first = firstFreeSerial(settings, slot);
  std::string tracking, error;
  if (!imbTrackingFor(slot, first, tracking, error) || !imbTrackingFor(slot, first + count - 1, tracking, error)) {
    tell(" ERROR: IMB " + upperText(error) + " - POSTNET BARCODES ARE PRINTED ");
    return false;
  }
  for (ImbSlot& other : settings.slot)
    if (other.mailerId == slot.mailerId) other.nextSerial = first + count;
  if (!writeImbSettings(path, settings)) {
    tell(" ERROR: CANNOT SAVE BRX.IMB - POSTNET BARCODES ARE PRINTED ");
    return false;
  }
  reservation = {true, slot, first, first + count};
  return true;
}

}  // namespace

void setImbCommandLine(const ImbSlot& ids, uint64_t firstSerial) {
  commandLineImb = {true, ids, firstSerial};
  commandLineImb.ids.useImb = true;
}

void clearImbCommandLine() {
  commandLineImb = {};
  imbEndJob();
}

ImbChoice imbChoice() {
  if (commandLineImb.active) return ImbChoice::Imb;
  ImbSettings settings;
  switch (readImbSettings(imbSettingsPath(), settings)) {
    case ImbFileStatus::Loaded: return settings.slot[slotIndex()].useImb ? ImbChoice::Imb : ImbChoice::Postnet;
    case ImbFileStatus::Damaged: return ImbChoice::Damaged;
    default: return ImbChoice::Postnet;
  }
}

bool imbChosen() { return imbChoice() == ImbChoice::Imb; }

bool imbCommandLineFits(uint64_t count, std::string& error) {
  if (!commandLineImb.active || count == 0) return true;
  std::string tracking;
  return imbTrackingFor(commandLineImb.ids, commandLineImb.next, tracking, error) &&
         imbTrackingFor(commandLineImb.ids, commandLineImb.next + count - 1, tracking, error);
}

int imbPrinterCopies() { return reservation.held ? 1 : copies; }
int imbPagesPerEnvelope() { return reservation.held ? copies : 1; }

bool imbTrackingFor(const ImbSlot& ids, uint64_t serial, std::string& tracking, std::string& error) {
  if (serial >= kImbSerialLimit) {
    error = "serial number: more than 9 digits";
    return false;
  }
  return imbTrackingCode(ids.barcodeId, ids.serviceType, ids.mailerId, static_cast<uint32_t>(serial), tracking,
                         error);
}

bool imbReserveSerials(uint64_t count) {
  const bool ok = reserveRange(count);
  jobPrintsPostnet = !ok;
  jobChosePostnet = ok && count > 0 && !reservation.held;
  if (!ok) noteJobWarning("POSTNET barcodes printed instead of IMb");
  return ok;
}

void imbEndJob() {
  reservation = {};
  jobPrintsPostnet = false;
  jobChosePostnet = false;
}

ImbPreview::ImbPreview() { previewing = true; }
ImbPreview::~ImbPreview() { previewing = false; }

void printImbBars(const ImbBars& bars, int x, int top) {
  char command[40];
  std::snprintf(command, sizeof command, "*c%dA", kImbBarWidth);
  sendCommand(command);
  for (int i = 0; i < kImbBarCount; ++i) {
    const BarShape* shape = &kBarShapes[3];
    for (const BarShape& s : kBarShapes)
      if (s.kind == bars.bar[i]) shape = &s;
    std::snprintf(command, sizeof command, "*p%dx%dY", x + i * kImbBarPitch, top + shape->offset);
    sendCommand(command);
    std::snprintf(command, sizeof command, "*c%db0P", shape->height);
    sendCommand(command);
  }
}

bool imbSerialsHeld() { return reservation.held && !jobPrintsPostnet; }

bool imbNextBars(const std::string& zip, ImbBars& bars) {
  if (jobPrintsPostnet || !reservationLeft() || zip.empty()) return false;
  std::string tracking, error;
  if (!imbTrackingFor(reservation.ids, reservation.next, tracking, error) || !imbEncode(tracking, zip, bars, error))
    return false;
  ++reservation.next;
  return true;
}

void printEnvelopeBarcode() {
  if (effectiveBarcodePlacement() == 0) return;
  if (jobPrintsPostnet) {
    printPostnetInstead();
    return;
  }
  if (jobChosePostnet) {
    printBarcode();
    return;
  }
  // A lone envelope (no numbers held for it) finds out here.
  if (!reservationLeft()) {
    const ImbChoice choice = imbChoice();
    if (choice != ImbChoice::Imb) {
      if (choice != ImbChoice::Damaged) {
        printBarcode();  // POSTNET chosen
        return;
      }
      tell(kDamagedText);
      printPostnetInstead();
      return;
    }
  }
  const std::string zip = zipDigits(barcodeBlock());
  if (zip.empty()) return;  // as POSTNET: no barcode and no FIM without a ZIP code
  if (abroad(barcodeBlock())) {  // no serial taken for it
    noteNoBarcodeAbroad();
    if (setup.fimEnabled) printFim();
    return;
  }

  ImbSlot ids;
  uint64_t serial = 0;
  if (previewing && !reservationLeft()) {
    if (!peekNextSerial(ids, serial)) {
      printPostnetInstead();
      return;
    }
  } else {
    if (!reservationLeft() && (!reserveRange(1) || !reservationLeft())) {
      printPostnetInstead();
      return;
    }
    ids = reservation.ids;
    serial = reservation.next++;
  }
  std::string tracking, error;
  ImbBars bars;
  if (!imbTrackingFor(ids, serial, tracking, error) || !imbEncode(tracking, zip, bars, error)) {
    tell(" ERROR: IMB " + upperText(error) + " - POSTNET BARCODE PRINTED ");
    printPostnetInstead();
    return;
  }
  printImbBars(bars, geometry.barcodePos.x, geometry.barcodePos.y - 1);
  if (setup.fimEnabled) printFim();
}

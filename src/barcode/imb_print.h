// imb_print.h - the Intelligent Mail barcode on the envelope: the choice
// between it and POSTNET, the serial numbers it takes, and its bars drawn as
// PCL rules.
#pragma once

#include <cstdint>
#include <string>

#include "barcode/imb.h"
#include "model/imb_settings.h"

// Bar sizes in dots at 300 per inch, inside the USPS limits: bar width
// 0.015-0.025 in, 20-24 bars per inch, full bar 0.125-0.165 in, tracker
// 0.039-0.057 in.
constexpr int kImbBarWidth = 6;    // 0.020 in
constexpr int kImbBarPitch = 14;   // 21.4 bars per inch
constexpr int kImbTracker = 14;    // 0.047 in
constexpr int kImbExtension = 15;  // ascender or descender beyond the tracker
constexpr int kImbFullBar = kImbTracker + 2 * kImbExtension;  // 44 dots, 0.147 in
constexpr int kImbLength = (kImbBarCount - 1) * kImbBarPitch + kImbBarWidth;

// The IDs a run was given on the command line; used instead of BRX.IMB and
// never saved. Serials count up from firstSerial.
void setImbCommandLine(const ImbSlot& ids, uint64_t firstSerial);
void clearImbCommandLine();

// Which barcode the current setup prints: the run's command line, else the
// setup's slot in BRX.IMB; Damaged (POSTNET, with a message) for a file
// that cannot be read as ours.
enum class ImbChoice { Postnet, Imb, Damaged };
ImbChoice imbChoice();
bool imbChosen();  // imbChoice() == Imb

// Whether `count` serials from the command line's first one all fit the
// IDs' serial field; false with the field named.
bool imbCommandLineFits(uint64_t count, std::string& error);
// The IDs with the serial given, as a tracking code; false with the field
// named in error.
bool imbTrackingFor(const ImbSlot& ids, uint64_t serial, std::string& tracking, std::string& error);

// A job of `count` envelopes stores its serials before the first goes out
// (next = first + count), so the file is written once. False, the user
// told, when IMb is chosen and the numbers could not be stored: the job
// then prints POSTNET. Unused numbers of a job stopped early are skipped.
bool imbReserveSerials(uint64_t count);
void imbEndJob();

// The copy count for the printer and the pages composed per envelope. While
// a job holds serials each copy is a page of its own with the next serial
// (the printer's copies would repeat one code); otherwise the printer makes
// the copies of one page.
int imbPrinterCopies();
int imbPagesPerEnvelope();

// For its lifetime (the preview's job) the envelope's IMb shows the serial
// the next print will take; no serial is taken or stored.
struct ImbPreview {
  ImbPreview();
  ~ImbPreview();
  ImbPreview(const ImbPreview&) = delete;
  ImbPreview& operator=(const ImbPreview&) = delete;
};

// The recipient's barcode and FIM mark: IMb when chosen, else POSTNET.
void printEnvelopeBarcode();
// The 65 bars with the first bar's left edge at x and the tops of the full
// bars at top.
void printImbBars(const ImbBars& bars, int x, int top);
// The bars of the next serial the job holds for the ZIP code's recipient
// (a label of a label job); false when the job prints POSTNET or holds no
// serial any more.
bool imbNextBars(const std::string& zip, ImbBars& bars);
// True while the job under way holds serials (its barcodes are IMb).
bool imbSerialsHeld();

// compose.cpp - one envelope as a PCL stream: the page set-up, the downloads
// a job makes once, the line metrics per font slot and the envelope itself.
#include "envelope/compose.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <string>

#include "barcode/barcode_font.h"
#include "barcode/imb_print.h"
#include "barcode/postnet.h"
#include "model/envelope_media.h"
#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "pcl/job_warnings.h"
#include "pictures/pcx.h"
#include "ports/printer_port.h"
#include "softfonts/soft_font.h"

SlotMetric slotMetrics[5] = {};

namespace {

constexpr int kFirstSoftFontId = 200;
constexpr int kFirstPictureMacro = 207;
constexpr int kPictureCount = 4;
constexpr int kBarcodeBelow = 3;

// A copy of a fixed-width text field that is NUL-terminated even when the
// record (read from an old or damaged file) is not.
template <size_t N>
struct FieldText {
  char text[N + 1];
  explicit FieldText(const char (&field)[N]) {
    std::memcpy(text, field, N);
    text[N] = '\0';
  }
};

// Address and attention lines come from outside (imported lists, old setup
// files): a control byte in them would act on the printer, so it goes out as
// a blank.
template <size_t N>
void printLine(int x, int y, const char (&field)[N]) {
  FieldText<N> line(field);
  for (char* p = line.text; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32) *p = ' ';
  printAt(x, y, line.text);
}

bool fieldEmpty(const char* field) { return field[0] == '\0'; }

// One address block from (x, y): returns the running y after its last
// printed line. Printing stops at the first empty line.
int printBlock(const AddressBlock& block, Point16 pos, FontSlot firstSlot, FontSlot nextSlot) {
  int y = pos.y;
  for (int line = 0; line < 6; ++line) {
    if (fieldEmpty(block.line[line])) break;
    const FontSlot slot = line == 0 ? firstSlot : nextSlot;
    selectSlotFont(slot);
    printLine(pos.x, y + slotMetrics[slot].baseline, block.line[line]);
    y += slotMetrics[slot].lineHeight;
  }
  return y;
}

int16_t slotSpacing(int slot) {
  switch (slot) {
    case kReturnTop: return setup.spacingReturnTop;
    case kReturnNext: return setup.spacingReturnNext;
    case kDestTop: return setup.spacingDestTop;
    case kDestNext: return setup.spacingDestNext;
    default: return 100;
  }
}

}  // namespace

void sendPageSetup() {
  // A destination that makes pages of its own can make this job's the
  // envelope alone: it is told where the envelope lies.
  plat::printer_set_job_page(setup.printerPort, currentEnvelopeJobPage());
  char command[24];
  const int source = setup.paperSource;
  if (source == 1 || source == 2) {
    std::snprintf(command, sizeof command, "&l%dH", source);
    sendCommand(command);
  } else if (const TrayPage* page = currentTrayPage()) {
    // Source 1 holding envelopes: the page size code makes the envelope the
    // page, as the geometry expects; landscape.
    std::snprintf(command, sizeof command, "&l1h%da1O", page->pageSizeCode);
    sendCommand(command);
  }
  // A job numbering its envelopes sends each copy as a page of its own.
  std::snprintf(command, sizeof command, "&l%dX", imbPrinterCopies());
  sendCommand(command);
  sendCommand("&l0E");
  sendCommand("&a0l0M");
}

void loadJobResources() {
  if (fontsLoaded != 0) return;
  sendCommand("*c1F");
  sendCommand("&l1o8d0E");
  sendCommand("&a0l0M");

  // Each file goes to the printer once; a slot naming a file that a lower
  // slot sent (in any case) uses that slot's ID.
  int sentBy[kFontSlotCount];
  int sentCount = 0;
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    if (slot == kAttention && fieldEmpty(setup.attentionLine)) continue;
    if (setup.fontIsSoft[slot] == 0) continue;
    FieldText<13> name(setup.fontFile[slot]);
    int match = -1;
    for (int i = 0; i < sentCount && match < 0; ++i)
      if (strcasecmp(FieldText<13>(setup.fontFile[sentBy[i]]).text, name.text) == 0) match = sentBy[i];
    if (match >= 0) {
      slotFontId[slot] = slotFontId[match];
      continue;
    }
    sentBy[sentCount++] = slot;
    if (!downloadSoftFont(name.text, kFirstSoftFontId + slot))
      noteJobWarning(std::string("soft font ") + name.text + " left out");
    // The slot keeps its ID even when the download failed: its lines still
    // select it, as they would select a font the printer lacks.
    slotFontId[slot] = static_cast<int16_t>(kFirstSoftFontId + slot);
  }

  if (setup.barcodePlacement != 0) {
    downloadBarcodeFont();
    ++fontsLoaded;
  }
  for (int pic = 0; pic < kPictureCount; ++pic) {
    if (fieldEmpty(setup.pictureFile[pic])) continue;
    if (!downloadPicture(pic, kFirstPictureMacro + pic))
      noteJobWarning(std::string("picture ") + FieldText<sizeof setup.pictureFile[0]>(setup.pictureFile[pic]).text + " left out");
    measurePicture(pic);
  }
  computeSlotMetrics();
}

void computeSlotMetrics() {
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    if (setup.fontIsSoft[slot] == 1) {
      readSoftFontMetrics(FieldText<13>(setup.fontFile[slot]).text);
    } else {
      fontCommandPoints(FieldText<60>(setup.fontCommand[slot]).text);
    }
    slotMetrics[slot].baseline = fontAscentDots;
    slotMetrics[slot].lineHeight = static_cast<int16_t>(fontHeightDots * slotSpacing(slot) / 100);
  }
}

void composeEnvelope(bool testSheet) {
  computeGeometry();

  const int returnEnd =
      printBlock(returnAddressInUse(), geometry.returnPos, kReturnTop, kReturnNext);
  const int destEnd = printBlock(setup.destAddress, geometry.destPos, kDestTop, kDestNext);

  if (setup.barcodePlacement == kBarcodeBelow) {
    int y = (recipientBlock() == Recipient::Return ? returnEnd : destEnd) + 12;
    geometry.barcodePos.y = static_cast<int16_t>(y > geometry.barcodeMaxY ? geometry.barcodeMaxY : y);
  }
  printEnvelopeBarcode();

  char command[32];
  for (int pic = 0; pic < kPictureCount; ++pic) {
    if (fieldEmpty(setup.pictureFile[pic])) continue;
    std::snprintf(command, sizeof command, "*p%dx%dY", geometry.picturePos[pic].x + pictureSize[pic].dots,
                  geometry.picturePos[pic].y);
    sendCommand(command);
    std::snprintf(command, sizeof command, "&f%dY", kFirstPictureMacro + pic);
    sendCommand(command);
    sendCommand("&f2X");
  }

  if (!fieldEmpty(setup.attentionLine)) {
    selectSlotFont(kAttention);
    printLine(geometry.attentionPos.x, geometry.attentionPos.y + slotMetrics[kAttention].baseline,
              setup.attentionLine);
  }

  if (testSheet) {
    // The envelope's edges where the printer can mark them: an edge beyond
    // the logical page is drawn at the page's edge.
    const int x = std::max<int>(geometry.originX, 0);
    const int right = std::min<int>(geometry.originX + geometry.width, logicalPageRight());
    drawBox(x, geometry.originY, right - x, geometry.height, 1);
  }
}

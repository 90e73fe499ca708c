// setup.cpp - the current Setup record, its defaults and default font sets,
// the envelope size table and the envelope geometry derived from the record.
#include "model/setup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/job_values.h"

Setup setup;
EnvelopeGeometry geometry;

// [SECTION] tables ----------------------------------------------------------

constexpr EnvelopeSizeEntry envelopeSizeTable[kEnvelopeSizeCount] = {
    // key  menu text                                      label     description
    {'A', " A - #6 1/2 ( 3.500 x  6.250 )          ", "#6 1/2", " 3 9/16 x 6 1/4 "},  //  0
    {'B', " B - #6 3/4 ( 3.625 x  6.500 ) SHORT    ", "#6 3/4", " 3 5/8 x 6 1/2 "},   //  1
    {'C', " C - #7     ( 3.750 x  6.750 )          ", "#7    ", " 3 3/4 x 6 3/4 "},   //  2
    {'D', " D - #7 3/4 ( 3.875 x  7.500 ) MONARC   ", "#7 3/4", " 3 7/8 x 7 1/2 "},   //  3
    {'E', " E - #8 5/8 ( 3.625 x  8.625 ) CHECK    ", "#8 5/8", " 3 5/8 x 8 5/8 "},   //  4
    {'F', " F - #9     ( 3.875 x  8.875 )          ", "#9    ", " 3 7/8 x 8 7/8 "},   //  5
    {'G', " G - #10    ( 4.125 x  9.500 ) COM-10   ", "#10   ", " 4 1/8 x 9 1/2 "},   //  6
    {'H', " H - DL     ( 110mm x  220mm ) DL       ", "DL    ", " 110mm x 220mm "},   //  7
    {'I', " I - #11    ( 4.500 x 10.375 )          ", "#11   ", " 4 1/2 x 10 3/8 "},  //  8
    {'J', " J - #12    ( 4.750 x 11.000 )          ", "#12   ", " 4 3/4 x 11 "},      //  9
    {'K', " K - #14    ( 5.000 x 11.500 )          ", "#14   ", " 5 x 11 1/2 "},      // 10
    {'L', " L - C5     ( 162mm x  229mm ) C5       ", "C5    ", " 162mm x 229mm "},   // 11
    // The custom entry's description is never shown (the custom inches are).
    {'M', " M - CREATE CUSTOM ENVELOPE SIZE        ", "CUSTOM", " 4 1/2 x 10 3/8 "},  // 12
};

constexpr int16_t envelopeSizeHeight[kEnvelopeSizeCount] = {
    1050,  //  0 #6 1/2
    1087,  //  1 #6 3/4
    1125,  //  2 #7
    1162,  //  3 #7 3/4 Monarch
    1087,  //  4 #8 5/8 check
    1162,  //  5 #9
    1237,  //  6 #10 COM-10
    1299,  //  7 DL, 110 mm
    1350,  //  8 #11
    1425,  //  9 #12
    1500,  // 10 #14
    1913,  // 11 C5, 162 mm
    1237,  // 12 custom: the starting size
};

constexpr int16_t envelopeSizeWidth[kEnvelopeSizeCount] = {
    1875,  //  0 #6 1/2
    1950,  //  1 #6 3/4
    2025,  //  2 #7
    2250,  //  3 #7 3/4 Monarch
    2587,  //  4 #8 5/8 check
    2662,  //  5 #9
    2850,  //  6 #10 COM-10
    2598,  //  7 DL, 220 mm
    3112,  //  8 #11
    3300,  //  9 #12
    3450,  // 10 #14
    2704,  // 11 C5, 229 mm
    2850,  // 12 custom: the starting size
};

// 1/8 inch is 37.5 dots; the halves are rounded up once, then cut.
constexpr int16_t eighthsToDots[8] = {
    0,    // 0/8
    38,   // 1/8
    75,   // 2/8
    112,  // 3/8
    150,  // 4/8
    187,  // 5/8
    225,  // 6/8
    262,  // 7/8
};

// The eighths as the status panel and the list job summary show them.
constexpr const char* const eighthsText[8] = {
    ".000",  // 0/8
    ".125",  // 1/8
    ".250",  // 2/8
    ".375",  // 3/8
    ".500",  // 4/8
    ".625",  // 5/8
    ".750",  // 6/8
    ".875",  // 7/8
};

constexpr const char* feedPositionLabel[6] = {
    "LEFT   - STAMP FIRST ",  // 0
    "CENTER - STAMP FIRST ",  // 1
    "RIGHT  - STAMP FIRST ",  // 2
    "LEFT   - STAMP LAST ",   // 3
    "CENTER - STAMP LAST ",   // 4
    "RIGHT  - STAMP LAST ",   // 5
};

// Page sizes from the PCL page size codes; landscape logical pages are the
// paper less 60 dots (inch sizes) or 59 dots (metric sizes) at either end.
constexpr TrayPage trayPageTable[kTrayPageCount] = {
    // tray code size  width height offset logical
    {3, 81, 6, 2850, 1237, 60, 2730},   // COM-10, 4 1/8 x 9 1/2 in
    {4, 80, 3, 2250, 1162, 60, 2130},   // Monarch, 3 7/8 x 7 1/2 in
    {5, 91, 11, 2704, 1913, 59, 2586},  // C5, 162 x 229 mm
    {6, 90, 7, 2598, 1299, 59, 2480},   // DL, 110 x 220 mm
};

constexpr const char* fontSlotLabel[kFontSlotCount] = {
    "Return Top",      // kReturnTop
    "Return Next",     // kReturnNext
    "Dest Top Line",   // kDestTop
    "Dest Next Lines", // kDestNext
    "Attention Line",  // kAttention
};

namespace {

constexpr const char* kDefaultFontFile[kFontSlotCount] = {
    "BRXTB12.SFL",  // return top: Times bold 12
    "BRXTB10.SFL",  // return next: Times bold 10
    "BRXHB12.SFL",  // destination top: Helvetica bold 12
    "BRXHB10.SFL",  // destination next: Helvetica bold 10
    "BRXHB12.SFL",  // attention line
};

constexpr const char kSymbolSetUsa[] = "\x1b" "(10U";      // PC-8
constexpr const char kSymbolSetEuropean[] = "\x1b" "(8U";  // Roman-8
constexpr const char kCourierBold[] = "\x1b" "(s0p10.00h12.0v0s3b3T";
constexpr const char kCourierMedium[] = "\x1b" "(s0p10.00h12.0v0s0b3T";

// A fictional addressee, so a fresh setup prints something recognisable.
constexpr const char* kSampleDestination[4] = {
    "QUILLFEATHER STATIONERY CO.",
    "FINE ENVELOPES AND LABELS",
    "4127 LARKSPUR AVENUE",
    "MILLBROOK, OH 45999",
};

// Damaged records can hold any 16-bit value; sums of them are kept inside
// the 16-bit fields instead of wrapping around.
int16_t clamp16(int v) {
  return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max()));
}

Point16 offsetFrom(int x, int y, Point16 offset) {
  return {clamp16(x + offset.x), clamp16(y + offset.y)};
}

template <size_t N>
void copyField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

void setAllSpacings(int16_t percent) {
  setup.spacingReturnTop = percent;
  setup.spacingReturnNext = percent;
  setup.spacingDestTop = percent;
  setup.spacingDestNext = percent;
}

}  // namespace

// [SECTION] range guards ----------------------------------------------------

int effectiveEnvelopeSize() {
  int s = setup.envelopeSize;
  return s >= 0 && s < kEnvelopeSizeCount ? s : 6;
}

int effectiveFeedPosition() {
  int f = setup.feedPosition;
  return f >= 0 && f <= 5 ? f : 1;
}

int effectivePaperSource() {
  int p = setup.paperSource;
  return p >= 1 && p <= 6 ? p : 2;
}

int effectiveBarcodePlacement() {
  int b = setup.barcodePlacement;
  return b >= 0 && b <= 3 ? b : 1;
}

const AddressBlock& returnAddressInUse() {
  int c = setup.returnChoice;
  return setup.returnAddresses[c >= 0 && c < 6 ? c : 0];
}

const TrayPage* currentTrayPage() {
  for (const TrayPage& page : trayPageTable)
    if (page.paperSource == setup.paperSource) return &page;
  return nullptr;
}

int logicalPageRight() {
  const TrayPage* tray = currentTrayPage();
  return tray != nullptr ? tray->logicalWidth : kSheetLogicalWidth;
}

// [SECTION] defaults --------------------------------------------------------

void useDownloadableFonts() {
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    copyField(setup.fontFile[slot], kDefaultFontFile[slot]);
    setup.fontIsSoft[slot] = 1;
  }
  setAllSpacings(100);
}

void useInternalFonts(bool european) {
  std::memset(setup.fontCommand, 0, sizeof setup.fontCommand);
  const char* symbolSet = european ? kSymbolSetEuropean : kSymbolSetUsa;
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    // First lines and the attention line are bold, the further lines medium.
    const bool bold = slot == kReturnTop || slot == kDestTop || slot == kAttention;
    std::snprintf(setup.fontCommand[slot], sizeof setup.fontCommand[slot], "%s%s", symbolSet,
                  bold ? kCourierBold : kCourierMedium);
    setup.fontIsSoft[slot] = 0;
  }
  setAllSpacings(100);
}

void resetSetup() {
  std::memset(&setup, 0, sizeof setup);
  for (int n = 1; n <= 6; ++n)
    std::snprintf(setup.returnAddresses[n - 1].line[0], sizeof setup.returnAddresses[0].line[0],
                  "RETURN ADDRESS %d", n);
  for (int i = 0; i < 4; ++i) copyField(setup.destAddress.line[i], kSampleDestination[i]);
  copyField(setup.mailListName, "BRX.ML");

  setup.textColor = 14;
  setup.backColor = 0;
  setup.desktopColor = 1;
  setup.desktopPattern = 10;
  setup.envelopeSize = 6;
  setup.customHeightInches = 4;  // 4 1/8 by 9 1/2 inches, the #10 size
  setup.customHeightEighths = 1;
  setup.customWidthInches = 9;
  setup.customWidthEighths = 4;
  setup.envelopeHeight = envelopeSizeHeight[6];
  setup.envelopeWidth = envelopeSizeWidth[6];

  // Feed position, tray and adjustments are still 0 here; only the size
  // matters for the offsets.
  defaultItemOffsets();

  // The internal commands stay behind as the fallback choice of each slot.
  useInternalFonts(false);
  useDownloadableFonts();

  setup.paperSource = 2;
  setup.printerPort = 0;
  setup.feedPosition = 1;
  computeGeometry();

  setup.barcodePlacement = 1;
  setup.fimEnabled = 1;
  setup.lanShared = 0;
  setup.insertOrder = 0;
  setup.searchMode = 1;
}

// [SECTION] internal font commands -------------------------------------------

int fontCommandPoints(const char* command) {
  // Slightly above the metrics of 10 points (41 and 29).
  fontAscentDots = 30;
  fontHeightDots = 42;

  // Stored commands live in 60-byte fields; never read past one.
  char work[61] = {};
  const size_t length = strnlen(command, 60);
  for (size_t i = 0; i < length; ++i)
    work[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(command[i])));

  const char* v = std::strchr(work, 'V');
  if (v == nullptr) return 0;

  const char* start = v;
  while (start > work && (std::isdigit(static_cast<unsigned char>(start[-1])) || start[-1] == '.'))
    --start;
  const long numberLength = v - start;
  if (numberLength == 0 || numberLength > 5) return 10;

  // Only the whole points count: "12.5" reads as 12.
  unsigned points = 0;
  bool anyDigit = false;
  for (const char* c = start; c < v && *c != '.'; ++c) {
    points = points * 10 + static_cast<unsigned>(*c - '0');
    anyDigit = true;
  }
  if (!anyDigit || points < 7 || points > 99) points = 10;

  // 300 / 72 = 4.1667 dots per point; the ascent is 70 % of the cell.
  fontHeightDots = static_cast<int16_t>(points * 416u / 100u);
  fontAscentDots = static_cast<int16_t>(points * 291u / 100u);
  return static_cast<int>(points);
}

// [SECTION] geometry --------------------------------------------------------

void computeOrigin() {
  const int size = effectiveEnvelopeSize();
  int height = envelopeSizeHeight[size];
  int width = envelopeSizeWidth[size];
  if (size == kCustomSize) {
    // A custom side of no length is a damaged record: keep the starting size.
    if (setup.envelopeHeight > 0) height = setup.envelopeHeight;
    if (setup.envelopeWidth > 0) width = setup.envelopeWidth;
  }

  // The envelope lies against the sheet's edges, and x counts from the
  // logical page, which begins kSheetLogicalLeft dots inside the paper.
  // Sizes longer than 11 inches start at the paper's edge.
  const int paperEdgeX = -kSheetLogicalLeft;
  const int stampFirstX = std::max(3300 - width, 0) + paperEdgeX;
  int originX = 0, originY = 0;
  switch (effectiveFeedPosition()) {
    case 0: originX = stampFirstX; originY = 0; break;
    case 1: originX = stampFirstX; originY = (2550 - height) / 2; break;
    case 2: originX = stampFirstX; originY = 2550 - height; break;
    case 3: originX = paperEdgeX; originY = 2550 - height; break;
    case 4: originX = paperEdgeX; originY = (2550 - height) / 2; break;
    case 5: originX = paperEdgeX; originY = 0; break;
  }

  // The corner stays on the paper: the sheet's or, on a tray's envelope
  // page, the envelope's. Either way each axis is held by itself.
  int minX = paperEdgeX;
  if (const TrayPage* page = currentTrayPage()) {
    height = page->height;
    width = page->width;
    originX = minX = -page->leftOffset;
    originY = 0;
  }

  originX = std::max(originX + setup.adjustHorizontal, minX);
  originY = std::max(originY + setup.adjustVertical, 0);

  geometry.height = clamp16(height);
  geometry.width = clamp16(width);
  geometry.originX = clamp16(originX);
  geometry.originY = clamp16(originY);
}

void defaultItemOffsets() {
  computeOrigin();
  const int height = geometry.height;
  const int width = geometry.width;

  setup.returnOffset = {100, 70};
  int destY = height / 2 - 50;
  // The block's top stays within 825 dots of the envelope's lower edge.
  if (height - destY > 825) destY = height - 825;
  setup.destOffset = {clamp16(width / 2 - 150), clamp16(destY)};
  setup.attentionOffset = {100, clamp16(height - 150)};
  for (Point16& p : setup.pictureOffset) p = {100, 100};
}

Recipient recipientBlock() {
  // Both blocks count from the same corner, so comparing the offsets is
  // comparing the positions, and never reads a stale geometry.
  return setup.returnOffset.x > setup.destOffset.x ? Recipient::Return : Recipient::Destination;
}

void computeGeometry() {
  computeOrigin();
  const int x0 = geometry.originX;
  const int y0 = geometry.originY;

  geometry.returnPos = offsetFrom(x0, y0, setup.returnOffset);
  geometry.destPos = offsetFrom(x0, y0, setup.destOffset);
  geometry.attentionPos = offsetFrom(x0, y0, setup.attentionOffset);
  for (int i = 0; i < 4; ++i) geometry.picturePos[i] = offsetFrom(x0, y0, setup.pictureOffset[i]);

  int barX = 0, barY = 0;
  switch (effectiveBarcodePlacement()) {
    case 1:
      barX = x0 + geometry.width - 1200 - 64;
      barY = y0 + geometry.height - 112;
      break;
    case 2:
    case 3: {
      // For placement 3 the print job moves y below the block's last line.
      const Point16 anchor =
          recipientBlock() == Recipient::Return ? geometry.returnPos : geometry.destPos;
      barX = anchor.x - 64;
      barY = anchor.y - 53;
      break;
    }
    default:
      break;
  }
  // On a letter sheet 150 dots above its lower edge; on a tray's envelope the
  // bars (above the baseline) stay clear of the margin the printer cannot mark.
  const TrayPage* page = currentTrayPage();
  geometry.barcodeMaxY = static_cast<int16_t>(page ? page->height - kUnprintableMargin - 1 : 2400);
  geometry.barcodePos = {clamp16(barX), clamp16(std::min<int>(barY, geometry.barcodeMaxY))};

  geometry.fimPos = {clamp16(x0 + geometry.width - 769), static_cast<int16_t>(y0)};
}

int destLineCount() {
  // Every line counts, also those after an empty one.
  int count = 0;
  for (const auto& line : setup.destAddress.line)
    if (line[0] != '\0') ++count;
  return count;
}

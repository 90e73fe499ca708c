// setup.h - the Setup record (all job settings, stored byte for byte in the
// setup file), its defaults, the envelope sizes and the envelope geometry.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the Setup record is stored little-endian, as laid out in memory");

#pragma pack(push, 1)
struct Point16 {
  int16_t x, y;
};

// Six lines of 40 bytes: at most 39 characters and a NUL each. Printing of a
// block stops at its first empty line.
struct AddressBlock {
  char line[6][40];
};

// The record is a file format: every offset and width is binding.
struct Setup {
  int16_t textColor;            //    0
  int16_t backColor;            //    2
  int16_t desktopColor;         //    4
  int16_t desktopPattern;       //    6
  int16_t envelopeSize;         //    8  0-12, 12 = custom
  int16_t customHeightInches;   //   10
  int16_t customHeightEighths;  //   12
  int16_t customWidthInches;    //   14
  int16_t customWidthEighths;   //   16
  int16_t spacingReturnTop;     //   18  percent
  int16_t spacingReturnNext;    //   20
  int16_t spacingDestTop;       //   22
  int16_t spacingDestNext;      //   24
  int16_t envelopeHeight;       //   26  dots, short side
  int16_t envelopeWidth;        //   28  dots, long side
  Point16 returnOffset;         //   30
  Point16 destOffset;           //   34
  Point16 attentionOffset;      //   38
  Point16 pictureOffset[4];     //   42
  int16_t paperSource;          //   58  tray type 1-6
  int16_t printerPort;          //   60  0-2 = LPT1-LPT3
  int16_t feedPosition;         //   62  0-5
  char fontFile[5][13];         //   64  per FontSlot, 8.3
  char fontCommand[5][60];      //  129  per FontSlot, PCL with its own ESCs
  int16_t fontIsSoft[5];        //  429
  char mailListName[13];        //  439
  uint8_t insertOrder;          //  452
  uint8_t searchMode;           //  453
  int16_t returnChoice;         //  454  0-5
  AddressBlock returnAddresses[6];  // 456
  AddressBlock destAddress;     // 1896
  char attentionLine[40];       // 2136
  int16_t barcodePlacement;     // 2176  0 none, 1 lower right, 2 above, 3 below
  int16_t fimEnabled;           // 2178
  int16_t lanShared;            // 2180
  int16_t adjustHorizontal;     // 2182  dots, -120..120
  int16_t adjustVertical;       // 2184
  char pictureFile[4][100];     // 2186
};
#pragma pack(pop)

static_assert(sizeof(Setup) == 2586, "Setup must be 2586 bytes");

enum FontSlot { kReturnTop, kReturnNext, kDestTop, kDestNext, kAttention, kFontSlotCount };

// The one current Setup; it lives for the whole run.
extern Setup setup;

// [SECTION] envelope sizes --------------------------------------------------

constexpr int kEnvelopeSizeCount = 13;
constexpr int kCustomSize = 12;

struct EnvelopeSizeEntry {
  char key;
  const char* menuText;     // item of the size menu
  const char* label;        // status panel label
  const char* description;  // status panel description
};
extern const EnvelopeSizeEntry envelopeSizeTable[kEnvelopeSizeCount];
extern const int16_t envelopeSizeHeight[kEnvelopeSizeCount];  // dots, short side
extern const int16_t envelopeSizeWidth[kEnvelopeSizeCount];   // dots, long side
extern const int16_t eighthsToDots[8];                        // custom sizes
extern const char* const eighthsText[8];                      // ".000" to ".875"
extern const char* const feedPositionLabel[6];
extern const char* const fontSlotLabel[kFontSlotCount];

// [SECTION] geometry --------------------------------------------------------

struct EnvelopeGeometry {
  int16_t originX = 0, originY = 0;
  int16_t height = 0, width = 0;
  Point16 returnPos{}, destPos{}, attentionPos{};
  Point16 picturePos[4]{};
  Point16 barcodePos{}, fimPos{};
  int16_t barcodeMaxY = 2400;  // the barcode's baseline goes no lower
};
extern EnvelopeGeometry geometry;

// [SECTION] envelope trays --------------------------------------------------
// An envelope tray's command selects the envelope's own page size, so the
// printer's page is the envelope: its corner is the page's corner, not a
// place on a letter sheet. Sizes are the physical page in landscape (x along
// the long side); the landscape logical page, where the cursor can go, starts
// leftOffset dots in from the left edge and spans the full short side.

struct TrayPage {
  int16_t paperSource;   // 3-6
  int16_t pageSizeCode;  // PCL page size, ESC &l#A
  int16_t sizeEntry;     // the envelope size the tray holds
  int16_t width, height;  // physical page, dots
  int16_t leftOffset;    // logical page's left edge from the paper's edge
  int16_t logicalWidth;  // landscape logical page width
};
constexpr int kTrayPageCount = 4;
extern const TrayPage trayPageTable[kTrayPageCount];
// An envelope fed on a letter sheet: the landscape logical page begins
// this many dots inside the paper's edge and ends as far inside the other.
constexpr int kSheetLogicalLeft = 60;
constexpr int kSheetLogicalWidth = 3300 - 2 * kSheetLogicalLeft;
// Dots along each edge where the printer cannot mark the paper.
constexpr int kUnprintableMargin = 50;
// The page of the current envelope tray; null for the paper trays.
const TrayPage* currentTrayPage();
// Where the printer stops marking: the right edge of the current page's
// logical page (the tray's envelope page or the letter sheet).
int logicalPageRight();

enum class Recipient { Destination, Return };

void resetSetup();
void useDownloadableFonts();
void useInternalFonts(bool european);
// Reads the point size out of an internal font command and sets
// fontHeightDots and fontAscentDots.
int fontCommandPoints(const char* command);
void computeOrigin();
void defaultItemOffsets();
void computeGeometry();
// The block whose ZIP code feeds the barcode.
Recipient recipientBlock();
int destLineCount();

// [SECTION] range guards ----------------------------------------------------
// A record read from a damaged setup file may hold values the program never
// writes itself. Geometry and printing take such a value as its default, so
// no table is indexed out of range; the record itself is left as it is.

int effectiveEnvelopeSize();      // 0-12; otherwise 6 (#10)
int effectiveFeedPosition();      // 0-5; otherwise 1 (center, stamp first)
int effectivePaperSource();       // 1-6; otherwise 2 (manual feed)
int effectiveBarcodePlacement();  // 0-3; otherwise 1 (lower right)
// The return address chosen by returnChoice (0-5; otherwise the first).
const AddressBlock& returnAddressInUse();

// setup_test.cpp - the Setup record layout, its defaults and font sets, the
// internal font command parser and the envelope geometry.
#include "model/setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "model/job_values.h"

namespace {

// [SECTION] record layout ---------------------------------------------------

TEST(SetupLayout, EveryFieldAtItsFileOffset) {
  struct Field {
    const char* name;
    size_t actual, expected;
  };
#define FIELD(f, off) \
  { #f, offsetof(::Setup, f), off }
  const Field fields[] = {
      FIELD(textColor, 0),          FIELD(backColor, 2),          FIELD(desktopColor, 4),
      FIELD(desktopPattern, 6),     FIELD(envelopeSize, 8),       FIELD(customHeightInches, 10),
      FIELD(customHeightEighths, 12), FIELD(customWidthInches, 14), FIELD(customWidthEighths, 16),
      FIELD(spacingReturnTop, 18),  FIELD(spacingReturnNext, 20), FIELD(spacingDestTop, 22),
      FIELD(spacingDestNext, 24),   FIELD(envelopeHeight, 26),    FIELD(envelopeWidth, 28),
      FIELD(returnOffset, 30),      FIELD(destOffset, 34),        FIELD(attentionOffset, 38),
      FIELD(pictureOffset, 42),     FIELD(paperSource, 58),       FIELD(printerPort, 60),
      FIELD(feedPosition, 62),      FIELD(fontFile, 64),          FIELD(fontCommand, 129),
      FIELD(fontIsSoft, 429),       FIELD(mailListName, 439),     FIELD(insertOrder, 452),
      FIELD(searchMode, 453),       FIELD(returnChoice, 454),     FIELD(returnAddresses, 456),
      FIELD(destAddress, 1896),     FIELD(attentionLine, 2136),   FIELD(barcodePlacement, 2176),
      FIELD(fimEnabled, 2178),      FIELD(lanShared, 2180),       FIELD(adjustHorizontal, 2182),
      FIELD(adjustVertical, 2184),  FIELD(pictureFile, 2186),
  };
#undef FIELD
  for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;
  EXPECT_EQ(sizeof(::Setup), 2586u);
  EXPECT_EQ(sizeof(AddressBlock), 240u);
  // The second picture's x follows the first picture's y.
  EXPECT_EQ(offsetof(::Setup, pictureOffset) + sizeof(Point16), 46u);
}

// [SECTION] tables ----------------------------------------------------------

TEST(SizeTable, RowsAreConsistent) {
  for (int i = 0; i < kEnvelopeSizeCount; ++i) {
    const EnvelopeSizeEntry& e = envelopeSizeTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.key, 'A' + i);
    // Menu items are all one width and start with their hot key.
    EXPECT_EQ(std::strlen(e.menuText), 40u);
    EXPECT_EQ(std::string(e.menuText, 4), std::string(" ") + e.key + " -");
    EXPECT_EQ(std::strlen(e.label), 6u);
    EXPECT_LT(envelopeSizeHeight[i], envelopeSizeWidth[i]);
  }
  // A custom envelope starts at the #10 size.
  EXPECT_EQ(envelopeSizeHeight[kCustomSize], envelopeSizeHeight[6]);
  EXPECT_EQ(envelopeSizeWidth[kCustomSize], envelopeSizeWidth[6]);
}

TEST(SizeTable, EighthsAreWithinHalfADotOfExact) {
  for (int i = 0; i < 8; ++i) EXPECT_LE(std::fabs(eighthsToDots[i] - 37.5 * i), 0.5) << i;
  EXPECT_EQ(eighthsToDots[1], 38);  // 37.5 taken upward, the other halves downward
  EXPECT_EQ(eighthsToDots[3], 112);
}

// [SECTION] defaults --------------------------------------------------------

std::string usaCommand(bool bold) {
  return std::string("\x1b(10U\x1b(s0p10.00h12.0v0s") + (bold ? "3" : "0") + "b3T";
}

std::string europeanCommand(bool bold) {
  return std::string("\x1b(8U\x1b(s0p10.00h12.0v0s") + (bold ? "3" : "0") + "b3T";
}

constexpr const char* kDefaultFiles[5] = {"BRXTB12.SFL", "BRXTB10.SFL", "BRXHB12.SFL",
                                          "BRXHB10.SFL", "BRXHB12.SFL"};
constexpr bool kBoldSlot[5] = {true, false, true, false, true};

void expectSpacings(int percent) {
  EXPECT_EQ(setup.spacingReturnTop, percent);
  EXPECT_EQ(setup.spacingReturnNext, percent);
  EXPECT_EQ(setup.spacingDestTop, percent);
  EXPECT_EQ(setup.spacingDestNext, percent);
}

TEST(ResetSetup, OverwritesEveryFieldWithItsDefault) {
  std::memset(&setup, 0xA5, sizeof setup);  // leftovers must not survive
  resetSetup();

  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(std::string(setup.returnAddresses[n].line[0]), "RETURN ADDRESS " + std::to_string(n + 1));
    for (int l = 1; l < 6; ++l) EXPECT_EQ(setup.returnAddresses[n].line[l][0], '\0');
  }
  for (int l = 0; l < 6; ++l) EXPECT_EQ(setup.destAddress.line[l][0] != '\0', l < 4) << l;
  EXPECT_EQ(destLineCount(), 4);
  EXPECT_STREQ(setup.mailListName, "BRX.ML");

  struct Value {
    const char* name;
    int actual, expected;
  };
  const Value values[] = {
      {"textColor", setup.textColor, 14},
      {"backColor", setup.backColor, 0},
      {"desktopColor", setup.desktopColor, 1},
      {"desktopPattern", setup.desktopPattern, 10},
      {"envelopeSize", setup.envelopeSize, 6},
      {"customHeightInches", setup.customHeightInches, 4},
      {"customHeightEighths", setup.customHeightEighths, 1},
      {"customWidthInches", setup.customWidthInches, 9},
      {"customWidthEighths", setup.customWidthEighths, 4},
      {"envelopeHeight", setup.envelopeHeight, 1237},
      {"envelopeWidth", setup.envelopeWidth, 2850},
      {"returnOffset.x", setup.returnOffset.x, 100},
      {"returnOffset.y", setup.returnOffset.y, 70},
      {"destOffset.x", setup.destOffset.x, 1275},
      {"destOffset.y", setup.destOffset.y, 568},
      {"attentionOffset.x", setup.attentionOffset.x, 100},
      {"attentionOffset.y", setup.attentionOffset.y, 1087},
      {"paperSource", setup.paperSource, 2},
      {"printerPort", setup.printerPort, 0},
      {"feedPosition", setup.feedPosition, 1},
      {"barcodePlacement", setup.barcodePlacement, 1},
      {"fimEnabled", setup.fimEnabled, 1},
      {"lanShared", setup.lanShared, 0},
      {"insertOrder", setup.insertOrder, 0},
      {"searchMode", setup.searchMode, 1},
      {"returnChoice", setup.returnChoice, 0},
      {"adjustHorizontal", setup.adjustHorizontal, 0},
      {"adjustVertical", setup.adjustVertical, 0},
  };
  for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
  for (const Point16& p : setup.pictureOffset) EXPECT_TRUE(p.x == 100 && p.y == 100);
  EXPECT_EQ(setup.attentionLine[0], '\0');
  for (const auto& f : setup.pictureFile) EXPECT_EQ(f[0], '\0');
  expectSpacings(100);

  // Downloadable fonts are in use, the USA internal commands wait behind them.
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(int{setup.fontIsSoft[s]}, 1);  // a copy: the field is not 2-aligned
    EXPECT_STREQ(setup.fontFile[s], kDefaultFiles[s]);
    EXPECT_EQ(std::string(setup.fontCommand[s]), usaCommand(kBoldSlot[s]));
  }

  // The geometry is ready for the default envelope.
  EXPECT_EQ(geometry.originX, 390);
  EXPECT_EQ(geometry.originY, 656);

  // Nothing of the record is left as it was.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&setup);
  for (size_t i = 0; i < sizeof setup; ++i) ASSERT_NE(bytes[i], 0xA5) << "offset " << i;
}

TEST(FontSets, SwitchingKeepsWhatTheOtherSetOwns) {
  resetSetup();
  std::strcpy(setup.fontFile[2], "MYFONT.SFL");
  std::memset(setup.fontCommand, 'x', sizeof setup.fontCommand);  // a longer old command
  setup.spacingDestTop = 80;

  useInternalFonts(true);
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(int{setup.fontIsSoft[s]}, 0);  // a copy: the field is not 2-aligned
    const std::string expected = europeanCommand(kBoldSlot[s]);
    EXPECT_EQ(std::string(setup.fontCommand[s]), expected);
    // Nothing of the old command remains after the new one.
    for (size_t i = expected.size(); i < sizeof setup.fontCommand[s]; ++i)
      ASSERT_EQ(setup.fontCommand[s][i], '\0') << i;
  }
  EXPECT_STREQ(setup.fontFile[2], "MYFONT.SFL");
  expectSpacings(100);

  setup.spacingReturnNext = 120;
  useDownloadableFonts();
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(int{setup.fontIsSoft[s]}, 1);  // a copy: the field is not 2-aligned
    EXPECT_STREQ(setup.fontFile[s], kDefaultFiles[s]);
    EXPECT_EQ(std::string(setup.fontCommand[s]), europeanCommand(kBoldSlot[s]));
  }
  expectSpacings(100);

  useInternalFonts(false);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(std::string(setup.fontCommand[s]), usaCommand(kBoldSlot[s]));
}

// [SECTION] internal font commands -------------------------------------------

TEST(FontCommandPoints, ReadsThePointSize) {
  struct Case {
    const char* command;
    int points, heightDots, ascentDots;
  };
  const Case cases[] = {
      {"\x1b(s0p10.00h14v0s3b3T", 14, 58, 40},
      {"\x1b(10U\x1b(s0p10.00h12.0v0s3b3T", 12, 49, 34},  // the default internal set
      {"\x1b(s0p10.00h12.5V0s3b3T", 12, 49, 34},          // only whole points count
      {"\x1b(s1p150v0s3b4148T", 10, 41, 29},              // out of range
      {"\x1b(s1p6v3T", 10, 41, 29},                       // below 7
      {"\x1b(s1p99v3T", 99, 411, 288},
      {"\x1b(s1p7v3T", 7, 29, 20},
      {"v0s3b3T", 10, 42, 30},                 // V first: no number text
      {"\x1b(s1p123456v3T", 10, 42, 30},       // number text too long
      {"\x1b(s1p.5v3T", 10, 41, 29},           // no whole points
      {"\x1b(s0p10.00h0s3b3T", 0, 42, 30},     // no point size at all
      {"", 0, 42, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + (c.command[0] == '\x1b' ? 1 : 0));
    fontHeightDots = fontAscentDots = -1;  // each call sets both afresh
    EXPECT_EQ(fontCommandPoints(c.command), c.points);
    EXPECT_EQ(fontHeightDots, c.heightDots);
    EXPECT_EQ(fontAscentDots, c.ascentDots);
  }
}

TEST(FontCommandPoints, StaysInsideAFieldWithoutTerminator) {
  resetSetup();
  // Slot 4's 60 bytes are followed by fontIsSoft; a damaged field has no NUL.
  std::memset(setup.fontCommand[4], '1', sizeof setup.fontCommand[4]);
  setup.fontIsSoft[0] = 'V';  // a reader running past the field would find this
  EXPECT_EQ(fontCommandPoints(setup.fontCommand[4]), 0);
}

// [SECTION] geometry --------------------------------------------------------

struct GeometryCase {
  const char* name;
  std::function<void()> change;  // applied to the default setup
  int originX, originY;
};

TEST(Geometry, EnvelopeCorner) {
  const GeometryCase cases[] = {
      {"default #10, center, stamp first", [] {}, 390, 656},
      {"feed 0", [] { setup.feedPosition = 0; }, 390, 0},
      {"feed 2", [] { setup.feedPosition = 2; }, 390, 1313},
      {"feed 3", [] { setup.feedPosition = 3; }, -60, 1313},
      {"feed 4", [] { setup.feedPosition = 4; }, -60, 656},
      {"feed 5", [] { setup.feedPosition = 5; }, -60, 0},
      {"#14 longer than the page, feed 0", [] { setup.envelopeSize = 10; setup.feedPosition = 0; }, -60, 0},
      {"#14 feed 1", [] { setup.envelopeSize = 10; }, -60, 525},
      {"#14 feed 2", [] { setup.envelopeSize = 10; setup.feedPosition = 2; }, -60, 1050},
      {"#12 exactly the page", [] { setup.envelopeSize = 9; }, -60, 562},
      {"Monarch", [] { setup.envelopeSize = 3; }, 990, 694},
      {"tray 3: the envelope is the page", [] { setup.paperSource = 3; }, -60, 0},
      {"tray 4 feed 0", [] { setup.paperSource = 4; setup.feedPosition = 0; }, -60, 0},
      {"tray 4 feed 3", [] { setup.paperSource = 4; setup.feedPosition = 3; }, -60, 0},
      {"tray 4 feed 5", [] { setup.paperSource = 4; setup.feedPosition = 5; }, -60, 0},
      {"tray 5", [] { setup.paperSource = 5; }, -59, 0},
      {"tray 6", [] { setup.paperSource = 6; }, -59, 0},
      {"tray 1 does not move the corner", [] { setup.paperSource = 1; }, 390, 656},
      {"adjusted", [] { setup.adjustHorizontal = 30; setup.adjustVertical = -40; }, 420, 616},
      {"-120 at the paper's edge stays there",
       [] { setup.feedPosition = 5; setup.adjustHorizontal = -120; setup.adjustVertical = -120; }, -60, 0},
      {"each axis clamped by itself",
       [] { setup.paperSource = 3; setup.adjustHorizontal = -120; setup.adjustVertical = 50; }, -60, 50},
      {"tray corner adjusted", [] { setup.paperSource = 6; setup.adjustHorizontal = 30; }, -29, 0},
      {"custom height above 8.5 inches",
       [] { setup.envelopeSize = kCustomSize; setup.envelopeHeight = 2662; }, 390, 0},
      {"custom, clamped after the adjustment",
       [] { setup.envelopeSize = kCustomSize; setup.envelopeHeight = 2662; setup.adjustVertical = 100; },
       390, 44},
      {"custom width from the record",
       [] { setup.envelopeSize = kCustomSize; setup.envelopeHeight = 1200; setup.envelopeWidth = 3000; },
       240, 675},
      {"size field ignored for table sizes", [] { setup.envelopeHeight = 2000; }, 390, 656},
      // Values the program never writes, read from a damaged record.
      {"damaged size 13", [] { setup.envelopeSize = 13; }, 390, 656},
      {"damaged size -1", [] { setup.envelopeSize = -1; }, 390, 656},
      {"damaged feed 6", [] { setup.feedPosition = 6; }, 390, 656},
      {"damaged feed -3", [] { setup.feedPosition = -3; }, 390, 656},
      {"damaged tray 7", [] { setup.paperSource = 7; }, 390, 656},
      {"damaged tray 0", [] { setup.paperSource = 0; }, 390, 656},
      {"damaged custom size 0",
       [] { setup.envelopeSize = kCustomSize; setup.envelopeHeight = 0; setup.envelopeWidth = -5; }, 390, 656},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetSetup();
    c.change();
    const ::Setup before = setup;
    computeGeometry();
    EXPECT_EQ(geometry.originX, c.originX);
    EXPECT_EQ(geometry.originY, c.originY);
    EXPECT_EQ(std::memcmp(&before, &setup, sizeof setup), 0) << "the record must not change";
  }
}

TEST(Geometry, ItemAndMarkPositions) {
  struct Case {
    const char* name;
    std::function<void()> change;
    Point16 returnPos, destPos, barcode, fim;
  };
  const Case cases[] = {
      {"default", [] {}, {490, 726}, {1665, 1224}, {1976, 1781}, {2471, 656}},
      {"above the destination", [] { setup.barcodePlacement = 2; }, {490, 726}, {1665, 1224},
       {1601, 1171}, {2471, 656}},
      {"below the destination, before the print job moves it", [] { setup.barcodePlacement = 3; },
       {490, 726}, {1665, 1224}, {1601, 1171}, {2471, 656}},
      {"return block further right anchors it",
       [] { setup.barcodePlacement = 2; setup.returnOffset = {1300, 90}; }, {1690, 746}, {1665, 1224},
       {1626, 693}, {2471, 656}},
      {"lower right is not anchored to a block", [] { setup.returnOffset = {1300, 90}; }, {1690, 746},
       {1665, 1224}, {1976, 1781}, {2471, 656}},
      {"capped at 2400", [] { setup.envelopeSize = 11; setup.feedPosition = 2; },
       {636, 707}, {1811, 1205}, {1976, 2400}, {2471, 637}},
      {"capped when anchored too", [] { setup.barcodePlacement = 2; setup.destOffset = {1275, 1900}; },
       {490, 726}, {1665, 2556}, {1601, 2400}, {2471, 656}},
      {"offsets are not clamped", [] { setup.feedPosition = 0; setup.returnOffset = {-20, -30}; },
       {370, -30}, {1665, 568}, {1976, 1125}, {2471, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSetup();
    c.change();
    computeGeometry();
    EXPECT_EQ(geometry.returnPos.x, c.returnPos.x);
    EXPECT_EQ(geometry.returnPos.y, c.returnPos.y);
    EXPECT_EQ(geometry.destPos.x, c.destPos.x);
    EXPECT_EQ(geometry.destPos.y, c.destPos.y);
    EXPECT_EQ(geometry.barcodePos.x, c.barcode.x);
    EXPECT_EQ(geometry.barcodePos.y, c.barcode.y);
    EXPECT_EQ(geometry.fimPos.x, c.fim.x);
    EXPECT_EQ(geometry.fimPos.y, c.fim.y);
  }
}

TEST(Geometry, AttentionAndPicturesCountFromTheCorner) {
  resetSetup();
  setup.pictureOffset[2] = {300, 400};
  computeGeometry();
  EXPECT_EQ(geometry.attentionPos.x, 490);
  EXPECT_EQ(geometry.attentionPos.y, 656 + 1087);
  EXPECT_EQ(geometry.picturePos[0].x, 490);
  EXPECT_EQ(geometry.picturePos[0].y, 756);
  EXPECT_EQ(geometry.picturePos[2].x, 690);
  EXPECT_EQ(geometry.picturePos[2].y, 1056);
  EXPECT_EQ(geometry.height, 1237);
  EXPECT_EQ(geometry.width, 2850);
}

TEST(Geometry, DamagedOffsetsDoNotWrapAround) {
  resetSetup();
  setup.destOffset = {32767, 32767};
  setup.barcodePlacement = 2;
  computeGeometry();
  EXPECT_EQ(geometry.destPos.x, 32767);
  EXPECT_EQ(geometry.barcodePos.y, 2400);
}

TEST(DefaultItemOffsets, FollowTheSize) {
  struct Case {
    int size;
    int16_t customHeight;
    Point16 dest, attention;
  };
  const Case cases[] = {
      {6, 0, {1275, 568}, {100, 1087}},              // #10
      {0, 0, {787, 475}, {100, 900}},                // #6 1/2
      {11, 0, {1202, 1088}, {100, 1763}},            // C5: top kept 825 dots from the lower edge
      {10, 0, {1575, 700}, {100, 1350}},             // #14
      {kCustomSize, 1650, {1275, 825}, {100, 1500}}, // 875 dots from the edge: moved down
      {kCustomSize, 1550, {1275, 725}, {100, 1400}}, // exactly 825: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    resetSetup();
    setup.envelopeSize = static_cast<int16_t>(c.size);
    if (c.customHeight) setup.envelopeHeight = c.customHeight;
    setup.returnOffset = {5, 5};
    setup.pictureOffset[3] = {7, 7};
    defaultItemOffsets();
    EXPECT_TRUE(setup.returnOffset.x == 100 && setup.returnOffset.y == 70);
    EXPECT_EQ(setup.destOffset.x, c.dest.x);
    EXPECT_EQ(setup.destOffset.y, c.dest.y);
    EXPECT_EQ(setup.attentionOffset.x, c.attention.x);
    EXPECT_EQ(setup.attentionOffset.y, c.attention.y);
    EXPECT_TRUE(setup.pictureOffset[3].x == 100 && setup.pictureOffset[3].y == 100);
  }
}

// [SECTION] blocks ----------------------------------------------------------

TEST(RecipientBlock, TheBlockFurtherRight) {
  struct Case {
    int16_t returnX, destX;
    Recipient expected;
  };
  const Case cases[] = {
      {100, 1275, Recipient::Destination},
      {1276, 1275, Recipient::Return},
      {1275, 1275, Recipient::Destination},  // level is not further right
      {1500, -40, Recipient::Return},
  };
  for (const Case& c : cases) {
    resetSetup();
    setup.returnOffset.x = c.returnX;
    setup.destOffset.x = c.destX;
    computeGeometry();
    EXPECT_EQ(recipientBlock(), c.expected) << c.returnX << " vs " << c.destX;
    EXPECT_EQ(geometry.returnPos.x > geometry.destPos.x, c.expected == Recipient::Return);
  }
}

TEST(DestLineCount, CountsLinesAfterAGapToo) {
  resetSetup();
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  EXPECT_EQ(destLineCount(), 0);
  std::strcpy(setup.destAddress.line[0], "A");
  std::strcpy(setup.destAddress.line[2], "C");
  std::strcpy(setup.destAddress.line[5], "F");
  EXPECT_EQ(destLineCount(), 3);
}

TEST(RangeGuards, ReturnAddressInUse) {
  resetSetup();
  setup.returnChoice = 3;
  EXPECT_EQ(&returnAddressInUse(), &setup.returnAddresses[3]);
  setup.returnChoice = 6;
  EXPECT_EQ(&returnAddressInUse(), &setup.returnAddresses[0]);
  setup.returnChoice = -1;
  EXPECT_EQ(&returnAddressInUse(), &setup.returnAddresses[0]);
}

}  // namespace

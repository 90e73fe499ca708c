// imb_print_test.cpp - the Intelligent Mail barcode on a printed envelope,
// read back from its own PCL: bar sizes against the USPS limits, the 65
// rules in the encoder's order, the clear space of each placement, the
// serial numbers stored before each envelope and reserved per list job, and
// POSTNET untouched when it is chosen.
#include "print/imb_print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "print/compose.h"
#include "print/pcl_reader.h"
#include "support/printer_capture.h"

namespace {

constexpr double kDpi = 300.0;

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ImbBarSizes, InsideTheUspsLimits) {
  struct Limit {
    const char* what;
    double value, low, high;  // inches (or bars per inch)
  };
  const Limit limits[] = {
      {"bar width", kImbBarWidth / kDpi, 0.015, 0.025},
      {"bars per inch", kDpi / kImbBarPitch, 20, 24},
      {"full bar", kImbFullBar / kDpi, 0.125, 0.165},
      {"tracker", kImbTracker / kDpi, 0.039, 0.057},
      {"ascender and descender", (kImbTracker + kImbExtension) / kDpi, kImbTracker / kDpi, kImbFullBar / kDpi},
      {"barcode length", kImbLength / kDpi, 2.667, 3.225},
      {"space between bars", (kImbBarPitch - kImbBarWidth) / kDpi, 0.012, 0.040},
  };
  for (const Limit& l : limits) {
    EXPECT_GE(l.value, l.low) << l.what;
    EXPECT_LE(l.value, l.high) << l.what;
  }
}

void setLines(AddressBlock& block, std::initializer_list<const char*> lines) {
  std::memset(&block, 0, sizeof block);
  int i = 0;
  for (const char* line : lines) std::strcpy(block.line[i++], line);
}

ImbSlot imbSlot(uint64_t next) {
  ImbSlot s;
  s.useImb = true;
  s.barcodeId = "00";
  s.serviceType = "270";
  s.mailerId = "123456";
  s.nextSerial = next;
  return s;
}

// The bars the encoder gives for the test IDs, serial and ZIP code.
std::string expectedBars(uint64_t serial, const std::string& zip) {
  std::string tracking, error;
  EXPECT_TRUE(imbTrackingFor(imbSlot(0), serial, tracking, error)) << error;
  ImbBars bars;
  EXPECT_TRUE(imbEncode(tracking, zip, bars, error)) << error;
  return bars.bar;
}

struct ReadBars {
  std::string letters;  // F A D T as read from the heights and offsets
  int left = 0, top = 0, right = 0, bottom = 0;
  bool evenPitch = true;
};

// The IMb rules of a stream (width kImbBarWidth); the letters from where
// each starts and how tall it is, relative to the tallest.
ReadBars readImbBars(const std::string& stream) {
  std::vector<PclMark> rules;
  for (const PclMark& m : readPcl(stream).marks)
    if (m.kind == PclMark::Rule && m.w == kImbBarWidth) rules.push_back(m);
  ReadBars out;
  if (rules.empty()) return out;
  out.left = rules.front().x;
  out.right = rules.back().x + kImbBarWidth;
  out.top = rules.front().y;
  out.bottom = 0;
  for (const PclMark& m : rules) {
    out.top = std::min(out.top, m.y);
    out.bottom = std::max(out.bottom, m.y + m.h);
  }
  for (size_t i = 0; i < rules.size(); ++i) {
    const PclMark& m = rules[i];
    if (i > 0 && m.x - rules[i - 1].x != kImbBarPitch) out.evenPitch = false;
    const bool up = m.y == out.top, down = m.y + m.h == out.bottom;
    const bool tracker = m.y <= out.top + kImbExtension && m.y + m.h >= out.bottom - kImbExtension;
    char c = '?';
    if (up && down && m.h == kImbFullBar) c = 'F';
    else if (up && m.h == kImbExtension + kImbTracker) c = 'A';
    else if (down && m.h == kImbExtension + kImbTracker) c = 'D';
    else if (tracker && m.h == kImbTracker && m.y == out.top + kImbExtension) c = 'T';
    out.letters += c;
  }
  return out;
}

class ImbEnvelope : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(printer.dir().path() + "/");
    userMode = false;
    resetSetup();
    useInternalFonts(false);
    currentSetup = 3;
    fontsLoaded = 1;  // no downloads: the envelope alone
    clearImbCommandLine();
    setLines(setup.destAddress, {"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345-6789"});
  }
  void TearDown() override { clearImbCommandLine(); }
  void storeSlot(const ImbSlot& s) {
    ImbSettings settings;
    settings.slot[currentSetup] = s;
    ASSERT_TRUE(writeImbSettings(imbSettingsPath(), settings));
  }
  uint64_t storedNext() {
    ImbSettings settings;
    EXPECT_EQ(readImbSettings(imbSettingsPath(), settings), ImbFileStatus::Loaded);
    return settings.slot[currentSetup].nextSerial;
  }
  // One envelope's bytes.
  std::string envelope() {
    const size_t before = printer.bytes().size();
    composeEnvelope(false);
    return printer.bytes().substr(before);
  }
  PrinterCapture printer;
};

TEST_F(ImbEnvelope, BarsReadBackInEveryPlacement) {
  for (int placement : {1, 2, 3}) {
    SCOPED_TRACE(placement);
    setup.barcodePlacement = static_cast<int16_t>(placement);
    storeSlot(imbSlot(500));
    const std::string stream = envelope();
    const ReadBars bars = readImbBars(stream);
    ASSERT_EQ(bars.letters.size(), 65u);
    EXPECT_TRUE(bars.evenPitch);
    EXPECT_EQ(bars.letters, expectedBars(500, "123456789"));
    EXPECT_EQ(bars.bottom - bars.top, kImbFullBar);
    EXPECT_EQ(stream.find("\x1b(205X"), std::string::npos) << "no POSTNET text beside the bars";

    // The envelope's edges and the address text's cells, in dots.
    const int right = geometry.originX + geometry.width - 60, bottom = geometry.originY + geometry.height;
    const int destTop = geometry.destPos.y;
    const int destEnd = destTop + 3 * slotMetrics[kDestTop].lineHeight;  // three lines, 100 percent
    EXPECT_GE(right - bars.right, 38) << "the right quiet zone, 1/8 inch";
    switch (placement) {
      case 1:
        // The barcode clear zone: 4 3/4 by 5/8 inch at the lower right.
        EXPECT_GE(bars.left, right - 1425);
        EXPECT_GE(bars.top, bottom - 187);
        EXPECT_GE(bottom - bars.bottom, 9) << "the lower quiet zone, 0.028 inch";
        break;
      case 2:
        EXPECT_GE(destTop - bars.bottom, 9) << "clear of the address above it";
        break;
      case 3:
        EXPECT_GE(bars.top - destEnd, 9) << "clear of the address below it";
        break;
    }
  }
}

TEST_F(ImbEnvelope, EnvelopesInARowTakeConsecutiveStoredSerials) {
  storeSlot(imbSlot(41));
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(41, "123456789"));
  EXPECT_EQ(storedNext(), 42u) << "stored with the envelope";
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(42, "123456789"));
  EXPECT_EQ(storedNext(), 43u);
}

TEST_F(ImbEnvelope, ListJobReservesItsRangeOnceAndNumbersInOrder) {
  storeSlot(imbSlot(1000));
  ASSERT_TRUE(imbReserveSerials(31));
  EXPECT_EQ(storedNext(), 1031u) << "the whole range before the first envelope";
  const std::string path = imbSettingsPath();
  ASSERT_EQ(std::remove(path.c_str()), 0);  // a write per envelope would make it again
  for (uint64_t n = 0; n < 31; ++n)
    ASSERT_EQ(readImbBars(envelope()).letters, expectedBars(1000 + n, "123456789")) << n;
  EXPECT_FALSE(fileExists(path));
  imbEndJob();
}

TEST_F(ImbEnvelope, StoppedJobSkipsItsUnusedNumbers) {
  storeSlot(imbSlot(7));
  ASSERT_TRUE(imbReserveSerials(10));
  envelope();
  imbEndJob();
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(17, "123456789"));
}

TEST_F(ImbEnvelope, SlotsSharingAMailerIdNeverRepeatASerial) {
  ImbSettings settings;
  settings.slot[0] = imbSlot(900);
  settings.slot[currentSetup] = imbSlot(5);
  ASSERT_TRUE(writeImbSettings(imbSettingsPath(), settings));
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(900, "123456789"));
  ASSERT_EQ(readImbSettings(imbSettingsPath(), settings), ImbFileStatus::Loaded);
  EXPECT_EQ(settings.slot[0].nextSerial, 901u);
  EXPECT_EQ(settings.slot[currentSetup].nextSerial, 901u);
}

TEST_F(ImbEnvelope, PostnetChosenOrNoUsableFileIsByteForByteAsBefore) {
  const std::string before = envelope();  // no BRX.IMB at all
  ASSERT_NE(before.find("\x1b(205X"), std::string::npos);
  ImbSlot postnet = imbSlot(3);
  postnet.useImb = false;
  storeSlot(postnet);
  EXPECT_EQ(envelope(), before) << "a POSTNET slot";
  EXPECT_EQ(storedNext(), 3u) << "POSTNET takes no serial";

  const std::string damaged = "BREVIX IMB SETTINGS 1\r\n4 IMB 00 270 12345X 9\r\n";
  writeFile(imbSettingsPath(), damaged);
  EXPECT_FALSE(imbChosen());
  EXPECT_EQ(envelope(), before) << "a damaged file";
  storeSlot(imbSlot(1));  // the next write keeps the damaged file
  EXPECT_EQ(readFile(printer.dir().file("BRX.IMB.BAK")), damaged);
}

TEST_F(ImbEnvelope, NoZipCodeTakesNoSerial) {
  storeSlot(imbSlot(60));
  setLines(setup.destAddress, {"JOHN DOE", "12 MAIN ST", "ANYTOWN"});
  EXPECT_TRUE(readImbBars(envelope()).letters.empty());
  EXPECT_EQ(storedNext(), 60u);
}

TEST_F(ImbEnvelope, CommandLineIdsCountUpAndSaveNothing) {
  ImbSlot ids = imbSlot(0);
  setImbCommandLine(ids, 250);
  EXPECT_TRUE(imbChosen());
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(250, "123456789"));
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(251, "123456789"));
  EXPECT_FALSE(fileExists(imbSettingsPath()));
}

}  // namespace

// imb_print_test.cpp - the Intelligent Mail barcode on a printed envelope,
// read back from its own PCL: bar sizes against the USPS limits, the 65
// rules in the encoder's order, the clear space of each placement, the
// serial numbers stored before each envelope and reserved per list job, and
// POSTNET untouched when it is chosen.
#include "barcode/imb_print.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include <sys/wait.h>
#include <unistd.h>

#include "envelope/compose.h"
#include "envelope/list_jobs.h"
#include "envelope/print_jobs.h"
#include "menus/preview.h"
#include "ports/printer_port.h"
#include "pcl/job_warnings.h"
#include "support/pcl_reader.h"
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

void setLines(AddressBlock& block, const std::vector<std::string>& lines) {
  std::memset(&block, 0, sizeof block);
  int i = 0;
  for (const std::string& line : lines) std::snprintf(block.line[i++], sizeof block.line[0], "%s", line.c_str());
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
ReadBars readImbBars(const std::string& stream);

// Every IMb of a stream of several pages, 65 rules each.
std::vector<std::string> barcodesOf(const std::string& stream) {
  std::vector<std::string> out;
  std::string page;
  size_t start = 0;
  for (size_t ff = stream.find('\f'); start < stream.size(); ff = stream.find('\f', start)) {
    if (ff == std::string::npos) ff = stream.size();
    const std::string letters = readImbBars(stream.substr(start, ff - start)).letters;
    if (!letters.empty()) out.push_back(letters);
    start = ff + 1;
  }
  return out;
}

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
    computeSlotMetrics();  // what the skipped load would measure, not what an earlier job left
    clearImbCommandLine();
    setLines(setup.destAddress, {"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345-6789"});
  }
  void TearDown() override {
    clearImbCommandLine();
    copies = 1;
  }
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

// The preview shows the serial the next print takes and takes none itself,
// however often it is looked at; the print then takes that very serial.
TEST_F(ImbEnvelope, ThePreviewTakesNoSerialAndShowsTheNextOne) {
  storeSlot(imbSlot(1001));
  for (int look = 0; look < 2; ++look) {
    SCOPED_TRACE(look);
    std::string stream;
    {
      const ImbPreview preview;
      stream = envelope();
    }
    EXPECT_EQ(readImbBars(stream).letters, expectedBars(1001, "123456789"));
    EXPECT_EQ(storedNext(), 1001u);
    render::Page page;
    ASSERT_TRUE(renderEnvelopePage(page));
    EXPECT_EQ(storedNext(), 1001u) << "the screen preview took a serial";
  }
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(1001, "123456789"));
  EXPECT_EQ(storedNext(), 1002u);
}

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
    const int destEnd = destTop + slotMetrics[kDestTop].lineHeight + 2 * slotMetrics[kDestNext].lineHeight;
    ASSERT_GT(destEnd - destTop, 0) << "the lines measured";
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

TEST_F(ImbEnvelope, TheFimMarkIsPrintedBesideTheBarsWhenSwitchedOn) {
  for (const int fim : {1, 0}) {
    SCOPED_TRACE(fim);
    setup.fimEnabled = static_cast<int16_t>(fim);
    storeSlot(imbSlot(60));
    const std::string stream = envelope();
    EXPECT_EQ(readImbBars(stream).letters, expectedBars(60, "123456789"));
    // FIM-A: five bars 9 dots wide and 188 high along the envelope's top.
    int fimBars = 0;
    for (const PclMark& m : readPcl(stream).marks)
      fimBars += m.kind == PclMark::Rule && m.w == 9 && m.h == 188 && m.y == geometry.fimPos.y &&
                 m.x >= geometry.fimPos.x;
    EXPECT_EQ(fimBars, fim ? 5 : 0);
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

TEST_F(ImbEnvelope, AnAddressAbroadGetsNoUsBarcodeButItsFimAndIsTold) {
  setup.fimEnabled = 1;
  struct Case {
    std::vector<std::string> lines;
    bool bars;  // a US barcode
  };
  const Case cases[] = {
      {{"FRANK FISCHER", "INVALIDENSTR 1", "10115 BERLIN", "GERMANY"}, false},  // 10115 would be New York's
      {{"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345-6789", "U.S.A."}, true},   // the home country's line
      {{"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345-6789"}, true},
  };
  for (const bool imb : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.lines.back() + (imb ? " IMb" : " POSTNET"));
      ImbSlot slot = imbSlot(60);
      slot.useImb = imb;
      storeSlot(slot);
      clearJobWarnings();
      setLines(setup.destAddress, c.lines);
      const std::string stream = envelope();
      const bool anyBars = !readImbBars(stream).letters.empty() || stream.find("\x1b(205X") != std::string::npos;
      EXPECT_EQ(anyBars, c.bars);
      int fimBars = 0;
      for (const PclMark& m : readPcl(stream).marks) fimBars += m.kind == PclMark::Rule && m.w == 9 && m.h == 188;
      EXPECT_EQ(fimBars, 5) << "the FIM stays as set";
      EXPECT_EQ(jobWarningsText().find("no barcode for an address abroad") != std::string::npos, !c.bars);
      if (imb && !c.bars) {
        EXPECT_EQ(storedNext(), 60u) << "no serial for it";
      }
    }
  }
}

TEST_F(ImbEnvelope, CommandLineIdsCountUpAndSaveNothing) {
  ImbSlot ids = imbSlot(0);
  setImbCommandLine(ids, 250);
  EXPECT_TRUE(imbChosen());
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(250, "123456789"));
  EXPECT_EQ(readImbBars(envelope()).letters, expectedBars(251, "123456789"));
  EXPECT_FALSE(fileExists(imbSettingsPath()));
}

TEST_F(ImbEnvelope, EachCopyIsItsOwnPageWithTheNextSerial) {
  copies = 3;
  storeSlot(imbSlot(70));
  ASSERT_TRUE(printEnvelopeJob(false));
  std::string stream = printer.bytes();
  EXPECT_NE(stream.find("\x1b&l1X"), std::string::npos);
  EXPECT_EQ(stream.find("\x1b&l3X"), std::string::npos) << "the printer would repeat one code";
  EXPECT_EQ(barcodesOf(stream),
            (std::vector<std::string>{expectedBars(70, "123456789"), expectedBars(71, "123456789"),
                                      expectedBars(72, "123456789")}));
  EXPECT_EQ(storedNext(), 73u);

  // A list job: copies times records serials, each copy a page, in order.
  const size_t before = printer.bytes().size();
  ASSERT_TRUE(imbReserveSerials(2 * 3));
  EXPECT_EQ(storedNext(), 79u);
  printEnvelopeRecord();
  printEnvelopeRecord();
  imbEndJob();
  std::vector<std::string> expected;
  for (uint64_t n = 73; n < 79; ++n) expected.push_back(expectedBars(n, "123456789"));
  EXPECT_EQ(barcodesOf(printer.bytes().substr(before)), expected);

  // POSTNET: the printer makes the copies of one page, as always.
  ImbSlot postnet = imbSlot(100);
  postnet.useImb = false;
  storeSlot(postnet);
  const size_t postnetStart = printer.bytes().size();
  ASSERT_TRUE(printEnvelopeJob(false));
  stream = printer.bytes().substr(postnetStart);
  EXPECT_NE(stream.find("\x1b&l3X"), std::string::npos);
  EXPECT_EQ(std::count(stream.begin(), stream.end(), '\f'), 1);
  EXPECT_EQ(storedNext(), 100u);
}

TEST_F(ImbEnvelope, DamagedFileIsToldOnceForALoneEnvelope) {
  const std::string postnet = envelope();
  writeFile(imbSettingsPath(), "BREVIX IMB SETTINGS 1\r\n4 IMB 00 270 12345X 9\r\n");
  testing::internal::CaptureStderr();
  const std::string printed = envelope();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, postnet);
  EXPECT_EQ(told, "ERROR: BRX.IMB IS DAMAGED - POSTNET BARCODES ARE PRINTED\n");
}

TEST_F(ImbEnvelope, SerialOutOfRangeIsToldInCapitals) {
  ImbSlot nine = imbSlot(999999);
  nine.mailerId = "912345678";  // a 6-digit serial field
  storeSlot(nine);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(imbReserveSerials(2));
  const std::string told = testing::internal::GetCapturedStderr();
  imbEndJob();
  EXPECT_NE(told.find("ERROR: IMB SERIAL NUMBER"), std::string::npos) << told;
  EXPECT_EQ(told.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << told;
  EXPECT_EQ(storedNext(), 999999u) << "nothing taken";
}

TEST_F(ImbEnvelope, ListSummarySaysWhichBarcode) {
  std::strcpy(setup.mailListName, "FRIENDS.ML");
  setup.fimEnabled = 1;
  storeSlot(imbSlot(1));
  EXPECT_NE(listJobSummary(4).find("\nIMB BARCODES ENABLED - FIMCODES ENABLED\n"), std::string::npos)
      << listJobSummary(4);
  ImbSlot postnet = imbSlot(1);
  postnet.useImb = false;
  storeSlot(postnet);
  EXPECT_NE(listJobSummary(4).find("\nBARCODES ENABLED - FIMCODES ENABLED\n"), std::string::npos)
      << listJobSummary(4);
  setup.barcodePlacement = 0;
  storeSlot(imbSlot(1));
  EXPECT_NE(listJobSummary(4).find("\nBARCODES DISABLED - "), std::string::npos) << listJobSummary(4);
}

TEST_F(ImbEnvelope, TwoProcessesReservingAtOnceNeverShareASerial) {
  storeSlot(imbSlot(5000));
  constexpr int kEach = 40;
  pid_t child[2];
  for (pid_t& pid : child) {
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kEach; ++i) {
        ok = imbReserveSerials(1) && ok;
        imbEndJob();
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (const pid_t pid : child) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Every reservation moved the stored number on: none was lost to the other.
  EXPECT_EQ(storedNext(), 5000u + 2 * kEach);
}

}  // namespace

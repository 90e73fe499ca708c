// compose_test.cpp - the PCL stream of an envelope: page set-up, downloads,
// line positions, the block and attention rules, and jobs in a row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "envelope/compose.h"
#include "envelope/print_jobs.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "test_sheet_outline.h"

namespace {

// Checks the bytes sent for an envelope, from single steps up to whole jobs. A test changes the
// global setup, gets the font metrics from computeSlotMetrics, or from loadJobResources when soft
// fonts must be downloaded, then calls composeEnvelope and searches the captured stream;
// printEnvelopeJob runs a whole job. The metrics must come before composing, because baselines and
// line heights decide the y positions. Setup, copies and fontsLoaded are globals that outlast a
// test, so the fixture sets them back each time.
int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // The search goes on one byte after a match, so overlapping matches count too. An empty needle
  // would match at every position, which is why the font bytes are first checked for being empty.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

void setLines(AddressBlock& block, std::initializer_list<const char*> lines) {
  // Clearing the whole block removes what resetSetup left in the further lines. strcpy has no
  // limit, so a text and its NUL must fit in the line.
  std::memset(&block, 0, sizeof block);
  int i = 0;
  for (const char* line : lines) std::strcpy(block.line[i++], line);
}

// The real default soft fonts, made by the build beside the program.
std::string fontFileBytes(const char* name) { return readFile(std::string(BREVIX_BINARY_DIR) + "/" + name); }

class Compose : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");
    resetSetup();
    // Marks the fonts as not loaded, or a job could leave out its reset and downloads because of
    // what an earlier test sent.
    fontsLoaded = 0;
    copies = 1;
  }
  // Slots 0-3 in the printer's own fonts, so only slot 4 may download.
  void internalFontsButAttention(const char* attentionFont) {
    useInternalFonts(false);
    setup.fontIsSoft[kAttention] = 1;
    std::strcpy(setup.fontFile[kAttention], attentionFont);
  }
  PrinterCapture printer;
};

TEST_F(Compose, PageSetupByTrayAndCopies) {
  struct Case {
    int16_t paperSource, copies;
    const char* expected;
  };
  // Sources 1 and 2 send just their feed number; 3 to 6 share 1h and differ in the number before
  // the a, with 1O added. The copies go into the X command as they stand, up to 99 here.
  const Case cases[] = {
      {1, 1, "\\e&l1H\\e&l1X\\e&l0E\\e&a0l0M"},
      {2, 3, "\\e&l2H\\e&l3X\\e&l0E\\e&a0l0M"},
      {3, 1, "\\e&l1h81a1O\\e&l1X\\e&l0E\\e&a0l0M"},
      {4, 1, "\\e&l1h80a1O\\e&l1X\\e&l0E\\e&a0l0M"},
      {5, 1, "\\e&l1h91a1O\\e&l1X\\e&l0E\\e&a0l0M"},
      {6, 99, "\\e&l1h90a1O\\e&l99X\\e&l0E\\e&a0l0M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    PrinterCapture one;
    setup.paperSource = c.paperSource;
    copies = c.copies;
    sendPageSetup();
    EXPECT_EQ(one.bytes(), pcl(c.expected));
  }
}

TEST_F(Compose, ReturnLinesWithUsaInternalFonts) {
  useInternalFonts(false);
  setup.barcodePlacement = 0;
  setLines(setup.returnAddresses[0], {"RETURN ADDRESS 1", "SUITE 100"});
  computeSlotMetrics();
  composeEnvelope(false);
  // The first baseline is the block's y of 726 plus 34, the second lies one line height of 49
  // lower: 760 and 809. Both lines select their own slot's font before the cursor moves.
  const std::string expected = std::string(setup.fontCommand[kReturnTop]) + pcl("\\e*p490x760YRETURN ADDRESS 1") +
                               setup.fontCommand[kReturnNext] + pcl("\\e*p490x809YSUITE 100");
  EXPECT_EQ(printer.bytes().substr(0, expected.size()), expected);
}

TEST_F(Compose, EmptyLineEndsABlock) {
  useInternalFonts(false);
  setup.barcodePlacement = 0;
  setLines(setup.returnAddresses[0], {"ME", "HERE", "", "HIDDEN 4", "HIDDEN 5", "HIDDEN 6"});
  setLines(setup.destAddress, {"YOU", "", "HIDDEN D3"});
  computeSlotMetrics();
  composeEnvelope(false);
  const std::string out = printer.bytes();
  EXPECT_NE(out.find("HERE"), std::string::npos);
  EXPECT_NE(out.find("YOU"), std::string::npos);
  EXPECT_EQ(out.find("HIDDEN"), std::string::npos);
  EXPECT_EQ(countOf(out, "\x1b*p"), 3) << "three lines placed";
}

TEST_F(Compose, AttentionLineOnlyWhenItHasText) {
  const std::string font = fontFileBytes("BRXHB12.SFL");
  ASSERT_FALSE(font.empty());
  for (const char* attention : {"", "ATTN: ORDER DESK"}) {
    SCOPED_TRACE(attention);
    PrinterCapture one;
    fontsLoaded = 0;
    internalFontsButAttention("BRXHB12.SFL");
    setup.barcodePlacement = 0;
    std::strcpy(setup.attentionLine, attention);
    // Comes after the attention text is set, since an empty line means that its font is not
    // downloaded at all. It also fills the metrics used below.
    loadJobResources();
    composeEnvelope(false);
    const std::string out = one.bytes();
    const bool shown = *attention != '\0';
    EXPECT_EQ(countOf(out, font), shown ? 1 : 0) << "downloads of the slot's font";
    EXPECT_EQ(countOf(out, pcl("\\e(204X")), shown ? 1 : 0) << "selections of the slot's font";
    if (shown) {
      // Attention position (490, 1743) plus the font's baseline.
      const std::string placed = pcl("\\e(204X\\e*p490x" + std::to_string(1743 + slotMetrics[kAttention].baseline) +
                                     "YATTN: ORDER DESK");
      EXPECT_NE(out.find(placed), std::string::npos);
      EXPECT_GT(slotMetrics[kAttention].baseline, 0);
    }
  }
}

TEST_F(Compose, SameFileInAnyCaseIsDownloadedOnce) {
  const std::string font = fontFileBytes("BRXTB12.SFL");
  ASSERT_FALSE(font.empty());
  useInternalFonts(false);
  setup.barcodePlacement = 0;
  setup.fontIsSoft[kReturnTop] = setup.fontIsSoft[kReturnNext] = 1;
  std::strcpy(setup.fontFile[kReturnTop], "BRXTB12.SFL");
  std::strcpy(setup.fontFile[kReturnNext], "brxtb12.Sfl");
  setLines(setup.returnAddresses[0], {"FIRST", "SECOND"});
  loadJobResources();
  composeEnvelope(false);
  const std::string out = printer.bytes();
  EXPECT_EQ(countOf(out, font), 1);
  // A downloaded font's ID is 200 plus its slot number. The second slot takes over the ID of the
  // first instead of 201, while both lines still send their own selection, hence two of them.
  EXPECT_EQ(slotFontId[kReturnTop], 200);
  EXPECT_EQ(slotFontId[kReturnNext], 200);
  EXPECT_EQ(countOf(out, pcl("\\e(200X")), 2);
  EXPECT_EQ(countOf(out, pcl("\\e(201X")), 0);
  EXPECT_EQ(slotMetrics[kReturnNext].lineHeight, slotMetrics[kReturnTop].lineHeight);
  EXPECT_GT(slotMetrics[kReturnTop].lineHeight, 0);
}

TEST_F(Compose, ControlBytesInAddressesGoOutAsBlanks) {
  useInternalFonts(false);
  setup.barcodePlacement = 0;
  setLines(setup.destAddress, {"BOB\tSMITH", "1 MAIN\fST", "\x1b" "E CITY\r"});
  std::strcpy(setup.attentionLine, "ATTN\x1b&l0O");
  computeSlotMetrics();
  composeEnvelope(false);
  const std::string out = printer.bytes();
  EXPECT_NE(out.find("BOB SMITH"), std::string::npos);
  EXPECT_NE(out.find("1 MAIN ST"), std::string::npos);
  // The Y ends the cursor move, the first blank replaces the ESC and the last one the carriage
  // return. Had the ESC gone out, it would have formed ESC E with the next letter, the printer
  // reset.
  EXPECT_NE(out.find("Y E CITY "), std::string::npos);
  EXPECT_NE(out.find("ATTN &l0O"), std::string::npos);
  int controls = 0;
  // ESC is left out of the count because the stream's own commands begin with it.
  for (char c : out) controls += static_cast<unsigned char>(c) < 32 && c != '\x1b';
  EXPECT_EQ(controls, 0);
  EXPECT_EQ(out.find(pcl("\\eE CITY")), std::string::npos);
  // The stored font commands still carry their ESCs.
  EXPECT_NE(out.find(setup.fontCommand[kDestTop]), std::string::npos);
}

TEST_F(Compose, BarcodeBelowFollowsTheLastDestinationLine) {
  useInternalFonts(false);
  setup.barcodePlacement = 3;
  setLines(setup.destAddress, {"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345"});
  computeSlotMetrics();
  // Composing moves the barcode down before it is printed: 1224 + 3 * 49 + 12 = 1383, and 1665 -
  // 64 = 1601.
  composeEnvelope(false);
  // Destination at (1665, 1224), three lines of 49 dots, then 12 dots; the
  // barcode starts 64 dots left of the block.
  EXPECT_NE(printer.bytes().find(pcl("\\e(205X\\e*p1601x1383Y")), std::string::npos);
}

// Each block's first line and further lines keep their own spacing: 12 point
// internal fonts, 49 dots a line at 100 percent, baseline 34.
TEST_F(Compose, EveryLineOfABlockTakesItsOwnSlotsSpacing) {
  struct Case {
    int16_t top, next;  // percent, for both blocks
    int y2, y3;         // baselines of lines 2 and 3, counted from the block's y
  };
  const Case cases[] = {
      {100, 100, 34 + 49, 34 + 98},
      {200, 100, 34 + 98, 34 + 147},   // a wide gap under the first line only
      {100, 150, 34 + 49, 34 + 49 + 73},
      {50, 200, 34 + 24, 34 + 24 + 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << "% next " << c.next << "%");
    PrinterCapture one;
    useInternalFonts(false);
    setup.barcodePlacement = 0;
    setup.spacingReturnTop = setup.spacingDestTop = c.top;
    setup.spacingReturnNext = setup.spacingDestNext = c.next;
    setLines(setup.returnAddresses[0], {"R ONE", "R TWO", "R THREE"});
    setLines(setup.destAddress, {"D ONE", "D TWO", "D THREE"});
    computeSlotMetrics();
    composeEnvelope(false);
    const std::string out = one.bytes();
    for (const auto& [pos, prefix] : {std::pair{geometry.returnPos, 'R'}, std::pair{geometry.destPos, 'D'}}) {
      // The init captures are needed because a C++17 lambda cannot capture structured bindings by
      // name.
      auto at = [pos = pos, prefix = prefix](int dy, const char* text) {
        return pcl("\\e*p" + std::to_string(pos.x) + "x" + std::to_string(pos.y + dy) + "Y") + prefix + text;
      };
      EXPECT_NE(out.find(at(34, " ONE")), std::string::npos) << prefix;
      EXPECT_NE(out.find(at(c.y2, " TWO")), std::string::npos) << prefix;
      EXPECT_NE(out.find(at(c.y3, " THREE")), std::string::npos) << prefix;
    }
  }
}

// With the return block further right it is the recipient: the barcode is
// built from its ZIP code and placed below its own last line.
TEST_F(Compose, BarcodeBelowFollowsTheRecipientWhenThatIsTheReturnBlock) {
  useInternalFonts(false);
  setup.barcodePlacement = 3;
  setup.fimEnabled = 0;
  setup.returnOffset.x = static_cast<int16_t>(setup.destOffset.x + 200);
  setLines(setup.returnAddresses[setup.returnChoice], {"ANN ROE", "1 HILL RD", "APT 2", "LAKETOWN NY 10001"});
  setLines(setup.destAddress, {"JOHN DOE", "ANYTOWN ST 12345"});
  computeSlotMetrics();
  composeEnvelope(false);
  const std::string out = printer.bytes();
  // Checks the choice of block first, so that a wrong recipient is not reported as a wrong
  // position. The digits of 10001 add up to 2, hence the check digit 8.
  ASSERT_EQ(recipientBlock(), Recipient::Return);
  // Four return lines of 49 dots, then 12; 64 dots left of the block.
  const std::string barcode = "\\e(205X\\e*p" + std::to_string(geometry.returnPos.x - 64) + "x" +
                              std::to_string(geometry.returnPos.y + 4 * 49 + 12) + "YA100018B";
  EXPECT_NE(out.find(pcl(barcode)), std::string::npos) << "expected " << barcode;
  EXPECT_EQ(countOf(out, "\x1b(205X"), 1);
}

TEST_F(Compose, TestSheetIsOneCopyFromTrayOneWithTheOutline) {
  useInternalFonts(false);
  copies = 4;
  ASSERT_TRUE(printEnvelopeJob(true));
  const std::string out = printer.bytes();
  // The usual page set-up still carries the 4 copies; the &l1h1X after it sets feed 1 and one
  // copy, and the later command holds.
  const std::string start = pcl("\\eE\\e&l2H\\e&l4X\\e&l0E\\e&a0l0M\\e&l1h1X");
  EXPECT_EQ(out.substr(0, start.size()), start);
  const std::string outline = defaultTestSheetOutline();
  // With a stream shorter than the outline the unsigned subtraction below would wrap and substr
  // would throw.
  ASSERT_GE(out.size(), outline.size());
  EXPECT_EQ(out.substr(out.size() - outline.size()), outline);
}

TEST_F(Compose, JobsInARowResetAndDownloadOnlyWhenNeeded) {
  const std::string font = fontFileBytes("BRXTB12.SFL");
  ASSERT_FALSE(font.empty());
  for (int16_t shared : {0, 1}) {
    SCOPED_TRACE(shared ? "shared printer" : "own printer");
    resetSetup();
    // Set outside the inner loop, so the second job meets what the first left loaded: on an own
    // printer it skips the reset and the downloads, on a shared one it repeats them.
    fontsLoaded = 0;
    setup.lanShared = shared;
    for (int job = 1; job <= 2; ++job) {
      SCOPED_TRACE(job);
      PrinterCapture one;
      ASSERT_TRUE(printEnvelopeJob(false));
      const std::string out = one.bytes();
      const bool everything = shared || job == 1;
      EXPECT_EQ(out.rfind(pcl("\\eE"), 0) == 0, everything) << "starts with a reset";
      EXPECT_EQ(countOf(out, pcl("\\e*c1F")), everything ? 1 : 0);
      EXPECT_EQ(countOf(out, font), everything ? 1 : 0);
      // A reset makes a PCL printer eject the page it has begun, so a shared job needs no form
      // feed before it.
      const std::string end = shared ? pcl("\\eE") : "\f";
      EXPECT_EQ(out.substr(out.size() - end.size()), end);
      if (shared) {
        EXPECT_NE(out[out.size() - 3], '\f') << "no form feed on a shared printer";
      }
      EXPECT_NE(out.find("RETURN ADDRESS 1"), std::string::npos);
    }
  }
}

}  // namespace

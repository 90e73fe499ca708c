// postnet_test.cpp - finding the ZIP code and building the POSTNET text, and
// the barcode and FIM-A bytes as they reach a printer port.
#include "barcode/postnet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "model/job_values.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"

namespace {

// Checks the text barcodeText builds from an address block, then the bytes printBarcode and
// printFim send to a port. The printer tests change the global setup, call computeGeometry to turn
// it into positions, and let capture run the action against a file. That order matters, because
// what is printed stands at the positions geometry holds at that moment. A barcode text is A, the
// ZIP digits, a check digit that brings their sum to a multiple of ten, and B.
AddressBlock makeBlock(std::initializer_list<const char*> lines) {
  AddressBlock block{};
  int i = 0;
  // At most 39 bytes are copied, so the last of the line's 40 stays zero from the initialisation:
  // a longer text is cut but still ends in a NUL.
  for (const char* text : lines) std::strncpy(block.line[i++], text, 39);
  return block;
}

// [SECTION] barcode text ----------------------------------------------------

TEST(BarcodeText, FindsAndChecksTheZipCode) {
  struct Case {
    const char* name;
    AddressBlock block;
    const char* expected;
  };
  // Worked check digits: 12345 adds up to 15 and takes 5, 12340 adds up to 10 and takes 0 rather
  // than 10, 99999-1002 adds up to 48 and takes 2. An empty expected text means that no ZIP code
  // was accepted.
  const Case cases[] = {
      {"five digits", makeBlock({"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345"}), "A123455B"},
      {"ZIP+4", makeBlock({"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345-6789"}), "A1234567895B"},
      {"ZIP+4 filling the line from its first column", makeBlock({"JOHN DOE", "12345-6789"}),
       "A1234567895B"},
      {"blank instead of the hyphen", makeBlock({"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345 6789"}), ""},
      {"digit sum a multiple of ten", makeBlock({"JOHN DOE", "ANYTOWN ST 12340"}), "A123400B"},
      {"nine digits, sum 48", makeBlock({"JOHN DOE", "ANYTOWN 99999-1002"}), "A9999910022B"},
      {"text after the ZIP code", makeBlock({"JOHN DOE", "ANYTOWN ST 12345 USA"}), "A123455B"},
      {"country line below without digits", makeBlock({"JOHN DOE", "ANYTOWN ST 12345", "USA"}),
       "A123455B"},
      {"empty line between", makeBlock({"JOHN DOE", "ANYTOWN ST 12345", "", "", "USA"}), "A123455B"},
      {"an empty line 2 does not stop the search", makeBlock({"JOHN DOE", "", "ANYTOWN 12345"}),
       "A123455B"},
      {"a lower line with a digit is the ZIP line", makeBlock({"JOHN DOE", "ANYTOWN ST 12345", "BOX 7"}),
       ""},
      {"a digit only in the first column is passed over",
       makeBlock({"JOHN DOE", "ANYTOWN ST 12345", "9TH FLOOR"}), "A123455B"},
      {"line 1 is never searched", makeBlock({"SUITE 12345", "MAIN ST", "ANYTOWN"}), ""},
      {"last digit too near the start", makeBlock({"JOHN DOE", "X 12"}), ""},
      {"four digits", makeBlock({"JOHN DOE", "ANYTOWN 1234"}), ""},
      {"six digits: the last five", makeBlock({"JOHN DOE", "ANYTOWN 912345"}), "A123455B"},
      {"hyphen with a short first part", makeBlock({"JOHN DOE", "AB 1234-6789"}), ""},
      {"no digits at all", makeBlock({"JOHN DOE", "MAIN ST", "ANYTOWN"}), ""},
      {"empty block", makeBlock({}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(barcodeText(c.block), c.expected) << c.name;
}

TEST(BarcodeText, LineWithoutTerminatorIsReadWithinItsBytes) {
  AddressBlock block = makeBlock({"JOHN DOE"});
  std::memset(block.line[1], '9', sizeof block.line[1]);  // 40 digits, no NUL
  // Byte 35 leaves five digits in front of the hyphen and bytes 36 to 39 as the four behind it, so
  // the ZIP+4 ends exactly at the line's last byte.
  block.line[1][35] = '-';
  // Line 3's only digit is in its first column, so line 2 is the ZIP line;
  // read past its 40 bytes, line 2 would end in that digit instead.
  std::strcpy(block.line[2], "1");
  EXPECT_EQ(barcodeText(block), "A9999999999B");  // 99999-9999: sum 81, check 9
}

// [SECTION] printer bytes ---------------------------------------------------

class PostnetOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    resetSetup();
    setup.destAddress = makeBlock({"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345"});
  }
  // The bytes the action sends to the setup's port.
  std::string capture(const std::function<void()>& action) {
    const std::string path = dir_.file("out" + std::to_string(++files_) + ".pcl");
    plat::printer_set_destination(setup.printerPort, path);
    action();
    // The flush comes before the read, so that bytes still buffered for the port are in the file.
    plat::printer_flush_all();
    return readPortFile(path);
  }

  TempDir dir_;
  int files_ = 0;
};

// The FIM-A mark: the rectangle size, then a move and a solid fill per bar.
std::string fimBytes(int x, int y) {
  std::string out = "\x1b*c9a188B";
  // Offsets of the five bars from the first one, mirrored about the middle bar at 76 (19 + 133 =
  // 152). With x = 2471 the bars start at 2471, 2490, 2547, 2604 and 2623.
  for (int dx : {0, 19, 76, 133, 152})
    out += "\x1b*p" + std::to_string(x + dx) + "x" + std::to_string(y) + "Y\x1b*c0P";
  return out;
}

std::string barcodeBytes(int x, int y, const std::string& text) {
  return "\x1b(205X\x1b*p" + std::to_string(x) + "x" + std::to_string(y) + "Y" + text;
}

TEST_F(PostnetOutput, BarcodeAndFimBytes) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string expected;
  };
  const Case cases[] = {
      {"default: lower right with the FIM mark", [] {},
       barcodeBytes(1976, 1781, "A123455B") + fimBytes(2471, 656)},
      {"FIM switched off", [] { setup.fimEnabled = 0; }, barcodeBytes(1976, 1781, "A123455B")},
      {"no barcode: no FIM either", [] { setup.barcodePlacement = 0; }, ""},
      {"no ZIP code: no FIM either", [] { std::strcpy(setup.destAddress.line[2], "ANYTOWN"); }, ""},
      {"above the destination", [] { setup.barcodePlacement = 2; },
       barcodeBytes(1601, 1171, "A123455B") + fimBytes(2471, 656)},
      {"return block to the right feeds the barcode",
       [] {
         // The return block lands at (1790, 726), right of the destination's 1665, so its ZIP code
         // is used: 54321 adds up to 15, check digit 5. Placement 2 puts the barcode 64 dots left
         // of the block's position and 53 above it: 1790 - 64 = 1726 and 726 - 53 = 673.
         setup.barcodePlacement = 2;
         setup.returnChoice = 2;
         setup.returnAddresses[2] = makeBlock({"ACME", "OLDTOWN 54321"});
         setup.returnOffset = {1400, 70};
       },
       barcodeBytes(1726, 673, "A543215B") + fimBytes(2471, 656)},
      {"return block to the left is not used",
       [] { setup.returnAddresses[0] = makeBlock({"ACME", "OLDTOWN 54321"}); },
       barcodeBytes(1976, 1781, "A123455B") + fimBytes(2471, 656)},
      {"moved along with the envelope", [] { setup.feedPosition = 0; setup.adjustHorizontal = -50; },
       barcodeBytes(1926, 1125, "A123455B") + fimBytes(2421, 0)},
      {"damaged placement prints at the lower right", [] { setup.barcodePlacement = 9; },
       barcodeBytes(1976, 1781, "A123455B") + fimBytes(2471, 656)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A change edits the global setup, so the defaults come back first. The geometry is computed
    // after the change, or the case would print at the positions of the one before.
    resetSetup();
    setup.destAddress = makeBlock({"JOHN DOE", "12 MAIN ST", "ANYTOWN ST 12345"});
    c.change();
    computeGeometry();
    EXPECT_EQ(capture(printBarcode), c.expected);
  }
}

TEST_F(PostnetOutput, EveryEscapeIsOneCommand) {
  computeGeometry();
  const uint16_t before = commandCount;
  const std::string bytes = capture(printBarcode);
  ASSERT_FALSE(bytes.empty());
  // Font, cursor move, rectangle size, then a move and a fill for each bar.
  EXPECT_EQ(commandCount - before, 2 + 1 + 5 * 2);
  EXPECT_EQ(static_cast<int>(std::count(bytes.begin(), bytes.end(), '\x1b')), commandCount - before);
}

TEST_F(PostnetOutput, FimAlone) {
  computeGeometry();
  // Set after computeGeometry, which would put its own position back; printFim takes what geometry
  // holds.
  geometry.fimPos = {100, -7};
  EXPECT_EQ(capture(printFim), fimBytes(100, -7));
}

TEST_F(PostnetOutput, BarcodeKeepsTheMovedBelowPosition) {
  // The print job places a "below" barcode under the block's last line.
  setup.barcodePlacement = 3;
  computeGeometry();
  // printBarcode must print at this y and not work it out again from the setup; x stays at 1601
  // and the FIM mark does not move.
  geometry.barcodePos.y = 1400;
  EXPECT_EQ(capture(printBarcode), barcodeBytes(1601, 1400, "A123455B") + fimBytes(2471, 656));
}

TEST(ResetSample, TheSampleAddressCarriesABarcode) {
  // Asks for any barcode at all, so the sample may change as long as it keeps a usable ZIP code.
  resetSetup();
  EXPECT_FALSE(barcodeText(setup.destAddress).empty());
}

}  // namespace

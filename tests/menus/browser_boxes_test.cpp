// browser_boxes_test.cpp - the browser's record status box and check sign
// keep one size whatever they say (a green OK or a red !!, RECORD 9 OF 12 or
// RECORD 10 OF 12 TAGGED), so that none leaves a sliver of the box before
// it. The real program's headless screens, read back by their pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/portable_copy.h"
#include "support/run_brevix.h"
#include "support/shot_reader.h"
#include "support/temp_dir.h"

namespace {

// The program's interface font cells.
constexpr int kCellWidth = 7, kLineHeight = 18;
constexpr int kBandTop = 18 * kLineHeight + 1, kBandBottom = 19 * kLineHeight - 1;  // inside row 18
constexpr int kMiddle = 18 * kLineHeight + kLineHeight / 2;
constexpr int kStatusLeft = 3 * kCellWidth + 1;  // just inside the record status box
constexpr int kGreen = 2, kRed = 4, kYellow = 14, kWhite = 15;

std::string record(const std::string& name, const std::string& street, const std::string& city) {
  return "*\r\n*\r\n" + name + "\r\n" + street + "\r\n" + city + "\r\n";
}

// Twelve records; the checks pass record 9 and find faults in record 10.
std::string twelveRecords() {
  std::string list;
  for (int n = 1; n <= 12; ++n) {
    if (n == 10)
      list += record("Ann Lee", "123 North Main Street Apartment 4", "Springfield, Illinois 62704");
    else
      list +=
          record("BOB ROE " + std::to_string(n), std::to_string(n) + " ELM ST", "SALEM, OR 97301");
  }
  return list;
}

// A box's inside on the middle row: from x, the run of its colour and its
// text's colours.
struct BoxRun {
  int x1 = -1, x2 = -1;
  int colour = -1;
};

int at(const std::vector<uint8_t>& shot, int x, int y) {
  return shot[static_cast<size_t>(y) * 640 + x];
}

BoxRun runFrom(const std::vector<uint8_t>& shot, int x) {
  BoxRun r;
  r.colour = at(shot, x, kBandTop);
  r.x1 = x;
  while (x + 1 < 640) {
    const int c = at(shot, x + 1, kMiddle);
    if (c != r.colour && c != kYellow && c != kWhite) break;
    ++x;
  }
  r.x2 = x;
  return r;
}

// The check sign: the first green or red inside row 18 right of the status box.
BoxRun signRun(const std::vector<uint8_t>& shot, const BoxRun& status) {
  for (int x = status.x2 + 1; x < 640; ++x) {
    const int c = at(shot, x, kBandTop);
    if (c == kGreen || c == kRed) return runFrom(shot, x);
  }
  return {};
}

struct Screen {
  const char* shot;
  int statusColour;  // green untagged, red tagged
  int signColour;    // green OK, red !!
};

TEST(BrowserBoxes, TheRecordBoxAndTheCheckSignKeepOneSizeAndLeaveNoSliver) {
  TempDir dir;
  const std::string exe = portableBrevix(dir);
  std::ofstream(dir.file("BRX.ML"), std::ios::binary) << twelveRecords();
  std::ofstream(dir.file("input.txt"))
      << kPastWelcome
      << "key M\nkey 2\nkey Home x2\n"
         "key End\nkey Up x3\nshot s9.png\n"  // record 9: OK, untagged
         "key Down\nshot s10.png\n"           // 10: !!
         "key Tab\nshot s10t.png\n"           // 10 tagged
         "key Up\nshot s9b.png\n"             // 9 again
         "key Tab\nshot s9t.png\n"            // 9 tagged
         "key Down\nshot s10tb.png\n"         // 10 tagged again
         "key Esc\nkey Q\n";
  const RunResult r =
      run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, {}, exe);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const Screen screens[] = {
      {"s9.png", kGreen, kGreen},  {"s10.png", kGreen, kRed}, {"s10t.png", kRed, kRed},
      {"s9b.png", kGreen, kGreen}, {"s9t.png", kRed, kGreen}, {"s10tb.png", kRed, kRed},
  };
  BoxRun firstStatus, firstSign;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.shot);
    const std::vector<uint8_t> shot = shots::read(dir.file(s.shot));
    ASSERT_FALSE(shot.empty());
    const BoxRun status = runFrom(shot, kStatusLeft);
    const BoxRun sign = signRun(shot, status);
    EXPECT_EQ(status.colour, s.statusColour);
    EXPECT_EQ(sign.colour, s.signColour);
    ASSERT_GT(status.x2, status.x1 + 20 * kCellWidth) << "the status box's text fits it";
    ASSERT_GT(sign.x2, sign.x1 + kCellWidth) << "a sign was found";
    if (firstStatus.x1 < 0) {
      firstStatus = status;
      firstSign = sign;
    }
    EXPECT_EQ(status.x1, firstStatus.x1);
    EXPECT_EQ(status.x2, firstStatus.x2) << "the status box has one width";
    EXPECT_EQ(sign.x1, firstSign.x1);
    EXPECT_EQ(sign.x2, firstSign.x2) << "the check sign has one width";
    // Nothing of the other colour inside either box: no sliver of the box before.
    const int otherStatus = s.statusColour == kGreen ? kRed : kGreen;
    const int otherSign = s.signColour == kGreen ? kRed : kGreen;
    EXPECT_EQ(shots::count(shot, status.x1, kBandTop, status.x2, kBandBottom, otherStatus), 0);
    EXPECT_EQ(shots::count(shot, sign.x1, kBandTop, sign.x2, kBandBottom, otherSign), 0);
    // ... nor just outside them, where a wider box before would have ended.
    EXPECT_EQ(shots::count(shot, status.x2 + 1, kBandTop, sign.x1 - 1, kBandBottom, kGreen) +
                  shots::count(shot, status.x2 + 1, kBandTop, sign.x1 - 1, kBandBottom, kRed),
              0);
    EXPECT_EQ(
        shots::count(shot, sign.x2 + 1, kBandTop, sign.x2 + 3 * kCellWidth, kBandBottom, kGreen) +
            shots::count(shot, sign.x2 + 1, kBandTop, sign.x2 + 3 * kCellWidth, kBandBottom, kRed),
        0);
  }
}

}  // namespace

// setup_round_trip_test.cpp - a session as a person has it, run headless: a
// new destination with a ZIP code, another envelope size and a described
// setup; then a second start finds it all, and --print prints it with its
// barcode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "barcode/postnet.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

constexpr long kSetupFileSize = 52269;
constexpr size_t kDescriptions = 69, kRecords = 549;

const char* const kNewAddress[] = {"JANE Q SAMPLE", "77 HYPOTHETICAL RD", "SPRINGFIELD, IL 62704-1234"};

// D, DELETE first (clears the whole address), three lines and an empty one
// that ends the entry; E and size A; S, save with description into slot A;
// Q, which also saves.
const char kSession[] =
    "key d\nkey Delete\n"
    "type JANE Q SAMPLE\nkey Enter\n"
    "type 77 HYPOTHETICAL RD\nkey Enter\n"
    "type SPRINGFIELD, IL 62704-1234\nkey Enter\n"
    "key Enter\n"
    "key e\nkey A\n"
    "key s\nkey 2\nkey Ctrl+Y\ntype MY OFFICE\nkey Enter\nkey A\n"
    "key q\n";

Setup slotRecord(const std::string& file, int slot) {
  Setup s{};
  std::memcpy(&s, file.data() + kRecords + sizeof(Setup) * slot, sizeof s);
  return s;
}

TEST(SetupRoundTrip, ASecondStartFindsTheSessionAndPrintsIt) {
  TempDir dir;
  const RunResult first = run_script(dir, kSession);
  ASSERT_EQ(first.exit_code, 0) << first.err;

  const std::string file = readFile(dir.file("BRX.OVL"));
  ASSERT_EQ(static_cast<long>(file.size()), kSetupFileSize);
  EXPECT_STREQ(file.data() + kDescriptions, "MY OFFICE");
  const ::Setup saved = slotRecord(file, 0);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(saved.destAddress.line[i], kNewAddress[i]);
  EXPECT_STREQ(saved.destAddress.line[3], "");  // DELETE cleared the sample's fourth line
  EXPECT_EQ(saved.envelopeSize, 0);
  EXPECT_EQ(saved.envelopeHeight, envelopeSizeHeight[0]);
  EXPECT_EQ(saved.envelopeWidth, envelopeSizeWidth[0]);
  // The other slots keep the defaults.
  resetSetup();
  EXPECT_STREQ(slotRecord(file, 1).destAddress.line[0], setup.destAddress.line[0]);

  // The second start shows the new destination in its window and quits
  // without changing the file.
  const RunResult second = run_script(dir, "wait 100\nshot s.png\nkey q\n");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(readFile(dir.file("BRX.OVL")), file);
  Shot shot;
  ASSERT_TRUE(read_png(dir.file("s.png"), shot));
  // Window 6's first text row (cells 48-87, row 19 of 7 x 18) holds text;
  // the sample destination it replaced had four lines, the new one three.
  const uint32_t ink = plat::palette_rgb(saved.textColor);
  auto inked = [&](int row) {
    int n = 0;
    for (int y = row * 18; y < (row + 1) * 18; ++y)
      for (int x = 48 * 7; x < 88 * 7; ++x) n += shot.at(x, y) == ink;
    return n;
  };
  EXPECT_GT(inked(19), 50);
  EXPECT_GT(inked(21), 50);
  EXPECT_EQ(inked(22), 0) << "the fourth line was cleared";

  const RunResult print = run_brevix(dir, {"USER", "--print", "--lpt1=out.pcl"});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const std::string pcl = readFile(dir.file("out.pcl"));
  for (const char* line : kNewAddress) EXPECT_NE(pcl.find(line), std::string::npos) << line;
  EXPECT_EQ(pcl.find("QUILLFEATHER"), std::string::npos);
  const std::string bars = barcodeText(saved.destAddress);
  ASSERT_EQ(bars, "A6270412341B");  // ZIP+4; the digits sum to 29, check digit 1
  EXPECT_NE(pcl.find(bars), std::string::npos);
}

}  // namespace

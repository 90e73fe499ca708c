// barcode_font_test.cpp - the POSTNET barcode soft font: its content read
// back from the PCL stream, and its download framing on a real printer port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/job_values.h"
#include "model/setup.h"
#include "barcode_font_builder.h"
#include "barcode/barcode_font.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/temp_dir.h"
#include "ui/message_box.h"

namespace {

using Bytes = std::vector<uint8_t>;

int be16(const Bytes& b, std::size_t at) {
  return static_cast<int16_t>((b[at] << 8) | b[at + 1]);
}

// Reads "ESC <prefix> <decimal> <final>" at pos; returns the number or -1.
int readCommand(const Bytes& b, std::size_t& pos, const std::string& prefix, char final) {
  if (pos >= b.size() || b[pos] != 0x1B) return -1;
  std::size_t p = pos + 1;
  for (char c : prefix)
    if (p >= b.size() || b[p++] != static_cast<uint8_t>(c)) return -1;
  int value = 0, digits = 0;
  while (p < b.size() && b[p] >= '0' && b[p] <= '9') value = value * 10 + (b[p++] - '0'), ++digits;
  if (digits == 0 || p >= b.size() || b[p] != static_cast<uint8_t>(final)) return -1;
  pos = p + 1;
  return value;
}

TEST(BarcodeFont, HeaderHoldsTheFontDescriptor) {
  const Bytes font = buildBarcodeFont();
  std::size_t pos = 0;
  ASSERT_EQ(readCommand(font, pos, ")s", 'W'), 96);
  const Bytes h(font.begin() + pos, font.begin() + pos + 96);

  const struct Field {
    int offset, size, value;
  } fields[] = {
      {0, 2, 64},    // descriptor size
      {2, 1, 0},     // bitmap format
      {3, 1, 0},     // 7-bit font
      {6, 2, 1},     // baseline position
      {8, 2, 72},    // cell width
      {10, 2, 38},   // cell height
      {12, 1, 1},    // landscape
      {13, 1, 1},    // proportional
      {14, 2, 21},   // symbol set 0U
      {16, 2, 96},   // pitch
      {18, 2, 40},   // height
      {20, 2, 152},  // x-height
      {25, 1, 255},  // typeface low byte
  };
  std::vector<bool> listed(64, false);
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(f.size == 2 ? be16(h, f.offset) : h[f.offset], f.value);
    for (int i = 0; i < f.size; ++i) listed[f.offset + i] = true;
  }
  for (int i = 0; i < 64; ++i) {
    if (!listed[i]) {
      EXPECT_EQ(h[i], 0) << "descriptor byte " << i;
    }
  }
  for (int i = 64; i < 96; ++i) {
    EXPECT_GE(h[i], 0x20) << "comment byte " << i;
    EXPECT_LT(h[i], 0x7F) << "comment byte " << i;
  }
}

// First bar to last, 1 tall.
constexpr const char* kPostnet[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

TEST(BarcodeFont, CharactersAreThePostnetBarsAndTheFrameBars) {
  const Bytes font = buildBarcodeFont();
  ASSERT_EQ(font.size(), kBarcodeFontBytes);
  std::size_t pos = 6 + 96;

  struct Glyph {
    int code, top, rows, deltaX, n;
    std::string bars;  // one letter per bar, row 0 first: T tall, S short
  };
  std::vector<Glyph> expected;
  for (int d = 0; d < 10; ++d) {
    std::string bars;
    for (int i = 4; i >= 0; --i) bars += kPostnet[d][i] == '1' ? 'T' : 'S';
    expected.push_back({'0' + d, 64, 66, 296, 346, bars});
  }
  expected.push_back({'A', 68, 70, 312, 366, "T"});
  expected.push_back({'B', 4, 6, 316, 46, "T"});

  const Bytes tall = {0xFF, 0xFF, 0xFF, 0xFF, 0xFC};
  const Bytes shortBar = {0x00, 0x00, 0x01, 0xFF, 0xFC};
  const Bytes blank(5, 0);
  for (const Glyph& g : expected) {
    SCOPED_TRACE(static_cast<char>(g.code));
    ASSERT_EQ(readCommand(font, pos, "*c", 'E'), g.code);
    ASSERT_EQ(readCommand(font, pos, "(s", 'W'), g.n);
    ASSERT_LE(pos + g.n, font.size());
    const Bytes d(font.begin() + pos, font.begin() + pos + 16);
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 14);
    EXPECT_EQ(d[3], 1);
    EXPECT_EQ(d[4], 1);
    EXPECT_EQ(d[5], 0);
    EXPECT_EQ(be16(d, 6), -1);
    EXPECT_EQ(be16(d, 8), g.top);
    EXPECT_EQ(be16(d, 10), 38);
    EXPECT_EQ(be16(d, 12), g.rows);
    EXPECT_EQ(be16(d, 14), g.deltaX);
    ASSERT_EQ(16 + g.rows * 5, g.n);

    // Runs of six identical bar rows, nine blank rows between bars, and
    // blank rows to the end.
    std::string bars;
    int row = 0;
    while (row < g.rows) {
      const Bytes r(font.begin() + pos + 16 + row * 5, font.begin() + pos + 21 + row * 5);
      if (r == blank) {
        ++row;
        continue;
      }
      ASSERT_TRUE(r == tall || r == shortBar) << "row " << row;
      ASSERT_LE(row + 6, g.rows);
      for (int k = 1; k < 6; ++k)
        ASSERT_TRUE(std::equal(r.begin(), r.end(), font.begin() + pos + 16 + (row + k) * 5))
            << "row " << row + k;
      if (!bars.empty()) {
        for (int k = 1; k <= 9; ++k)
          EXPECT_TRUE(std::equal(blank.begin(), blank.end(), font.begin() + pos + 16 + (row - k) * 5));
      }
      bars += r == tall ? 'T' : 'S';
      row += 6;
    }
    EXPECT_EQ(bars, g.bars);
    pos += g.n;
  }
  EXPECT_EQ(pos, font.size());
}

class BarcodeFontDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::start(plat::StartOptions{plat::Backend::Batch, "", true}));
    savedPort_ = setup.printerPort;
    setup.printerPort = 1;
    plat::printer_set_destination(1, dir_.file("lpt2.pcl"));
  }
  void TearDown() override {
    plat::printer_set_destination(1, "");
    setup.printerPort = savedPort_;
    plat::stop();
  }
  std::string printed() {
    plat::printer_flush_all();
    return readPortFile(dir_.file("lpt2.pcl"));
  }
  TempDir dir_;
  int16_t savedPort_ = 0;
};

TEST_F(BarcodeFontDownload, SendsTheExpandedFontAsTemporaryFont205) {
  const Bytes font = buildBarcodeFont();
  const uint16_t commandsBefore = commandCount;
  const int boxesBefore = msg_count;
  testing::internal::CaptureStderr();
  downloadBarcodeFont();
  const std::string messages = testing::internal::GetCapturedStderr();

  const std::string expected = "\x1b*c" + std::to_string(kBarcodeFontId) + "D" +
                               std::string(font.begin(), font.end()) + "\x1b*c205D\x1b*c4F";
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(commandCount, commandsBefore + 3) << "the font's own bytes are not commands";
  EXPECT_NE(messages.find("DOWNLOADING BARCODE FONT  4129 bytes"), std::string::npos) << messages;
  EXPECT_EQ(msg_count, boxesBefore) << "the progress box is closed again";
}

TEST_F(BarcodeFontDownload, SecondDownloadSendsTheSameBytesAgain) {
  downloadBarcodeFont();
  const std::string once = printed();
  downloadBarcodeFont();
  EXPECT_EQ(printed(), once + once) << "no codec state carries over between downloads";
}

}  // namespace

// mail_list_scan_test.cpp - counting a list reads it in large blocks: lines
// that straddle a block, long lines cut into pieces at a block's edge and a
// line longer than a whole block must give the same records as reading the
// file one record after another.
#include <random>

#include "support/list_fixture.h"

namespace {

using listtest::ListTest;

// Lines of every awkward length around the piece size, CR LF or LF or a lone
// CR, separator runs, and one line far longer than a read block.
std::string awkwardList(unsigned seed) {
  std::mt19937 random(seed);
  static constexpr int kLengths[] = {0, 1, 38, 39, 40, 79, 80, 81, 82, 83, 161, 162, 163, 244};
  std::string s = "*\r\n";
  std::size_t line = 0;
  while (s.size() < 900 * 1024) {
    if (line++ == 5000) s += std::string(300 * 1024, 'x') + "\r\n";  // longer than a block
    const unsigned pick = random() % 16;
    if (pick < 3) {
      s += pick == 0 ? "*\r\n" : "**more\n";
      continue;
    }
    const int length = kLengths[random() % (sizeof kLengths / sizeof kLengths[0])];
    std::string text(static_cast<std::size_t>(length), static_cast<char>('a' + random() % 26));
    if (length > 3 && random() % 5 == 0) text[static_cast<std::size_t>(length) / 2] = '\r';
    s += text + (random() % 3 == 0 ? "\n" : "\r\n");
  }
  s += "last line without an end";
  return s;
}

TEST_F(ListTest, CountingAcrossReadBlocksFindsTheRecordsAReaderFinds) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    writeList(awkwardList(seed));
    const uint16_t count = openMailListQuietly();
    ASSERT_GT(count, 1000);
    std::vector<std::vector<std::string>> inOrder;
    while (readNextRecord()) inOrder.push_back(listtest::dest());
    ASSERT_EQ(inOrder.size(), count);
    uint32_t lastLine = 0;
    for (uint16_t n = 1; n <= count; ++n) {
      ASSERT_EQ(readRecord(n), 1) << n;
      ASSERT_EQ(listtest::dest(), inOrder[n - 1]) << n;
      EXPECT_GT(mailList.firstSeparatorLine, lastLine) << n;
      EXPECT_GE(mailList.lastRecordLine, mailList.firstSeparatorLine) << n;
      lastLine = mailList.lastRecordLine;
    }
    EXPECT_EQ(readRecord(static_cast<uint16_t>(count + 1)), 0);
    closeMailList();
  }
}

}  // namespace

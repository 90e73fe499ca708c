// mail_list_read_test.cpp - the list format as read: separators, records,
// long and empty lines, counting, line numbers, key letters and the letter
// search.
#include <string>
#include <vector>

#include "support/list_fixture.h"

namespace {

using listtest::dest;
using listtest::ListTest;
using listtest::setDest;
using Records = std::vector<std::vector<std::string>>;

struct FormatCase {
  const char* name;
  std::string file;
  Records records;  // each with its trailing empty lines left out
};

const std::string k60(60, 'x');
const std::string k100 = std::string(81, 'a') + std::string(19, 'b');

const FormatCase kFormatCases[] = {
    {"blank separator, asterisk line is an address",
     " \r\n*\r\nAnn\r\n \r\n  \r\nBob", {{"*", "Ann"}, {"Bob"}}},
    {"separator line with text after it", "*\r\n*** word\r\nAnn\r\n***x\r\nBob\r\n",
     {{"Ann"}, {"Bob"}}},
    {"empty lines inside and between groups", "*\r\nAnn\r\n\r\nStreet\r\n*\r\n\r\n*\r\nCy",
     {{"Ann", "", "Street"}, {}, {"Cy"}}},
    {"seven address lines in a row", "*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n*\r\n",
     {{"1", "2", "3", "4", "5", "6"}, {"7"}}},
    {"60 characters keep 39", "*\r\n" + k60 + "\r\nB\r\n", {{std::string(39, 'x'), "B"}}},
    {"100 characters are two lines", "*\r\n" + k100 + "\r\nC\r\n",
     {{std::string(39, 'a'), std::string(19, 'b'), "C"}}},
    {"new list of two separator lines", "*\r\n*\r\n", {}},
    {"Unix line ends", "*\nAnn\nStreet\n*\nBob\n", {{"Ann", "Street"}, {"Bob"}}},
    {"a CR inside a line ends its text", "*\r\nAB\rCD\r\nE\r\n", {{"AB", "E"}}},
    {"hash separator, asterisk is text", "#\r\n*star\r\n#\r\nBob", {{"*star"}, {"Bob"}}},
};

TEST_F(ListTest, FormatTableReadsRecordsInOrderAndByNumber) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    writeList(c.file);
    const uint16_t count = openMailList();
    ASSERT_EQ(count, c.records.size());
    EXPECT_EQ(mailList.status, c.records.empty() ? ListResult::NoRecords : ListResult::Ok);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      ASSERT_EQ(readNextRecord(), 1) << "record " << i + 1;
      EXPECT_EQ(dest(), c.records[i]) << "record " << i + 1 << " in order";
    }
    EXPECT_EQ(readNextRecord(), 0);
    // Random access in a scrambled order gives the same records.
    for (std::size_t i = c.records.size(); i-- > 0;) {
      ASSERT_EQ(readRecord(static_cast<uint16_t>(i + 1)), 1);
      EXPECT_EQ(dest(), c.records[i]) << "record " << i + 1 << " by number";
    }
    EXPECT_EQ(readRecord(static_cast<uint16_t>(c.records.size() + 1)), 0);
    closeMailList();
  }
  EXPECT_TRUE(listtest::notices.empty());
}

TEST_F(ListTest, RefusesFilesThatAreNoListAndReportsMissingOnes) {
  EXPECT_EQ(openMailList(), 0);
  EXPECT_EQ(mailList.status, ListResult::Missing);
  ASSERT_EQ(listtest::notices.size(), 1u);
  EXPECT_EQ(listtest::notices[0], " DATABASE FILE BRX.ML IS MISSING ");

  for (const char* bad : {"", "Ann Lee\r\n", "\r\n*\r\nAnn"}) {
    writeList(bad);
    EXPECT_EQ(openMailList(), 0);
    EXPECT_EQ(mailList.status, ListResult::NotAList);
    EXPECT_FALSE(mailListOpen());
  }
  EXPECT_EQ(listtest::helpTopics, (std::vector<int>{31, 31, 31}));

  // A name from a damaged setup never reaches outside the program directory.
  for (const char* name : {"../BRX.ML", "/etc/passwd", ".."}) {
    std::memset(setup.mailListName, 0, sizeof setup.mailListName);
    std::strncpy(setup.mailListName, name, 12);
    EXPECT_EQ(openMailList(), 0) << name;
    EXPECT_EQ(mailList.status, ListResult::BadListName) << name;
  }
}

TEST_F(ListTest, ReadRecordSetsTheLinesOfItsSeparatorRunAndItsEnd) {
  // Lines: 1-2 "*", 3-4 record 1, 5-6 "*", 7 record 2, 8 "*", 9-14 record
  // 3 and line 15 record 4 (seven in a row, no run in front), 16 "*".
  writeList("*\r\n*\r\nA\r\nB\r\n*\r\n*\r\nC\r\n*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n*\r\n");
  ASSERT_EQ(openMailList(), 4);
  struct Lines { uint16_t n; uint32_t first, last; };
  for (const Lines& l : {Lines{1, 1, 4}, Lines{2, 5, 7}, Lines{3, 8, 14}, Lines{4, 15, 15}}) {
    ASSERT_EQ(readRecord(l.n), 1);
    EXPECT_EQ(mailList.firstSeparatorLine, l.first) << l.n;
    EXPECT_EQ(mailList.lastRecordLine, l.last) << l.n;
  }
  EXPECT_EQ(readRecord(0), 1);
  EXPECT_TRUE(dest().empty());
}

TEST_F(ListTest, CountingStopsAt65534Records) {
  std::string file = "*\r\n";
  for (int i = 1; i <= 65540; ++i) file += "R" + std::to_string(i) + "\r\n*\r\n";
  writeList(file);
  ASSERT_EQ(openMailList(), 65534);
  ASSERT_EQ(readRecord(65534), 1);
  EXPECT_EQ(dest(), (std::vector<std::string>{"R65534"}));
  ASSERT_EQ(readRecord(2), 1);
  EXPECT_EQ(dest(), (std::vector<std::string>{"R2"}));
}

TEST_F(ListTest, TheSampleListOpens) {
  setProgramDir(BREVIX_SOURCE_DIR "/data");
  EXPECT_EQ(openMailList(), 12);
  for (uint16_t n = 1; n <= 12; ++n) {
    ASSERT_EQ(readRecord(n), 1);
    EXPECT_GE(dest().size(), 3u);
  }
}

TEST_F(ListTest, ARecordChangedUnderTheReaderIsAnErrorNotAWrongRecord) {
  writeList("*\r\nAnn\r\n*\r\nBob\r\n*\r\nCy\r\n");
  ASSERT_EQ(openMailList(), 3);
  writeList("*\r\nZed\r\n");  // another program rewrote it
  EXPECT_EQ(readRecord(2), 0);
  EXPECT_EQ(mailList.status, ListResult::Changed);
  EXPECT_FALSE(mailListOpen());
  ASSERT_EQ(listtest::notices.size(), 1u);
  EXPECT_NE(listtest::notices[0].find("CHANGED"), std::string::npos);
  EXPECT_EQ(deleteListRecord(2), ListResult::Changed);
  EXPECT_EQ(list(), "*\r\nZed\r\n");
}

// [SECTION] key letters ------------------------------------------------------------

struct KeyCase {
  const char* line;
  int mode;
  char letter;  // 0: none
};

const KeyCase kKeyCases[] = {
    {"Mrs. Ann Lee", 0, 'A'},      {"Ann Lee", 0, 'A'},
    {"Mrs. Ann Lee", 1, 'L'},      {"Lee ", 1, 'L'},
    {"Acme Supply M.D.", 1, 'M'},  {"Mr.Smith", 0, 'M'},
    {"mr. john smith", 0, 'J'},    {"D.V.M. olive Tree", 0, 'O'},
    {"Acme Supply M.D.", 0, 'A'},  {"12 Main Street", 0, 0},
    {"", 0, 0},                    {"", 1, 0},
    {" x", 1, 0},                  {"Ann 4th", 1, 0},
};

TEST_F(ListTest, KeyLetterInBothSearchModes) {
  for (const KeyCase& c : kKeyCases) {
    setDest({c.line});
    setup.searchMode = static_cast<uint8_t>(c.mode);
    EXPECT_EQ(keyLetter(), c.letter) << '"' << c.line << "\" mode " << c.mode;
  }
}

TEST_F(ListTest, LetterIndexFollowsTheSearchMode) {
  writeList("*\r\nMr. John Smith\r\n*\r\nMs. Ann Jones\r\n*\r\n\r\nNo key\r\n");
  setup.searchMode = 0;
  ASSERT_EQ(openMailList(), 3);
  EXPECT_EQ(LetterIndex['J' - 'A'], 1);
  EXPECT_EQ(LetterIndex['A' - 'A'], 2);
  EXPECT_EQ(LetterIndex['S' - 'A'], 0);
  setup.searchMode = 1;
  ASSERT_EQ(openMailList(), 3);
  EXPECT_EQ(LetterIndex['S' - 'A'], 1);
  EXPECT_EQ(LetterIndex['J' - 'A'], 2);
  EXPECT_EQ(LetterIndex['A' - 'A'], 0);
  EXPECT_EQ(LetterIndex['N' - 'A'], 0);  // the record with an empty first line has none
}

std::string twelveRecords() {
  // Key letter S (first names) at records 2, 5 and 9; T at 3.
  const char* names[] = {"Al", "Sam", "Tom", "Bo", "Sue", "Cy", "Di", "Ed", "Sid", "Flo", "Gus", "Hal"};
  std::string file;
  for (const char* n : names) file += std::string("*\r\n*\r\n") + n + " Doe\r\n1 Fake St";
  return file;
}

TEST_F(ListTest, LetterSearchCyclesAndEachLetterKeepsItsCursor) {
  writeList(twelveRecords());
  setup.searchMode = 0;
  ASSERT_EQ(openMailList(), 12);
  std::vector<uint16_t> visits;
  for (int i = 0; i < 6; ++i) visits.push_back(letterSearch('s'));
  EXPECT_EQ(visits, (std::vector<uint16_t>{2, 5, 9, 2, 2, 5}));

  EXPECT_EQ(letterSearch('T'), 3);  // another letter does not move S's cursor
  EXPECT_EQ(letterSearch('S'), 9);
  EXPECT_EQ(letterSearch('Q'), 0);  // no record: nothing moves
  EXPECT_EQ(letterSearch('7'), 0);
  resetLetterCursors();  // End and Right start every search over
  EXPECT_EQ(letterSearch('S'), 2);
}

TEST_F(ListTest, LetterSearchReachesTheLastRecordWhenItMatches) {
  // Key letter H at record 12 (the last) only beside record 1's "Hal".
  std::string file = "*\r\n*\r\nHal Doe\r\n1 Fake St";
  for (int i = 2; i <= 11; ++i) file += "*\r\n*\r\nBo" + std::to_string(i) + " Doe\r\n1 Fake St";
  file += "*\r\n*\r\nHank Doe\r\n1 Fake St";
  writeList(file);
  setup.searchMode = 0;
  ASSERT_EQ(openMailList(), 12);
  EXPECT_EQ(letterSearch('H'), 1);
  EXPECT_EQ(letterSearch('H'), 12);
  EXPECT_EQ(letterSearch('H'), 1) << "past the last one it starts over";
}

TEST_F(ListTest, LetterSearchAfterAModeChangeLeavesTheAddressAlone) {
  writeList("*\r\nSam Lee\r\n*\r\nLou Sato\r\n*\r\nSid Long\r\n");
  setup.searchMode = 0;
  ASSERT_EQ(openMailList(), 3);
  ASSERT_EQ(readRecord(1), 1);
  EXPECT_EQ(letterSearch('S'), 1);
  setup.searchMode = 1;  // not reopened: later records are judged by last name
  EXPECT_EQ(letterSearch('S'), 2);
  EXPECT_EQ(dest(), (std::vector<std::string>{"Sam Lee"}));
}

}  // namespace

// label_sheets_test.cpp - label sheets: the grid and its adjustments, the
// page break after 30 labels, tagged records at the first places, and the
// trays that feed envelopes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "labels/label_products.h"
#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/printer_capture.h"

namespace {

std::vector<int> helpTopics;
void recordHelp(int topic) { helpTopics.push_back(topic); }
void ignoreNotice(const char*, unsigned) {}

// n records "NAME 001".. with a second line; record `shortOne` has an empty
// second line and a third one.
std::string labelList(int n, int shortOne = 0) {
  std::string s;
  char name[16];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "NAME %03d", i);
    s += "*\r\n*\r\n" + std::string(name) + (i == shortOne ? "\r\n\r\nHIDDEN\r\n" : "\r\nSTREET\r\n");
  }
  return s;
}

// The label of record `name` at (x, y) of its line 1.
std::string labelAt(int x, int y, int record) {
  char text[48];
  std::snprintf(text, sizeof text, "\\e*p%dx%dYNAME %03d", x, y + 32, record);
  return pcl(text);
}

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

class Labels : public testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(printer.dir().path() + "/");
    resetSetup();
    copies = 1;
    fontsLoaded = 1;
    clearTags();
    closeMailList();
    helpTopics.clear();
    mailListHooks = {ignoreNotice, recordHelp, nullptr, nullptr};
  }
  void TearDown() override {
    mailListHooks = defaultMailListHooks();
    clearTags();
    closeMailList();
  }
  void writeList(const std::string& bytes) const {
    std::ofstream(printer.dir().file("BRX.ML"), std::ios::binary) << bytes;
  }
  PrinterCapture printer;
};

TEST_F(Labels, GridDownTheColumnsWithTheAdjustmentsAndTheirLimits) {
  struct Case {
    int16_t adjustVertical, adjustHorizontal;
    int place, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 51, 250},      // computed x 30 is below the printable 51
      {0, 0, 1, 51, 550},      // the second label is below the first
      {0, 0, 9, 51, 2950},     // the foot of column 0
      {0, 0, 10, 879, 250},    // label 11 heads the second column
      {0, 0, 29, 1728, 2950},  // the last of the page
      {40, 0, 0, 70, 250},     // the vertical adjustment moves across
      {-40, 0, 0, 51, 250},    // x -10 is printed at 51
      {-40, 0, 10, 839, 250},
      {0, 30, 1, 51, 580},     // the horizontal adjustment moves down
      {0, -300, 0, 51, 0},     // y below 0 becomes 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adjustVertical << "/" << c.adjustHorizontal << " place " << c.place);
    setup.adjustVertical = c.adjustVertical;
    setup.adjustHorizontal = c.adjustHorizontal;
    const LabelOrigin o = labelOrigin(c.place);
    EXPECT_EQ(o.x, c.x);
    EXPECT_EQ(o.y, c.y);
  }
}

TEST_F(Labels, ThirtyOneRecordsMakeAFullSheetAndOneLabelOnTheNext) {
  writeList(labelList(31, 5));
  copies = 2;
  ASSERT_TRUE(printLabelsJob());
  const std::string out = printer.bytes();
  EXPECT_EQ(fontsLoaded, 0);  // the reset removed this setup's downloads
  const std::string start = pcl(
      "\\eE\\e&l0o6d0E\\e&a0l80M\\e(10U\\e(s0p12.00h10.00v0s0b3T\\e&l2H\\e&l2X\\e&l0E\\e&a0l0M");
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_EQ(countOf(out, "\f"), 1);
  const size_t feed = out.find('\f');
  EXPECT_LT(out.find(labelAt(1728, 2950, 30)), feed);
  EXPECT_EQ(out.find(labelAt(51, 250, 31)), feed + 1);  // column 0, row 0 of page 2
  EXPECT_NE(out.find(labelAt(879, 250, 11)), std::string::npos);
  // Every line of a record at its place, up to the first empty line.
  EXPECT_NE(out.find(labelAt(51, 250, 1) + pcl("\\e*p51x332YSTREET\\e*p51x582YNAME 002")), std::string::npos);
  EXPECT_NE(out.find(pcl("\\e*p51x1482YNAME 005\\e*p51x1782YNAME 006")), std::string::npos);
  EXPECT_EQ(out.find("HIDDEN"), std::string::npos);
  // The closing reset ejects the part-filled page.
  EXPECT_EQ(out.substr(out.size() - 2), pcl("\\eE"));
}

TEST_F(Labels, FiveTaggedOfAHundredTakeTheFirstFivePlaces) {
  writeList(labelList(100));
  for (uint16_t n : {90, 3, 50, 7, 100}) toggleTagEntry(n);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(printLabelsJob());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("PRINTING 5 TAGGED RECORDS OF 100 - ESC to STOP"), std::string::npos) << said;
  const std::string out = printer.bytes();
  EXPECT_EQ(countOf(out, "NAME "), 5);
  const int order[] = {3, 7, 50, 90, 100};
  size_t last = 0;
  for (int place = 0; place < 5; ++place) {
    const size_t at = out.find(labelAt(51, 250 + 300 * place, order[place]));
    ASSERT_NE(at, std::string::npos) << "record " << order[place];
    EXPECT_GT(at, last);
    last = at;
  }
  EXPECT_EQ(countOf(out, "\f"), 0);
}

// The built-in sheet's job is a contract with the sheets people already
// have: its bytes are kept as a reference. A missing reference is written as
// a candidate (and the test fails); a mismatch is written beside it.
TEST_F(Labels, BuiltInSheetJobIsByteForByteTheReference) {
  struct Case {
    const char* reference;
    int records;
    int16_t adjustVertical, adjustHorizontal;
    int copies;
    bool tagSome;
  };
  const Case cases[] = {
      {"builtin_31.pcl", 31, 0, 0, 1, false},      // a full sheet and one label
      {"builtin_65_adjusted.pcl", 65, -40, 25, 2, false},  // adjustments, copies
      {"builtin_tagged.pcl", 70, 12, -300, 1, true},       // tagged records only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    std::string list;
    for (int i = 1; i <= c.records; ++i) {
      char text[200];
      // Lines of every length up to 39, an empty company line now and then,
      // and code page 437 letters.
      std::snprintf(text, sizeof text, "*\r\nRECIPIENT %d \x82\x94\r\n%s\r\n%d %.*s STREET\r\nTOWN, ST %05d\r\n",
                    i, i % 4 == 0 ? "" : "COMPANY NAME", i * 7, i % 27, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10000 + i);
      list += text;
    }
    writeList(list + "*\r\n");
    closeMailList();
    clearTags();
    if (c.tagSome)
      for (uint16_t n = 2; n <= c.records; n += 3) toggleTagEntry(n);
    setup.adjustVertical = c.adjustVertical;
    setup.adjustHorizontal = c.adjustHorizontal;
    copies = static_cast<int16_t>(c.copies);
    const std::string before = printer.bytes();
    ASSERT_TRUE(printLabelsJob());
    const std::string out = printer.bytes().substr(before.size());
    const std::string path = std::string(BREVIX_SOURCE_DIR) + "/tests/labels/label_sheets_data/" + c.reference;
    if (!fileExists(path)) {
      std::ofstream(path, std::ios::binary) << out;
      ADD_FAILURE() << "no reference: wrote the candidate " << path;
      continue;
    }
    const std::string reference = readFile(path);
    if (out != reference) {
      std::ofstream(path + "-ACTUAL", std::ios::binary) << out;
      ADD_FAILURE() << "differs from the reference; wrote " << path << "-ACTUAL";
    }
  }
}

// The built-in sheet's labels, as its outlines give them, hold the text
// the job prints on them, clear of their edges by 1/8 in, and every outline
// lies on the paper.
TEST_F(Labels, BuiltInSheetOutlinesHoldWhatTheJobPrints) {
  std::string list;
  for (int i = 1; i <= 30; ++i) {
    char text[160];
    std::snprintf(text, sizeof text, "*\r\nRECIPIENT NUMBER %02d\r\n%d LONG STREET AVENUE\r\nTOWN, ST %05d\r\n", i,
                  i * 11, 10000 + i);
    list += text;
  }
  writeList(list + "*\r\n");
  ASSERT_TRUE(printLabelsJob());
  const std::vector<render::Page> pages = render::renderAll(printer.bytes());
  ASSERT_EQ(pages.size(), 1u);
  const render::Page& page = pages.front();
  const LabelProduct& sheet = builtInLabelSheet();
  ASSERT_EQ(sheet.count(), 30);
  constexpr int kClear = 37;
  long inside = 0;
  for (int i = 0; i < sheet.count(); ++i) {
    SCOPED_TRACE(i + 1);
    const LabelRect o = labelOutline(sheet, i);
    EXPECT_GE(o.x, 0);
    EXPECT_LE(o.x + o.w, page.width);
    EXPECT_LE(o.y + o.h, page.height);
    const long ink = render::inkCount(page, o.x + kClear, o.y + kClear, o.w - 2 * kClear, o.h - 2 * kClear);
    EXPECT_GT(ink, 1000) << "the label's address is on it";
    inside += ink;
  }
  EXPECT_EQ(inside, render::inkCount(page, 0, 0, page.width, page.height)) << "no ink near or off the labels' edges";
}

TEST_F(Labels, EnvelopeTraysAndUnusableListsSendNothing) {
  writeList(labelList(3));
  for (int16_t tray : {3, 6}) {
    setup.paperSource = tray;
    EXPECT_FALSE(printLabelsJob());
  }
  setup.paperSource = 1;
  writeList("*\r\n*\r\n");
  EXPECT_FALSE(printLabelsJob());
  EXPECT_EQ(helpTopics, std::vector<int>{32});
  EXPECT_EQ(printer.bytes(), "");
}

}  // namespace

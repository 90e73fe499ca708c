// list_jobs_test.cpp - the mail list envelope jobs on the headless screen:
// which records print and in what order, ESC between envelopes, the summary
// window's lines, the list problems that stop a job, and the print menu's
// test sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "envelope/list_jobs.h"
#include "maillist/mail_list.h"
#include "menus/print_menu.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "test_sheet_outline.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

std::vector<int> helpTopics;
void recordHelp(int topic) { helpTopics.push_back(topic); }
void ignoreNotice(const char*, unsigned) {}

// A list of n records "PERSON 01".. with a second line each.
std::string listOf(int n) {
  std::string s;
  char name[16];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "PERSON %02d", i);
    s += "*\r\n*\r\n" + std::string(name) + "\r\n1 MAIN ST\r\n";
  }
  return s;
}

// The PERSON numbers in the order they were printed.
std::vector<int> printedPeople(const std::string& out) {
  std::vector<int> people;
  for (size_t at = out.find("PERSON "); at != std::string::npos; at = out.find("PERSON ", at + 1))
    people.push_back(std::stoi(out.substr(at + 7, 2)));
  return people;
}

class ListJob : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir.path() + "/");
    resetSetup();
    useInternalFonts(false);  // no soft font files in the scratch directory
    copies = 1;
    fontsLoaded = 0;
    clearTags();
    closeMailList();
    helpTopics.clear();
    mailListHooks = {ignoreNotice, recordHelp, nullptr, nullptr};
    setup.printerPort = 0;
    plat::printer_set_destination(0, dir.file("lpt1.pcl"));
  }
  void TearDown() override {
    plat::printer_set_destination(0, dir.file("after.pcl"));
    mailListHooks = defaultMailListHooks();
    closeMailList();
    clearTags();
    ScreenTest::TearDown();
  }
  void writeList(const std::string& bytes) const { std::ofstream(dir.file("BRX.ML"), std::ios::binary) << bytes; }
  std::string printed() {
    plat::printer_flush(0);
    return readFile(dir.file("lpt1.pcl"));
  }
  TempDir dir;
};

TEST_F(ListJob, EntireListInOrderAndTaggedRecordsInFileOrder) {
  writeList(listOf(10));
  script("key y\n");
  ASSERT_TRUE(printMailListJob(false));
  EXPECT_EQ(printedPeople(printed()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  plat::printer_set_destination(0, dir.file("tagged.pcl"));
  for (uint16_t n : {9, 2, 7}) toggleTagEntry(n);
  script("key Y\n");
  ASSERT_TRUE(printMailListJob(true));
  plat::printer_flush(0);
  const std::string out = readFile(dir.file("tagged.pcl"));
  EXPECT_EQ(printedPeople(out), (std::vector<int>{2, 7, 9}));
  // One reset at the start, none at the end: the last page ends the job.
  EXPECT_EQ(out.substr(0, 2), pcl("\\eE"));
  EXPECT_EQ(out.back(), '\f');
}

TEST_F(ListJob, EscDuringThePauseStopsBeforeTheNextEnvelope) {
  writeList(listOf(5));
  // Envelopes fed by hand into a printer (a program stands in for it).
  setup.paperSource = 2;
  plat::printer_set_destination(0, "|dd status=none of=" + dir.file("lpt1.pcl"));
  // The ESC comes half-way through the pause after the first envelope.
  script("key y\nwait 3000\nkey Esc\n");
  ASSERT_TRUE(printMailListJob(false));
  const std::string out = readFile(dir.file("lpt1.pcl"));
  EXPECT_EQ(printedPeople(out), std::vector<int>{1});
  // The envelope that was sent is whole: its address, then its form feed.
  EXPECT_EQ(out.back(), '\f');
  EXPECT_NE(out.find("1 MAIN ST"), std::string::npos);
}

TEST_F(ListJob, NoPauseUnlessSomeoneFeedsByHand) {
  // Program time passes only in the pauses: an ESC 3 seconds in stops a
  // job that pauses and is never seen by one that does not.
  struct Case {
    int16_t paperSource;
    bool toPrinter;  // a printer (a program stands in for it), or a file
    std::vector<int> printed;
    const char* why;
  };
  const Case cases[] = {
      {2, true, {1}, "manual feed into a printer"},
      {1, true, {1, 2, 3, 4, 5}, "the automatic tray"},
      {3, true, {1, 2, 3, 4, 5}, "an envelope feeder"},
      {2, false, {1, 2, 3, 4, 5}, "manual feed, but into a file"},
  };
  writeList(listOf(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setup.paperSource = c.paperSource;
    const std::string file = dir.file(std::string("case") + std::to_string(&c - cases) + ".pcl");
    plat::printer_set_destination(0, c.toPrinter ? "|dd status=none of=" + file : file);
    script("key y\nwait 3000\nkey Esc\n");
    ASSERT_TRUE(printMailListJob(false));
    plat::printer_set_destination(0, dir.file("after.pcl"));
    EXPECT_EQ(printedPeople(readFile(file)), c.printed);
  }
}

TEST_F(ListJob, AnythingButYCancelsWithNothingSent) {
  writeList(listOf(3));
  for (const char* answer : {"key n\n", "key Esc\n", "click 300 200\n", "click 300 200 right\n"}) {
    SCOPED_TRACE(answer);
    script(answer);
    EXPECT_FALSE(printMailListJob(false));
    EXPECT_EQ(printed(), "");
    EXPECT_FALSE(mailListOpen());
  }
}

TEST_F(ListJob, SummaryLines) {
  std::strcpy(setup.mailListName, "FRIENDS.ML");
  setup.paperSource = 1;
  setup.printerPort = 2;
  setup.barcodePlacement = 0;
  setup.fimEnabled = 1;
  struct Case {
    int16_t copies;
    const char* line;
  };
  for (const Case& c : {Case{1, "\n1 COPY OF EACH ENVELOPE\n"}, Case{2, "\n2 COPIES OF EACH ENVELOPE\n"},
                        Case{12, "\n12 COPIES OF EACH ENVELOPE\n"}}) {
    copies = c.copies;
    EXPECT_NE(listJobSummary(7).find(c.line), std::string::npos) << listJobSummary(7);
  }
  copies = 1;
  setup.envelopeSize = 6;
  EXPECT_EQ(listJobSummary(7),
            "MAIL FILE: FRIENDS.ML\n"
            "PRINTING 7 RECORDS FROM THE MAIL LIST\n"
            "1 COPY OF EACH ENVELOPE\n"
            "ENVELOPE SIZE: " + std::string(envelopeSizeTable[6].label) + "\n" +
                envelopeSizeTable[6].description + "\n"
            "TRAY: AUTO FEED\n"
            "PRINTER  PORT: LPT3 -> LPT3.PCL\n"
            "BARCODES DISABLED - FIMCODES ENABLED\n"
            "\n ARE YOU READY TO GO? [Y]es [N]o ");
  setup.envelopeSize = kCustomSize;
  setup.customHeightInches = 4;
  setup.customHeightEighths = 1;
  setup.customWidthInches = 9;
  setup.customWidthEighths = 7;
  setup.paperSource = 4;
  EXPECT_NE(listJobSummary(7).find("ENVELOPE SIZE: CUSTOM\n4.125 x 9.875\nTRAY: ENVELOPE\n"), std::string::npos)
      << listJobSummary(7);
  // A job of tagged records names them and the list they are taken from.
  EXPECT_NE(listJobSummary(2, 312).find("\nPRINTING 2 TAGGED RECORDS OF 312\n"), std::string::npos)
      << listJobSummary(2, 312);
}

TEST_F(ListJob, ListProblemsOpenTheirHelpTopicAndSendNothing) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    int topic;
  };
  const Case cases[] = {
      {"missing", nullptr, 30},
      {"not a list", "Ann Example\r\n12 Sample Road\r\n", 31},
      {"empty file", "", 31},
      {"separators only", "*\r\n*\r\n", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("BRX.ML").c_str());
    if (c.bytes) writeList(c.bytes);
    helpTopics.clear();
    script("key y\n");
    EXPECT_FALSE(printMailListJob(false));
    EXPECT_EQ(helpTopics, std::vector<int>{c.topic});
    EXPECT_EQ(printed(), "");
  }
}

TEST_F(ListJob, PrintMenuTaggedWithoutTagsAndTheTestSheet) {
  writeList(listOf(3));
  script("key T\n");
  printMenu();
  EXPECT_EQ(printed(), "");

  // The test sheet: paper source 1, one copy, whatever the setup says; the
  // envelope's outline ends at the logical page's right edge.
  copies = 3;
  script("key F\n");
  printMenu();
  const std::string out = printed();
  const std::string start = pcl("\\eE\\e&l2H\\e&l3X\\e&l0E\\e&a0l0M\\e&l1h1X");
  EXPECT_EQ(out.substr(0, start.size()), start);
  const std::string outline = defaultTestSheetOutline();
  ASSERT_GE(out.size(), outline.size());
  EXPECT_EQ(out.substr(out.size() - outline.size()), outline);
}

TEST_F(ListJob, AddThenPrintAndAddOnly) {
  writeList(listOf(2));
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  std::strcpy(setup.destAddress.line[0], "PERSON 00");
  std::strcpy(setup.destAddress.line[1], "9 ELM ST");
  setup.insertOrder = 1;  // alphabetical: in front of PERSON 01
  script("key D\n");
  printMenu();
  EXPECT_EQ(printed(), "");
  script("key A\n");
  printMenu();
  EXPECT_EQ(printedPeople(printed()), std::vector<int>{0});
  EXPECT_EQ(readFile(dir.file("BRX.ML")),
            "*\r\n*\r\nPERSON 00\r\n9 ELM ST\r\n*\r\n*\r\nPERSON 00\r\n9 ELM ST\r\n*\r\n*\r\n" +
                listOf(2).substr(6));
}

}  // namespace

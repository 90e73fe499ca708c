// list_close_test.cpp - closing the window during a mail list job: the
// envelope being printed goes out whole, the job says it stops and then how
// many envelopes it printed, on screen and on standard error, and it ends
// at once instead of waiting out the feed's pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "envelope/list_jobs.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

void ignoreNotice(const char*, unsigned) {}
void ignoreHelp(int) {}

std::string listOf(int n) {
  std::string s;
  char name[16];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "PERSON %02d", i);
    s += "*\r\n*\r\n" + std::string(name) + "\r\n1 MAIN ST\r\n";
  }
  return s;
}

int envelopesIn(const std::string& out) {
  int n = 0;
  for (size_t at = out.find("PERSON "); at != std::string::npos; at = out.find("PERSON ", at + 1)) ++n;
  return n;
}

class ListClose : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir.path() + "/");
    resetSetup();
    useInternalFonts(false);
    copies = 1;
    fontsLoaded = 0;
    clearTags();
    closeMailList();
    mailListHooks = {ignoreNotice, ignoreHelp, nullptr, nullptr};
    setup.printerPort = 0;
  }
  void TearDown() override {
    plat::printer_set_destination(0, dir.file("after.pcl"));
    mailListHooks = defaultMailListHooks();
    closeMailList();
    clearTags();
    ScreenTest::TearDown();
  }
  TempDir dir;
};

TEST_F(ListClose, ClosingTheWindowStopsAfterTheEnvelopeAndSaysHowManyPrinted) {
  struct Case {
    const char* why;
    int16_t paperSource;
    bool toPrinter;      // a printer fed by hand (a program stands in), or a file
    bool tagged;         // the tagged records (2, 4, 6, 8) or the whole list of 12
    const char* script;  // after the summary's Y
    int printed;
    const char* count;
  };
  const Case cases[] = {
      {"closed in the pause after the second envelope", 2, true, false, "wait 6500\nwait 2000\nclose\n", 2,
       "2 OF 12 ENVELOPES PRINTED"},
      {"closed in the pause after the first tagged one", 2, true, true, "wait 1000\nclose\n", 1,
       "1 OF 4 ENVELOPES PRINTED"},
      {"closed before the first envelope", 1, false, false, "close\n", 0, "0 OF 12 ENVELOPES PRINTED"},
  };
  std::ofstream(dir.file("BRX.ML"), std::ios::binary) << listOf(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clearTags();
    if (c.tagged)
      for (uint16_t n : {2, 4, 6, 8}) toggleTagEntry(n);
    setup.paperSource = c.paperSource;
    const std::string file = dir.file(std::string("case") + std::to_string(&c - cases) + ".pcl");
    plat::printer_set_destination(0, c.toPrinter ? "|dd status=none of=" + file : file);
    script(std::string("key y\n") + c.script);
    const uint32_t start = plat::ticks_ms();
    testing::internal::CaptureStderr();
    const bool ok = printMailListJob(c.tagged);
    const std::string said = testing::internal::GetCapturedStderr();
    const uint32_t took = plat::ticks_ms() - start;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(plat::quit_requested());
    plat::printer_set_destination(0, dir.file("after.pcl"));
    const std::string out = readFile(file);
    EXPECT_EQ(envelopesIn(out), c.printed);
    if (c.printed > 0) {
      EXPECT_EQ(out.back(), '\f') << "the last envelope went out whole";
    }
    const size_t stopping = said.find("STOPPING AFTER THIS ENVELOPE");
    const size_t count = said.find(c.count);
    EXPECT_NE(stopping, std::string::npos) << said;
    EXPECT_NE(count, std::string::npos) << said;
    EXPECT_LT(stopping, count) << said;
    // The pause is not waited out: the job ends within a moment of the close
    // (the program time of the script's waits; the stop, the notice of the
    // job's end and the count each shown for a moment).
    uint32_t scripted = 0;
    for (const char* w = std::strstr(c.script, "wait "); w != nullptr; w = std::strstr(w + 1, "wait "))
      scripted += static_cast<uint32_t>(std::atoi(w + 5));
    EXPECT_LT(took, scripted + 3500) << "took " << took << " ms";
  }
}

TEST_F(ListClose, ClosingTheWindowOnTheSummaryPrintsNothing) {
  std::ofstream(dir.file("BRX.ML"), std::ios::binary) << listOf(3);
  plat::printer_set_destination(0, dir.file("none.pcl"));
  script("close\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(printMailListJob(false));
  const std::string said = testing::internal::GetCapturedStderr();
  plat::printer_set_destination(0, dir.file("after.pcl"));
  EXPECT_EQ(envelopesIn(readFile(dir.file("none.pcl"))), 0);
  EXPECT_EQ(said.find("ENVELOPES PRINTED"), std::string::npos) << said;
}

}  // namespace

// list_change_test.cpp - the print menu's E and T while another program
// changes the current list: the job stops after the envelope under way and
// a notice says how many of the announced envelopes were printed; a list
// left alone prints whole and says nothing of the kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envelope/list_jobs.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/list_changes.h"
#include "support/printer_capture.h"
#include "support/temp_dir.h"
#include "ui/uicore_fixture.h"

namespace {

void ignoreNotice(const char*, unsigned) {}
void ignoreHelp(int) {}

constexpr int kRecords = 5000;

class ChangedList : public uitest::ScreenTest {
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
    mailListHooks = {ignoreNotice, ignoreHelp, nullptr, nullptr};
    setup.printerPort = 0;
    setup.paperSource = 1;
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << customerList(kRecords);
  }
  void TearDown() override {
    plat::printer_set_destination(0, dir.file("after.pcl"));
    mailListHooks = defaultMailListHooks();
    closeMailList();
    clearTags();
    ScreenTest::TearDown();
  }
  using Job = ChangedListJob;
  // The job of E (or T) to a FIFO printer that changes BRX.ML once
  // `changeAfter` bytes have come.
  Job run(bool tagged, ListChange change, size_t changeAfter) {
    script("key y\n");
    return runWhileTheListChanges(dir, change, changeAfter, [&] { return printMailListJob(tagged); });
  }
  TempDir dir;
};

TEST_F(ChangedList, TheJobStopsAfterAWholeEnvelopeAndSaysHowManyOfHowManyPrinted) {
  for (ListChange change : {ListChange::CutShort, ListChange::Grown, ListChange::EditedInPlace, ListChange::Replaced}) {
    SCOPED_TRACE(listChangeName(change));
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << customerList(kRecords);
    const Job job = run(false, change, 100000);
    ASSERT_TRUE(job.changed);
    EXPECT_TRUE(job.ok);
    const std::vector<int> printed = firstCustomersOnly(job.printed, kRecords);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(job.printed.back(), '\f') << "the last envelope went out whole";
    const std::string told = "BRX.ML CHANGED WHILE IT WAS PRINTED: " + std::to_string(printed.size()) + " OF " +
                             std::to_string(kRecords) + " ENVELOPES PRINTED";
    EXPECT_NE(job.said.find(told), std::string::npos) << job.said;
    EXPECT_FALSE(mailListOpen());
  }
}

TEST_F(ChangedList, ATaggedJobCountsItsTaggedRecords) {
  // The first 299 records and the last: the list is cut to half its length
  // once the first few dozen envelopes have come, while the port's buffer
  // of them is still being taken.
  for (uint16_t n = 1; n < 300; ++n) toggleTagEntry(n);
  toggleTagEntry(kRecords);
  const Job job = run(true, ListChange::CutShort, 20000);
  ASSERT_TRUE(job.changed);
  const std::vector<int> printed = firstCustomersOnly(job.printed, 299u);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(job.printed.back(), '\f');
  const std::string told =
      "BRX.ML CHANGED WHILE IT WAS PRINTED: " + std::to_string(printed.size()) + " OF 300 ENVELOPES PRINTED";
  EXPECT_NE(job.said.find(told), std::string::npos) << job.said;
}

TEST_F(ChangedList, AListLeftAlonePrintsWholeWithoutANotice) {
  const Job job = run(false, ListChange::None, 0);
  EXPECT_TRUE(job.ok);
  EXPECT_EQ(customersIn(job.printed), firstCustomers(kRecords));
  EXPECT_EQ(job.said.find("CHANGED"), std::string::npos) << job.said;
}

}  // namespace

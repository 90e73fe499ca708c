// label_list_change_test.cpp - the print menu's M while another program
// changes the current list: the labels stop after the one under way, the
// sheet is ejected, and a notice says how many of the announced labels were
// printed; a list left alone prints whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "ports/printer_port.h"
#include "support/list_changes.h"
#include "support/printer_capture.h"
#include "support/temp_dir.h"

namespace {

void ignoreNotice(const char*, unsigned) {}
void ignoreHelp(int) {}

constexpr int kRecords = 5000;

class LabelListChange : public testing::Test {
 protected:
  // The job reads process-wide globals, so each one it depends on is set here and nothing is taken
  // over from the test before.
  void SetUp() override {
    startBatchPlatform();
    setProgramDir(dir.path() + "/");
    resetSetup();
    copies = 1;
    fontsLoaded = 0;
    clearTags();
    closeMailList();
    mailListHooks = {ignoreNotice, ignoreHelp, nullptr, nullptr};
    setup.printerPort = 0;
    setup.paperSource = 1;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file; the list is whole on disk before a test opens it.
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << customerList(kRecords);
  }
  void TearDown() override {
    // The new destination still lies in dir, which outlives TearDown because members go with the
    // fixture object.
    plat::printer_set_destination(0, dir.file("after.pcl"));
    mailListHooks = defaultMailListHooks();
    clearTags();
    closeMailList();
  }
  using Job = ChangedListJob;
  Job run(ListChange change, size_t changeAfter) {
    return runWhileTheListChanges(dir, change, changeAfter, [] { return printLabelsJob(); });
  }
  TempDir dir;
};

TEST_F(LabelListChange, TheLabelsStopAfterAWholeOneAndTheNoticeCountsThem) {
  for (ListChange change : {ListChange::CutShort, ListChange::Grown, ListChange::EditedInPlace, ListChange::Replaced}) {
    SCOPED_TRACE(listChangeName(change));
    // The pass before changed this file, so each kind of change starts from a fresh list.
    std::ofstream(dir.file("BRX.ML"), std::ios::binary) << customerList(kRecords);
    const Job job = run(change, 100000);
    ASSERT_TRUE(job.changed);
    EXPECT_TRUE(job.ok);
    // How many labels come out before the job stops is not fixed, so the count is taken from the
    // output and the notice must agree with it.
    const std::vector<int> printed = firstCustomersOnly(job.printed, kRecords);
    ASSERT_FALSE(printed.empty());
    expectLastLabelWholeThenReset(job.printed, printed.size());
    const std::string told = "BRX.ML CHANGED WHILE IT WAS PRINTED: " + std::to_string(printed.size()) + " OF " +
                             std::to_string(kRecords) + " LABELS PRINTED";
    EXPECT_NE(job.said.find(told), std::string::npos) << job.said;
    // The job must also close the list when it stops early, or the next pass would start with it
    // open.
    EXPECT_FALSE(mailListOpen());
  }
}

TEST_F(LabelListChange, AListLeftAlonePrintsWholeWithoutANotice) {
  const Job job = run(ListChange::None, 0);
  EXPECT_TRUE(job.ok);
  EXPECT_EQ(customersIn(job.printed), firstCustomers(kRecords));
  EXPECT_EQ(job.said.find("CHANGED"), std::string::npos) << job.said;
}

}  // namespace

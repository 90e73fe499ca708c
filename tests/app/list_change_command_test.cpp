// list_change_command_test.cpp - `brevix --print-list FILE` and `--labels
// FILE` while another program changes the list: cut short, grown, edited in
// place, or replaced by another file. The job ends between two records, the
// one under way sent whole, and exits 3 naming how many of the announced
// records were printed; a list left alone prints whole and exits 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/list_changes.h"
#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRecords = 20000;

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

struct Job {
  RunResult run;
  std::string printed;
  bool changed = false;
};

// The job of `option` on people.ml to a FIFO printer, which changes the
// list once `changeAfter` bytes have come.
Job runChanged(const TempDir& dir, const std::string& option, ListChange change, size_t changeAfter) {
  const std::string list = dir.file("people.ml");
  std::ofstream(list, std::ios::binary) << customerList(kRecords);
  FifoPrinter printer(dir, changeAfter, [&] { return changeList(list, change); });
  EXPECT_TRUE(printer.ready());
  const pid_t pid = start_brevix(dir, {"USER", option, list, "--lpt1=" + printer.path()});
  Job job;
  job.run = finish_brevix(dir, pid);
  printer.finish();
  EXPECT_TRUE(printer.ended()) << printer.bytes().size() << " bytes; " << job.run.err;
  EXPECT_FALSE(printer.changeFailed());
  job.printed = printer.bytes();
  job.changed = printer.changed();
  return job;
}

const ListChange kChanges[] = {ListChange::CutShort, ListChange::Grown, ListChange::EditedInPlace,
                               ListChange::Replaced};

TEST(ListChangedDuringAJob, EnvelopesStopAfterAWholeOneAndExitThreeWithTheCounts) {
  for (ListChange change : kChanges) {
    SCOPED_TRACE(listChangeName(change));
    TempDir dir;
    const Job job = runChanged(dir, "--print-list", change, 200000);
    ASSERT_TRUE(job.changed);
    EXPECT_EQ(job.run.exit_code, 3) << job.run.err;
    const std::vector<int> printed = firstCustomersOnly(job.printed, kRecords);
    ASSERT_FALSE(printed.empty());
    // Each envelope whole (its barcode), then the closing reset.
    EXPECT_EQ(countOf(job.printed, "\x1b(205X"), static_cast<int>(printed.size()));
    EXPECT_EQ(job.printed.substr(job.printed.size() - 3), "\f\x1b" "E");
    const std::string told = "people.ml changed while it was printed: " + std::to_string(printed.size()) + " of " +
                             std::to_string(kRecords) + " envelopes printed";
    EXPECT_NE(job.run.err.find(told), std::string::npos) << job.run.err;
    EXPECT_NE(job.run.err.find("people.ml: 20000 records"), std::string::npos) << job.run.err;
  }
}

TEST(ListChangedDuringAJob, LabelsStopWithTheSheetEjectedAndExitThreeWithTheCounts) {
  for (ListChange change : kChanges) {
    SCOPED_TRACE(listChangeName(change));
    TempDir dir;
    const Job job = runChanged(dir, "--labels", change, 100000);
    ASSERT_TRUE(job.changed);
    EXPECT_EQ(job.run.exit_code, 3) << job.run.err;
    const std::vector<int> printed = firstCustomersOnly(job.printed, kRecords);
    ASSERT_FALSE(printed.empty());
    expectLastLabelWholeThenReset(job.printed, printed.size());
    const std::string told = "people.ml changed while it was printed: " + std::to_string(printed.size()) + " of " +
                             std::to_string(kRecords) + " labels printed";
    EXPECT_NE(job.run.err.find(told), std::string::npos) << job.run.err;
  }
}

TEST(ListChangedDuringAJob, AListLeftAlonePrintsWholeAndExitsZero) {
  for (const char* option : {"--print-list", "--labels"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    const Job job = runChanged(dir, option, ListChange::None, 0);
    EXPECT_EQ(job.run.exit_code, 0) << job.run.err;
    EXPECT_EQ(customersIn(job.printed), firstCustomers(kRecords));
    EXPECT_EQ(job.run.err.find("changed while"), std::string::npos) << job.run.err;
    const std::string told = std::to_string(kRecords) + (option[2] == 'p' ? " envelopes printed" : " labels printed");
    EXPECT_NE(job.run.err.find(told), std::string::npos) << job.run.err;
  }
}

}  // namespace

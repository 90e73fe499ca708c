// stale_temps_test.cpp - what killed runs left behind is cleared at the next
// run: our own temporary files (NAME.brx~PID~XXXXXX) of dead processes in
// the current directory and beside a pdf: file, and earlier versions'
// leftovers (BRX.OVL.new.PID, FILE.pdf.XXXXXX). Anything else stays: a live
// process's file, a fresh or foreign file of a similar name, BRX.TMP.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

// The id of a process that has ended.
long deadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

void make(const std::string& path, const std::string& content, int hoursOld = 0) {
  std::ofstream(path, std::ios::binary) << content;
  if (hoursOld > 0) {
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursOld);
    std::filesystem::last_write_time(path, when);
  }
}

TEST(StaleTemps, KilledRunsLeftoversAreClearedAtTheNextRun) {
  TempDir dir, output;
  const std::string dead = std::to_string(deadPid());
  const std::string alive = std::to_string(static_cast<long>(getpid()));
  struct File {
    const TempDir* where;
    std::string name, content;
    int hoursOld;
    bool removed;
  };
  const File files[] = {
      {&dir, "BRX.OVL.brx~" + dead + "~aB3dE6", "half a setup", 0, true},
      {&dir, "LPT1.PCL.brx~" + dead + "~Zz09Qq", "", 0, true},
      {&dir, "BRX.OVL.new." + dead, "half a setup", 0, true},
      {&dir, "BRX.IMB.new." + dead, "BREVIX IMB", 0, true},
      {&dir, "BRX.OVL.brx~" + alive + "~aB3dE6", "a live run's", 0, false},
      {&dir, "BRX.OVL.new." + alive, "a live run's", 0, false},
      {&dir, "BRX.TMP", "a list rewrite's", 5, false},
      {&output, "out.pdf.brx~" + dead + "~Qw3rTy", "%PDF-1.5 half", 0, true},
      {&output, "out.pdf.Ab12Cd", "%PDF-1.5 half", 2, true},        // an earlier version's rewrite
      {&output, "notes.pdf.Ab12Cd", "%PDF-1.5 new", 0, false},      // could still be written
      {&output, "report.pdf.zzzzzz", "not a PDF", 2, false},        // someone else's
      {&output, "page-001.png.brx~" + dead + "~Ab12Cd", "\x89PNG", 0, true},
  };
  for (const File& f : files) make(f.where->file(f.name), f.content, f.hoursOld);
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=pdf:" + output.file("out.pdf")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const File& f : files)
    EXPECT_EQ(fileExists(f.where->file(f.name)), !f.removed) << f.name;
  EXPECT_TRUE(fileExists(output.file("out.pdf")));
}

}  // namespace

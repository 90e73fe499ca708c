// replaced_files_test.cpp - what a port's file holds when a job fails or the
// file goes away: a PCL file is replaced only by a whole job (a real full
// disk, a small tmpfs), FIFOs and devices are still written directly, and a
// pdf:FILE moved or removed between two jobs is begun again under its name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <regex>
#include <string>

#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/command_output.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLpt1 = 0, kLpt2 = 1;

// Every byte value, more than the port's buffer and the small disk hold.
std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 13 + i / 251) & 0xFF);
  return s;
}

bool sendAll(int port, const std::string& bytes) {
  return plat::printer_send_run(port, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// One job: its bytes, then its end. False when either failed.
bool job(int port, const std::string& bytes) {
  const bool sent = sendAll(port, bytes);
  return plat::printer_end_job(port) && sent;
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs in dir for the test's length (the default LPTn.PCL lies in the
// current directory).
struct InDirectory {
  explicit InDirectory(const std::string& dir) {
    if (getcwd(old, sizeof old) == nullptr) old[0] = '\0';
    entered = chdir(dir.c_str()) == 0;
  }
  ~InDirectory() {
    if (old[0] != '\0' && chdir(old) != 0) std::perror(old);
  }
  char old[4096];
  bool entered = false;
};

// [SECTION] PCL files on a full disk --------------------------------------------------

struct FullDiskCase {
  const char* name;
  bool defaultFile;  // LPT1.PCL in the current directory, else a path given
  bool laterJob;     // the failing job is the run's second (appended), else its first
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class PclFileOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(PclFileOnAFullDisk, AFailedJobLeavesTheEarlierFileAsItWas) {
  const FullDiskCase& c = GetParam();
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
  InDirectory here(disk.path());
  ASSERT_TRUE(here.entered);
  const std::string file = c.defaultFile ? "LPT1.PCL" : "envelopes.pcl";
  const std::string path = disk.file(file);
  plat::printer_set_destination(kLpt1, c.defaultFile ? "" : path);

  std::string earlier = "\x1b" "E AN EARLIER RUN'S JOB \f";
  if (c.laterJob) {
    ASSERT_TRUE(job(kLpt1, earlier)) << plat::printer_error(kLpt1);  // this run's first job
  } else {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(earlier.c_str(), f);
    ASSERT_EQ(std::fclose(f), 0);
  }
  disk.fill();
  EXPECT_FALSE(job(kLpt1, pattern(200000)));
  EXPECT_NE(plat::printer_error(kLpt1).find("the disk is full"), std::string::npos) << plat::printer_error(kLpt1);
  EXPECT_EQ(readFile(path), earlier);
  EXPECT_EQ(disk.leftovers({file}), "") << "the failed job's temporary file is removed";
  plat::printer_set_destination(kLpt1, "");
}

INSTANTIATE_TEST_SUITE_P(Files, PclFileOnAFullDisk,
                         testing::Values(FullDiskCase{"DefaultFileOfAnEarlierRun", true, false},
                                         FullDiskCase{"NamedFileOfAnEarlierRun", false, false},
                                         FullDiskCase{"DefaultFileAfterAJobOfThisRun", true, true},
                                         FullDiskCase{"NamedFileAfterAJobOfThisRun", false, true}),
                         [](const testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

// [SECTION] whole jobs ------------------------------------------------------------------

struct WholeJobCase {
  const char* name;
  bool earlierFile;  // a file of an earlier run is there
  bool throughLink;  // the destination is a symbolic link to the file
};

void PrintTo(const WholeJobCase& c, std::ostream* os) { *os << c.name; }

class PclFileJobs : public testing::TestWithParam<WholeJobCase> {};

// The first job replaces the file at its end, never before; the run's later
// jobs follow it in the same file.
TEST_P(PclFileJobs, TheFirstJobReplacesTheFileWhenWholeAndLaterJobsAppend) {
  const WholeJobCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.file("out.pcl"), link = dir.file("printer.pcl");
  const std::string earlier = "AN EARLIER RUN'S JOB, LONGER THAN THE NEW ONE";
  if (c.earlierFile) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(earlier.c_str(), f);
    ASSERT_EQ(std::fclose(f), 0);
  }
  if (c.throughLink) {
    ASSERT_EQ(symlink("out.pcl", link.c_str()), 0);
  }
  const ino_t before = inodeOf(file);
  plat::printer_set_destination(kLpt2, c.throughLink ? link : file);

  const std::string first = pattern(150000), second = "\x1b" "E SECOND JOB \f";
  ASSERT_TRUE(sendAll(kLpt2, first));
  ASSERT_TRUE(plat::printer_flush(kLpt2));
  EXPECT_EQ(readFile(file), c.earlierFile ? earlier : "") << "nothing replaces the file before the job's end";
  ASSERT_TRUE(plat::printer_end_job(kLpt2)) << plat::printer_error(kLpt2);
  EXPECT_EQ(readFile(file), first);
  if (c.earlierFile) {
  EXPECT_NE(inodeOf(file), before) << "a new file, renamed over the earlier one";
  }
  if (c.throughLink) {
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  }
  const ino_t whole = inodeOf(file);
  ASSERT_TRUE(job(kLpt2, second)) << plat::printer_error(kLpt2);
  EXPECT_EQ(readFile(file), first + second);
  EXPECT_EQ(inodeOf(file), whole) << "a later job appends to the run's file";
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  plat::printer_set_destination(kLpt2, "");
}

INSTANTIATE_TEST_SUITE_P(Files, PclFileJobs,
                         testing::Values(WholeJobCase{"NewFile", false, false},
                                         WholeJobCase{"FileOfAnEarlierRun", true, false},
                                         WholeJobCase{"LinkToAFileOfAnEarlierRun", true, true}),
                         [](const testing::TestParamInfo<WholeJobCase>& info) { return info.param.name; });

// [SECTION] written directly ------------------------------------------------------------

// A FIFO's reader gets the bytes as they are flushed, not at the job's end,
// and the FIFO is never replaced.
TEST(PrinterPortDirect, FifoIsWrittenDirectly) {
  TempDir dir;
  const std::string fifo = dir.file("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  plat::printer_set_destination(kLpt1, fifo);
  ASSERT_TRUE(sendAll(kLpt1, "\x1b" "EPAGE\f"));
  ASSERT_TRUE(plat::printer_flush(kLpt1)) << plat::printer_error(kLpt1);
  char got[32] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string(got, 7), "\x1b" "EPAGE\f");
  EXPECT_TRUE(plat::printer_end_job(kLpt1)) << plat::printer_error(kLpt1);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  close(reader);
  plat::printer_set_destination(kLpt1, "");
}

// A device's own refusal is the job's, and the device stays a device.
TEST(PrinterPortDirect, DeviceIsWrittenDirectly) {
  struct stat st {};
  if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
  plat::printer_set_destination(kLpt1, "/dev/full");
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  EXPECT_FALSE(job(kLpt1, "\x1b" "EPAGE\f"));
  EXPECT_NE(plat::printer_error(kLpt1).find("the disk is full"), std::string::npos) << plat::printer_error(kLpt1);
  ASSERT_EQ(lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(temporaryFilesIn("/dev"), 0);
  plat::printer_set_destination(kLpt1, "");
}

// [SECTION] pdf:FILE moved or removed between jobs ------------------------------------------

int pdfPages(const std::string& path) {
  std::smatch m;
  const std::string out = commandOutput("pdfinfo '" + path + "'");
  return std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

std::string pdfText(const std::string& path) { return commandOutput("pdftotext '" + path + "' -"); }

// A page with a line of text on it.
std::string textPage(const std::string& text) { return "\x1b" "E\x1b*p300x600Y" + text + "\f"; }

enum class Between { Nothing, Removed, Renamed };

struct GoneCase {
  const char* name;
  const char* scheme;
  Between between;
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class PdfFileBetweenJobs : public testing::TestWithParam<GoneCase> {};

TEST_P(PdfFileBetweenJobs, AFileThatWentAwayIsBegunAgainAndTheRunSaysSo) {
  const GoneCase& c = GetParam();
  TempDir dir;
  const std::string pdf = dir.file("run.pdf"), moved = dir.file("kept.pdf");
  plat::printer_set_destination(kLpt1, std::string(c.scheme) + pdf);
  ASSERT_TRUE(job(kLpt1, textPage("FIRSTJOB"))) << plat::printer_error(kLpt1);
  ASSERT_EQ(pdfPages(pdf), 1);
  const std::string firstBytes = readFile(pdf);
  if (c.between == Between::Removed) {
  ASSERT_EQ(unlink(pdf.c_str()), 0);
  }
  if (c.between == Between::Renamed) {
  ASSERT_EQ(rename(pdf.c_str(), moved.c_str()), 0);
  }

  testing::internal::CaptureStderr();
  const bool second = job(kLpt1, textPage("SECONDJOB"));
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(second) << plat::printer_error(kLpt1);
  const std::string notice = pdf + " was moved or removed since the last job: a new document is begun";
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("SECONDJOB"), std::string::npos) << text;
  if (c.between == Between::Nothing) {
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_NE(text.find("FIRSTJOB"), std::string::npos) << text;
    EXPECT_EQ(said.find("moved or removed"), std::string::npos) << said;
  } else {
    EXPECT_EQ(pdfPages(pdf), 1) << "a new document of the second job alone";
    EXPECT_EQ(text.find("FIRSTJOB"), std::string::npos) << text;
    EXPECT_NE(said.find(notice), std::string::npos) << said;
  }
  if (c.between == Between::Renamed) {
    EXPECT_EQ(readFile(moved), firstBytes) << "the moved file is left as it was";
    EXPECT_EQ(pdfPages(moved), 1);
  }
  // A third job follows the new document as the second followed the first.
  ASSERT_TRUE(job(kLpt1, textPage("THIRDJOB"))) << plat::printer_error(kLpt1);
  EXPECT_EQ(pdfPages(pdf), c.between == Between::Nothing ? 3 : 2);
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  plat::printer_set_destination(kLpt1, "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PdfFileBetweenJobs,
    testing::Values(GoneCase{"PdfLeftAlone", "pdf:", Between::Nothing}, GoneCase{"PdfRemoved", "pdf:", Between::Removed},
                    GoneCase{"PdfRenamed", "pdf:", Between::Renamed},
                    GoneCase{"EnvelopePdfLeftAlone", "pdf-envelope:", Between::Nothing},
                    GoneCase{"EnvelopePdfRemoved", "pdf-envelope:", Between::Removed},
                    GoneCase{"EnvelopePdfRenamed", "pdf-envelope:", Between::Renamed}),
    [](const testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

}  // namespace

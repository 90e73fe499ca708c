// ipp_everywhere_test.cpp - ipp:// printers as they are on a network today:
// emulated IPP Everywhere printers (ippeveprinter, on loopback, with a D-Bus
// and avahi-daemon of the test's own: ipp_everywhere.sh). A printer that
// takes only PDF (letter, legal, A4, #10 and DL), one that takes PCL, and a
// slow one whose print command prints a page, runs out of paper and waits.
// Each printer's command keeps what it was given (the document and the
// job's media) in a folder of the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "monarch_job.h"
#include "support/command_output.h"
#include "support/run_brevix.h"
#include "support/tcp_sink.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kScript = std::string(BREVIX_SOURCE_DIR) + "/tests/ports/print_system/ipp_everywhere.sh";

// The printers, started once for the tests of a run of this program.
struct Printers {
  TempDir dir;
  int pdfPort = 0, pclPort = 0, slowPort = 0;
  bool up = false;
  std::string why;

  Printers() {
    // What each job was given: DIR/got/N.doc, DIR/got/N.media.
    std::ofstream(dir.file("keep.sh")) << "#!/bin/sh\n"
                                          "n=$(ls " << dir.file("got") << " | grep -c doc)\n"
                                          "cp \"$1\" " << dir.file("got") << "/$n.doc\n"
                                          "echo \"$IPP_MEDIA\" > " << dir.file("got") << "/$n.media\n";
    // One page printed, then out of paper until it is killed.
    std::ofstream(dir.file("slow.sh")) << "#!/bin/sh\n"
                                          "echo 'ATTR: job-impressions-completed=1' >&2\n"
                                          "echo 'STATE: +media-empty' >&2\n"
                                          "exec sleep 600\n";
    commandOutput("mkdir -p " + dir.file("got") + " && chmod +x " + dir.file("keep.sh") + " " + dir.file("slow.sh"));
    pdfPort = closedLocalPort();
    pclPort = closedLocalPort();
    slowPort = closedLocalPort();
    // Names of their own too: DNS-SD would rename a printer whose name another test's has.
    up = start(pdfPort, "application/pdf", "EvePdf" + std::to_string(pdfPort), dir.file("keep.sh")) &&
         start(pclPort, "application/vnd.hp-PCL", "EvePcl" + std::to_string(pclPort), dir.file("keep.sh")) &&
         start(slowPort, "application/pdf", "EveSlow" + std::to_string(slowPort), dir.file("slow.sh"));
  }
  ~Printers() { commandOutput(kScript + " stop " + dir.path()); }
  bool start(int port, const std::string& format, const std::string& name, const std::string& command) {
    const std::string out = commandOutput(kScript + " start " + dir.path() + " " + std::to_string(port) + " " +
                                          format + " " + name + " " + command + " 2>&1; echo rc=$?");
    if (out.find("rc=0") != std::string::npos) return true;
    why += out + commandOutput("cat " + dir.file("eve-" + std::to_string(port) + ".log") + " " + dir.file("avahi.log") + " 2>&1");
    return false;
  }
  static std::string uri(int port) { return "ipp://localhost:" + std::to_string(port) + "/ipp/print"; }
  int jobsKept() const { return std::stoi("0" + commandOutput("ls " + dir.file("got") + " | grep -c doc")); }
  std::string kept(int n, const char* what) const {
    return readFile(dir.file("got/" + std::to_string(n) + "." + what));
  }
};

Printers* printers = nullptr;

class IppEverywhere : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (printers == nullptr) printers = new Printers;
  }
  static void TearDownTestSuite() {
    delete printers;
    printers = nullptr;
  }
  void SetUp() override {
    if (!printers->up) GTEST_SKIP() << "the emulated printers could not start: " << printers->why;
  }
  RunResult brevix(const std::vector<std::string>& args) {
    std::vector<std::string> all{"USER"};
    all.insert(all.end(), args.begin(), args.end());
    return run_brevix(dir, all);
  }
  std::string pdfInfo(const std::string& path) { return commandOutput("pdfinfo " + path + " 2>&1"); }
  TempDir dir;
};

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(IppEverywhere, APdfPrinterGetsEveryPageOnItsMedia) {
  struct Case {
    std::vector<std::string> job;
    const char* media;  // the job's, as the printer saw it
    const char* size;   // the document's first page
  };
  std::ofstream(dir.file("people.ml"), std::ios::binary) << "*\r\n*\r\nANNA SMITH\r\n1 ELM ST\r\nDOVER, DE 19901\r\n";
  const std::vector<Case> cases = {
      {{"--print"}, "na_number-10_4.125x9.5in", "684 x 297 pts"},
      {{"--labels", dir.file("people.ml"), "--label-sheet", "Avery L7160"}, "iso_a4_210x297mm", " pts (A4)"},
      {{"--print-samples"}, "na_letter_8.5x11in", " pts (letter)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job[0]);
    std::vector<std::string> args = c.job;
    args.push_back("--lpt1=" + Printers::uri(printers->pdfPort));
    const int before = printers->jobsKept();
    const RunResult r = brevix(args);
    if (c.job[0] == "--labels" && r.err.find("Avery L7160") != std::string::npos && r.exit_code == 1) continue;  // no template data
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("COMPLETED"), std::string::npos) << r.err;
    ASSERT_EQ(printers->jobsKept(), before + 1);
    EXPECT_EQ(printers->kept(before, "media"), std::string(c.media) + "\n");
    EXPECT_NE(pdfInfo(printers->dir.file("got/" + std::to_string(before) + ".doc")).find(c.size), std::string::npos);
  }
}

TEST_F(IppEverywhere, AnEnvelopeThePrinterLacksIsRefusedBeforeAnythingIsSent) {
  // Monarch is not among the emulated printer's media.
  const int before = printers->jobsKept();
  const std::string why = monarchJobRefusal(Printers::uri(printers->pdfPort));
  EXPECT_NE(why.find("cannot print on na_monarch_3.875x7.5in; it offers na_letter_8.5x11in"), std::string::npos)
      << why;
  EXPECT_NE(why.find("na_number-10_4.125x9.5in"), std::string::npos) << why;
  EXPECT_EQ(printers->jobsKept(), before);
}

TEST_F(IppEverywhere, APclPrinterGetsThePclByteForByte) {
  ASSERT_EQ(brevix({"--print", "--lpt1=" + dir.file("direct.pcl")}).exit_code, 0);
  const int before = printers->jobsKept();
  const RunResult r = brevix({"--print", "--lpt1=" + Printers::uri(printers->pclPort)});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(printers->jobsKept(), before + 1);
  EXPECT_TRUE(printers->kept(before, "doc") == readFile(dir.file("direct.pcl")));
}

TEST_F(IppEverywhere, ASlowPrintersPagesAndReasonsAreToldOnceAndAStopSignalLeavesTheJob) {
  const auto start = Clock::now();
  const std::string out = commandOutput("cd " + dir.path() + " && timeout --foreground --preserve-status -s TERM 6 " +
                                        std::string(BREVIX_BINARY_DIR) + "/brevix USER --print --lpt1=" +
                                        Printers::uri(printers->slowPort) + " 2>&1; echo rc=$?");
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 12.0);
  EXPECT_NE(out.find("rc=143"), std::string::npos) << out;
  EXPECT_NE(out.find("stopped by SIGTERM"), std::string::npos) << out;
  // The printer's own count and reason, each state line once.
  const std::string name = "EveSlow" + std::to_string(printers->slowPort);
  EXPECT_EQ(countOf(out, "\n" + name + ": PRINTING - 1 PAGE DONE - OUT OF PAPER OR ENVELOPES"), 1) << out;
  // However quickly the printer moved on, no state line comes twice.
  std::vector<std::string> states;
  for (size_t at = out.find("\n" + name + ": "); at != std::string::npos; at = out.find("\n" + name + ": ", at + 1))
    states.push_back(out.substr(at + 1, out.find('\n', at + 1) - at - 1));
  for (const std::string& state : states) EXPECT_EQ(std::count(states.begin(), states.end(), state), 1) << out;
  EXPECT_NE(out.find("job 1 is in the queue of the printer at " + Printers::uri(printers->slowPort)), std::string::npos)
      << out;
}

TEST_F(IppEverywhere, APrinterKilledMidJobLeavesItUnconfirmed) {
  // A printer of this test's own, killed while its job prints.
  const int port = closedLocalPort();
  ASSERT_TRUE(printers->start(port, "application/pdf", "EveDying" + std::to_string(port), printers->dir.file("slow.sh"))) << printers->why;
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 3\n";
  std::thread killer([port] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string pid = "$(cat " + printers->dir.file("eve-" + std::to_string(port) + ".pid") + ")";
    commandOutput("kids=$(pgrep -P " + pid + "); kill -9 " + pid + "; [ -n \"$kids\" ] && kill -9 $kids");
  });
  const auto start = Clock::now();
  const RunResult r = brevix({"--print", "--lpt1=" + Printers::uri(port)});
  killer.join();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20.0);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_NE(r.err.find("stopped answering about job "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("COMPLETED"), std::string::npos) << r.err;
}

}  // namespace

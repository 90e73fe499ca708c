// print_queue_test.cpp - print queues and IPP printers as destinations,
// against the real print system: a cupsd of the test's own on 127.0.0.1
// (private_cupsd.sh) with a raw queue, a queue that lists PCL, a queue that
// takes PDF, a stopped queue, one whose device fails, one that holds its
// jobs and one whose printer cannot be reached; the raw and PCL queues
// deliver to a listener of this test, which shows exactly what the print
// system sent on. ipp:// goes to the scheduler's own IPP endpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ipp_stub.h"
#include "monarch_job.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/command_output.h"
#include "support/run_brevix.h"
#include "support/tcp_sink.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// One scheduler for all the tests of a run of this program.
struct PrintSystem {
  TempDir dir;
  int port = 0;
  int socketPort = 0;
  int deadPort = 0;  // nothing listens: the Dead queue's printer
  bool up = false;
  std::string why;

  PrintSystem() {
    port = closedLocalPort();
    socketPort = closedLocalPort();
    deadPort = closedLocalPort();
    const std::string script = std::string(BREVIX_SOURCE_DIR) + "/tests/ports/print_system/private_cupsd.sh";
    const std::string out = commandOutput(script + " start " + dir.path() + " " + std::to_string(port) + " " +
                                          std::to_string(socketPort) + " " + std::to_string(deadPort) +
                                          " 2>&1; echo rc=$?");
    up = out.find("rc=0") != std::string::npos;
    why = out;
  }
  ~PrintSystem() {
    const std::string script = std::string(BREVIX_SOURCE_DIR) + "/tests/ports/print_system/private_cupsd.sh";
    commandOutput(script + " stop " + dir.path());
  }
  std::string server() const { return "127.0.0.1:" + std::to_string(port); }
  std::string ipp(const std::string& queue) const { return "ipp://" + server() + "/printers/" + queue; }
  std::string out(const std::string& name) const { return dir.file("out/" + name); }
  // lpstat's answer about this print system.
  // A client command (lpstat, cancel, cupsenable, ...) against this print system.
  std::string client(const std::string& command) const {
    return commandOutput("CUPS_SERVER=" + server() + " " + command + " 2>&1");
  }
  std::string lpstat(const std::string& args) const { return client("lpstat " + args); }
};

PrintSystem* printSystem = nullptr;

class PrintQueue : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (printSystem == nullptr) printSystem = new PrintSystem;
  }
  static void TearDownTestSuite() {
    delete printSystem;
    printSystem = nullptr;
  }
  void SetUp() override {
    // Only a scheduler that cannot start at all excuses the tests.
    if (!printSystem->up) GTEST_SKIP() << "the private cupsd could not start: " << printSystem->why;
    // The stopped queue stays stopped, the held queue's jobs are let go.
    printSystem->client("cancel -a Held");
  }
  // brevix in the test's directory, with the print system as its server.
  RunResult brevix(const std::vector<std::string>& args) {
    std::vector<std::string> all{"USER"};
    all.insert(all.end(), args.begin(), args.end());
    const auto start = Clock::now();
    RunResult r = run_brevix(dir, all, {"CUPS_SERVER=" + printSystem->server()});
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
  }
  // The envelope of the default setup as a PCL printer gets it.
  std::string envelopePcl() {
    const RunResult r = brevix({"--print", "--lpt1=" + dir.file("direct.pcl")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return readFile(dir.file("direct.pcl"));
  }
  std::string pdfInfo(const std::string& path) { return commandOutput("pdfinfo " + path + " 2>&1"); }
  TempDir dir;
  double seconds = 0;
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// [SECTION] what arrives -------------------------------------------------------------

TEST_F(PrintQueue, PclQueuesGetThePclByteForByte) {
  const std::string expected = envelopePcl();
  ASSERT_GT(expected.size(), 1000u);
  struct Case {
    std::string destination;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"cups:Raw", "a raw queue"},
      {"cups:PclQ", "a queue whose driver lists PCL"},
      {printSystem->ipp("Raw"), "the raw queue as an IPP printer"},
      {printSystem->ipp("PclQ"), "the PCL queue as an IPP printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.destination);
    TcpSink printer(TcpSink::Read, 1, 0, 20000, printSystem->socketPort);
    const RunResult r = brevix({"--print", "--lpt1=" + c.destination});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("COMPLETED"), std::string::npos) << r.err;
    const std::vector<std::string> got = printer.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == expected) << "the printer got " << got[0].size() << " bytes, not the " << expected.size()
                                    << " sent";
  }
}

TEST_F(PrintQueue, APdfQueueGetsAPdfOfTheJob) {
  struct Case {
    std::string destination;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"cups:PdfQ", "the queue by name"},
      {"cups:", "the default queue"},
      {printSystem->ipp("PdfQ"), "the queue as an IPP printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.destination);
    std::remove(printSystem->out("pdf.out").c_str());
    const RunResult r = brevix({"--print", "--lpt1=" + c.destination});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("COMPLETED"), std::string::npos) << r.err;
    // One page the size of the envelope (COM-10, 297 x 684 points, turned
    // either way by the queue's driver), not the letter sheet.
    const std::string info = pdfInfo(printSystem->out("pdf.out"));
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_TRUE(info.find("Page size:       684 x 297 pts") != std::string::npos ||
                info.find("Page size:       297 x 684 pts") != std::string::npos)
        << info;
    EXPECT_NE(r.err.find("SENT TO PdfQ: COMPLETED"), std::string::npos) << r.err;
  }
}

TEST_F(PrintQueue, AListIsOnePrintJobWithAPagePerEnvelope) {
  constexpr int kRecords = 300;
  std::string list;
  char record[96];
  for (int i = 1; i <= kRecords; ++i) {
    std::snprintf(record, sizeof record, "*\r\n*\r\nCUSTOMER %04d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n", i, i, i);
    list += record;
  }
  std::ofstream(dir.file("people.ml"), std::ios::binary) << list;
  std::remove(printSystem->out("pdf.out").c_str());
  const int before = countOf(printSystem->lpstat("-W completed -o PdfQ"), "PdfQ-");
  const RunResult r = brevix({"--print-list", dir.file("people.ml"), "--lpt1=cups:PdfQ"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("COMPLETED"), std::string::npos) << r.err;
  EXPECT_EQ(countOf(printSystem->lpstat("-W completed -o PdfQ"), "PdfQ-"), before + 1);
  const std::string info = pdfInfo(printSystem->out("pdf.out"));
  EXPECT_NE(info.find("Pages:           300\n"), std::string::npos) << info;
}

TEST_F(PrintQueue, TheWindowsJobIsOneJobAndTheQuittingResetNone) {
  const int before = countOf(printSystem->lpstat("-W completed -o PdfQ"), "PdfQ-");
  // Past the welcome screen, P and P print the envelope; Q quits.
  // The job's outcome stays in the notice row until a key.
  std::ofstream(dir.file("input.txt")) << kPastWelcome << "key P\nkey P\nwait 5000\nkey Enter\nkey Q\n";
  const RunResult r = brevix({"--headless", "--script", dir.file("input.txt"), "--lpt1=cups:PdfQ"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(countOf(printSystem->lpstat("-W completed -o PdfQ"), "PdfQ-"), before + 1);
  EXPECT_EQ(printSystem->lpstat("-o PdfQ"), "");  // nothing left waiting either
}

TEST_F(PrintQueue, ASheetJobCarriesItsPaper) {
  // Labels on an A4 product through a queue whose default is letter.
  std::ofstream(dir.file("people.ml"), std::ios::binary) << "*\r\n*\r\nANNA SMITH\r\n1 ELM ST\r\nDOVER, DE 19901\r\n";
  const RunResult catalogue = brevix({"--label-sheets"});
  if (catalogue.out.find("L7160") == std::string::npos) GTEST_SKIP() << "no label template data";
  std::remove(printSystem->out("pdf.out").c_str());
  const RunResult r = brevix({"--labels", dir.file("people.ml"), "--label-sheet", "Avery L7160", "--lpt1=cups:PdfQ"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string info = pdfInfo(printSystem->out("pdf.out"));
  EXPECT_NE(info.find(" pts (A4)"), std::string::npos) << info;
  const std::string done = printSystem->lpstat("-W completed -o PdfQ");
  const std::string last = done.substr(done.rfind("PdfQ-") + 5, done.find(' ', done.rfind("PdfQ-")) - done.rfind("PdfQ-") - 5);
  const std::string job = commandOutput("ipptool -tv ipp://" + printSystem->server() + "/jobs/" + last +
                                        " get-job-attributes.test 2>&1");
  EXPECT_NE(job.find("media (keyword) = iso_a4_210x297mm"), std::string::npos) << job;
}

TEST_F(PrintQueue, AnEnvelopeLiesAsLpPrintsTheSameEnvelopeFile) {
  // What lp makes of Brevix's own envelope page and what Brevix sends must
  // agree on size and turn: a program that loads envelopes one way must
  // not find the address upside down.
  ASSERT_EQ(brevix({"--print", "--lpt1=pdf-envelope:" + dir.file("env.pdf")}).exit_code, 0);
  std::remove(printSystem->out("pdf.out").c_str());
  printSystem->client("lp -d PdfQ -o media=Env10 " + dir.file("env.pdf"));
  for (int i = 0; i < 100 && countOf(printSystem->lpstat("-o PdfQ"), "PdfQ-") > 0; ++i) sleepMs(100);
  const std::string byLp = pdfInfo(printSystem->out("pdf.out"));
  std::remove(printSystem->out("pdf.out").c_str());
  const RunResult r = brevix({"--print", "--lpt1=cups:PdfQ"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string byBrevix = pdfInfo(printSystem->out("pdf.out"));
  auto line = [](const std::string& info, const std::string& key) {
    const size_t at = info.find(key);
    return at == std::string::npos ? std::string("(none)") : info.substr(at, info.find('\n', at) - at);
  };
  EXPECT_EQ(line(byBrevix, "Page size:"), line(byLp, "Page size:")) << byLp << byBrevix;
  EXPECT_EQ(line(byBrevix, "Page rot:"), line(byLp, "Page rot:")) << byLp << byBrevix;
}

// The first page of a PDF as black and white dots at 72 dpi (pdftoppm).
struct Dots {
  int width = 0, height = 0;
  std::vector<bool> black;
  long ink() const { return std::count(black.begin(), black.end(), true); }
};
Dots pdfDots(const std::string& pdf) {
  Dots d;
  const std::string stem = pdf + "-dots";
  commandOutput("pdftoppm -r 72 -gray -aa no -aaVector no -singlefile " + pdf + " " + stem);
  const std::string pgm = readFile(stem + ".pgm");
  int maxval = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &d.width, &d.height, &maxval, &used) != 3) return d;
  const std::string pixels = pgm.substr(static_cast<size_t>(used) + 1);
  if (pixels.size() < static_cast<size_t>(d.width) * d.height) return Dots{};
  for (int i = 0; i < d.width * d.height; ++i) d.black.push_back(static_cast<unsigned char>(pixels[i]) < 128);
  return d;
}
// How far b's ink lies from a's turned a half turn: the ink of each of 4 x 4
// parts of the page against the opposite part's (glyphs drawn turned and a
// page placed a dot off leave the parts' ink nearly the same).
long halfTurnMismatch(const Dots& a, const Dots& b) {
  constexpr int kParts = 4;
  long inA[kParts][kParts] = {}, inB[kParts][kParts] = {};
  auto add = [](const Dots& d, long (&in)[kParts][kParts]) {
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.black[static_cast<size_t>(y) * d.width + x]) ++in[y * kParts / d.height][x * kParts / d.width];
  };
  add(a, inA);
  add(b, inB);
  long miss = 0;
  for (int i = 0; i < kParts; ++i)
    for (int j = 0; j < kParts; ++j) miss += std::abs(inA[i][j] - inB[kParts - 1 - i][kParts - 1 - j]);
  return miss;
}

TEST_F(PrintQueue, AQueuesTurnOfAHalfTurnPrintsTheEnvelopeTheOtherWayRound) {
  auto printed = [&](const std::string& settings) {
    std::ofstream(dir.file("BRX.CFG")) << "lpt1.destination = cups:PdfQ\n" << settings;
    std::remove(printSystem->out("pdf.out").c_str());
    const RunResult r = brevix({"--print"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string kept = dir.file("out" + std::to_string(settings.size()) + ".pdf");
    std::rename(printSystem->out("pdf.out").c_str(), kept.c_str());
    return pdfDots(kept);
  };
  const Dots plain = printed("");
  const Dots turned = printed("lpt1.rotation = 180\n");
  ASSERT_GT(plain.ink(), 1000);
  ASSERT_EQ(turned.width, plain.width);
  ASSERT_EQ(turned.height, plain.height);
  EXPECT_LT(halfTurnMismatch(plain, turned), plain.ink() / 10);
  // Not a page that looks the same either way.
  Dots unturned = plain;
  std::reverse(unturned.black.begin(), unturned.black.end());
  EXPECT_GT(halfTurnMismatch(unturned, turned), plain.ink() / 2);
  // The turn belongs to the stored destination: another one for this run
  // is not turned.
  std::ofstream(dir.file("BRX.CFG")) << "lpt1.destination = cups:PclQ\nlpt1.rotation = 180\n";
  std::remove(printSystem->out("pdf.out").c_str());
  ASSERT_EQ(brevix({"--print", "--lpt1=cups:PdfQ"}).exit_code, 0);
  EXPECT_LT(halfTurnMismatch(unturned, pdfDots(printSystem->out("pdf.out"))), plain.ink() / 10);
}

TEST_F(PrintQueue, TheTurnIsChosenInThePortMenuAndTheTestEnvelopeShowsIt) {
  // MENU TWO, O, item 4, R: a half turn, then the test envelope; ESC out and quit.
  std::ofstream(dir.file("BRX.CFG")) << "lpt1.destination = cups:PdfQ\n";
  std::ofstream(dir.file("menu.txt")) << "wait 3000\nkey Esc\nwait 500\nkey 2\nkey o\nkey 4\nwait 2000\n"
                                         "key r\nkey h\nkey e\nwait 3000\nkey space\nkey Esc\nkey Esc\nkey Esc\nkey q\n";
  std::remove(printSystem->out("pdf.out").c_str());
  const RunResult r = brevix({"--headless", "--script", dir.file("menu.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(readFile(dir.file("BRX.CFG")).find("lpt1.rotation = 180\n"), std::string::npos)
      << readFile(dir.file("BRX.CFG"));
  const std::string text = commandOutput("pdftotext " + printSystem->out("pdf.out") + " - 2>&1");
  for (const char* mark : {"STAMP", "FLAP EDGE (ON THE BACK)", "RETURN ADDRESS CORNER", "BOTTOM EDGE",
                           "TURNED 180 DEGREES FOR PdfQ (cups)"})
    EXPECT_NE(text.find(mark), std::string::npos) << mark << " is not on the test envelope:\n" << text;
  EXPECT_NE(pdfInfo(printSystem->out("pdf.out")).find("Page size:       297 x 684 pts"), std::string::npos);
}

TEST_F(PrintQueue, AQueueThatTakesOnlyPclSaysItsEnvelopeIsNotTurned) {
  const std::string expected = envelopePcl();
  std::ofstream(dir.file("BRX.CFG")) << "lpt1.destination = cups:Raw\nlpt1.rotation = 90\n";
  TcpSink printer(TcpSink::Read, 1, 0, 20000, printSystem->socketPort);
  const RunResult r = brevix({"--print"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("ENVELOPE NOT TURNED 90 DEGREES: Raw TAKES ONLY PCL"), std::string::npos) << r.err;
  const std::vector<std::string> got = printer.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == expected) << "the PCL was changed";
  std::ofstream(dir.file("BRX.CFG")) << "lpt1.destination = cups:PdfQ\nlpt1.rotation = 45\n";
  const RunResult bad = brevix({"--print"});
  EXPECT_EQ(bad.exit_code, 0) << bad.err;
  EXPECT_NE(bad.err.find("lpt1.rotation = 45 is not 0, 90, 180 or 270"), std::string::npos) << bad.err;
}

// [SECTION] what fails ----------------------------------------------------------------

TEST_F(PrintQueue, AJobNothingWillPrintExitsOneWithItsOwnReason) {
  struct Case {
    std::string destination;
    std::string reason;  // in the message on standard error
    const char* why;
  };
  const std::string closed = "127.0.0.1:" + std::to_string(closedLocalPort());
  const std::vector<Case> cases = {
      {"cups:Nope", "the print system has no queue named Nope", "a queue that does not exist"},
      {"ipp://" + closed + "/ipp/print", "cannot reach " + closed + ": the connection was refused",
       "an IPP printer nobody answers for"},
      {"ipp://no-such-host.invalid/ipp/print", "cannot reach no-such-host.invalid: there is no host of that name",
       "a host that does not exist"},
      {printSystem->ipp("Nope"), "there is no printer at", "an IPP address without a printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.destination);
    const RunResult r = brevix({"--print", "--lpt1=" + c.destination});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("the envelope was not printed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("COMPLETED"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Bad file descriptor"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
    EXPECT_LT(seconds, 30.0);
  }
}

TEST_F(PrintQueue, AJobLeftInTheQueueExitsFourAndSaysHowToFollowIt) {
  struct Case {
    std::string queue;
    std::string reason;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"Stopped", "Stopped is stopped (switched off for the test)", "a stopped queue takes the job, as lp's does"},
      {"Broken", "Broken is stopped", "a queue whose device fails"},
      {"Held", "Held: HELD", "a queue that holds its jobs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.queue);
    const RunResult r = brevix({"--print", "--lpt1=cups:" + c.queue});
    EXPECT_EQ(r.exit_code, 4) << r.err;
    EXPECT_NE(r.err.find("the envelope was handed to the print system and not confirmed printed"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("follow it with lpstat -o " + c.queue + ", cancel it with cancel " + c.queue + "-"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("COMPLETED"), std::string::npos) << r.err;
    EXPECT_EQ(countOf(printSystem->lpstat("-o " + c.queue), c.queue + "-"), 1) << printSystem->lpstat("-o");
  }
  printSystem->client("cancel -a Broken");
  // The stopped queue's job prints, once, when the queue is started.
  const int done = countOf(printSystem->lpstat("-W completed -o Stopped"), "Stopped-");
  printSystem->client("cupsenable Stopped");
  for (int i = 0; i < 100 && countOf(printSystem->lpstat("-o Stopped"), "Stopped-") > 0; ++i) sleepMs(100);
  printSystem->client("cupsdisable -r \"switched off for the test\" Stopped");
  EXPECT_EQ(countOf(printSystem->lpstat("-o Stopped"), "Stopped-"), 0);
  EXPECT_EQ(countOf(printSystem->lpstat("-W completed -o Stopped"), "Stopped-"), done + 1);
}

TEST_F(PrintQueue, APrinterThePrintSystemCannotReachIsToldWithinTheStallLimit) {
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 3\n";
  const RunResult r = brevix({"--print", "--lpt1=cups:Dead"});
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_LT(seconds, 20.0);
  EXPECT_NE(r.err.find("Dead cannot reach its printer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("job Dead-"), std::string::npos) << r.err;
  // Each state once: no line of the job's progress is said twice.
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < r.err.size(); at = end + 1) {
    end = r.err.find('\n', at);
    if (end == std::string::npos) end = r.err.size();
    const std::string line = r.err.substr(at, end - at);
    if (line.rfind("Dead: ", 0) == 0) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << line;
      lines.push_back(line);
    }
  }
  printSystem->client("cancel -a Dead");
}

TEST_F(PrintQueue, AJobCancelledWhileWatchedIsNotPrinted) {
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 60\n";
  // The Dead queue's job never prints; someone cancels it meanwhile.
  std::thread canceller([] {
    for (int i = 0; i < 100 && countOf(printSystem->lpstat("-o Dead"), "Dead-") == 0; ++i) sleepMs(50);
    sleepMs(300);
    printSystem->client("cancel -a Dead");
  });
  const RunResult r = brevix({"--print", "--lpt1=cups:Dead"});
  canceller.join();
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Dead: CANCELLED"), std::string::npos) << r.err;
  EXPECT_LT(seconds, 20.0);
}

TEST_F(PrintQueue, APrintServerThatDiesWhileWatchedLeavesTheJobUnconfirmed) {
  // A print system of this test's own, killed once it has taken the job.
  PrintSystem dying;
  if (!dying.up) GTEST_SKIP() << dying.why;
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 3\n";
  std::thread killer([&dying] {
    for (int i = 0; i < 100 && countOf(dying.lpstat("-o Dead"), "Dead-") == 0; ++i) sleepMs(50);
    sleepMs(300);
    // Its backends go with it, so that nothing of it outlives the test.
    const std::string pid = "$(cat " + dying.dir.file("cupsd.pid") + ")";
    commandOutput("kids=$(pgrep -P " + pid + "); kill -9 " + pid + "; [ -n \"$kids\" ] && kill -9 $kids");
  });
  const auto start = Clock::now();
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=cups:Dead"}, {"CUPS_SERVER=" + dying.server()});
  killer.join();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20.0);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_NE(r.err.find("Dead stopped answering about job "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cancel it with cancel Dead-"), std::string::npos) << r.err;
}

TEST_F(PrintQueue, AStopSignalWhileWatchingEndsAtOnceAndLeavesTheJob) {
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 60\n";
  // The Dead queue's job never prints: Brevix watches it until SIGTERM.
  const auto start = Clock::now();
  const std::string out = commandOutput("cd " + dir.path() + " && CUPS_SERVER=" + printSystem->server() +
                                        " timeout --foreground --preserve-status -s TERM 4 " + std::string(BREVIX_BINARY_DIR) + "/brevix" +
                                        " USER --print --lpt1=cups:Dead 2>&1; echo rc=$?");
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0);
  EXPECT_NE(out.find("rc=143"), std::string::npos) << out;
  EXPECT_NE(out.find("stopped by SIGTERM"), std::string::npos) << out;
  EXPECT_NE(out.find("job Dead-"), std::string::npos) << out;
  EXPECT_EQ(countOf(printSystem->lpstat("-o Dead"), "Dead-"), 1);
  printSystem->client("cancel -a Dead");
}

TEST_F(PrintQueue, AnEnvelopeThePrinterHasNoSizeForIsRefusedBeforeSending) {
  setenv("CUPS_SERVER", printSystem->server().c_str(), 1);
  const int before = countOf(printSystem->lpstat("-W all -o PdfQ"), "PdfQ-");
  const std::string why = monarchJobRefusal("cups:PdfQ");
  EXPECT_NE(why.find("PdfQ cannot print on na_monarch_3.875x7.5in; it offers "), std::string::npos) << why;
  EXPECT_NE(why.find("na_number-10_4.125x9.5in"), std::string::npos) << why;
  EXPECT_EQ(countOf(printSystem->lpstat("-W all -o PdfQ"), "PdfQ-"), before);
}

TEST_F(PrintQueue, AJobThatWaitsTooLongIsReportedAndLeftInTheQueue) {
  // The raw queue's printer takes nothing: a first job stays printing, and
  // ours waits behind it.
  auto stalled = std::make_unique<TcpSink>(TcpSink::NeverRead, 1, 0, 20000, printSystem->socketPort);
  std::ofstream(dir.file("big.pcl"), std::ios::binary) << std::string(4 << 20, 'x');
  printSystem->client("lp -d Raw -o raw " + dir.file("big.pcl"));
  setenv("CUPS_SERVER", printSystem->server().c_str(), 1);
  plat::printer_set_queue_pending_limit(1500);
  plat::printer_set_destination(0, "cups:Raw");
  ASSERT_EQ(plat::printer_status(0) & 0x80, 0x80) << plat::printer_error(0);
  const std::string job = "\x1b" "E\x1b*p300x300YWAITING\f";
  ASSERT_TRUE(plat::printer_send_run(0, reinterpret_cast<const uint8_t*>(job.data()), job.size()));
  const auto start = Clock::now();
  EXPECT_FALSE(plat::printer_end_job(0));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0);
  const std::string why = plat::printer_error(0);
  EXPECT_NE(why.find("Raw: still waiting in the queue after 1 seconds"), std::string::npos) << why;
  const std::string queued = plat::printer_job_queued(0);
  EXPECT_NE(queued.find("job Raw-"), std::string::npos) << queued;
  EXPECT_NE(queued.find("cancel it with cancel Raw-"), std::string::npos) << queued;
  EXPECT_EQ(plat::printer_job_outcome(0), "");
  EXPECT_EQ(countOf(printSystem->lpstat("-o Raw"), "Raw-"), 2);
  // Once the first job is gone, ours prints, once.
  const std::string first = printSystem->lpstat("-o Raw");
  stalled.reset();
  TcpSink printer(TcpSink::Read, 1, 0, 20000, printSystem->socketPort);
  printSystem->client("cancel " + first.substr(0, first.find(' ')));
  for (int i = 0; i < 100 && countOf(printSystem->lpstat("-o Raw"), "Raw-") > 0; ++i) sleepMs(100);
  EXPECT_EQ(countOf(printSystem->lpstat("-o Raw"), "Raw-"), 0);
  const std::vector<std::string> got = printer.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], job);
  plat::printer_set_destination(0, "");
  printSystem->client("cancel -a Raw");
}

TEST_F(PrintQueue, APrintSystemThatDoesNotRunIsNamed) {
  const auto start = Clock::now();
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=cups:PdfQ"},
                                 {"CUPS_SERVER=127.0.0.1:" + std::to_string(closedLocalPort())});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot reach the print system at 127.0.0.1:"), std::string::npos) << r.err;
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 30.0);
}

// [SECTION] a printer of the test's own -------------------------------------------

TEST(IppPrinter, ABusyPrinterIsAskedAgainWithinTheStallLimit) {
  TempDir dir;
  IppStub printer(IppStub::BusyFirst, 2);
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 10\n";
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=" + printer.uri()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("COMPLETED"), std::string::npos) << r.err;
  EXPECT_EQ(printer.printJobs(), 3);
  EXPECT_EQ(printer.accepted(), 1);
}

TEST(IppPrinter, APrinterBusyPastTheStallLimitIsNotPrinted) {
  TempDir dir;
  IppStub printer(IppStub::BusyFirst, 1000);
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 3\n";
  const auto start = Clock::now();
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=" + printer.uri()});
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Stub refused the job"), std::string::npos) << r.err;
  EXPECT_GE(printer.printJobs(), 2) << r.err;
  EXPECT_EQ(printer.accepted(), 0);
}

TEST(IppPrinter, APrinterThatNamesItsMediaOnlyInItsDatabaseGetsThem) {
  TempDir dir;
  IppStub printer(IppStub::MediaDatabase);
  struct Case {
    const char* job;
    std::string media;
  };
  const std::vector<Case> cases = {
      {"--print", "media-col 10478x24130"},          // #10 is not named: a custom size in the range
      {"--print-samples", "media na_letter_8.5x11in"},  // a named size, as named
  };
  for (const Case& c : cases) {
    const RunResult r = run_brevix(dir, {"USER", c.job, "--lpt1=" + printer.uri()});
    EXPECT_EQ(r.exit_code, 0) << c.job << ": " << r.err;
    EXPECT_EQ(printer.lastMedia(), c.media) << c.job;
  }
}

TEST(IppPrinter, AnAnswerThatTricklesIsCutOffAtTheDeadline) {
  TempDir dir;
  IppStub printer(IppStub::Trickle);
  std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 2\n";
  const auto start = Clock::now();
  const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=" + printer.uri()});
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 15.0);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("no whole answer within 2 seconds"), std::string::npos) << r.err;
}

}  // namespace

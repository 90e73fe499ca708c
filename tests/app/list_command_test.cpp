// list_command_test.cpp - `brevix --print-list FILE` and `--labels FILE` run
// as a user runs them: a generated list of a few hundred records to a file,
// to a network printer on 127.0.0.1 and through a program; the exits that
// refuse a job and send nothing; and an interrupt between two envelopes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_brevix.h"
#include "support/tcp_sink.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRecords = 300;

// Records "CUSTOMER 0001".. of three lines; `separator` begins every run.
std::string generatedList(int n, char separator = '*') {
  std::string s;
  char line[64];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "%c\r\n%c\r\nCUSTOMER %04d\r\n%d ORCHARD LANE\r\nTESTVILLE, OH 4%04d\r\n",
                  separator, separator, i, i, i);
    s += line;
  }
  return s;
}

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The customers in the order they were printed.
std::vector<int> customers(const std::string& out) {
  std::vector<int> seen;
  for (size_t at = out.find("CUSTOMER "); at != std::string::npos; at = out.find("CUSTOMER ", at + 1))
    seen.push_back(std::stoi(out.substr(at + 9, 4)));
  return seen;
}

std::vector<int> oneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

class ListCommand : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir.file("people.ml"), std::ios::binary) << generatedList(kRecords, '~'); }
  // Runs the option on people.ml to the destination.
  RunResult run(const std::string& option, const std::string& destination) {
    return run_brevix(dir, {"USER", option, dir.file("people.ml"), "--lpt1=" + destination});
  }
  TempDir dir;
};

TEST_F(ListCommand, EnvelopesArriveTheSameInAFileAndOverTheNetwork) {
  const RunResult toFile = run("--print-list", dir.file("list.pcl"));
  ASSERT_EQ(toFile.exit_code, 0) << toFile.err;
  const std::string job = readFile(dir.file("list.pcl"));
  EXPECT_EQ(customers(job), oneTo(kRecords));
  // One reset and one set of downloads, then a page per record; the reset
  // the program leaves behind ends the job.
  EXPECT_EQ(job.substr(0, 2), "\x1b" "E");
  EXPECT_EQ(countOf(job, "\x1b(205X"), kRecords);  // each envelope's barcode
  EXPECT_EQ(job.substr(job.size() - 3), "\f\x1b" "E");
  // The count first, then a closing line; not a line per record.
  EXPECT_NE(toFile.err.find("people.ml: 300 records"), std::string::npos) << toFile.err;
  EXPECT_NE(toFile.err.find("300 envelopes printed"), std::string::npos) << toFile.err;
  EXPECT_LT(countOf(toFile.err, "\n"), 20);

  TcpSink sink;
  const RunResult toNetwork = run("--print-list", sink.destination());
  EXPECT_EQ(toNetwork.exit_code, 0) << toNetwork.err;
  const auto received = sink.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == job) << received[0].size() << " bytes instead of " << job.size();

  // A program destination gets the whole job, reset included, in one run.
  const RunResult toProgram = run("--print-list", "|sh -c cat>" + dir.file("piped.pcl"));
  EXPECT_EQ(toProgram.exit_code, 0) << toProgram.err;
  EXPECT_TRUE(readFile(dir.file("piped.pcl")) == job);
}

TEST_F(ListCommand, LabelsArriveTheSameInAFileAndOverTheNetwork) {
  const RunResult toFile = run("--labels", dir.file("labels.pcl"));
  ASSERT_EQ(toFile.exit_code, 0) << toFile.err;
  const std::string job = readFile(dir.file("labels.pcl"));
  EXPECT_EQ(customers(job), oneTo(kRecords));
  EXPECT_EQ(countOf(job, "\f"), kRecords / 30);
  EXPECT_NE(job.find("\x1b&a0l0M\x1b*p51x282YCUSTOMER 0001\x1b*p51x332Y1 ORCHARD LANE"), std::string::npos);
  EXPECT_NE(job.find("\f\x1b*p51x282YCUSTOMER 0031"), std::string::npos);
  EXPECT_EQ(job.substr(job.size() - 3), "\f\x1b" "E");
  // A line per sheet.
  EXPECT_EQ(countOf(toFile.err, " sent ("), kRecords / 30) << toFile.err;

  TcpSink sink;
  const RunResult toNetwork = run("--labels", sink.destination());
  EXPECT_EQ(toNetwork.exit_code, 0) << toNetwork.err;
  const auto received = sink.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == job) << received[0].size() << " bytes instead of " << job.size();
}

TEST_F(ListCommand, RefusedJobsExitOneWithTheReasonAndSendNothing) {
  std::ofstream(dir.file("letter.txt"), std::ios::binary) << "Dear Ann,\r\nthank you.\r\n";
  std::ofstream(dir.file("empty.ml"), std::ios::binary) << "";
  std::ofstream(dir.file("new.ml"), std::ios::binary) << "*\r\n*\r\n";
  struct Case {
    std::string list, destination, reason;
  };
  const std::string out = dir.file("out.pcl");
  const Case cases[] = {
      {dir.file("nowhere.ml"), out, "missing"},
      {dir.path(), out, "missing"},  // a directory
      {dir.file("letter.txt"), out, "not a mail list"},
      {dir.file("empty.ml"), out, "not a mail list"},
      {dir.file("new.ml"), out, "no records"},
      {dir.file("people.ml"), dir.file("no-such-dir/out.pcl"), "printer is not ready"},
      {dir.file("people.ml"), "tcp:127.0.0.1:" + std::to_string(closedLocalPort()), "printer is not ready"},
  };
  for (const char* option : {"--print-list", "--labels"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(option) + " " + c.list + " to " + c.destination);
      const RunResult r = run_brevix(dir, {"USER", option, c.list, "--lpt1=" + c.destination});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("nothing was printed"), std::string::npos) << r.err;
      EXPECT_FALSE(fileExists(out));
    }
  }
  EXPECT_FALSE(fileExists(dir.file("no-such-dir")));
  const RunResult noFile = run_brevix(dir, {"--labels"});
  EXPECT_EQ(noFile.exit_code, 2);
  const RunResult both = run_brevix(dir, {"--labels", "a.ml", "--print"});
  EXPECT_EQ(both.exit_code, 2);
}

TEST_F(ListCommand, AnInterruptEndsTheJobBetweenTwoEnvelopes) {
  // The printing program interrupts brevix before it reads a byte; brevix
  // is held up by the full pipe meanwhile, so the interrupt comes early in
  // the job. (Its arguments are split on blanks: ${IFS} stands for them.)
  const RunResult r =
      run("--print-list", "|sh -c kill${IFS}-INT${IFS}$PPID;exec${IFS}cat>" + dir.file("cut.pcl"));
  EXPECT_EQ(r.exit_code, 128 + SIGINT) << r.err;
  EXPECT_NE(r.err.find("stopped by an interrupt after"), std::string::npos) << r.err;
  const std::string job = readFile(dir.file("cut.pcl"));
  const std::vector<int> printed = customers(job);
  ASSERT_FALSE(printed.empty());
  EXPECT_LT(printed.size(), static_cast<size_t>(kRecords));
  EXPECT_EQ(printed, oneTo(static_cast<int>(printed.size())));
  // The last envelope whole, then the closing reset.
  EXPECT_EQ(countOf(job, "\x1b(205X"), static_cast<int>(printed.size()));
  EXPECT_EQ(job.substr(job.size() - 3), "\f\x1b" "E");
}

// SIGTERM, SIGHUP and SIGINT in the middle of a list job to a file (a FIFO,
// so that the signal surely comes mid-job): the job finishes the envelope
// under way, ends with the reset, counts on stderr what it printed and exits
// with 128 + the signal. timeout(1) delivers its SIGTERM twice, to the
// program and then to its process group, while the job is still sending:
// that is one request, not the second that ends the program at once.
TEST_F(ListCommand, AStopSignalEndsTheJobAfterAWholeEnvelope) {
  std::ofstream(dir.file("many.ml"), std::ios::binary) << generatedList(3000, '~');
  struct Case {
    int signal;
    const char* name;
    int times;  // sent this many times, 20 ms apart
  };
  const Case cases[] = {
      {SIGTERM, "SIGTERM", 1},
      {SIGHUP, "SIGHUP", 1},
      {SIGINT, "an interrupt", 1},
      {SIGTERM, "SIGTERM", 2},  // as timeout(1) sends it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " x" << c.times);
    const std::string fifo = dir.file("printer.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t pid = start_brevix(dir, {"USER", "--print-list", dir.file("many.ml"), "--lpt1=" + fifo});
    // Read the first 200 KB, signal, then read on to the end.
    std::string job;
    bool signalled = false, ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{reader, POLLIN, 0};
      poll(&pfd, 1, 50);
      char buffer[65536];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n > 0) job.append(buffer, static_cast<size_t>(n));
      if (n == 0 && signalled) ended = true;  // the writer closed at the job's end
      if (!signalled && job.size() > 200000) {
        // The job is held by the full pipe meanwhile: each signal comes
        // while it still sends.
        for (int i = 0; i < c.times; ++i) {
          if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          kill(pid, c.signal);
        }
        signalled = true;
      }
    }
    close(reader);
    const RunResult r = finish_brevix(dir, pid);
    ASSERT_TRUE(ended) << job.size() << " bytes; " << r.err;
    EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
    const std::vector<int> printed = customers(job);
    ASSERT_FALSE(printed.empty());
    EXPECT_LT(printed.size(), 3000u);
    EXPECT_EQ(printed, oneTo(static_cast<int>(printed.size())));
    EXPECT_EQ(countOf(job, "\x1b(205X"), static_cast<int>(printed.size()));  // each envelope whole
    EXPECT_EQ(job.substr(job.size() - 3), "\f\x1b" "E");
    const std::string told =
        std::string("stopped by ") + c.name + " after " + std::to_string(printed.size()) + " of 3000 envelopes";
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  }
}

// A network printer that never reads, or never accepts, fails the job within
// the stall limit (BRX.CFG's printer.stall_seconds) although the envelope
// fits in the kernel's buffers; one that reads it prints.
TEST(NetworkJob, APrinterThatNeverReadsOrAcceptsFailsWithinTheStallLimit) {
  struct Case {
    TcpSink::Mode mode;
    int exit_code;
  };
  const Case cases[] = {{TcpSink::NeverRead, 1}, {TcpSink::NeverAccept, 1}, {TcpSink::Read, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TempDir dir;
    std::ofstream(dir.file("BRX.CFG")) << "printer.stall_seconds = 1\n";
    TcpSink sink(c.mode);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = run_brevix(dir, {"USER", "--print", "--lpt1=" + sink.destination()});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.exit_code != 0) {
      EXPECT_NE(r.err.find("took no data for 1 seconds"), std::string::npos) << r.err;
      EXPECT_GE(took, std::chrono::seconds(1));
    }
    EXPECT_LT(took, std::chrono::seconds(5));
  }
}

}  // namespace

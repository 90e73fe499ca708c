// printer_port_test.cpp - the printer ports against real destinations: files,
// a TCP listener on 127.0.0.1 and programs reading their standard input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <string>

#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/tcp_sink.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLpt1 = 0, kLpt2 = 1, kLpt3 = 2;

// More than one buffer's worth, every byte value, no period of 256 only.
std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

bool sendAll(int port, const std::string& bytes) {
  for (char c : bytes)
    if (!plat::printer_send(port, static_cast<uint8_t>(c))) return false;
  return true;
}

// A regular file is replaced by a whole job only: the bytes flushed in a job
// reach the file at the job's end.
TEST(PrinterPort, FileGetsEveryByteInOrderByTheJobsEnd) {
  TempDir dir;
  const std::string out = dir.file("out.pcl");
  plat::printer_set_destination(kLpt1, out);
  EXPECT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80);
  const std::string bytes = pattern(300000);
  ASSERT_TRUE(sendAll(kLpt1, bytes));
  ASSERT_TRUE(plat::printer_flush(kLpt1));
  // More bytes after a flush follow the earlier ones in the same file.
  ASSERT_TRUE(sendAll(kLpt1, "\x1b" "E"));
  plat::printer_flush_all();
  ASSERT_TRUE(plat::printer_end_job(kLpt1)) << plat::printer_error(kLpt1);
  EXPECT_EQ(readFile(out), bytes + "\x1b" "E");
  plat::printer_set_destination(kLpt1, "");
}

TEST(PrinterPort, DefaultFileIsMadeByTheFirstJob) {
  TempDir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  plat::printer_set_destination(kLpt3, "");
  EXPECT_EQ(plat::printer_status(kLpt3) & 0x80, 0x80);
  EXPECT_FALSE(fileExists(dir.file("LPT3.PCL"))) << "a status poll must not create the file";
  ASSERT_TRUE(plat::printer_send(kLpt3, 'x'));
  ASSERT_TRUE(plat::printer_flush(kLpt3));
  EXPECT_EQ(temporaryFilesIn(dir.path()), 1) << "the job's bytes wait beside the file until its end";
  ASSERT_TRUE(plat::printer_end_job(kLpt3)) << plat::printer_error(kLpt3);
  EXPECT_EQ(readFile(dir.file("LPT3.PCL")), "x");
  EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
  plat::printer_set_destination(kLpt3, "");
  ASSERT_EQ(chdir(old), 0);
}

TEST(PrinterPort, UnreachableDestinationsReadAsBusyWithAReason) {
  TempDir dir;
  const std::string closed = "tcp:127.0.0.1:" + std::to_string(closedLocalPort());
  struct Case {
    std::string destination;
    std::string reason;  // part of printer_error
  };
  const Case cases[] = {
      {dir.file("missing-dir/out.pcl"), "No such file"},
      {closed, "refused"},
      {"tcp:localhost", "tcp:HOST:PORT"},
      {"tcp:127.0.0.1:99999", "tcp:HOST:PORT"},
      {"|/nonexistent/brevix-printer-program", "cannot start"},
      {"|   ", "no program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    plat::printer_set_destination(kLpt2, c.destination);
    EXPECT_EQ(plat::printer_status(kLpt2) & 0x80, 0);
    EXPECT_NE(plat::printer_error(kLpt2).find(c.reason), std::string::npos) << plat::printer_error(kLpt2);
    EXPECT_NE(plat::printer_error(kLpt2).find("LPT2"), std::string::npos);
    EXPECT_FALSE(plat::printer_send(kLpt2, 'x'));
  }
  EXPECT_FALSE(fileExists(dir.file("missing-dir")));
  plat::printer_set_destination(kLpt2, "");
}

TEST(PrinterPort, NetworkPrinterReceivesTheSameBytes) {
  TcpSink sink;
  plat::printer_set_destination(kLpt1, sink.destination());
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  const std::string bytes = pattern(200000);
  ASSERT_TRUE(sendAll(kLpt1, bytes));
  ASSERT_TRUE(plat::printer_flush(kLpt1));
  plat::printer_close_all();
  const auto got = sink.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], bytes);
  plat::printer_set_destination(kLpt1, "");
}

TEST(PrinterPort, ConnectionClosedByThePrinterIsOpenedAgainForTheNextJob) {
  TcpSink sink(TcpSink::HangUp, 2, 3);
  plat::printer_set_destination(kLpt1, sink.destination());
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  ASSERT_TRUE(sendAll(kLpt1, "ABC"));
  ASSERT_TRUE(plat::printer_end_job(kLpt1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the printer hangs up
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  ASSERT_TRUE(sendAll(kLpt1, "DEF"));
  ASSERT_TRUE(plat::printer_flush(kLpt1));
  const auto got = sink.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "ABC");
  EXPECT_EQ(got[1], "DEF");
  plat::printer_set_destination(kLpt1, "");
}

TEST(PrinterPort, ProgramReadsTheBytesOnItsStandardInput) {
  TempDir dir;
  const std::string out = dir.file("piped.pcl");
  // Several blanks between the words: split as a command line would be.
  plat::printer_set_destination(kLpt2, "|dd  of=" + out + "   status=none");
  ASSERT_EQ(plat::printer_status(kLpt2) & 0x80, 0x80) << plat::printer_error(kLpt2);
  const std::string bytes = pattern(150000);
  ASSERT_TRUE(sendAll(kLpt2, bytes));
  plat::printer_close_all();  // closes its input and waits for it to finish
  EXPECT_EQ(readFile(out), bytes);
  plat::printer_set_destination(kLpt2, "");
}

TEST(PrinterPort, ProgramThatEndsEarlyFailsThePortButNotTheProcess) {
  plat::printer_set_destination(kLpt2, "|true");
  ASSERT_EQ(plat::printer_status(kLpt2) & 0x80, 0x80) << plat::printer_error(kLpt2);
  const bool all = sendAll(kLpt2, pattern(1 << 20)) && plat::printer_flush(kLpt2);
  EXPECT_FALSE(all);  // and SIGPIPE did not end the test program
  EXPECT_NE(plat::printer_error(kLpt2).find("true ended before it read all the data"), std::string::npos)
      << plat::printer_error(kLpt2);
  plat::printer_set_destination(kLpt2, "");
}

// A short stall timeout keeps the stalled cases quick.
struct StallTimeout {
  explicit StallTimeout(unsigned ms) { plat::printer_set_stall_timeout(ms); }
  ~StallTimeout() { plat::printer_set_stall_timeout(30000); }
};

TEST(PrinterPort, StalledPrinterIsGivenUpAfterTheTimeout) {
  TcpSink sink(TcpSink::NeverRead);
  StallTimeout quick(300);
  plat::printer_set_destination(kLpt1, sink.destination());
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  bool refused = false;
  for (size_t i = 0; i < (64u << 20) && !refused; ++i) refused = !plat::printer_send(kLpt1, 'x');
  if (!refused) refused = !plat::printer_flush(kLpt1);
  EXPECT_TRUE(refused);
  EXPECT_NE(plat::printer_error(kLpt1).find("took no data"), std::string::npos) << plat::printer_error(kLpt1);
  plat::printer_set_destination(kLpt1, "");
}

// Bytes the system accepted are not printed yet: a job that fits in the
// kernel's buffers of a printer that stopped reading still fails at its end.
TEST(PrinterPort, JobEndWaitsUntilTheNetworkPrinterTookEveryByte) {
  TcpSink sink(TcpSink::NeverRead);
  StallTimeout quick(300);
  plat::printer_set_destination(kLpt1, sink.destination());
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  ASSERT_TRUE(sendAll(kLpt1, pattern(200000)));
  ASSERT_TRUE(plat::printer_flush(kLpt1)) << "all of it fits in the socket's buffer";
  EXPECT_FALSE(plat::printer_end_job(kLpt1));
  EXPECT_NE(plat::printer_error(kLpt1).find("took no data"), std::string::npos) << plat::printer_error(kLpt1);
  plat::printer_set_destination(kLpt1, "");
}

// A network job has printed when the printer closed its side after reading
// it all: one that never reads, or never even accepts, fails within the
// stall limit although every byte fits in the kernel's buffers; a slow one
// that keeps reading gets every byte however long it takes in all.
TEST(PrinterPort, NetworkJobHasPrintedWhenThePrinterClosedAfterReadingItAll) {
  struct Case {
    TcpSink::Mode mode;
    size_t bytes;
    bool printed;
  };
  const Case cases[] = {
      {TcpSink::NeverRead, 1000, false},
      {TcpSink::NeverAccept, 1000, false},
      {TcpSink::SlowRead, 7000, true},  // seven seconds at 1 KB/s, over twice the limit
      {TcpSink::Read, 300000, true},
  };
  constexpr unsigned kLimitMs = 3000;
  StallTimeout limit(kLimitMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TcpSink sink(c.mode);
    plat::printer_set_destination(kLpt1, sink.destination());
    ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
    const std::string bytes = pattern(c.bytes);
    ASSERT_TRUE(sendAll(kLpt1, bytes));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::printer_end_job(kLpt1), c.printed) << plat::printer_error(kLpt1);
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.printed) {
      const auto got = sink.received();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(got[0] == bytes) << got[0].size() << " of " << bytes.size() << " bytes";
    } else {
      EXPECT_NE(plat::printer_error(kLpt1).find("took no data"), std::string::npos) << plat::printer_error(kLpt1);
      EXPECT_GE(took, std::chrono::milliseconds(kLimitMs));
      EXPECT_LT(took, std::chrono::milliseconds(kLimitMs + 1500));
    }
    plat::printer_set_destination(kLpt1, "");
  }
}

// A printer that hangs up while a job pauses between two envelopes ends the
// job: the rest is not sent on a new connection that never got its start.
TEST(PrinterPort, PrinterThatHangsUpInAPauseOfAJobFailsIt) {
  TcpSink sink(TcpSink::HangUp, 2, 1000, 3000);
  plat::printer_set_destination(kLpt1, sink.destination());
  ASSERT_EQ(plat::printer_status(kLpt1) & 0x80, 0x80) << plat::printer_error(kLpt1);
  ASSERT_TRUE(sendAll(kLpt1, pattern(1000)));  // the first envelope
  plat::delay_ms(10);                          // the pause flushes it
  for (int i = 0; i < 400 && sink.ended() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(sink.ended(), 1);
  const bool second = (plat::printer_status(kLpt1) & 0x80) != 0 && sendAll(kLpt1, pattern(1000));
  EXPECT_FALSE(second && plat::printer_end_job(kLpt1));
  EXPECT_NE(plat::printer_error(kLpt1).find("closed the connection"), std::string::npos) << plat::printer_error(kLpt1);
  plat::printer_end_job(kLpt1);
  plat::printer_set_destination(kLpt1, "");
  const auto got = sink.received();
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 1000u);
  EXPECT_EQ(got.size(), 1u) << "the second envelope went to a new connection";
}

// A program destination has printed when it has read every byte and exited
// with status 0 after its input closed; anything else fails with a reason.
TEST(PrinterPort, ProgramJobSucceedsOnlyWhenEverythingWasReadAndItExitedWell) {
  TempDir dir;
  const std::string out = dir.file("read.pcl");
  struct Case {
    std::string destination;
    size_t bytes;
    const char* reason;  // nullptr: the job printed
  };
  const Case cases[] = {
      {"|sh -c cat>" + out, 150000, nullptr},
      {"|sleep 30", 1000, "took no data for 1 seconds"},        // never reads
      {"|sleep 0.1", 1000, "sleep ended before it read all the data"},  // ends without reading
      {"|sh -c head${IFS}-c${IFS}10>/dev/null", 1 << 20, "sh ended before it read all the data"},
      {"|sh -c cat>/dev/null;false", 150000, "sh exited with status 1"},
      {"|sh -c cat>/dev/null;kill${IFS}-9${IFS}$$", 1000, "signal 9"},
      {"|sh -c cat>/dev/null;sleep${IFS}30", 1000, "did not finish within 1 seconds"},
  };
  StallTimeout quick(400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    plat::printer_set_destination(kLpt2, c.destination);
    ASSERT_EQ(plat::printer_status(kLpt2) & 0x80, 0x80) << plat::printer_error(kLpt2);
    const std::string bytes = pattern(c.bytes);
    const bool sent = sendAll(kLpt2, bytes);
    const bool printed = plat::printer_end_job(kLpt2) && sent;  // a job always ends
    EXPECT_EQ(printed, c.reason == nullptr) << plat::printer_error(kLpt2);
    if (c.reason) {
      EXPECT_NE(plat::printer_error(kLpt2).find(c.reason), std::string::npos) << plat::printer_error(kLpt2);
    } else {
      EXPECT_EQ(readFile(out), bytes);
    }
    // Whatever happened, the port takes the next job.
    EXPECT_EQ(plat::printer_status(kLpt2) & 0x80, 0x80) << plat::printer_error(kLpt2);
  }
  plat::printer_set_destination(kLpt2, "");
}

// A FIFO's reader that stops reading stalls the job as a program would.
TEST(PrinterPort, FifoThatIsNotReadEmptyFailsAtTheJobsEnd) {
  TempDir dir;
  const std::string fifo = dir.file("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  StallTimeout quick(300);
  plat::printer_set_destination(kLpt3, fifo);
  ASSERT_EQ(plat::printer_status(kLpt3) & 0x80, 0x80) << plat::printer_error(kLpt3);
  ASSERT_TRUE(sendAll(kLpt3, "PAGE\f"));
  EXPECT_FALSE(plat::printer_end_job(kLpt3));
  EXPECT_NE(plat::printer_error(kLpt3).find("took no data"), std::string::npos) << plat::printer_error(kLpt3);
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  close(reader);
  plat::printer_set_destination(kLpt3, "");
}

}  // namespace

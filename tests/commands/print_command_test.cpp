// print_command_test.cpp - `brevix --print` run as a user would run it: the
// real program as a child process, printing to a file, to the default file,
// to a network printer on 127.0.0.1 and through a program; and refusing
// destinations it cannot reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "support/run_brevix.h"
#include "support/tcp_sink.h"
#include "support/temp_dir.h"

namespace {

TEST(PrintCommand, DefaultEnvelopeArrivesTheSameEverywhere) {
  TempDir dir;
  const RunResult toFile = run_brevix(dir, {"--print", "--lpt1=" + dir.file("env.pcl")});
  ASSERT_EQ(toFile.exit_code, 0) << toFile.err;
  const std::string envelope = readFile(dir.file("env.pcl"));
  // A whole job: the reset, the page, the default return address, the form
  // feed, then the reset of the program's end.
  ASSERT_GT(envelope.size(), 1000u);
  EXPECT_EQ(envelope.substr(0, 2), pcl("\\eE"));
  EXPECT_EQ(envelope.substr(envelope.size() - 3), pcl("\f\\eE"));
  // Every element of the default #10 envelope, in order, after the downloads:
  // page set-up, return line, destination lines, POSTNET barcode, FIM-A bars.
  const char* elements[] = {
      "\\eE\\e&l2H\\e&l1X\\e&l0E\\e&a0l0M\\e*c1F\\e&l1o8d0E\\e&a0l0M",
      "\\e(200X\\e*p490x771YRETURN ADDRESS 1",
      "\\e(202X\\e*p1665x1270YQUILLFEATHER STATIONERY CO.",
      "\\e(203X\\e*p1665x1319YFINE ENVELOPES AND LABELS",
      "\\e(203X\\e*p1665x1366Y4127 LARKSPUR AVENUE",
      "\\e(203X\\e*p1665x1413YMILLBROOK, OH 45999",
      "\\e(205X\\e*p1976x1781YA459994B",
      "\\e*c9a188B\\e*p2471x656Y\\e*c0P\\e*p2490x656Y\\e*c0P\\e*p2547x656Y\\e*c0P",
      "\\e*p2604x656Y\\e*c0P\\e*p2623x656Y\\e*c0P\f\\eE",
  };
  size_t at = 0;
  for (const char* element : elements) {
    const size_t found = envelope.find(pcl(element), at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << element;
    at = found + 1;
  }
  EXPECT_EQ(envelope.find(pcl(elements[0])), 0u);

  TcpSink sink;
  const RunResult toNetwork = run_brevix(dir, {"--print", "--lpt1=" + sink.destination()});
  EXPECT_EQ(toNetwork.exit_code, 0) << toNetwork.err;
  const auto received = sink.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == envelope) << received[0].size() << " bytes instead of " << envelope.size();

  // The job and the reset at the end reach one run of the program.
  const RunResult toProgram = run_brevix(dir, {"--print", "--lpt1=|sh -c cat>" + dir.file("piped.pcl")});
  EXPECT_EQ(toProgram.exit_code, 0) << toProgram.err;
  EXPECT_TRUE(readFile(dir.file("piped.pcl")) == envelope);

  const RunResult toDefault = run_brevix(dir, {"--print"});
  EXPECT_EQ(toDefault.exit_code, 0) << toDefault.err;
  EXPECT_TRUE(readFile(dir.file("LPT1.PCL")) == envelope);
}

TEST(PrintCommand, UnreachablePrinterExitsOneWithTheReason) {
  TempDir dir;
  struct Case {
    std::string destination;
    std::string reason;
  };
  const Case cases[] = {
      {dir.file("no-such-dir/env.pcl"), "No such file"},
      {"tcp:127.0.0.1:" + std::to_string(closedLocalPort()), "refused"},
      {"|/nonexistent/brevix-spooler", "cannot start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    const RunResult run = run_brevix(dir, {"--print", "--lpt1=" + c.destination});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PRINTER BUSY OR OFFLINE"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fileExists(dir.file("no-such-dir")));
  EXPECT_FALSE(fileExists(dir.file("LPT1.PCL")));
}

}  // namespace

// channel_test.cpp - the printer channel's byte streams, its command count,
// the printer check, the exit reset and a printer lost in mid-job.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <functional>

#include "model/job_values.h"
#include "model/setup.h"
#include "pcl/channel.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "support/printer_capture.h"
#include "support/tcp_sink.h"
#include "ui/screen_style.h"

namespace {

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(Channel, WritersSendExactlyTheirBytes) {
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* expected;  // "\e" = ESC
    int commands;          // commandCount afterwards, from 0
  };
  const Case cases[] = {
      {"printAt", [] { printAt(300, -5, "A"); }, "\\e*p300x-5YA", 1},
      {"printAt empty", [] { printAt(300, 30, ""); }, "", 0},
      {"reset", [] { sendCommand("E"); }, "\\eE", 1},
      {"lone ESC", [] { sendCommand(""); }, "\\e", 1},
      {"text keeps its ESCs", [] { sendText("\x1b(10U\x1b(s3B"); }, "\\e(10U\\e(s3B", 0},
      {"font ID", [] { selectFontId(205); }, "\\e(205X", 1},
      {"form feed", [] { formFeed(); }, "\f", 0},
      {"vertical rule", [] { verticalRule(100, 200, 500, 3); }, "\\e*p100x200Y\\e*c300b3a100g2P", 2},
      {"horizontal rule", [] { horizontalRule(40, 60, 1040, 5); }, "\\e*p40x60Y\\e*c1000a5b100g2P", 2},
      {"box", [] { drawBox(300, 30, 2625, 220, 7); },
       "\\e*p300x30Y\\e*c2625a7b100g2P"     // top at y 30
       "\\e*p300x30Y\\e*c220b7a100g2P"      // left at x 300
       "\\e*p2918x30Y\\e*c220b7a100g2P"     // right at x 2925 - 7
       "\\e*p300x243Y\\e*c2625a7b100g2P",  // bottom at y 250 - 7
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterCapture printer;
    commandCount = 0;
    c.write();
    EXPECT_EQ(printer.bytes(), pcl(c.expected));
    EXPECT_EQ(commandCount, c.commands);
  }
}

TEST(Channel, CursorMovesWriteEveryCoordinateAsDecimalDigits) {
  // printAt formats its cursor move itself: each coordinate as printf's %d.
  const int values[] = {0, 1, -1, 9, 10, -10, 99, 100, 2549, 3299, -32768, 32767, 65535, -100000,
                        1000000000, INT32_MAX, INT32_MIN};
  for (const int x : values) {
    for (const int y : {0, -7, 1237, x}) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      PrinterCapture printer;
      printAt(x, y, "T");
      char expected[64];
      std::snprintf(expected, sizeof expected, "\x1b*p%dx%dYT", x, y);
      EXPECT_EQ(printer.bytes(), expected);
    }
  }
}

TEST(Channel, CommandCountStopsAtItsTopInsteadOfWrappingToNothingPrinted) {
  PrinterCapture printer;
  commandCount = UINT16_MAX - 1;
  sendCommand("E");
  sendCommand("E");
  EXPECT_EQ(commandCount, UINT16_MAX);
  EXPECT_EQ(printer.bytes(), pcl("\\eE\\eE"));
}

TEST(Channel, SlotFontIsTheDownloadedIdOrTheStoredCommand) {
  PrinterCapture printer;
  resetSetup();
  slotFontId[1] = 200;  // slot 1 shares slot 0's file
  setup.fontIsSoft[1] = 1;
  setup.fontIsSoft[3] = 0;
  std::strcpy(setup.fontCommand[3], "\x1b(8U\x1b(s0p10.00h12.0v0s0b3T");
  // A damaged record: a command filling its whole field without a NUL.
  setup.fontIsSoft[4] = 0;
  std::memset(setup.fontCommand[4], 'Q', sizeof setup.fontCommand[4]);
  commandCount = 0;
  const uint16_t before = commandCount;
  selectSlotFont(1);
  EXPECT_EQ(commandCount - before, 1);
  selectSlotFont(3);
  selectSlotFont(4);
  EXPECT_EQ(commandCount - before, 1) << "stored commands are not counted";
  EXPECT_EQ(printer.bytes(), pcl("\\e(200X\\e(8U\\e(s0p10.00h12.0v0s0b3T") + std::string(60, 'Q'));
}

TEST(Channel, BusyPrinterCancelsTheJobWithNothingSent) {
  TempDir dir;
  const std::string missing = dir.file("no-such-dir/out.pcl");
  const std::string refused = "tcp:127.0.0.1:" + std::to_string(closedLocalPort());
  for (const std::string& destination : {missing, refused}) {
    SCOPED_TRACE(destination);
    PrinterCapture printer;
    resetSetup();
    plat::printer_set_destination(0, destination);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(printerReady());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PRINTER BUSY OR OFFLINE - JOB CANCELLED"), std::string::npos) << err;
    EXPECT_EQ(screen_style.text_color, setup.textColor);
    EXPECT_EQ(screen_style.back_color, setup.backColor);
  }
  EXPECT_FALSE(fileExists(dir.file("no-such-dir")));
}

TEST(Channel, ExitResetOnlyAfterSomethingWasPrinted) {
  struct Case {
    const char* name;
    uint16_t commands;
    int16_t lanShared;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing printed", 0, 0, ""},
      {"printed", 12, 0, "\\eE"},
      {"shared printer", 12, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterCapture printer;
    resetSetup();
    commandCount = c.commands;
    setup.lanShared = c.lanShared;
    const uint32_t start = plat::ticks_ms();
    exitReset();
    const uint32_t paused = plat::ticks_ms() - start;
    EXPECT_EQ(printer.bytes(), pcl(c.expected));
    if (*c.expected) {
      EXPECT_GE(paused, 300u) << "ESC and E need the pause between them";
    }
    if (!*c.expected) {
      EXPECT_FALSE(printer.created()) << "the port was not even opened";
    }
  }
}

// A printer that hangs up in mid-job: the user is told once, the rest of the
// job is dropped (never sent over a new connection), and the next job starts
// afresh. The pause in the middle flushes the port where nobody is told.
TEST(Channel, PrinterLostInMidJobIsToldOnceAndTheRestIsDropped) {
  PrinterCapture printer;
  resetSetup();
  TcpSink sink(TcpSink::HangUp, 2, 3, 1500);
  plat::printer_set_destination(0, sink.destination());
  ASSERT_TRUE(printerReady());
  EXPECT_FALSE(printerFault());
  testing::internal::CaptureStderr();
  for (int part = 0; part < 8; ++part) {
    for (int i = 0; i < (1 << 17); ++i) sendByte('x');
    plat::delay_ms(10);
  }
  EXPECT_FALSE(finishPrinterJob());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(printerFault());
  EXPECT_EQ(countOf(err, "JOB CANCELLED"), 1) << err;
  const auto got = sink.received();
  EXPECT_EQ(got.size(), 1u) << "the rest of the job went to a new connection";
  // The next job starts afresh.
  plat::printer_set_destination(0, printer.dir().file("next.pcl"));
  ASSERT_TRUE(printerReady());
  EXPECT_FALSE(printerFault());
  sendCommand("E");
  EXPECT_TRUE(finishPrinterJob());
  EXPECT_EQ(readFile(printer.dir().file("next.pcl")), pcl("\\eE"));
}

}  // namespace

// channel.h - the printer channel: every byte for the printer goes through
// here, and the PCL writers built on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/setup.h"
#include "platform/platform.h"

namespace channel_detail {
extern bool jobFault;
void sendByteSlow(uint8_t byte);
}  // namespace channel_detail

// One byte for the printer of the current setup. The common case is a store
// into the port's buffer, done here inline; the status poll, the write and
// the stall check come once per buffer, in sendByteSlow.
inline void sendByte(uint8_t byte) {
  plat::PrinterWindow& w = plat::printer_window;
  if (w.port == setup.printerPort && w.next != w.limit && !channel_detail::jobFault) [[likely]] {
    *w.next++ = static_cast<char8_t>(byte);
    return;
  }
  channel_detail::sendByteSlow(byte);
}
// A run of bytes in order, as sendByte of each would send them.
void sendBytes(const uint8_t* bytes, size_t count);
void sendCommand(const char* text);  // ESC, the text; counts one command
void sendText(const char* text);     // the bytes as they are, not counted
void printAt(int x, int y, const char* text);
void selectFontId(int id);
void selectSlotFont(int slot);
bool printerReady();
void horizontalRule(int x1, int y, int x2, int thickness);
void verticalRule(int x, int y1, int y2, int thickness);
void drawBox(int x, int y, int w, int h, int thickness);
void exitReset();
void formFeed();

// PCL font ID per FontSlot, filled by the downloads.
extern int16_t slotFontId[5];

// A job's printer can stop taking bytes half-way (a closed connection, a
// stalled device): the channel then tells the user once, drops the rest of
// the job's bytes and reports it here until the next printerReady.
bool printerFault();
// Ends the job at the port: every byte taken by the printer, a program's
// input closed and its exit checked; false (and the fault reported) when the
// printer did not take it all. Every job ends with it.
bool finishPrinterJob();

// channel.h - the printer channel: every byte for the printer goes through
// here, and the PCL writers built on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/setup.h"
#include "platform/platform.h"
#include "ports/printer_port.h"

namespace channel_detail {
// Everything sendByte does not do inline: the status poll, the port's write
// and the stall check, a fault, another port. Returns where the window (open
// or shut) now begins, so that a sending loop can keep it in a register.
[[gnu::noinline]] char8_t* sendByteSlow(uint8_t byte);
// A run that does not fit the open window, or is long, or a shut window.
[[gnu::noinline]] void sendBytesSlow(const uint8_t* bytes, size_t count);

// The runs the PCL writers send are mostly a few bytes to a few dozen
// (commands, address lines): copied here with at most two overlapping
// fixed-size moves instead of a call to memcpy.
constexpr size_t kShortRun = 32;
inline void copyShort(char8_t* to, const uint8_t* from, size_t count) {
  if (count >= 16) {
    __builtin_memcpy(to, from, 16);
    __builtin_memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = static_cast<char8_t>(from[0]);
    to[count / 2] = static_cast<char8_t>(from[count / 2]);
    to[count - 1] = static_cast<char8_t>(from[count - 1]);
  }
}
}  // namespace channel_detail

// One byte for the printer of the current setup. The common case is a store
// into the port's buffer, done here inline. The window is shut whenever that
// store must not happen (a latched fault, a status poll due, a full buffer),
// so only the port is checked beside it.
inline void sendByte(uint8_t byte) {
  plat::PrinterWindow& w = plat::printer_window;
  // One store of the new position after either branch: the compiler then
  // carries it in a register from one call to the next in a sending loop.
  char8_t* next = w.next;
  if (next != w.limit && w.port == setup.printerPort) [[likely]]
    *next++ = static_cast<char8_t>(byte);
  else
    next = channel_detail::sendByteSlow(byte);
  w.next = next;
}
// A run of bytes in order, as sendByte of each would send them.
inline void sendBytes(const uint8_t* bytes, size_t count) {
  plat::PrinterWindow& w = plat::printer_window;
  char8_t* const next = w.next;
  if (count <= channel_detail::kShortRun && static_cast<size_t>(w.limit - next) >= count &&
      w.port == setup.printerPort) [[likely]] {
    channel_detail::copyShort(next, bytes, count);
    w.next = next + count;
    return;
  }
  channel_detail::sendBytesSlow(bytes, count);
}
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

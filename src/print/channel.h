// channel.h - the printer channel: every byte for the printer goes through
// here, and the PCL writers built on it.
#pragma once

#include <cstdint>

void sendByte(uint8_t byte);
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

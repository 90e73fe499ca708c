// destination_room.h - how much the destination block of the current setup
// can hold on its envelope: the width from the block's left edge to the
// envelope's printable edge, the lines that fit below its top, and the
// advance of every character in the two fonts of its lines. The advances
// are what the printer moves for each character, taken from the page
// renderer fed the same font download and font selection an envelope job
// sends.
#pragma once

#include <string>
#include <string_view>

struct DestinationRoom {
  int width = 0;        // dots from the block's left edge
  int lines = 0;        // lines that fit from the block's top
  // Dots the printer moves for each byte: [0] the first line's font,
  // [1] the font of the further lines.
  double advance[2][256] = {};
};

// Measures the room of the current setup (its envelope, offsets, fonts and
// spacing). False with the reason when a font of the block cannot be read;
// the job values the envelope job keeps (line metrics) are left as they were.
bool measureDestinationRoom(DestinationRoom& room, std::string& why);

// The printed width of a line (index 0-5 in the block) in dots; bytes below
// 32 print as blanks, as the envelope job sends them.
double printedWidth(const DestinationRoom& room, int line, std::string_view text);

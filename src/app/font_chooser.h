// font_chooser.h - the font screen's five slot boxes with their samples, and
// the list from which a soft font file is chosen for a slot.
#pragma once

// Draws the slot's box and the sample of the font in fontSample (the glyphs
// of a landscape font, then its name and point size).
void drawSoftFontSample(int slot);
// The three lines that describe a slot's internal font, inside its box.
void describeInternalFont(int slot);
// The five boxes with the highlighted slot's frame in colour; -1 only
// forgets which samples are drawn, so the next call draws them all.
void drawSlotFontPanel(int highlighted);
// The list of soft font files for the slot. Returns the chosen name (also
// stored in the slot's fontFile), or nullptr after its own message.
const char* chooseSoftFont(int slot);

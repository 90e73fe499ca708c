// help_viewer.h - help topics from BRX.HLP in a centred, scrolling window,
// and the display information box.
#pragma once

#include <cstdint>
#include <cstdio>

// Computed once at start-up (programPath("BRX.HLP")); empty shows nothing.
void setHelpFilePath(const char* path);
void showHelp(int topic);
void showDisplayInfo();
// Points the toolkit's F1 and F3 hooks at showHelp and showDisplayInfo.
void installHelpHooks();

// [SECTION] topic reader -------------------------------------------------------
// The file's first character is the topic marker; a line starting with it is
// a marker line. Topic n is the lines after the (n + 1)-th marker line, up to
// the next marker line or the end of the file, at most 40 of them.

constexpr int kHelpMaxLines = 40;
constexpr int kHelpLineChars = 80;  // kept of each line; the rest is dropped

struct HelpTopic {
  char lines[kHelpMaxLines][kHelpLineChars + 2];
  int16_t count = 0;   // 0 to 40
  bool found = false;  // false when the file ends before the topic starts
};

// Reads topic n from f, from its start. A negative topic is never found.
void readHelpTopic(std::FILE* f, int topic, HelpTopic& out);

// The first line shown after a key, for a topic of count lines shown from
// first; leave is set for a key that ends the viewer.
int helpScroll(int first, int count, uint16_t key, bool& leave);

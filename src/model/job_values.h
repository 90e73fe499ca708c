// job_values.h - the values of a run that are not part of the Setup and are
// never saved.
#pragma once

#include <cstdint>

extern int16_t currentSetup;    // 0-19, the setup slot in use
extern int16_t copies;          // 1-99
extern bool userMode;           // started with USER
extern int16_t fontsLoaded;     // non-zero: this setup's fonts and macros are in the printer
extern uint16_t commandCount;   // ESC commands sent since start
extern int16_t fontHeightDots;  // line metrics of the last parsed font
extern int16_t fontAscentDots;
extern char setupDescription[20][24];

// Tagged record numbers (1-65534) of the current list, in tagging order.
struct TagList {
  uint16_t record[300];
  uint16_t count;
};
extern TagList tagList;
// The tag list starts empty at start-up and whenever the mail list changes.
void clearTags();

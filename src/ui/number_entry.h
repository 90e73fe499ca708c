// number_entry.h - the one entry every number of the program is typed in:
// the value shown is typed over, only digits are taken (and a leading minus
// where the range goes below 0), and Enter checks the range.
#pragma once

#include <string>

// A number field as it is asked and checked.
struct NumberField {
  const char* title;  // the entry window's title
  const char* name;   // names the range in the refusal: " ERROR: PORT 1-65535 - PLEASE CORRECT IT "
  int places;         // characters the field holds
  long low, high;     // what Enter takes
  const char* refusal = nullptr;  // a field's own notice in place of that one
  bool ask_again = true;          // a refused value is asked again holding what was typed; else the entry ends
};

enum class NumberAnswer { Taken, Refused, Cancelled };

// The field asked in one-line window `window`, starting from `text` (at
// least places + 1 bytes), which holds what was typed afterwards. A value
// out of range is said (white on red in row 10 until a key).
// The window is closed again however the editing ends, a Ctrl-Break included.
NumberAnswer enter_number(int window, const NumberField& field, char* text, long& value);

// The editing alone, for a field with checks of its own: prompt_line's
// result with the keys of a number (see NumberEntry).
int edit_number(int window, const char* title, char* text, int places, bool minus, bool typed_over = true);

// text as a whole number in low..high: blanks round it, a leading minus and
// digits, nothing else.
bool number_in_range(const char* text, long low, long high, long& value);

// The refusal that names a field's range.
std::string range_refusal(const char* name, long low, long high);

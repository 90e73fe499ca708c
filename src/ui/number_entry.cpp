// number_entry.cpp - a number asked in a one-line window and checked on
// Enter, over the line editor's number keys.
#include "ui/number_entry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/message_box.h"
#include "ui/windows.h"

namespace {

constexpr int kRefusalRow = 10;

}  // namespace

int edit_number(int window, const char* title, char* text, int places, bool minus, bool typed_over) {
  // Put back however the editing ends: a stale saved background would be
  // put back by the window's next use.
  struct Closer {
    int id;
    ~Closer() { restore_under(id, 0); }
  } closer{window};
  const NumberEntry keys(minus, typed_over);
  return prompt_line(window, title, text, places, 1);
}

bool number_in_range(const char* text, long low, long high, long& value) {
  if (!text) return false;
  while (*text == ' ') ++text;
  const char* p = text;
  if (*p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0' || errno != 0 || n < low || n > high) return false;
  value = n;
  return true;
}

std::string range_refusal(const char* name, long low, long high) {
  return " ERROR: " + std::string(name ? name : "VALUE") + " " + std::to_string(low) + "-" + std::to_string(high) +
         " - PLEASE CORRECT IT ";
}

NumberAnswer enter_number(int window, const NumberField& field, char* text, long& value) {
  for (bool first = true;; first = false) {
    // Asked again, what was typed is kept for correcting.
    if (edit_number(window, field.title, text, field.places, field.low < 0, first) == -1)
      return NumberAnswer::Cancelled;
    if (number_in_range(text, field.low, field.high, value)) return NumberAnswer::Taken;
    if (field.refusal)
      error_until_key(kRefusalRow, field.refusal);
    else
      error_until_key(kRefusalRow, range_refusal(field.name, field.low, field.high).c_str());
    if (!field.ask_again) return NumberAnswer::Refused;
  }
}

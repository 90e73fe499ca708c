// script.h - the headless back end's input script: one event a line.
//
//   key NAME [xN]     a key (see key_from_name), xN repeats it
//   type TEXT         the text, one key per character; a character code page
//                     437 lacks types its stand-in (an em dash '-') or, with
//                     none (an emoji), nothing but the refusal tone
//   paste TEXT        TEXT becomes the clipboard and the paste key is pressed;
//                     \n is a line break, \t a tab, \\ a backslash
//   drop FILE         the file FILE is dropped on the window
//   move X Y          the pointer to (X, Y)
//   click X Y [right] press and release a button at (X, Y)
//   press X Y         press the left button at (X, Y) and hold it
//   release           release the buttons
//   wait MS           MS milliseconds of program time pass before the next event
//   shot FILE.png     save the screen as it is at this point
//   close             close the window, as its close button does
//   # ...             a comment; blank lines are ignored
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::script {

enum class EventKind { Key, Untypable, Paste, Drop, Break, Move, Click, Press, Release, Wait, Shot, Close };

struct Event {
  EventKind kind = EventKind::Key;
  int line = 0;           // in the script, from 1
  uint16_t key = 0;       // Key
  int x = 0, y = 0;       // Move, Click, Press
  bool right = false;     // Click
  uint32_t ms = 0;        // Wait
  std::string file;       // Shot, Drop
  std::string text;       // Paste: UTF-8, escapes resolved
};

// Most repeats one key line may ask for; more is surely a typing mistake.
constexpr int kMaxRepeat = 10000;

// Appends the events of text to out. On the first bad line returns false
// with error "line N: what is wrong" and out holds the events before it.
bool parse(std::string_view text, std::vector<Event>& out, std::string& error);

}  // namespace plat::script

// browser.h - the mail list browser: the full-screen view in which the user
// pages through the current list, jumps by key letter, tags and deletes
// records and picks the destination address. The record on screen when the
// browser is left stays in setup.destAddress (in place of a typed or pasted
// destination only when the user says so).
#pragma once

#include "model/setup.h"

// Runs the browser on the current list until Esc, Enter or the right button
// (or until the list is lost: missing, unreadable or changed by another
// program, each told to the user). Called by the mail list menu.
//
// A destination the user typed or pasted is not given up without a word:
// left on another record, the browser asks whether to replace it, and puts
// it back on N (and when the list was lost, or on a Ctrl-Break).
void mailListBrowser();

// The destination as the user last typed or pasted it. It counts as typed
// while setup.destAddress still holds it; a record taken from the list, or
// anything else put there since, is replaced without a question.
struct TypedDestination {
  bool held = false;
  AddressBlock address{};
};
extern TypedDestination typedDestination;
// The destination entry calls this when an edit changed the address.
void noteTypedDestination();
// True when setup.destAddress is the address the user typed or pasted.
bool destinationIsTyped();

// What the browser reaches above its own folder: the main screen lives with
// the main loop, which sets these at start-up. A null titleLine draws no
// title; a null mainScreen puts back only the desktop and the destination
// address window when the browser ends.
struct BrowserHooks {
  void (*titleLine)();   // the program's title line on row 1
  void (*mainScreen)();  // desktop, status panel, both address windows
  void (*refused)();     // a refused action: a short tone
  // Called with the record number each time a record has been shown (0 for
  // the empty list); tests and benchmarks follow the browser by it.
  void (*recordShown)(unsigned record);
};
extern BrowserHooks browserHooks;
// The start values of browserHooks (no screens above; the 300 Hz tone).
BrowserHooks defaultBrowserHooks();

// main_loop.h - start-up, the main screen and the main menu loop.
#pragma once

#include "app/main_program.h"

// Opens the screen (window or headless), runs the main menu until Quit and
// returns the exit code.
int runInteractive(const CommandLine& cmd);

// The main screen drawn anew: desktop, status panel, then the destination
// and return address windows. Every screen that covers it calls this at its
// end.
void redrawMainScreen();
// The two address windows (opened the first time after a redraw, cleared
// later) with the current destination and chosen return address.
void drawAddressWindows();

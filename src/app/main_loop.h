// main_loop.h - start-up, the main screen and the main menu loop.
#pragma once

#include "app/main_program.h"

// Opens the screen (window or headless), runs the main menu until Quit and
// returns the exit code.
int runInteractive(const CommandLine& cmd);

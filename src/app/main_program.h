// main_program.h - the program's command line and the choice of what it runs.
#pragma once

#include <string>

#include "model/command_line.h"

// Parses argv; false with a message in error for an unknown or malformed option.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
int brevixMain(int argc, char** argv);

// main_program.h - the program's command line and the choice of what it runs.
#pragma once

#include <string>

struct CommandLine {
  bool userMode = false;      // USER: the setup file lives in the current directory
  bool print = false;         // --print: one envelope of the current setup, no screen
  bool headless = false;      // --headless --script FILE
  std::string script;
  bool noMouse = false;
  std::string lpt[3];         // --lpt1= .. --lpt3=
};

// Parses argv; false with a message in error for an unknown or malformed option.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
int brevixMain(int argc, char** argv);

// print_command.h - command-line print jobs, run without a screen.
#pragma once

#include "model/command_line.h"

// brevix [USER] --print: one envelope of the current setup. Returns the exit
// code: 0, or 1 with the reason on stderr when the job could not print.
int runPrintCommand(const CommandLine& cmd);

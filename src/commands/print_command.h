// print_command.h - command-line print jobs, run without a screen.
#pragma once

#include "model/command_line.h"

// brevix [USER] --print: one envelope of the current setup. Returns the exit
// code: 0, or 1 with the reason on stderr when the job could not print.
int runPrintCommand(const CommandLine& cmd);
// brevix [USER] --print-list FILE, or --labels FILE: every record of the
// mail list FILE (a path) as envelopes of the current setup, or on label
// sheets. No pauses; SIGINT stops the job between two records, the one
// under way sent whole. A list that another program changes meanwhile ends
// the job the same way. Progress on stderr; returns 0, 3 with warnings or a
// changed list (the count printed of the count announced told), or 1 with
// the reason and nothing sent.
int runListCommand(const CommandLine& cmd);
// brevix --label-sheets: the label products, one a line, on standard
// output (why the template data could not be read on stderr); 0.
int runLabelSheetsCommand();
// brevix --imb-encode TRACKING [ROUTING]: the 65 bars as the letters A, D,
// F and T on standard output; 0, or 1 with the bad field named on stderr.
int runImbEncodeCommand(const CommandLine& cmd);
// The setup a command-line job runs with: the setup file's start slot, read
// and never written; the defaults without a usable file (told on stderr).
void loadCommandSetup();

// font_samples.h - the font sample sheet: every soft font file of the
// program directory printed with its name and two lines of sample text.
#pragma once

#include "model/command_line.h"

// Prints the sheet (callers have checked printerReady). False when nothing
// was printed: no fonts, or the printer stopped taking data.
bool printFontSamples();
// brevix [USER] --print-samples: the sheet without a screen. The exit code:
// 0, or 1 with the reason on stderr.
int runPrintSamplesCommand(const CommandLine& cmd);

// job_warnings.h - what a print job could not print as it was asked: a
// soft font or picture left out, POSTNET printed instead of IMb. Each is
// told as it happens (on the screen or on standard error); the list lets a
// command-line job name them in its summary line and exit with code 3
// ("printed, with warnings"), so that a script can tell.
#pragma once

#include <string>
#include <vector>

// Notes a replacement or omission once per job (a repeat is not listed again).
void noteJobWarning(const std::string& what);
// A new job: nothing noted.
void clearJobWarnings();
const std::vector<std::string>& jobWarnings();
// "" when nothing was noted, else " with warnings: WHAT, WHAT".
std::string jobWarningsText();

// The exit code of a command-line job that printed: 0, or 3 with warnings.
constexpr int kExitPrintedWithWarnings = 3;
int printedExitCode();

// A job handed to a print system that was not seen printed: it is in the
// queue and may still print, so a script must not simply send it again.
constexpr int kExitQueued = 4;
// Says on standard error that the job (`what`: "the envelope was") was not
// printed and why; or, when `queued` tells where it lies in a print
// system's queue (printer_job_queued), that it was handed over and not
// confirmed, and how to follow it. The exit code: 1, or 4 for a queued job
// (128 + the signal when one stopped the watching).
int reportUnprinted(const char* what, const std::string& why, const std::string& queued);

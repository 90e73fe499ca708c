// address_check_command.h - `brevix [USER] --check LIST` and `brevix [USER]
// --standardize LIST [--dry-run]`, run without a screen.
#pragma once

#include <string>

// Every record of the mail list LIST (a path) through the address checks,
// with the envelope and fonts of the current setup: one line per finding on
// standard output ("RECORD:LINE: what is wrong"), a summary on stderr.
// Returns 0 when nothing was found, 3 when something was, 1 when the list
// or the tables cannot be read.
int runCheckCommand(const std::string& list);

// Standardizes LIST through the safe rewrite and reports the records and
// lines changed on stderr, and each record left alone on standard output.
// With dryRun the changes are shown as before/after lines and nothing is
// written. Returns 0, or 1 when the list cannot be read or written.
int runStandardizeCommand(const std::string& list, bool dryRun);

// address_command.h - the command-line jobs that move addresses between mail
// lists and CSV or vCard files, run without a screen.
#pragma once

#include <string>

// brevix [USER] --import FILE --into LIST: adds the addresses of a CSV or
// vCard file to the mail list LIST (a path), appended or inserted
// alphabetically as the current setup's insert order says; contacts without
// a postal address only with keepNoAddress. With standardize each address is
// put in USPS standard form before it is added. Returns the exit code: 0
// with a summary on stderr, or 1 with the reason.
int runImportCommand(const std::string& file, const std::string& list, bool keepNoAddress = false,
                     bool standardize = false);

// brevix [USER] --export LIST --to FILE: writes the list to FILE as CSV,
// tab separated text or vCard 4.0, by FILE's extension (.csv, .tsv, .vcf).
int runExportCommand(const std::string& list, const std::string& file);

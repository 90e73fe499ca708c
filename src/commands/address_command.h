// address_command.h - the command-line jobs that move addresses between mail
// lists and CSV or vCard files, run without a screen.
#pragma once

#include <string>

// What `brevix --import FILE --into LIST` was asked.
struct ImportRequest {
  std::string file, list;       // list: empty with dryRun alone
  bool keepNoAddress = false;   // --keep-no-address
  bool standardize = false;     // --standardize
  std::string map;              // --map ROLES: which column holds what
  bool dryRun = false;          // --dry-run: the mapping and the first records, nothing written
  bool keepUnprintable = false; // --keep-unprintable
  std::string sheet;            // --sheet NAME: a spreadsheet's sheet ("" the first)
};

// brevix [USER] --import FILE --into LIST: adds the addresses of a CSV or
// vCard file to the mail list LIST (a path), appended or inserted
// alphabetically as the current setup's insert order says; contacts without
// a postal address only with keepNoAddress, records that would print mostly
// as '?' only with keepUnprintable. With standardize each address is put in
// USPS standard form before it is added. Returns the exit code: 0 with a
// summary on stderr; 3 when fewer addresses were added than the file holds
// (duplicates of an order and contacts without an address aside), saying
// why; 1 with the reason when nothing could be added (no row has an
// address, the list is full, the file or list cannot be read); 2 for a column
// map that does not fit the file. With dryRun: the mapping and the first 3
// records on stdout, nothing written, 0.
int runImportCommand(const ImportRequest& request);
int runImportCommand(const std::string& file, const std::string& list, bool keepNoAddress = false,
                     bool standardize = false);

// brevix [USER] --export LIST --to FILE: writes the list to FILE as CSV,
// tab separated text or vCard 4.0, by FILE's extension (.csv, .tsv, .vcf).
int runExportCommand(const std::string& list, const std::string& file);

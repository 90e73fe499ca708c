// list_standardize.h - checking and standardizing a whole mail list file:
// every record through the checks of address_check.h, or through the
// standard form of address_standard.h and back into the file in one safe
// rewrite that keeps every other byte as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "postal/address_check.h"

struct DestinationRoom;

namespace postal {

struct ListCheck {
  uint32_t records = 0;
  std::vector<Finding> findings;  // in record and line order
  uint32_t recordsWithFindings = 0;
  uint32_t wouldChange = 0;       // records standardizing would change
  int count[kFaultCount] = {};    // findings of each kind
};

// Checks every record of the list at path (room null: no width and line
// checks). False with the reason when the file is missing, unreadable or
// no mail list.
bool checkListFile(const std::string& path, const Tables& t, const DestinationRoom* room, ListCheck& out,
                   std::string& error);

struct LineChange {
  uint32_t record = 0;
  int line = 0;  // from 1
  std::string before, after;
};

struct ListStandardize {
  uint32_t records = 0;
  uint32_t recordsChanged = 0;
  uint32_t linesChanged = 0;
  std::vector<LineChange> changes;
  // Records that could not be read as addresses (or hold a line the
  // program reads in two pieces), left as they are; one finding each.
  std::vector<Finding> leftAlone;
};

struct StandardizeOptions {
  bool dryRun = false;    // report the changes, write nothing
  uint32_t onlyRecord = 0;  // 0: every record; n: record n alone
};

// Standardizes the records of the list at path in one rewrite (a new file
// beside it, synced and renamed over it; the list's other bytes as they
// were). Nothing is written when nothing changes or dryRun is set. False
// with the reason, and the list unchanged, when it cannot be done.
// A rewrite of the whole list first keeps the list as it was in its backup
// (backupPath), itself written through a new file and a rename.
bool standardizeListFile(const std::string& path, const Tables& t, const StandardizeOptions& options,
                         ListStandardize& out, std::string& error);

// Where the list at path keeps its bytes from before the last standardize:
// beside it with the extension .BAK (LIST.ML: LIST.BAK; an existing
// list.bak answers for it), links followed.
std::string backupPath(const std::string& path);

// The list and its backup change places: the list as it was before it was
// standardized comes back, and the standardized one becomes the backup.
// False with the reason, and both files as they were, when it cannot be
// done (no backup, one that is no mail list, a busy or read-only list).
bool putBackFromBackup(const std::string& path, std::string& error);

}  // namespace postal

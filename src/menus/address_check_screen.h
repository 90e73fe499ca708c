// address_check_screen.h - the address checks where the user meets them: the
// mail list menu's item C (check the current list, show a summary, offer to
// standardize it) and the browser's sign beside the record number, its
// reasons and its standardizing of the record shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "envelope/destination_room.h"
#include "model/setup.h"

namespace postal {
struct Tables;
}

// Item C of the mail list menu: the summary of the current list's checks,
// then, when standardizing would change records, the question whether to.
void checkMailListAddresses();

// What the browser checks each record with; the room measured once.
struct RecordChecks {
  const postal::Tables* tables = nullptr;  // null: the tables cannot be read
  DestinationRoom room;
  bool measured = false;
};
void startRecordChecks(RecordChecks& checks);
// The findings of a record shown (the destination address), each as
// "LINE n: what is wrong"; empty when it has none or nothing can be checked.
std::vector<std::string> recordFaults(const RecordChecks& checks, const AddressBlock& record);
// The last line of a record's reasons: F2 offered when standardizing the
// record changes it and mends a finding (or there is none), a line saying
// it does not mend them when it mends none, empty when F2 changes nothing.
std::string standardizeHint(const RecordChecks& checks, const AddressBlock& record);
// The reasons and the hint in boxes until a key or click.
void showRecordFaults(uint16_t record, const std::vector<std::string>& faults, const std::string& hint);
// Record n of the current list in standard form, through the safe rewrite;
// tells the user what was done. True when the list file was rewritten (the
// caller opens it again).
bool standardizeListRecord(uint16_t n);

// address_check.h - what stands between a mail list record and an envelope
// the post office reads the first time: a city line that is not CITY, ST
// ZIP, a state that does not exist or is spelled out, a ZIP Code of another
// state or none at all, no street or box to deliver to, a line wider than
// the destination block prints or more lines than it holds, the same address
// twice, a foreign postal code of the wrong shape.
//
// Sections: [SECTION] findings, ZIP Codes across state lines, checking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postal/address_standard.h"
#include "postal/postal_tables.h"

struct DestinationRoom;

namespace postal {

// [SECTION] findings ---------------------------------------------------------------

enum class Fault {
  Empty,         // the record holds nothing
  EmptyLine,     // an empty line inside the record: the lines after it do not print
  CityLine,      // no city line that reads as CITY, ST ZIP
  StateName,     // the state spelled out (standardizing writes its code)
  UnknownState,  // two letters that are no state or territory code
  BadZip,        // digits where the ZIP Code goes, but not 5 or 9
  NoZip,         // no ZIP Code: no barcode
  ZipState,      // a ZIP Code whose first three digits are another state's
  TooWide,       // wider than the destination block prints on this envelope
  TooManyLines,  // more lines than fit below the block's top
  Duplicate,     // the same name and address as an earlier record
  PostalCode,    // a foreign postal code that does not have its country's shape
  LineCut,       // longer in the file than a list line keeps: its end never prints
  NoDelivery,    // a name and a city line, but no street, box or route between
  Unprintable,   // a line of mostly '?': letters the PC character set lacks
};
constexpr int kFaultCount = static_cast<int>(Fault::Unprintable) + 1;

// A short name of each kind, for summaries ("NO ZIP CODE").
const char* faultLabel(Fault f);
// True for the kinds standardizing removes.
bool standardizingFixes(Fault f);

struct Finding {
  uint32_t record = 0;  // from 1
  int line = 0;         // from 1
  Fault fault = Fault::CityLine;
  std::string text;     // what is wrong, in a sentence without a full stop
};

// [SECTION] ZIP Codes across state lines ------------------------------------------

// USPSZIPX.TXT: ZIP Codes whose states are not their prefix's, as runs of
// five-digit codes (06390, Fishers Island NY, inside Connecticut's 063).
struct ZipRange {
  int first = 0, last = 0;  // 0-99999
  std::vector<std::string> codes;
};
struct ZipRanges {
  std::vector<ZipRange> rows;  // in the file's order
};

// Reads the table from a file. False with the file and line when a row is
// damaged or the file cannot be read.
bool loadZipRanges(const std::string& path, ZipRanges& out, std::string& error);
// USPSZIPX.TXT of the program's data directory, read at the first call and
// again when the directory changes; empty when it is missing or damaged.
const ZipRanges& programZipRanges();
// The states of a ZIP Code (five digits first): its row's codes when a row
// holds it, otherwise its prefix's.
const std::vector<std::string>& statesOfZipCode(const Tables& t, const ZipRanges& ranges, std::string_view zip);

// [SECTION] checking ---------------------------------------------------------------

struct CheckState {
  const Tables* tables = nullptr;
  const DestinationRoom* room = nullptr;  // null: widths and line counts not checked
  const ZipRanges* zipRanges = nullptr;   // null: the program's, set at the first record
  // Each standardized name and address seen, with its first record.
  std::unordered_map<std::string, uint32_t> seen;
};

// Adds the findings of record n (its lines, as many as it has) in line
// order. Records are checked in file order, so a duplicate names the first.
// True when the record's standard form differs from it.
bool checkRecord(CheckState& state, uint32_t n, const std::vector<std::string>& lines,
                 std::vector<Finding>& out);

}  // namespace postal

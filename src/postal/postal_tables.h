// postal_tables.h - the USPS tables that address standardizing and checking
// read: street suffixes, secondary unit designators, directionals, state
// names, codes and older abbreviations, and the states of each ZIP Code
// prefix. They are data files of our own beside the program (USPSSFX.TXT,
// USPSUNIT.TXT, USPSDIR.TXT, USPSST.TXT, USPSSTAB.TXT, USPSZIP3.TXT), read
// once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace postal {

struct UnitDesignator {
  std::string abbreviation;  // APT, STE, ...
  bool needsRange = true;    // a number or letter follows it
  bool rangeAllowed = true;  // a number or letter may follow it (OFC 12, OFC)
};

struct Tables {
  // Every form of a suffix (name, common form, abbreviation) to its
  // standard abbreviation: AVENUE, AVENU, AV, AVE -> AVE.
  std::unordered_map<std::string, std::string> suffix;
  // Unit designator names and abbreviations: APARTMENT, APT -> APT.
  std::unordered_map<std::string, UnitDesignator> unit;
  // NORTH, N -> N; SOUTHWEST, SW -> SW.
  std::unordered_map<std::string, std::string> directional;
  // State and territory names (ILLINOIS -> IL), the older abbreviations
  // (CALIF -> CA) and the codes themselves.
  std::unordered_map<std::string, std::string> stateName;
  // The full names alone, for reading a misspelled one.
  std::vector<std::pair<std::string, std::string>> stateFullName;  // name, code
  std::unordered_set<std::string> stateCode;
  std::size_t longestStateName = 1;  // in words
  // For each ZIP prefix 000-999, the codes that use it (empty: none).
  std::vector<std::vector<std::string>> zipStates = std::vector<std::vector<std::string>>(1000);
  // Spellings already measured against stateFullName, and the one state
  // each is closest to (empty: none, or a tie).
  mutable std::unordered_map<std::string, std::string> closestState;
  // City lines already read (a list's repeat), kept by the reader.
  struct CityLineMemo;
  mutable std::shared_ptr<CityLineMemo> cityLines;
};

// Reads the six files from dir (ending in '/'). False with the file and
// line that could not be read.
bool loadTables(const std::string& dir, Tables& out, std::string& error);

// The tables of programDir, read at the first call (and again after a
// change of programDir or a failed read); null with the reason when they
// cannot be read.
const Tables* programTables(std::string& error);

// The states a ZIP Code's first three digits belong to; empty when the
// prefix is not in use. zip begins with five digits.
const std::vector<std::string>& statesOfZip(const Tables& t, std::string_view zip);

}  // namespace postal

// postal_tables.cpp - reading the USPS table files beside the program.
#include "postal/postal_tables.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "model/program_dir.h"
#include "platform/safe_file.h"

namespace postal {

namespace {

// One table file: its name and how a row goes into the tables.
using RowReader = bool (*)(const std::vector<std::string>& fields, Tables& t);

bool suffixRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() != 3) return false;
  // A standard abbreviation stands for itself, whichever suffix also lists
  // it as a common form (MDW is MEADOW's, and a common form of MEADOWS).
  t.suffix[f[2]] = f[2];
  t.suffix.emplace(f[0], f[2]);
  t.suffix.emplace(f[1], f[2]);
  return true;
}

bool unitRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() != 3 || (f[2] != "RANGE" && f[2] != "NONE" && f[2] != "EITHER")) return false;
  const UnitDesignator d{f[1], f[2] == "RANGE", f[2] != "NONE"};
  t.unit[f[0]] = d;
  t.unit[f[1]] = d;
  return true;
}

bool directionalRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() != 2) return false;
  t.directional[f[0]] = f[1];
  t.directional[f[1]] = f[1];
  return true;
}

bool stateRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() < 2 || f[0].size() != 2) return false;
  std::string name = f[1];
  for (std::size_t i = 2; i < f.size(); ++i) name += " " + f[i];
  t.stateCode.insert(f[0]);
  t.stateName[name] = f[0];
  t.stateFullName.emplace_back(name, f[0]);
  t.longestStateName = std::max(t.longestStateName, f.size() - 1);
  return true;
}

// An older abbreviation of a state read before it (USPSST.TXT comes first).
bool stateAbbreviationRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() < 2 || !t.stateCode.count(f[0])) return false;
  std::string name = f[1];
  for (std::size_t i = 2; i < f.size(); ++i) name += " " + f[i];
  t.stateName.emplace(name, f[0]);
  t.longestStateName = std::max(t.longestStateName, f.size() - 1);
  return true;
}

bool prefixNumber(const std::string& s, int& n) {
  if (s.size() != 3) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

bool zipRow(const std::vector<std::string>& f, Tables& t) {
  if (f.size() < 2) return false;
  const std::size_t dash = f[0].find('-');
  int first = 0, last = 0;
  if (!prefixNumber(f[0].substr(0, dash), first)) return false;
  if (dash == std::string::npos)
    last = first;
  else if (!prefixNumber(f[0].substr(dash + 1), last) || last < first)
    return false;
  for (int p = first; p <= last; ++p)
    for (std::size_t i = 1; i < f.size(); ++i) t.zipStates[static_cast<std::size_t>(p)].push_back(f[i]);
  return true;
}

struct TableFile {
  const char* name;
  RowReader row;
};
static constexpr TableFile kTableFiles[] = {
    {"USPSSFX.TXT", suffixRow},        // Appendix C1 street suffixes
    {"USPSUNIT.TXT", unitRow},         // Appendix C2 secondary unit designators
    {"USPSDIR.TXT", directionalRow},   // directionals
    {"USPSST.TXT", stateRow},          // state and territory codes
    {"USPSSTAB.TXT", stateAbbreviationRow},  // older state abbreviations
    {"USPSZIP3.TXT", zipRow},          // ZIP prefixes and their states
};

bool readTable(const std::string& dir, const TableFile& file, Tables& t, std::string& error) {
  std::string content;
  if (!plat::read_data_file(dir + file.name, content, error)) return false;
  std::istringstream in(content);
  std::string line;
  bool rows = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields.empty()) continue;
    if (!file.row(fields, t)) {
      error = dir + file.name + " line " + std::to_string(number) + " is not a row of the table";
      return false;
    }
    rows = true;
  }
  // Comments alone would leave every lookup empty: every address a finding.
  if (!rows) error = dir + file.name + " holds no rows of the table";
  return rows;
}

}  // namespace

bool loadTables(const std::string& dir, Tables& out, std::string& error) {
  Tables t;
  for (const TableFile& file : kTableFiles)
    if (!readTable(dir, file, t, error)) return false;
  out = std::move(t);
  return true;
}

const Tables* programTables(std::string& error) {
  // Read again when the program directory changed or the last read failed.
  static Tables tables;
  static std::string loadedFrom, loadError = "not read";
  if (loadedFrom != programDir() || !loadError.empty()) {
    loadedFrom = programDir();
    loadError.clear();
    if (!loadTables(loadedFrom, tables, loadError) && loadError.empty()) loadError = "no tables";
  }
  error = loadError;
  return loadError.empty() ? &tables : nullptr;
}

const std::vector<std::string>& statesOfZip(const Tables& t, std::string_view zip) {
  static const std::vector<std::string> none;
  if (zip.size() < 3) return none;
  int p = 0;
  for (int i = 0; i < 3; ++i) {
    if (zip[i] < '0' || zip[i] > '9') return none;
    p = p * 10 + (zip[i] - '0');
  }
  return t.zipStates[static_cast<std::size_t>(p)];
}

}  // namespace postal

// address_standard.h - one mail list record in the form the Postal Service
// reads best (USPS Publication 28): capitals; street suffixes, unit
// designators, directionals and state names as their standard
// abbreviations; punctuation removed except the ZIP+4 hyphen, a fraction's
// slash and the comma between city and state. Foreign records only get
// capitals; a record that cannot be read as an address is left as it is.
//
// Sections: [SECTION] words, city line, records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postal/postal_tables.h"

namespace addr {
struct Country;
}

namespace postal {

// [SECTION] words -------------------------------------------------------------------

// Letters in capitals: a-z and the code page 437 small letters that have a
// capital there (e with acute, u with diaeresis, n with tilde, ...).
std::string capitals(std::string_view cp437);

// A delivery address line in standard form (123 N MAIN ST APT 4), or the
// line in capitals when it is no street, box or route line. A line where a
// directional or suffix may be part of the name (PARK AVENUE SOUTH) keeps
// its words.
std::string standardDeliveryLine(const Tables& t, std::string_view line);

// [SECTION] city line --------------------------------------------------------------

enum class ZipForm { None, Five, Nine, Bad };

struct CityLine {
  std::string city;   // capitals, no periods
  std::string state;  // the two letters, or the name as written
  std::string code;   // the state's code (from its name too); empty when unknown
  std::string zip;    // as written (digits, maybe a hyphen)
  ZipForm zipForm = ZipForm::None;
  bool stateSpelled = false;  // the state was written as its name
};

// Reads CITY, ST ZIP (the comma may be missing, the state may be its name,
// the ZIP may be missing). False when the line has no city and state.
bool parseCityLine(const Tables& t, std::string_view line, CityLine& out);
// CITY, ST ZIP with a ZIP+4 hyphenated; the state as its code when known.
std::string standardCityLine(const CityLine& c);

// [SECTION] records ----------------------------------------------------------------

enum class RecordKind {
  Empty,     // no line holds anything
  Domestic,  // in the sender's country (United States rules)
  Foreign,   // a last line naming another country: capitals only
  Unparsed,  // no city line where it must be: left as it is
};

// What a record is made of: its lines without the trailing empty ones,
// which line is the city line and which the country line.
struct RecordShape {
  RecordKind kind = RecordKind::Empty;
  int used = 0;          // lines up to the last that holds anything
  int cityLine = -1;     // index, or -1
  int countryLine = -1;  // index, or -1
  const addr::Country* country = nullptr;  // of a foreign record's last line
  CityLine city;         // parsed, for a domestic record
};
RecordShape shapeOf(const Tables& t, const std::vector<std::string>& lines);

// The words of s between blanks and tabs.
std::vector<std::string> blankWords(std::string_view s);

// The record's lines in standard form (as many as it has). An unparsed or
// empty record comes back as it is.
std::vector<std::string> standardRecord(const Tables& t, const std::vector<std::string>& lines,
                                        const RecordShape& shape);

}  // namespace postal

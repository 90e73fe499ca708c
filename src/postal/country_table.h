// country_table.h - the countries of data/BRX.CTY: a country by its code or
// any of its names, the layout of its city line, and whether a postal code
// has one of its shapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addr {

// How a country's city line is built from city (C), state or province (S)
// and postal code (Z).
enum class AddressFormat {
  CityStateZip,       // "C, S Z" (US)
  CityStateZipSpaced, // "C S  Z" without a comma (CA, AU)
  ZipCity,            // "Z C" (DE, FR, the Nordic countries, ...)
  ZipCityState,       // "Z C S" (IT, BR, MX, ...)
  CityZip,            // "C Z"
  CityLines,          // C on one line, Z on the next (GB, IE)
  StateCityZip,       // "S C Z" (CN)
  Japan,              // "C, S Z"; Japanese order when the address is written so
};

struct Country {
  std::string code;                  // ISO 3166-1 alpha-2, upper case
  std::string name;                  // English name in capitals, UTF-8
  std::vector<std::string> aliases;  // other names and codes, UTF-8
  AddressFormat format = AddressFormat::CityStateZip;
  std::vector<std::string> postalPatterns;  // 9 digit, A letter, ? either; empty: none
};

// Reads the table from a file (the format is described at the top of
// data/BRX.CTY). False with a message naming the file and line when a line
// is damaged or the file cannot be read; the table is then empty.
bool loadCountryTable(const std::string& path, std::string& error);
// The table in use: BRX.CTY of the program's data directory, loaded on
// first use (empty when it is missing or damaged; countryTableProblem says
// why).
const std::vector<Country>& countryTable();
const std::string& countryTableProblem();

// The country a file names by its code (two or three letters) or by any of
// its names, in any case, dots and surrounding blanks ignored; null when
// none matches.
const Country* findCountry(std::string_view codeOrName);

// True when code has one of the country's postal code shapes (letters in any
// case, surrounding blanks ignored, a run of blanks inside read as one); a
// country without postal codes matches only an empty code.
bool postalCodeMatches(const Country& country, std::string_view code);

// The sender's country: the BRX.CFG setting sender.country (a code or a
// name), US when it is not set or names no country of the table. Null only
// when the table lacks the country.
const Country* senderCountry();
// The setting as written ("US" when not set), or as held.
std::string senderCountrySetting();
// True when a destination's country (as a file gives it) is the sender's:
// empty, or the same country of the table; a name the table does not know
// is compared with the setting as text.
bool isSenderCountry(std::string_view country);

// While one lives, the sender's country is the one set when the first
// began: a batch of addresses (an import, an export) reads the setting once
// rather than once an address, each read finding the settings file anew.
class SenderCountryHeld {
 public:
  SenderCountryHeld();
  ~SenderCountryHeld();
  SenderCountryHeld(const SenderCountryHeld&) = delete;
  SenderCountryHeld& operator=(const SenderCountryHeld&) = delete;
};

// The format's name as BRX.CTY writes it ("zip-city", ...).
std::string_view formatName(AddressFormat format);

}  // namespace addr

// country_table.cpp - reading BRX.CTY and looking countries up in it.
#include "postal/country_table.h"

#include <cstdio>
#include <sstream>

#include "model/app_settings.h"
#include "model/program_dir.h"
#include "platform/safe_file.h"

namespace addr {

namespace {

// The format names of BRX.CTY, one row per AddressFormat.
struct FormatName {
  AddressFormat format;
  std::string_view name;
};
// Both formatName and parseFormat search these rows, so a new AddressFormat needs a row here
// before BRX.CTY can name it. Names must match exactly, case included.
static constexpr FormatName kFormatNames[] = {
    {AddressFormat::CityStateZip, "city-state-zip"},         // C, S Z
    {AddressFormat::CityStateZipSpaced, "city-state-zip-sp"},  // C S  Z
    {AddressFormat::ZipCity, "zip-city"},                    // Z C
    {AddressFormat::ZipCityState, "zip-city-state"},         // Z C S
    {AddressFormat::CityZip, "city-zip"},                    // C Z
    {AddressFormat::CityLines, "city-lines"},                // C / Z
    {AddressFormat::StateCityZip, "state-city-zip"},         // S C Z
    {AddressFormat::Japan, "japan"},                         // C, S Z or Japanese order
};

// Holds either the countries of a complete load or none, in which case problem tells why. The
// loaded flag means a load was tried, not that it succeeded.
struct Table {
  bool loaded = false;
  std::vector<Country> countries;
  std::string problem;
};

Table& table() {
  static Table t;
  return t;
}

// Keeps empty pieces, so "a;;b" gives three and an empty string gives one empty piece. The field
// count in loadCountryTable relies on that.
std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == by) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// The text a name is compared by: upper case (ASCII and the Latin-1
// letters of UTF-8), dots gone, blanks trimmed and runs of them made one.
std::string comparable(std::string_view s) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '.') continue;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '_') {
      // Only notes that a blank is due; it is written before the next kept character. Leading and
      // trailing blanks therefore vanish, and " St.  Lucia " becomes "ST LUCIA".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    // 0xC3 is the UTF-8 lead byte of U+00C0 to U+00FF, so both bytes are handled together: C3 A9
    // (e with acute) becomes C3 89. Other bytes above ASCII pass through unchanged.
    if (c == 0xC3 && i + 1 < s.size()) {
      // U+00E0..U+00FE but U+00F7: their capitals are 0x20 below.
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
      out += static_cast<char>(c);
      out += static_cast<char>(d);
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

bool parseFormat(const std::string& name, AddressFormat& out) {
  for (const FormatName& f : kFormatNames)
    if (f.name == name) {
      out = f.format;
      return true;
    }
  return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// In a pattern, 9 stands for a digit, A for a letter and ? for either; anything else must match
// itself, ignoring case. Lengths must be equal, so "99999" takes "12345" but not "1234".
bool matchesPattern(std::string_view pattern, std::string_view code) {
  if (pattern.size() != code.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i], c = code[i];
    const bool ok = p == '9' ? isDigit(c) : p == 'A' ? isLetter(c) : p == '?' ? isDigit(c) || isLetter(c)
                                                                          : upper(p) == upper(c);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string_view formatName(AddressFormat format) {
  for (const FormatName& f : kFormatNames)
    if (f.format == format) return f.name;
  return "city-state-zip";
}

bool loadCountryTable(const std::string& path, std::string& error) {
  Table& t = table();
  // Set before reading, so after a failed load countryTable does not try the file again on each
  // call.
  t.loaded = true;
  // Clearing ends the life of the Country objects, so pointers from findCountry or held by a
  // SenderCountryHeld must not be used after a reload.
  t.countries.clear();
  t.problem.clear();
  std::string content, why;
  if (!plat::read_data_file(path, content, why)) {
    error = t.problem = "the country table " + why;
    return false;
  }
  std::istringstream in(content);
  std::string line;
  // Rows gather in a local list and move into the table only at the end, so one bad row leaves the
  // table empty rather than half filled.
  std::vector<Country> countries;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split(line, '\t');
    Country c;
    // The count and size tests come first because the later ones index into the fields.
    // parseFormat also fills c.format when it succeeds.
    const bool shaped = fields.size() == 5 && fields[0].size() == 2 && isLetter(fields[0][0]) &&
                        isLetter(fields[0][1]) && !fields[1].empty() && parseFormat(fields[3], c.format);
    if (!shaped) {
      error = t.problem = path + " line " + std::to_string(number) +
                          ": not a country (code, name, aliases, format, postal codes, tab separated)";
      return false;
    }
    // Stored in comparable form, which lets findCountry compare codes directly; names and aliases
    // stay as written and are converted at each lookup.
    c.code = comparable(fields[0]);
    c.name = fields[1];
    if (!fields[2].empty() && fields[2] != "-")
      for (const std::string& a : split(fields[2], ';'))
        if (!a.empty()) c.aliases.push_back(a);
    // A lone "-" leaves the list empty, and postalCodeMatches then accepts only an empty code.
    if (fields[4] != "-") c.postalPatterns = split(fields[4], '|');
    countries.push_back(std::move(c));
  }
  if (countries.empty()) {
    error = t.problem = "the country table " + path + " holds no countries";
    return false;
  }
  t.countries = std::move(countries);
  return true;
}

const std::vector<Country>& countryTable() {
  Table& t = table();
  if (!t.loaded) {
    // The message can be dropped here because the load also keeps it in the table for
    // countryTableProblem.
    std::string ignored;
    loadCountryTable(programPath("BRX.CTY"), ignored);
  }
  return t.countries;
}

const std::string& countryTableProblem() {
  // Makes sure a load has been tried, since before that the problem text would be empty.
  countryTable();
  return table().problem;
}

// All codes are tried before any name or alias, so a code wins over an equal alias in an earlier
// row. "u.s." compares as "US" and finds that code. The result points into the table.
const Country* findCountry(std::string_view codeOrName) {
  const std::string key = comparable(codeOrName);
  if (key.empty()) return nullptr;
  const std::vector<Country>& countries = countryTable();
  for (const Country& c : countries)
    if (c.code == key) return &c;
  for (const Country& c : countries) {
    if (comparable(c.name) == key) return &c;
    for (const std::string& a : c.aliases)
      if (comparable(a) == key) return &c;
  }
  return nullptr;
}

namespace {

// The setting and its country while a SenderCountryHeld lives.
struct HeldSender {
  int holders = 0;
  std::string setting;
  const Country* country = nullptr;
};
HeldSender held;

// An unknown setting falls back to US; the result is still null when the table has no such row, as
// after a failed load.
const Country* lookUpSender(const std::string& setting) {
  const Country* c = findCountry(setting);
  return c != nullptr ? c : findCountry("US");
}

}  // namespace

std::string senderCountrySetting() { return held.holders > 0 ? held.setting : appSetting("sender.country", "US"); }

SenderCountryHeld::SenderCountryHeld() {
  // Holders nest: only the first reads the setting, and the rest share it. A changed setting goes
  // unseen until the last holder is gone.
  if (held.holders++ > 0) return;
  held.setting = appSetting("sender.country", "US");
  held.country = lookUpSender(held.setting);
}

SenderCountryHeld::~SenderCountryHeld() { --held.holders; }

const Country* senderCountry() { return held.holders > 0 ? held.country : lookUpSender(senderCountrySetting()); }

bool isSenderCountry(std::string_view country) {
  // A blank country counts as the sender's own.
  if (comparable(country).empty()) return true;
  const Country* sender = senderCountry();
  const Country* c = findCountry(country);
  // Comparing pointers is enough, as both come from the same table.
  if (c != nullptr) return c == sender;
  // With no sender row to compare against, the written text is compared with the setting itself.
  return sender == nullptr ? comparable(country) == comparable(senderCountrySetting())
                           : comparable(country) == comparable(sender->code);
}

bool postalCodeMatches(const Country& country, std::string_view code) {
  std::size_t a = 0, b = code.size();
  while (a < b && (code[a] == ' ' || code[a] == '\t')) ++a;
  while (b > a && (code[b - 1] == ' ' || code[b - 1] == '\t')) --b;
  // A run of blanks inside counts as the one blank the patterns write.
  std::string one;
  // The ends are already trimmed, so the first character is never blank and one.back() always has
  // something to read. "K1A   0B1" becomes "K1A 0B1", which fits the pattern "A9A 9A9".
  for (std::size_t i = a; i < b; ++i) {
    const bool blank = code[i] == ' ' || code[i] == '\t';
    if (!blank) one += code[i];
    else if (one.back() != ' ') one += ' ';
  }
  if (country.postalPatterns.empty()) return one.empty();
  for (const std::string& p : country.postalPatterns)
    if (matchesPattern(p, one)) return true;
  return false;
}

}  // namespace addr

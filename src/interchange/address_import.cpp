// address_import.cpp - contacts to records, the CSV column names of the
// usual exports, and the one-pass import into a list through a temporary
// file of its own, under the list's lock.
#include "interchange/address_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "charsets/charsets.h"
#include "charsets/text_cp437.h"
#include "interchange/csv_reader.h"
#include "interchange/vcard_reader.h"
#include "maillist/mail_list.h"
#include "maillist/mail_list_internal.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"

using namespace maillist_detail;

namespace addr {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Splits text at its line breaks, trimming each piece and dropping empty ones.
void appendLinesOf(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      std::string piece = trimmed(text.substr(start, i - start));
      if (!piece.empty()) out.push_back(std::move(piece));
      start = i + 1;
    }
  }
}

}  // namespace

// [SECTION] contacts ---------------------------------------------------------------

std::string joinNonEmpty(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

bool isHomeCountry(std::string_view country) {
  std::string letters;
  for (char c : country)
    if (c != '.' && !isBlank(c)) letters += lower(c);
  return letters.empty() || letters == "us" || letters == "usa" || letters == "unitedstates" ||
         letters == "unitedstatesofamerica";
}

std::string cityLine(const std::string& city, const std::string& state, const std::string& zip) {
  std::string s = city;
  if (!state.empty()) s += (s.empty() ? "" : ", ") + state;
  if (!zip.empty()) s += (s.empty() ? "" : " ") + zip;
  return s;
}

namespace {

// Text written in Japanese (kana or ideographs) begins at U+3000: its UTF-8
// lead byte is 0xE3 or above.
bool inJapaneseScript(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0xE3 && c <= 0xEF) return true;
  return false;
}

std::string capitals(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::vector<std::string> cityLinesIn(AddressFormat format, const std::string& city,
                                     const std::string& state, const std::string& zip) {
  std::vector<std::string> out;
  switch (format) {
    case AddressFormat::CityStateZip:
    case AddressFormat::Japan:
      out.push_back(cityLine(city, state, zip));
      break;
    case AddressFormat::CityStateZipSpaced:  // "OTTAWA ON  K1A 0B1"
      out.push_back(joinNonEmpty({joinNonEmpty({city, state}, " "), zip}, "  "));
      break;
    case AddressFormat::ZipCity:
      out.push_back(joinNonEmpty({zip, city}, " "));
      break;
    case AddressFormat::ZipCityState:
      out.push_back(joinNonEmpty({zip, city, state}, " "));
      break;
    case AddressFormat::CityZip:
      out.push_back(joinNonEmpty({city, zip}, " "));
      break;
    case AddressFormat::CityLines:  // the post town, then the postcode
      out.push_back(joinNonEmpty({city, state}, " "));
      out.push_back(zip);
      break;
    case AddressFormat::StateCityZip:
      out.push_back(joinNonEmpty({state, city, zip}, " "));
      break;
  }
  std::vector<std::string> kept;
  for (std::string& line : out)
    if (!line.empty()) kept.push_back(std::move(line));
  return kept;
}

std::vector<std::string> destinationLines(const Contact& c) {
  const std::string city = trimmed(c.city), state = trimmed(c.state), zip = trimmed(c.zip);
  const std::string country = trimmed(c.country);
  const Country* known = findCountry(country);
  const bool home = isSenderCountry(country);
  const Country* layout = country.empty() ? senderCountry() : known;
  std::vector<std::string> out =
      cityLinesIn(layout != nullptr ? layout->format : AddressFormat::CityStateZip, city, state, zip);
  if (!home) out.push_back(known != nullptr ? known->name : capitals(country));
  return out;
}

// [SECTION] records ----------------------------------------------------------------

namespace {

// A line of the address and how much it matters when only six fit.
struct Candidate {
  std::string text;
  bool essential;  // name, company, last street line, city line, country
};

// Which lines of an address of more than six survive: the essential ones,
// then the others nearest the end, all in their order.
void keepSix(std::vector<Candidate>& lines) {
  int room = kRecordLines;
  for (const Candidate& c : lines) room -= c.essential ? 1 : 0;
  std::vector<bool> keep(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) keep[i] = lines[i].essential;
  for (std::size_t i = lines.size(); i-- > 0 && room > 0;)
    if (!keep[i]) keep[i] = true, --room;
  std::vector<Candidate> kept;
  for (std::size_t i = 0; i < lines.size() && kept.size() < kRecordLines; ++i)
    if (keep[i]) kept.push_back(std::move(lines[i]));
  lines = std::move(kept);
}

}  // namespace

std::vector<std::string> contactToRecord(const Contact& c, char separator, ImportCounts& counts, RecordLoss*) {
  // A line in code page 437, trimmed unless it is a line of the address as
  // given (whose blanks are the user's layout). One that began with the
  // separator character would read as a separator line and split the
  // record: its leading separators and blanks go.
  auto convert = [&](const std::string& utf8, bool asGiven = false) {
    std::string text = utf8ToCp437(utf8, counts.changed);
    if (!asGiven) text = trimmed(text);
    if (!text.empty() && text[0] == separator) {
      std::size_t lead = 0;
      while (lead < text.size() && (text[lead] == separator || isBlank(text[lead]))) ++lead;
      counts.changed += static_cast<int>(std::count(text.begin(), text.begin() + lead, separator));
      text.erase(0, lead);
    }
    return text;
  };

  std::vector<Candidate> lines;
  if (!c.lines.empty()) {
    // The address as given: keep inner empty lines, drop trailing ones;
    // beyond six, the first line and the last five.
    for (const std::string& l : c.lines) lines.push_back({convert(l, true), false});
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    if (!lines.empty()) lines.front().essential = true;
    for (std::size_t i = lines.size(), n = 0; i-- > 1 && n < kRecordLines - 1; ++n)
      lines[i].essential = true;
  } else {
    // Lines that hold nothing printable are left out.
    auto add = [&](const std::string& utf8, bool essential) {
      std::string text = convert(utf8);
      if (!text.empty()) lines.push_back({std::move(text), essential});
    };
    const std::string name = trimmed(c.name), company = trimmed(c.company);
    add(name, true);
    if (!sameText(company, name)) add(company, true);
    std::vector<std::string> street;
    for (const std::string& s : c.street) appendLinesOf(s, street);
    std::vector<std::string> converted;
    for (const std::string& s : street) {
      std::string text = convert(s);
      if (!text.empty()) converted.push_back(std::move(text));
    }
    const std::vector<std::string> last = destinationLines(c);
    const Country* known = findCountry(trimmed(c.country));
    const bool japanese = known != nullptr && known->format == AddressFormat::Japan &&
                          (inJapaneseScript(c.city) || inJapaneseScript(c.state) ||
                           (!c.street.empty() && inJapaneseScript(c.street.front())));
    if (japanese) {
      // Japanese order, from the largest part to the addressee: postal
      // code, prefecture and city, street, company, name; the country last.
      std::vector<Candidate> jp;
      auto put = [&](const std::string& utf8) {
        std::string text = convert(utf8);
        if (!text.empty()) jp.push_back({std::move(text), true});
      };
      put(trimmed(c.zip));
      put(trimmed(c.state) + trimmed(c.city));
      for (const std::string& s : converted) jp.push_back({s, false});
      if (!jp.empty() && jp.size() > 2) jp.back().essential = true;
      for (std::size_t i = lines.size(); i-- > 0;) jp.push_back(std::move(lines[i]));
      if (!isSenderCountry(c.country)) put(known->name);
      lines = std::move(jp);
    } else {
      for (std::size_t i = 0; i < converted.size(); ++i)
        lines.push_back({converted[i], i + 1 == converted.size()});
      for (const std::string& l : last) add(l, true);
    }
  }
  if (lines.size() > kRecordLines) {
    ++counts.shortened;
    keepSix(lines);
  }

  std::vector<std::string> record;
  bool any = false;
  for (Candidate& line : lines) {
    std::string& text = line.text;
    if (text.size() > kLineChars) {
      ++counts.cut;
      text.resize(kLineChars);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    any = any || text.find_first_not_of(' ') != std::string::npos;
    record.push_back(std::move(text));
  }
  if (!any) record.clear();
  return record;
}

// [SECTION] CSV mapping ------------------------------------------------------------

namespace {

enum Field {
  kNone,
  kName,     // the whole name
  kFirst,
  kMiddle,
  kLast,
  kSuffix,
  kCompany,
  kOrder,    // a shop's order number ("Name" beside "Billing Name")
  kStreet,   // street lines, one field (may hold line breaks)
  kStreet2,
  kStreet3,
  kHouseNumber,  // after the street on its line (German exports)
  kPoBox,
  kCity,
  kState,
  kZip,
  kCountry,
  kLabel,    // a whole formatted address
  kLine1,    // kLine1 + n: line n + 1 of our own export
};

// In the order they are chosen: a shop's shipping address before all.
enum GroupIndex { kShipping, kPlain, kBusiness, kHome, kOther, kGroupCount };

struct CsvColumns {
  struct Column {
    int field;
    int group;
  };
  std::vector<Column> columns;
  int orderColumn = -1;
  std::string note;
};

// Column names, as letters and digits only in lower case ("Country/Region"
// is "countryregion"), with what they hold.
struct ColumnName {
  const char* name;
  int field;
};
static constexpr ColumnName kColumnNames[] = {
    {"name", kName},                   // Name
    {"fullname", kName},               // Full Name
    {"displayname", kName},            // Display Name (mail programs)
    {"contactname", kName},            // Contact Name
    {"recipient", kName},              // Recipient
    {"recipientname", kName},          // Recipient Name
    {"firstname", kFirst},             // First Name
    {"givenname", kFirst},             // Given Name
    {"forename", kFirst},              // Forename
    {"first", kFirst},                 // First
    {"middlename", kMiddle},           // Middle Name
    {"additionalname", kMiddle},       // Additional Name (phone exports)
    {"lastname", kLast},               // Last Name
    {"surname", kLast},                // Surname
    {"familyname", kLast},             // Family Name
    {"last", kLast},                   // Last
    {"suffix", kSuffix},               // Suffix
    {"namesuffix", kSuffix},           // Name Suffix
    {"company", kCompany},             // Company
    {"companyname", kCompany},         // Company Name
    {"organization", kCompany},        // Organization
    {"organisation", kCompany},        // Organisation
    {"organizationname", kCompany},    // Organization Name
    {"organisationname", kCompany},    // Organisation Name
    {"organization1name", kCompany},   // Organization 1 - Name
    {"firm", kCompany},                // Firm
    {"businessname", kCompany},        // Business Name
    {"street", kStreet},               // Street, Business Street, Home Street
    {"streetaddress", kStreet},        // Street Address
    {"address", kStreet},              // Address, Home Address
    {"street1", kStreet},              // Street 1
    {"address1", kStreet},             // Address 1
    {"addressline1", kStreet},         // Address Line 1
    {"addr1", kStreet},                // Addr1
    {"street2", kStreet2},             // Street 2, Business Street 2
    {"address2", kStreet2},            // Address 2, Home Address 2
    {"addressline2", kStreet2},        // Address Line 2
    {"addr2", kStreet2},               // Addr2
    {"extendedaddress", kStreet2},     // Extended Address
    {"street3", kStreet3},             // Street 3
    {"address3", kStreet3},            // Address 3
    {"addressline3", kStreet3},        // Address Line 3
    {"pobox", kPoBox},                 // PO Box, Business PO Box
    {"postofficebox", kPoBox},         // Post Office Box
    {"city", kCity},                   // City, Business City
    {"town", kCity},                   // Town
    {"citytown", kCity},               // City/Town
    {"locality", kCity},               // Locality
    {"state", kState},                 // State
    {"region", kState},                // Region
    {"province", kState},              // Province
    {"stateprovince", kState},         // State/Province
    {"stateorprovince", kState},       // State or Province
    {"zip", kZip},                     // ZIP
    {"zipcode", kZip},                 // Zip Code, Home ZipCode
    {"postalcode", kZip},              // Postal Code
    {"postcode", kZip},                // Postcode
    {"zippostalcode", kZip},           // ZIP/Postal Code
    {"country", kCountry},             // Country
    {"countryregion", kCountry},       // Country/Region
    {"countryname", kCountry},         // Country Name
    {"provincecode", kState},          // Province Code (shops)
    {"statecode", kState},             // State Code
    {"stateregion", kState},           // State/Region (CRMs)
    {"countrycode", kCountry},         // Country Code (shops)
    {"strasse", kStreet},              // Straße
    {"strasseundhausnummer", kStreet}, // Straße und Hausnummer
    {"anschrift", kStreet},            // Anschrift
    {"adresszusatz", kStreet2},        // Adresszusatz
    {"hausnummer", kHouseNumber},      // Hausnummer
    {"hausnr", kHouseNumber},          // Hausnr.
    {"plz", kZip},                     // PLZ
    {"postleitzahl", kZip},            // Postleitzahl
    {"ort", kCity},                    // Ort
    {"stadt", kCity},                  // Stadt
    {"wohnort", kCity},                // Wohnort
    {"bundesland", kState},            // Bundesland
    {"land", kCountry},                // Land
    {"vorname", kFirst},               // Vorname
    {"nachname", kLast},               // Nachname
    {"firma", kCompany},               // Firma
    {"unternehmen", kCompany},         // Unternehmen
    {"adresse", kStreet},              // Adresse
    {"adresse1", kStreet},             // Adresse 1
    {"adresse2", kStreet2},            // Adresse 2
    {"complementdadresse", kStreet2},  // Complément d'adresse
    {"codepostal", kZip},              // Code postal
    {"ville", kCity},                  // Ville
    {"pays", kCountry},                // Pays
    {"prenom", kFirst},                // Prénom
    {"nom", kLast},                    // Nom (the family name)
    {"nomdefamille", kLast},           // Nom de famille
    {"societe", kCompany},             // Société
    {"entreprise", kCompany},          // Entreprise
    {"formatted", kLabel},             // Address 1 - Formatted
    {"ordernumber", kOrder},           // Order Number (shop order exports)
    {"orderid", kOrder},               // Order ID
    {"formattedaddress", kLabel},      // Formatted Address
    {"line1", kLine1 + 0},             // Line 1 (our own export)
    {"line2", kLine1 + 1},             // Line 2
    {"line3", kLine1 + 2},             // Line 3
    {"line4", kLine1 + 3},             // Line 4
    {"line5", kLine1 + 4},             // Line 5
    {"line6", kLine1 + 5},             // Line 6
};

// Words in front of an address column that say whose address it is.
struct GroupPrefix {
  const char* prefix;
  int group;
};
static constexpr GroupPrefix kGroupPrefixes[] = {
    {"business", kBusiness},  // Business Street (address books)
    {"work", kBusiness},      // Work City (mail programs)
    {"office", kBusiness},    // Office Street
    {"billing", kBusiness},   // Billing Street (shops, CRMs)
    {"home", kHome},          // Home Street
    {"personal", kHome},      // Personal Address
    {"shipping", kShipping},  // Shipping Name, Shipping Street (shop orders)
    {"defaultaddress", kPlain},  // Default Address Address1 (shop customers)
    {"other", kOther},        // Other Street
    {"mailing", kPlain},      // Mailing Street
    {"address1", kPlain},     // Address 1 - Street (phone exports)
    {"address2", kOther},     // Address 2 - Street
    {"address3", kOther},     // Address 3 - Street
};

bool isAddressField(int field) { return field >= kStreet && field <= kLabel; }

// A street column that holds the street lines joined (a shop's "Billing
// Street") yields to the separate lines when the file has those too.
static constexpr const char* kJoinedStreetColumns[] = {
    "street",         // Billing Street beside Billing Address1
    "streetaddress",  // Street Address beside Address 1
};

// A state given twice, as a name and as a code ("Province" beside "Province
// Code"): the code is what the city line wants ("Salem, OR 97301").
static constexpr const char* kStateCodeColumns[] = {
    "provincecode",  // Province Code (shops)
    "statecode",     // State Code
};

// Columns of where a newsletter subscriber was when signing up: a file with
// one of them has a REGION that is not the postal state.
static constexpr const char* kGeolocationColumns[] = {
    "latitude", "longitude", "gmtoff", "dstoff", "timezone", "cc",
};

// The letters of Latin-1 as column names spell them without accents:
// UTF-8 C3 xx, by xx.
struct FoldedLetter {
  unsigned char second;
  const char* ascii;
};
static constexpr FoldedLetter kFoldedLetters[] = {
    {0x84, "ae"}, {0xA4, "ae"},  // Ä ä
    {0x96, "oe"}, {0xB6, "oe"},  // Ö ö
    {0x9C, "ue"}, {0xBC, "ue"},  // Ü ü
    {0x9F, "ss"},                // ß
    {0x80, "a"},  {0xA0, "a"},  {0x82, "a"}, {0xA2, "a"},  // À à Â â
    {0x87, "c"},  {0xA7, "c"},                            // Ç ç
    {0x88, "e"},  {0xA8, "e"},  {0x89, "e"}, {0xA9, "e"},  // È è É é
    {0x8A, "e"},  {0xAA, "e"},  {0x8B, "e"}, {0xAB, "e"},  // Ê ê Ë ë
    {0x8E, "i"},  {0xAE, "i"},  {0x8F, "i"}, {0xAF, "i"},  // Î î Ï ï
    {0x94, "o"},  {0xB4, "o"},                            // Ô ô
    {0x99, "u"},  {0xB9, "u"},  {0x9B, "u"}, {0xBB, "u"},  // Ù ù Û û
};

int fieldNamed(const std::string& key) {
  for (const ColumnName& c : kColumnNames)
    if (key == c.name) return c.field;
  return kNone;
}

std::string columnKey(std::string_view header) {
  std::string key;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const char l = lower(header[i]);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) key += l;
    if (static_cast<unsigned char>(header[i]) == 0xC3 && i + 1 < header.size())
      for (const FoldedLetter& f : kFoldedLetters)
        if (f.second == static_cast<unsigned char>(header[i + 1])) key += f.ascii;
  }
  return key;
}

bool keyIn(const std::string& key, const char* const* table, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (key == table[i]) return true;
  return false;
}

const char* fieldWord(int field) {
  switch (field) {
    case kName: case kFirst: case kMiddle: case kLast: case kSuffix: return "the name";
    case kCompany: return "the company";
    case kStreet: return "the street";
    case kStreet2: case kStreet3: return "a second street line";
    case kHouseNumber: return "the house number";
    case kPoBox: return "the PO box";
    case kCity: return "the city";
    case kState: return "the state";
    case kZip: return "the postal code";
    case kCountry: return "the country";
    case kOrder: return "the order number";
    default: return "the address";
  }
}

}  // namespace

bool mapCsvHeader(const std::vector<std::string>& header, CsvColumns& out) {
  out.columns.assign(header.size(), {kNone, kPlain});
  out.orderColumn = -1;
  out.note.clear();
  int taken[kGroupCount][kLine1 + kRecordLines];  // the column of each part, or -1
  for (auto& group : taken)
    for (int& column : group) column = -1;
  std::vector<std::string> keys(header.size()), rests(header.size());
  bool geolocated = false, groupNamed = false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    keys[i] = columnKey(header[i]);
    geolocated = geolocated || keyIn(keys[i], kGeolocationColumns, std::size(kGeolocationColumns));
  }
  int ambiguous = 0;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& key = keys[i];
    int field = fieldNamed(key), group = kPlain;
    rests[i] = key;
    if (field == kState && key == "region" && geolocated) continue;  // where they signed up
    if (field == kNone) {
      for (const GroupPrefix& g : kGroupPrefixes) {
        const std::size_t n = std::strlen(g.prefix);
        if (key.size() > n && key.compare(0, n, g.prefix) == 0) {
          const int f = fieldNamed(key.substr(n));
          // Only a shop's billing and shipping addresses have names of
          // their own, whole ("Shipping Name") or in parts ("Shipping First Name").
          const bool shop = std::strcmp(g.prefix, "billing") == 0 || std::strcmp(g.prefix, "shipping") == 0;
          const bool named = f == kName || f == kFirst || f == kMiddle || f == kLast || f == kSuffix;
          if (isAddressField(f) || f == kCompany || (named && shop)) {
            field = f;
            group = g.group;
            rests[i] = key.substr(n);
            groupNamed = groupNamed || named;
            break;
          }
        }
      }
    }
    if (field == kNone) continue;
    const int before = taken[group][field];
    if (before >= 0) {
      const bool joined = keyIn(rests[before], kJoinedStreetColumns, std::size(kJoinedStreetColumns));
      auto isCode = [&](std::size_t c) { return keyIn(rests[c], kStateCodeColumns, std::size(kStateCodeColumns)); };
      // The first of two wins, but for a state's code after its name.
      const bool later = field == kState && isCode(i) && !isCode(static_cast<std::size_t>(before));
      if (field == kStreet && joined && !keyIn(rests[i], kJoinedStreetColumns, std::size(kJoinedStreetColumns))) {
        out.columns[before] = {kNone, kPlain};  // the separate lines win
      } else {
        if (ambiguous++ < 3)
          out.note += std::string(out.note.empty() ? "" : "; ") + "\"" + trimmed(header[before]) + "\" and \"" +
                      trimmed(header[i]) + "\" both hold " + fieldWord(field) + ": \"" +
                      trimmed(header[later ? i : before]) + "\" was taken";
        if (!later) continue;
        out.columns[before] = {kNone, kPlain};
      }
    }
    taken[group][field] = static_cast<int>(i);
    out.columns[i] = {field, group};
  }
  // Beside a billing or shipping name, a plain "Name" is the order's number.
  if (groupNamed && taken[kPlain][kName] >= 0)
    out.columns[static_cast<std::size_t>(taken[kPlain][kName])] = {kOrder, kPlain};
  out.orderColumn = taken[kPlain][kOrder] >= 0 ? taken[kPlain][kOrder]
                    : groupNamed                ? taken[kPlain][kName]
                                                : -1;
  bool usable = false;
  for (const CsvColumns::Column& c : out.columns)
    usable = usable || c.field == kName || c.field == kFirst || c.field == kLast || c.field == kCompany ||
             c.field == kStreet || c.field == kLabel || c.field >= kLine1;
  return usable;
}

namespace {

// A newsletter service's single address field: "1 Main St  Apt 2  Salem  OR
// 97301  US", its parts apart by two blanks (four where one is empty).
bool splitByDoubleBlanks(const std::string& field, Contact& c) {
  if (field.find("  ") == std::string::npos) return false;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = field.find("  ", start);
    parts.push_back(trimmed(field.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  if (parts.size() == 5) parts.insert(parts.begin() + 1, "");  // no second street line
  if (parts.size() != 6) return false;
  for (int k : {0, 1})
    if (!parts[k].empty()) c.street.push_back(parts[k]);
  c.city = parts[2];
  c.state = parts[3];
  c.zip = parts[4];
  c.country = parts[5];
  return true;
}

}  // namespace

Contact contactFromCsvRow(const CsvColumns& map, const std::vector<std::string>& row) {
  std::string value[kGroupCount][kLine1 + kRecordLines];
  for (std::size_t i = 0; i < row.size() && i < map.columns.size(); ++i) {
    const CsvColumns::Column& c = map.columns[i];
    // Line n of our own export is taken as it is, blanks included.
    if (c.field >= kLine1) value[c.group][c.field] = row[i];
    else if (c.field != kNone) value[c.group][c.field] = trimmed(row[i]);
  }
  Contact contact;
  std::string(&plain)[kLine1 + kRecordLines] = value[kPlain];
  bool anyLine = false;
  for (int n = 0; n < kRecordLines; ++n) anyLine = anyLine || !plain[kLine1 + n].empty();
  if (anyLine) {
    for (int n = 0; n < kRecordLines; ++n) contact.lines.push_back(plain[kLine1 + n]);
    return contact;
  }

  // The whole name, else its parts.
  auto nameIn = [](const std::string(&g)[kLine1 + kRecordLines]) {
    std::string name = g[kName];
    if (name.empty())
      for (int f : {kFirst, kMiddle, kLast, kSuffix})
        if (!g[f].empty()) name += (name.empty() ? "" : " ") + g[f];
    return name;
  };
  contact.name = nameIn(plain);
  contact.company = plain[kCompany];

  // The first address (plain, business, home, other) that has a street,
  // else the first that has anything.
  auto hasStreet = [&](int g) {
    for (int f : {kStreet, kStreet2, kStreet3, kPoBox, kLabel})
      if (!value[g][f].empty()) return true;
    return false;
  };
  auto hasAny = [&](int g) {
    for (int f = kStreet; f <= kLabel; ++f)
      if (!value[g][f].empty()) return true;
    return false;
  };
  int chosen = -1;
  for (int g = 0; g < kGroupCount && chosen < 0; ++g)
    if (hasStreet(g)) chosen = g;
  for (int g = 0; g < kGroupCount && chosen < 0; ++g)
    if (hasAny(g)) chosen = g;
  if (chosen < 0) return contact;
  const std::string(&a)[kLine1 + kRecordLines] = value[chosen];
  // "Shipping Name" with the shipping address
  if (const std::string name = nameIn(a); !name.empty()) contact.name = name;
  if (!a[kCompany].empty()) contact.company = a[kCompany];
  const bool structured = !a[kStreet].empty() || !a[kStreet2].empty() || !a[kStreet3].empty() ||
                          !a[kPoBox].empty() || !a[kCity].empty() || !a[kZip].empty();
  if (!structured && !a[kLabel].empty()) {
    // Only a formatted address: its lines follow the name and company.
    contact.street.push_back(a[kLabel]);
    return contact;
  }
  const bool onlyStreet = a[kStreet2].empty() && a[kStreet3].empty() && a[kCity].empty() &&
                          a[kState].empty() && a[kZip].empty() && a[kCountry].empty();
  if (onlyStreet && splitByDoubleBlanks(a[kStreet], contact)) return contact;
  std::string street = a[kStreet];
  if (!a[kHouseNumber].empty()) street += (street.empty() ? "" : " ") + a[kHouseNumber];
  if (!street.empty()) contact.street.push_back(street);
  for (int f : {kStreet2, kStreet3, kPoBox})
    if (!a[f].empty()) contact.street.push_back(a[f]);
  contact.city = a[kCity];
  contact.state = a[kState];
  contact.zip = a[kZip];
  contact.country = a[kCountry];
  return contact;
}

// [SECTION] files ------------------------------------------------------------------

namespace {

using Fd = plat::UniqueFd;
constexpr int kPreambleRows = 30;            // rows looked at for the header
constexpr off_t kLargestImportFile = 256L * 1024 * 1024;  // far beyond 65,534 addresses

// Reads bytes in a charset a file declares; Latin-1 as Windows-1252, which
// writers that say Latin-1 mean.
bool convertDeclared(std::string_view bytes, const std::string& charset, std::string& out) {
  if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "WINDOWS-1252" || charset == "CP1252") {
    out = windows1252ToUtf8(bytes);
    return true;
  }
  return convertToUtf8(bytes, charset, out);
}

bool startsWithVCard(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (text.size() - i < 11 || !sameText(text.substr(i, 11), "BEGIN:VCARD")) return false;
  return text.size() - i == 11 || isBlank(text[i + 11]);
}

std::string foundColumns(const std::vector<std::string>& header) {
  std::string list;
  std::size_t shown = 0;
  for (const std::string& h : header) {
    if (shown == 8) {
      list += ", ...";
      break;
    }
    // UTF-8, as every message: the window converts it for its font.
    std::string name = trimmed(h);
    if (name.size() > 30) {
      std::size_t cut = 30;
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
      name = name.substr(0, cut) + "...";
    }
    list += (shown++ == 0 ? "\"" : ", \"") + name + "\"";
  }
  return list.empty() ? "none" : list;
}

}  // namespace

bool readAddressFile(std::string_view bytes, std::vector<Contact>& out, std::string& error,
                     std::string* note) {
  out.clear();
  if (note != nullptr) note->clear();
  const std::string_view noMark = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
  const std::string unfolded = startsWithVCard(noMark) ? joinFoldsInsideCharacters(bytes) : std::string();
  const std::string_view raw = unfolded.empty() ? bytes : std::string_view(unfolded);
  // A vCard in a legacy set says which (CHARSET=); its 8-bit values are
  // read in it rather than guessed.
  std::string text;
  const std::string declared = unfolded.empty() || isValidUtf8(noMark) ? std::string() : declaredCharset(raw);
  if (declared.empty() || declared == "UTF-8" || !convertDeclared(raw, declared, text)) text = fileTextToUtf8(raw);
  if (trimmed(text).empty()) {
    error = "the file is empty";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    error = "the file is neither CSV nor vCard (it is not text)";
    return false;
  }
  if (startsWithVCard(text)) return readVCards(text, out, error);

  CsvReader reader;
  csvBegin(reader, text);
  std::vector<std::string> row, first;
  CsvColumns map;
  // The header row, or the first row that is one within the first few: some
  // exports put a block of notes in front of it. Each row is tried with the
  // delimiter its own line suggests.
  bool found = false;
  for (int n = 0; n < kPreambleRows && !found; ++n) {
    const std::size_t start = reader.pos, line = reader.line, rows = reader.row;
    CsvReader candidate;
    csvBegin(candidate, std::string_view(text).substr(start));
    if (n > 0 && csvNextRow(candidate, row) && mapCsvHeader(row, map)) {
      candidate.line += line - 1;
      candidate.row += rows;
      reader = candidate;
      found = true;
      break;
    }
    if (!csvNextRow(reader, row)) break;
    if (n == 0) first = row;
    found = mapCsvHeader(row, map);
  }
  if (!found) {
    if (!reader.error.empty()) {
      error = reader.error + "; nothing was imported";
      return false;
    }
    if (first.empty()) {
      error = "the file is empty";
      return false;
    }
    error = "the file is neither vCard nor CSV with a header of address columns (name, company, "
            "street, city, ...); its first row holds " + foundColumns(first);
    return false;
  }
  // A shop's order of several items has a row for each; the address is on
  // the first.
  std::set<std::string> orders;
  const std::size_t order = map.orderColumn < 0 ? 0 : static_cast<std::size_t>(map.orderColumn);
  while (csvNextRow(reader, row)) {
    if (map.orderColumn >= 0 && order < row.size() && !trimmed(row[order]).empty() &&
        !orders.insert(trimmed(row[order])).second)
      continue;
    out.push_back(contactFromCsvRow(map, row));
  }
  if (note != nullptr) *note = map.note;
  if (!reader.error.empty()) {
    out.clear();
    error = reader.error + "; nothing was imported";
    return false;
  }
  return true;
}

bool readImportFile(const std::string& path, std::string& bytes, std::string& error) {
  // Never blocks on a FIFO or device: only a regular file is read.
  std::string why;
  Fd in(plat::open_data_file(path, why));
  const int openError = errno;
  struct stat st{};
  if (in.fd < 0 || fstat(in.fd, &st) != 0) {
    error = "cannot read " + path + ": " +
            (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? std::string("not a regular file")
                                                                  : std::strerror(openError));
    return false;
  }
  if (st.st_size > kLargestImportFile) {
    error = "cannot read " + path + ": the file is larger than 256 MB";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// [SECTION] lists ------------------------------------------------------------------

namespace {

constexpr char kLineEnd[] = "\r\n";

// Upper-cases a-z only, as the list's alphabetical insertion compares.
int folded(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// True when a record's first line as read from the file (a text-mode read,
// so with "\n" after it when it has a line end) sorts after line.
bool pieceSortsAfter(const Piece& p, const std::string& line) {
  for (std::size_t i = 0;; ++i) {
    const int a = folded(i < p.textLength ? static_cast<unsigned char>(p.text[i])
                                          : (i == p.textLength && p.lineEnd ? '\n' : 0));
    const int b = folded(i < line.size() ? static_cast<unsigned char>(line[i]) : 0);
    if (a != b) return a > b;
    if (a == 0) return false;
  }
}

bool lineSortsBefore(const std::string& x, const std::string& y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int a = folded(static_cast<unsigned char>(x[i]));
    const int b = folded(static_cast<unsigned char>(y[i]));
    if (a != b) return a < b;
  }
  return x.size() < y.size();
}

// A record as the list's append writes it: two separator lines, then its
// lines with a line end between them and none after the last.
void appendBlock(std::string& out, const std::vector<std::string>& record, char separator) {
  for (int i = 0; i < 2; ++i) (out += separator) += kLineEnd;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i > 0) out += kLineEnd;
    out += record[i];
  }
}

// ... and as the alphabetical insertion writes it in front of a record.
void insertBlock(std::string& out, const std::vector<std::string>& record, char separator) {
  for (const std::string& line : record) (out += line) += kLineEnd;
  for (int i = 0; i < 2; ++i) (out += separator) += kLineEnd;
}

}  // namespace

ImportProgress importProgress = nullptr;

bool hasPostalAddress(const Contact& c) {
  if (!c.lines.empty()) return true;
  for (const std::string& s : c.street)
    if (!trimmed(s).empty()) return true;
  return !trimmed(c.city).empty() || !trimmed(c.zip).empty();
}

bool importIntoList(const std::string& listPath, const std::vector<Contact>& contacts,
                    bool alphabetical, ImportCounts& counts, std::string& error,
                    bool keepWithoutAddress, bool) {
  // A list reached through a link is changed where it lies.
  const std::string path = whereItLies(listPath);
  struct stat before{};
  if (const std::string broken = brokenLinkReason(path); !broken.empty()) {
    error = "cannot open " + listPath + ": " + broken;
    return false;
  }
  if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    error = listPath + " is not a regular file";
    return false;
  }
  // One writer at a time, from reading the list to the rename.
  ListLock lock;
  const ListResult locked = lockForWriting(path, lock, error, true);
  if (locked != ListResult::Ok) {
    // The message goes after the list's name: say "the list" for its path.
    for (std::size_t at; (at = error.find(path)) != std::string::npos;) error.replace(at, path.size(), "the list");
    return false;
  }
  const bool exists = !lock.creating;
  Fd in(exists ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1);
  if (exists && in.fd < 0) {
    error = std::string("the list cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (in.fd >= 0 && fstat(in.fd, &before) != 0) {
    error = "the list cannot be read";
    return false;
  }
  const uint64_t size = in.fd >= 0 ? static_cast<uint64_t>(before.st_size) : 0;

  // The list's separator and its records so far.
  char separator = kNewListSeparator;
  unsigned char last = '\n';
  uint32_t existing = 0;
  LineReader reader;
  if (size > 0) {
    unsigned char first = 0;
    if (pread(in.fd, &first, 1, 0) != 1 ||
        pread(in.fd, &last, 1, static_cast<off_t>(size - 1)) != 1) {
      error = "the list cannot be read";
      return false;
    }
    if (!isSeparatorChar(first)) {
      error = "the list is not a mail list (its first character is not a separator character)";
      return false;
    }
    separator = static_cast<char>(first);
    readerAttach(reader, in.fd, 256 * 1024);
    GroupState state;
    AddressBlock scratch;
    RecordPlace place{};
    while (existing < kMaxRecords && readGroup(reader, state, separator, scratch, place, 1))
      ++existing;
    if (reader.error) {
      error = "the list cannot be read";
      return false;
    }
  }

  // The new records, as many as fit.
  const SenderCountryHeld sender;
  const uint32_t room = kMaxRecords - existing;
  std::vector<std::vector<std::string>> records;
  for (const Contact& c : contacts) {
    const std::size_t done = static_cast<std::size_t>(&c - contacts.data());
    if (importProgress != nullptr && done > 0 && done % kProgressStep == 0) importProgress(done, contacts.size());
    std::vector<std::string> record = contactToRecord(c, separator, counts);
    if (record.empty())
      ++counts.skipped;
    else if (!keepWithoutAddress && !hasPostalAddress(c))
      ++counts.noAddress;
    else if (records.size() < room)
      records.push_back(std::move(record));
    else
      ++counts.leftOut;
  }
  if (records.empty()) return true;  // nothing to write
  if (importProgress != nullptr && contacts.size() >= kProgressStep) importProgress(contacts.size(), contacts.size());

  TempList t;
  if (beginRewrite(t, path) != ListResult::Ok) {
    error = t.why;
    return false;
  }
  auto writeFailed = [&] {
    error = t.why.empty() ? "the list cannot be read" : t.why;
    return false;
  };

  const int total = static_cast<int>(records.size());
  std::size_t next = 0;  // records written so far
  std::string block;
  // Alphabetical: in the order inserting them one by one gives. There a
  // record's first line is read with its line end, so it sorts after an
  // equal new line: of records with the same first line the later one comes
  // first. (One by one, a record that follows a one-line record at the very
  // end of the list would go after it instead, that line having no line
  // end; the import keeps the later-first order there too.)
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (alphabetical) {
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      if (lineSortsBefore(records[x][0], records[y][0])) return true;
      if (lineSortsBefore(records[y][0], records[x][0])) return false;
      return x > y;
    });
  }
  if (alphabetical && size > 0) {
    // Each goes in front of the first record (a line after a separator
    // line) whose first line sorts after its own.
    readerAttach(reader, in.fd, 256 * 1024);
    Piece p;
    bool afterSeparator = false, failed = false;
    uint64_t copied = 0;
    while (!failed && next < order.size() && readPiece(reader, kInsertPiece, p)) {
      if (p.textLength > 0 && p.text[0] == separator) {
        afterSeparator = true;
        continue;
      }
      // Copying reads the file by itself, so p stays valid meanwhile.
      if (afterSeparator && pieceSortsAfter(p, records[order[next]][0])) {
        block.clear();
        while (next < order.size() && pieceSortsAfter(p, records[order[next]][0]))
          insertBlock(block, records[order[next++]], separator);
        failed = !copyRange(t, in.fd, copied, p.offset) || !putBytes(t, block.data(), block.size());
        copied = p.offset;
      }
      afterSeparator = false;
    }
    if (failed || reader.error || !copyRange(t, in.fd, copied, size)) return writeFailed();
    std::vector<std::vector<std::string>> rest;
    for (std::size_t i = next; i < order.size(); ++i) rest.push_back(std::move(records[order[i]]));
    records = std::move(rest);
    next = 0;
  } else {
    if (size > 0 && !copyRange(t, in.fd, 0, size)) return writeFailed();
    if (alphabetical) {
      std::vector<std::vector<std::string>> sorted;
      sorted.reserve(order.size());
      for (std::size_t i : order) sorted.push_back(std::move(records[i]));
      records = std::move(sorted);
    }
  }

  // The rest at the end, as appending writes them.
  block.clear();
  bool atStart = size == 0;
  for (; next < records.size(); ++next) {
    if (!atStart && last != '\n') block += kLineEnd;
    appendBlock(block, records[next], separator);
    atStart = false;
    last = 'x';  // an appended record ends without a line end
    if (block.size() >= 64 * 1024) {
      if (!putBytes(t, block.data(), block.size())) break;
      block.clear();
    }
  }
  if (next < records.size() || !putBytes(t, block.data(), block.size())) return writeFailed();

  // Another program may have changed the list meanwhile: keep its change.
  struct stat now{};
  const bool unchanged = exists ? unchangedSince(in.fd, path, before) : lstat(path.c_str(), &now) != 0;
  if (!unchanged) {
    error = "the list was changed by another program during the import; it was left as it is";
    return false;
  }
  if (replaceListFromTemp(t) != ListResult::Ok) return writeFailed();
  counts.imported = total;
  return true;
}

}  // namespace addr

// address_import.h - addresses from outside files into mail lists: the
// contact record the CSV and vCard readers fill, how a contact becomes the
// six lines of a record, the CSV header mapping, reading a whole file, and
// adding the records to a list in one rewrite.
//
// Sections: [SECTION] contacts, records, CSV mapping, files, lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "postal/country_table.h"

namespace addr {

// [SECTION] contacts --------------------------------------------------------------

// One address as a file gives it, in UTF-8. When `lines` is not empty it is
// the address itself (a label, or the Line 1 .. Line 6 columns of our own
// export) and the fields are not used.
struct Contact {
  std::string name, company;
  std::vector<std::string> street;  // top to bottom; the delivery line last
  std::string city, state, zip, country;
  std::vector<std::string> lines;
};

// The parts that are not empty, with between between them.
std::string joinNonEmpty(const std::vector<std::string>& parts, const char* between);

// US, USA, United States (of America), with or without dots, any case; and
// an empty country. Such a country is not printed.
bool isHomeCountry(std::string_view country);
// "CITY, ST ZIP" from its parts, leaving out what is empty.
std::string cityLine(const std::string& city, const std::string& state, const std::string& zip);
// The city line (two lines for the UK's town and postcode) in a country's
// layout (country_table.h), leaving out what is empty.
std::vector<std::string> cityLinesIn(AddressFormat format, const std::string& city,
                                     const std::string& state, const std::string& zip);
// The last lines of an address: the city line(s) in the destination
// country's layout and, unless it is the sender's country, the country's
// English name in capitals (a name the table lacks in capitals as given).
// Without a country the sender's own layout is used.
std::vector<std::string> destinationLines(const Contact& c);

// [SECTION] records ---------------------------------------------------------------

// What an import did, for its summary.
struct ImportCounts {
  int imported = 0;   // records added to the list
  int skipped = 0;    // empty rows and cards
  int cut = 0;        // lines cut to 39 characters
  int shortened = 0;  // addresses of more than six lines cut to six
  int changed = 0;    // characters written as stand-ins or '?'
  int leftOut = 0;    // addresses not added because the list was full
  int noAddress = 0;  // contacts without a postal address, not added
};

// True when a contact has somewhere to send a letter: a street line, a city
// or a postal code (or is a record's lines as our own export gives them).
// Address books hold many contacts with only a name, a telephone number or
// an e-mail address; their envelopes would carry no address.
bool hasPostalAddress(const Contact& c);

// The lines of the record a contact makes, in code page 437: name,
// company, street lines, city line, the country when it is not the home
// country; at most six (name, company, last street line, city line and
// country come first), each at most 39 characters, none beginning with the
// list's separator character. Empty when the contact has no text.
std::vector<std::string> contactToRecord(const Contact& c, char separator, ImportCounts& counts);

// [SECTION] CSV mapping -----------------------------------------------------------

// The columns of a CSV header that hold address parts; see the table of
// names in address_import.cpp.
struct CsvColumns {
  struct Column {
    int field;  // what the column holds
    int group;  // shipping, plain, business, home or other address
  };
  std::vector<Column> columns;  // one per header field
  int orderColumn = -1;         // a shop's order number: one record per order
  std::string note;             // the columns that were ambiguous and which was taken
};
// False when no column holds a name, company, street or address line. Of
// two columns for the same part the first is taken, and the note says so.
bool mapCsvHeader(const std::vector<std::string>& header, CsvColumns& out);
Contact contactFromCsvRow(const CsvColumns& map, const std::vector<std::string>& row);

// [SECTION] files -----------------------------------------------------------------

// The contacts of a CSV or vCard file (told apart by content), one per row
// or card, empty ones included. False with a message when the file is
// neither, or its CSV header names no address column.
// note, when given, gets what the reader had to choose (ambiguous columns).
bool readAddressFile(std::string_view bytes, std::vector<Contact>& out, std::string& error,
                     std::string* note = nullptr);

// The bytes of an address file to import: a regular file only (a FIFO or
// device is refused at once, never waited on), at most 256 MB. False with
// "cannot read PATH: why".
bool readImportFile(const std::string& path, std::string& bytes, std::string& error);

// [SECTION] lists -----------------------------------------------------------------

// Adds the contacts to the mail list at listPath (created when missing) in
// one rewrite: the new list is built in BRX.TMP beside it and renamed over
// it. At the end of the list, or, when alphabetical, each in front of the
// first record whose first line sorts after its own, as the list's
// alphabetical insertion places them. Stops at 65,534 records. Contacts
// without a postal address are left out and counted unless
// keepWithoutAddress. The list is locked from reading it to the rename; a
// list another program is changing, a read-only one and one with hard
// links are refused. False with a message, and the list unchanged, when it
// cannot be done.
// Called while importIntoList works through a long file (every
// kProgressStep contacts, and once with done == total before the list is
// written); null: nothing is shown.
using ImportProgress = void (*)(std::size_t done, std::size_t total);
extern ImportProgress importProgress;
constexpr std::size_t kProgressStep = 2000;

bool importIntoList(const std::string& listPath, const std::vector<Contact>& contacts,
                    bool alphabetical, ImportCounts& counts, std::string& error,
                    bool keepWithoutAddress = false);

}  // namespace addr

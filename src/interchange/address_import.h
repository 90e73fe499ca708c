// address_import.h - addresses from outside files into mail lists: the
// contact record the CSV and vCard readers fill, how a contact becomes the
// six lines of a record, the CSV header mapping, reading a whole file, and
// adding the records to a list in one rewrite.
//
// Sections: [SECTION] contacts, records, CSV mapping, files, lists.
//
// The mapping step (a screen, or --map and --dry-run): readAddressFile with
// ImportOptions fills ImportReport::mapping; applyColumnMap or
// ImportOptions::columns change it; previewRecords shows what will print.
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
  std::string attention;  // an attention or c/o line, after the company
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
  int wrapped = 0;    // long lines wrapped at a word onto a free line
  int dropped = 0;    // lines left out of addresses of more than six lines
  int unprintable = 0;      // characters the code page lacks, written as '?'
  int unprintableLeftOut = 0;  // records of mostly '?' lines, not added
  // The records something was lost from, each named ("record 12 (Amelia
  // Jones): dropped 'c/o The Old Rectory'"), the first kNamedRecords; and
  // how many more there were.
  std::vector<std::string> named;
  int namedMore = 0;
};
constexpr std::size_t kNamedRecords = 20;

// Adds a line about one record to counts.named, or counts it in namedMore.
void nameRecord(ImportCounts& counts, std::string line);

// What making one record lost, for naming it.
struct RecordLoss {
  std::vector<std::string> dropped;  // lines left out (code page 437)
  std::vector<std::string> cut;      // lines cut to 39 characters, as they were
  int unprintable = 0;               // characters written as '?'
  bool mostlyUnprintable = false;    // a line of it is mostly such '?'
  std::string script;                // of the first such character: "kanji", "Cyrillic", ...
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
//
// A line too long wraps at a word onto a line the record has free; only
// without one is it cut. Beyond six lines the least needed go first: the
// attention or c/o line (its own column, or a street line that begins
// "c/o", "Attn", ...), then the street lines before the delivery line, then
// the company; never the name, the delivery line, the city lines or the
// country. loss, when given, gets what was left out or cut.
std::vector<std::string> contactToRecord(const Contact& c, char separator, ImportCounts& counts,
                                         RecordLoss* loss = nullptr);
// The words naming a record in a summary: "record 12 (Amelia Jones)", from
// its number in the file and its name (UTF-8).
std::string recordName(std::size_t number, std::string_view name);
// The name a contact goes by in messages: its name, company or first line.
std::string contactLabel(const Contact& c);
// What a record lost, in words ("dropped 'c/o The Old Rectory'; cut ..."),
// or, leftOut, why it was not added; empty when nothing was lost.
std::string describeLoss(const RecordLoss& loss, bool leftOut);

// [SECTION] CSV mapping -----------------------------------------------------------

// What a column holds. Each role has a keyword of its own (roleName) that
// column maps and the mapping screen use; the keywords never change.
enum class Role {
  Ignore,     // "ignore": nothing of the address
  Name,       // "name": the whole name
  First,      // "first"
  Middle,     // "middle"
  Last,       // "last"
  Suffix,     // "suffix"
  Company,    // "company"
  Attention,  // "attention": attention or c/o line
  Street,     // "street": the street line (may hold line breaks)
  Street2,    // "street2"
  Street3,    // "street3"
  House,      // "house": the house number, after the street on its line
  PoBox,      // "pobox"
  City,       // "city"
  State,      // "state"
  Zip,        // "zip": ZIP or postal code
  Country,    // "country"
  Label,      // "label": a whole formatted address
  Order,      // "order": a shop's order number, one record per order
  Line1,      // "line1" .. "line6": the lines of our own export
  Line2,
  Line3,
  Line4,
  Line5,
  Line6,
};
constexpr int kRoles = static_cast<int>(Role::Line6) + 1;

// The keyword of a role ("street2"), and the role of a keyword (any case;
// also "zipcode", "postcode", "postalcode", "organisation", ...). False
// for a word that names no role.
const char* roleName(Role role);
bool roleFromName(std::string_view name, Role& role);

// Whose address a column belongs to, in the order an address is chosen
// when a file has several: a shop's shipping address before all.
enum class Group { Shipping, Plain, Billing, Business, Home, Other };
constexpr int kGroups = static_cast<int>(Group::Other) + 1;
// "shipping", "plain", "billing", "business", "home", "other".
const char* groupName(Group group);

// One column of a file and what the import takes it as.
struct ColumnMap {
  std::string header;  // the header text as the file gives it (UTF-8)
  Role role = Role::Ignore;
  Group group = Group::Plain;
  bool fromValues = false;  // the role was chosen by looking at the values
  bool fromMap = false;    // the role was given by a column map
};

// The columns of a file and how sure the recogniser is of them.
struct FileMapping {
  std::vector<ColumnMap> columns;  // one per header field
  int orderColumn = -1;            // the order number's column, or -1
  std::size_t headerRow = 0;       // the header's row in the file, 1-based
  // No full address found (no street column, no city or postal code
  // beside it, no name or company), or two columns for one part: a person
  // should look.
  bool unsure = false;
  std::string reason;  // unsure: why, in one line
  std::string note;    // the columns that were ambiguous and which was taken
};

// The roles of a header's columns from the words of their names, in
// English, German, French, Spanish, Italian, Dutch and Portuguese (see
// header_words.h); where the words leave it open, the values of the sample
// rows decide (ZIP and postcode shapes, two-letter states, country names).
FileMapping mapHeader(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& sample = {});

// True when the mapping holds a name, company, street, address line or
// label column: a file the import can read at all.
bool mappingUsable(const FileMapping& mapping);

// Applies a column map over the recognised roles: "street=Ship Address1,
// city=Ship City,zip=4", each ROLE=COLUMN, the column named by its header
// text (any case, blanks at the ends ignored) or by its 1-based number.
// A role the map names is taken from every other column; "ignore=COLUMN"
// leaves a column out. A column the map names keeps the group its header
// words give, else joins the group that holds most of the address. False
// with a message ("unknown role "stret" in the map (roles: ...)", "the map
// names the column "Ship Town", which the file does not have (its columns:
// ...)", "the map names column 12, but the file has 9 columns") and the
// mapping unchanged when the map is wrong.
bool applyColumnMap(std::string_view roles, FileMapping& mapping, std::string& error);

// One line per column for a person to check: "3 "Ship City": city
// (shipping)", "5 "Notes": ignore".
std::vector<std::string> describeMapping(const FileMapping& mapping);

// [SECTION] files -----------------------------------------------------------------

// How to read an address file.
struct ImportOptions {
  std::string map;  // a column map (applyColumnMap), applied after recognition
  // When not empty: the columns' roles and groups as given (the mapping
  // screen's), one per header field, used instead of recognition; the map
  // column map still applies over them.
  std::vector<ColumnMap> columns;
  bool keepWithoutAddress = false;  // previews show contacts without an address
  bool keepUnprintable = true;      // ... and records that print mostly as '?'
};

// What reading a file found, for the summary and the mapping screen.
struct ImportReport {
  bool csv = false;      // a CSV file (or rows); false for vCard
  FileMapping mapping;   // CSV: the columns and what they were taken as
  std::size_t rows = 0;  // data rows read after the header
  int orderRepeats = 0;  // rows of an order already read (one record per order)
  // Rows with more fields than the header (their extra text is not read),
  // each named ("row 7 (line 8) has 2 fields more than the header; not
  // imported from it: 'x', 'y'").
  int ragged = 0;
  std::vector<std::string> raggedRows;  // the first kNamedRecords
  // A column map that may read the addresses, guessed from the values of the
  // columns not read ("street=Addr,city=Town"), for a file whose columns
  // read give no address; empty when there is nothing to guess from.
  std::string suggestion;
};

// The contacts of a CSV or vCard file (told apart by content), one per row
// or card, empty ones included. False with a message when the file is
// neither, or its CSV header names no address column.
// note, when given, gets what the reader had to choose (ambiguous columns).
bool readAddressFile(std::string_view bytes, std::vector<Contact>& out, std::string& error,
                     std::string* note = nullptr);
// ... with options (a column map), the report filled (the mapping, whether
// it was CSV). A column map that does not fit the file is an error.
bool readAddressFile(std::string_view bytes, const ImportOptions& options, std::vector<Contact>& out,
                     ImportReport& report, std::string& error);

// The contacts of rows of cell texts (UTF-8) as a CSV file or a spreadsheet
// gives them: a few rows of notes may come before the header row, as in
// readAddressFile. numeric, when given, says for each cell whether the
// spreadsheet held a number there: a US ZIP that was a number gets its
// leading zeros back (2840 is 02840, a 9-digit ZIP+4 is 5+4). The CSV
// reader uses this too. False with a message when no row is a header of
// address columns or the column map does not fit.
bool contactsFromRows(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::vector<bool>>* numeric, const ImportOptions& options,
                      std::vector<Contact>& out, ImportReport& report, std::string& error);

// The first n records the contacts make, as they will print and the list
// will hold them (code page 437 lines); contacts that the import would
// leave out (empty, without an address unless keepWithoutAddress, mostly
// '?' unless keepUnprintable) are passed over.
std::vector<std::vector<std::string>> previewRecords(const std::vector<Contact>& contacts, std::size_t n,
                                                     bool keepWithoutAddress = false, bool keepUnprintable = true);
// ... of a file's bytes read with options; false with readAddressFile's message.
bool previewRecords(std::string_view bytes, const ImportOptions& options, std::size_t n,
                    std::vector<std::vector<std::string>>& out, ImportReport& report, std::string& error);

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

// A record with a line of mostly '?' (text in a script the code page lacks)
// is left out, counted and named when keepUnprintable is false (as the
// command line does unless --keep-unprintable). Records that lost lines or
// text are named in counts.named.
bool importIntoList(const std::string& listPath, const std::vector<Contact>& contacts,
                    bool alphabetical, ImportCounts& counts, std::string& error,
                    bool keepWithoutAddress = false, bool keepUnprintable = true);

}  // namespace addr

// import_source.h - the file an import reads, whatever its kind: CSV and
// vCard text, or a sheet of a spreadsheet workbook (.xlsx, .ods, .xls), read
// once and then turned into contacts as often as a mapping changes.
#pragma once

#include <string>
#include <vector>

#include "interchange/address_import.h"

namespace addr {

struct ImportSource {
  std::string path;
  bool spreadsheet = false;
  std::string bytes;                          // CSV or vCard
  std::vector<std::vector<std::string>> rows; // a spreadsheet's cells ...
  std::vector<std::vector<bool>> numeric;     // ... and which of them were numbers
};

// Reads the file at path: a spreadsheet (told by content) its sheet named
// `sheet` ("" the first), anything else as readImportFile does. False with
// a message naming the file.
bool openImportSource(const std::string& path, const std::string& sheet, ImportSource& source, std::string& error);

// The contacts of the source read with options, as readAddressFile and
// contactsFromRows give them.
bool readImportSource(const ImportSource& source, const ImportOptions& options, std::vector<Contact>& out,
                      ImportReport& report, std::string& error);

}  // namespace addr

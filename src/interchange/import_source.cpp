// import_source.cpp - an import's file read once, spreadsheet or text.
#include "interchange/import_source.h"

#include <sys/stat.h>

#include <fstream>

#include "interchange/spreadsheet_reader.h"

namespace addr {

bool openImportSource(const std::string& path, const std::string& sheet, ImportSource& source, std::string& error) {
  source = ImportSource{};
  source.path = path;
  // Only a regular file is looked into: a FIFO or device goes to
  // readImportFile, which refuses it without waiting on it.
  struct stat st {};
  SpreadsheetKind kind = SpreadsheetKind::none;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    char head[512] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (in.gcount() > 0) kind = spreadsheetKindOf(std::string_view(head, static_cast<size_t>(in.gcount())), path);
  }
  if (kind == SpreadsheetKind::none) {
    if (!readImportFile(path, source.bytes, error)) return false;
    if (sheet.empty()) return true;
    error = path + ": not a spreadsheet, so it has no sheet " + sheet;
    return false;
  }
  SheetRows cells;
  if (!readSpreadsheet(path, sheet, cells, nullptr, error)) return false;
  source.spreadsheet = true;
  source.rows.reserve(cells.size());
  source.numeric.reserve(cells.size());
  for (std::vector<SheetCell>& row : cells) {
    std::vector<std::string>& texts = source.rows.emplace_back();
    std::vector<bool>& numbers = source.numeric.emplace_back();
    texts.reserve(row.size());
    numbers.reserve(row.size());
    for (SheetCell& cell : row) {
      texts.push_back(std::move(cell.text));
      numbers.push_back(cell.number);
    }
  }
  return true;
}

bool readImportSource(const ImportSource& source, const ImportOptions& options, std::vector<Contact>& out,
                      ImportReport& report, std::string& error) {
  if (!source.spreadsheet) return readAddressFile(source.bytes, options, out, report, error);
  return contactsFromRows(source.rows, &source.numeric, options, out, report, error);
}

}  // namespace addr

// import_source.cpp - an import's file read once, spreadsheet or text.
#include "interchange/import_source.h"

#include <unistd.h>

#include <string>

#include "interchange/spreadsheet_reader.h"
#include "platform/safe_file.h"

namespace addr {

bool openImportSource(const std::string& path, const std::string& sheet, ImportSource& source, std::string& error) {
  source = ImportSource{};
  source.path = path;
  // Only a regular file is looked into: a FIFO or device goes to
  // readImportFile, which refuses it without waiting on it.
  SpreadsheetKind kind = SpreadsheetKind::none;
  std::string refused;
  if (const int fd = plat::open_data_file(path, refused); fd >= 0) {
    char head[512] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got > 0) kind = spreadsheetKindOf(std::string_view(head, static_cast<size_t>(got)), path);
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

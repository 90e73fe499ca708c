// spreadsheet_reader.h - the rows of one sheet of a spreadsheet workbook:
// .xlsx and .ods (through liborcus) and .xls BIFF (through libfreexl), told
// apart by their content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addr {

// One cell: its text in UTF-8, or a number as its shortest exact decimal
// ("2840", "12.5", never "2840.000000" or "2.84e3") with number set.
struct SheetCell {
  std::string text;
  bool number = false;
};
using SheetRows = std::vector<std::vector<SheetCell>>;

enum class SpreadsheetKind { none, xlsx, ods, xls };

// The limits of what readSpreadsheet reads.
constexpr unsigned long long kSpreadsheetMaxFileBytes = 256ull * 1024 * 1024;
constexpr unsigned kSpreadsheetMaxRows = 1048576;
constexpr unsigned kSpreadsheetMaxColumns = 16384;

// The kind of workbook by content, not name: a zip with xl/workbook.xml
// (xlsx) or the mimetype application/vnd.oasis.opendocument.spreadsheet
// (ods); an OLE2 compound file with a Workbook or Book stream (xls).
// firstBytes are the file's first bytes; the zip or OLE2 directory is read
// from path. none for anything else, or a file too damaged to tell.
SpreadsheetKind spreadsheetKindOf(std::string_view firstBytes, const std::string& path);

// The rows of the sheet named `sheet` ("" the first sheet): empty trailing
// cells trimmed, empty rows kept as empty vectors (and those after the last
// row with content dropped). A formula gives its cached value, a date the
// number of its serial date, a boolean TRUE or FALSE. sheetNames, when given,
// gets every sheet's name, in the workbook's order. False with error set
// ("PATH: no sheet named X; it has A, B", "PATH: not a spreadsheet Brevix
// can read: ...", a damaged file, a file past the limits above).
bool readSpreadsheet(const std::string& path, const std::string& sheet, SheetRows& rows,
                     std::vector<std::string>* sheetNames, std::string& error);

}  // namespace addr

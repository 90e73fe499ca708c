// csv_reader.h - rows of a CSV file (RFC 4180 and the ways spreadsheets
// stray from it): comma, semicolon or tab separated, found by looking;
// quoted fields with doubled quotes and line breaks; CR LF, LF or CR ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace addr {

struct CsvReader {
  std::string_view text;   // UTF-8, without a byte order mark
  std::size_t pos = 0;     // start of the next row
  char delimiter = ',';
  bool openQuote = false;  // the last field read ran to the end inside quotes
};

// The field delimiter of a file: whichever of comma, semicolon and tab is
// most frequent outside quotes in its first row; comma when none is there.
char detectCsvDelimiter(std::string_view text);

// Starts reading text: detects the delimiter, or takes it from a first
// line "sep=X" as spreadsheets write it (and skips that line).
void csvBegin(CsvReader& r, std::string_view text);

// The next row's fields, unquoted; false after the last row. An empty line
// gives one empty field.
bool csvNextRow(CsvReader& r, std::vector<std::string>& fields);

}  // namespace addr

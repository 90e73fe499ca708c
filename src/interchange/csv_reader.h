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
  std::size_t line = 1;    // line of the file where the next row begins
  std::size_t rowLine = 0; // ... and where the last row read began
  std::size_t row = 0;     // rows read so far (the header is row 1)
  char delimiter = ',';
  bool openQuote = false;  // the last field read ran to the end inside quotes
  std::string error;       // why reading stopped early, naming the row's line
};

// A quoted field longer than this, or across more line breaks, has lost its
// closing quote: no address or note of an address book comes near.
constexpr std::size_t kLongestQuotedField = 32 * 1024;
constexpr int kQuotedFieldLines = 60;

// The field delimiter of a file: whichever of comma, semicolon and tab is
// most frequent outside quotes in its first row; comma when none is there.
char detectCsvDelimiter(std::string_view text);

// Starts reading text: detects the delimiter, or takes it from a first
// line "sep=X" as spreadsheets write it (and skips that line).
void csvBegin(CsvReader& r, std::string_view text);

// The next row's fields, unquoted; false after the last row. An empty line
// gives one empty field. Also false, with error set, at a quote that is
// never closed (the file ends inside it, or it runs past the limits above):
// the rows after it would otherwise be swallowed into one field.
bool csvNextRow(CsvReader& r, std::vector<std::string>& fields);

}  // namespace addr

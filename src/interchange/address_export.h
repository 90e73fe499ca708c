// address_export.h - mail lists out to CSV (a column per address line,
// "Line 1" .. "Line 6") and to vCard 4.0, in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addr {

enum class ExportFormat { Csv, Tsv, VCard };

// The format a file name's extension asks for (.csv, .tsv, .vcf, any case).
bool exportFormatOf(const std::string& fileName, ExportFormat& format);

// A record: its lines in code page 437, without trailing empty ones.
using ListRecord = std::vector<std::string>;

// The records of the mail list file at path as the list reader reads them
// (at most 65,534), leaving out records without text. False with a message
// when the file cannot be read or is not a mail list.
bool readListFile(const std::string& path, std::vector<ListRecord>& out, int& emptyRecords,
                  std::string& error);

// "CITY, ST ZIP" (a two-letter state and a five-digit or ZIP+4 code) taken
// apart; false for a line of any other shape.
bool parseCityLine(std::string_view line, std::string& city, std::string& state, std::string& zip);

// The records as a CSV (or tab separated) file with a header row, CR LF
// line ends, fields quoted where they need it.
std::string recordsToCsv(const std::vector<ListRecord>& records, char delimiter);
// ... and as vCard 4.0 cards: FN from line 1, ADR from the rest, its city
// line parsed back when it has the "CITY, ST ZIP" shape, else the lines as
// street lines and a LABEL.
std::string recordsToVCard(const std::vector<ListRecord>& records);

// Writes the list at listPath to outPath in the format (a new file renamed
// over outPath, so a failure leaves what was there). False with a message.
bool exportList(const std::string& listPath, const std::string& outPath, ExportFormat format,
                int& exported, int& emptyRecords, std::string& error);

}  // namespace addr

// csv_reader_fuzz.cpp - the CSV reader and the address mapping on arbitrary
// files: every row is read and the reader always moves on; every record
// made fits a mail list (six lines of at most 39 printable characters, none
// beginning with the separator); and the records exported as CSV read back
// as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "interchange/csv_reader.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records recordsOf(const std::vector<addr::Contact>& contacts) {
  Records out;
  addr::ImportCounts counts;
  for (const addr::Contact& c : contacts) {
    std::vector<std::string> r = addr::contactToRecord(c, '*', counts);
    if (r.empty()) continue;
    if (r.size() > 6) std::abort();
    for (const std::string& line : r) {
      if (line.size() > 39) std::abort();
      for (unsigned char ch : line)
        if (ch < 0x20 || ch == 0x7F) std::abort();
    }
    if (!r[0].empty() && r[0][0] == '*') std::abort();
    while (!r.empty() && r.back().empty()) r.pop_back();
    out.push_back(r);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = addr::fileTextToUtf8(bytes);
  addr::CsvReader reader;
  addr::csvBegin(reader, text);
  std::vector<std::string> row;
  std::size_t rows = 0;
  for (std::size_t before = reader.pos; addr::csvNextRow(reader, row); before = reader.pos) {
    if (reader.pos <= before || row.empty()) std::abort();  // always progress, never zero fields
    if (++rows > text.size() + 1) std::abort();
  }

  std::vector<addr::Contact> contacts;
  std::string error;
  if (!addr::readAddressFile(bytes, contacts, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const Records records = recordsOf(contacts);
  const std::string csv = addr::recordsToCsv(records, ',');
  std::vector<addr::Contact> again;
  if (!addr::readAddressFile(csv, again, error)) std::abort();
  if (recordsOf(again) != records) std::abort();
  return 0;
}

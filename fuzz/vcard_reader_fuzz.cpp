// vcard_reader_fuzz.cpp - the vCard reader on arbitrary files: every record
// made from a card fits a mail list, and the records written as vCard 4.0
// read back as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "interchange/vcard_reader.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records recordsOf(const std::vector<addr::Contact>& contacts) {
  Records out;
  addr::ImportCounts counts;
  for (const addr::Contact& c : contacts) {
    const std::vector<std::string> r = addr::contactToRecord(c, '*', counts);
    if (r.empty()) continue;
    if (r.size() > 6) std::abort();
    for (const std::string& line : r) {
      if (line.empty() || line.size() > 39 || line[0] == '*') std::abort();
      for (unsigned char ch : line)
        if (ch < 0x20 || ch == 0x7F) std::abort();
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = addr::fileTextToUtf8(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<addr::Contact> contacts;
  std::string error;
  if (!addr::readVCards(text, contacts, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const Records records = recordsOf(contacts);
  if (records.empty()) return 0;
  const std::string vcf = addr::recordsToVCard(records);
  std::vector<addr::Contact> again;
  if (!addr::readVCards(vcf, again, error)) std::abort();
  if (recordsOf(again) != records) std::abort();
  return 0;
}

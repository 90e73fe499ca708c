// address_command.cpp - `brevix --import FILE --into LIST` and `brevix
// --export LIST --to FILE`.
#include "commands/address_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "maillist/mail_list.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "platform/safe_file.h"
#include "postal/address_standard.h"
#include "postal/country_table.h"

namespace {

// The current setup's insert order, as the interactive program would start
// on; the setup file is only read. Without a usable one: by date.
bool insertsAlphabetically() {
  resetSetup();
  SetupFileContents contents;
  if (loadSetupFile(programPath("BRX.OVL"), contents) == SetupFileStatus::Loaded)
    return contents.record.insertOrder == 1;
  return setup.insertOrder == 1;
}

// A reason that names the file itself ("cannot write FILE: ...", "FILE is
// not a regular file") goes without the name in front.
bool namesItsFile(const std::string& error, const std::string& name) {
  return error.rfind("cannot open ", 0) == 0 || error.rfind("cannot write ", 0) == 0 ||
         error.rfind(name + " ", 0) == 0;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Each contact as the record it makes, in standard form, given back as the
// lines of the address (which the import then takes as they are). What
// making the records changed or cut is added to counts.
// Contacts without a postal address stay as they are, for the import to
// count or keep.
void standardizeContacts(const postal::Tables& t, std::vector<addr::Contact>& contacts, addr::ImportCounts& counts) {
  const addr::SenderCountryHeld sender;
  for (addr::Contact& c : contacts) {
    if (!addr::hasPostalAddress(c)) continue;
    const std::vector<std::string> record = addr::contactToRecord(c, kNewListSeparator, counts);
    if (record.empty()) continue;
    addr::Contact standard;
    for (const std::string& line : postal::standardRecord(t, record, postal::shapeOf(t, record)))
      standard.lines.push_back(addr::cp437ToUtf8(line));
    c = std::move(standard);
  }
}

}  // namespace

int runImportCommand(const std::string& file, const std::string& list, bool keepNoAddress, bool standardize) {
  std::string bytes, error;
  if (!addr::readImportFile(file, bytes, error)) {
    std::fprintf(stderr, "brevix: %s\n", error.c_str());
    return 1;
  }
  std::vector<addr::Contact> contacts;
  std::string note;
  if (!addr::readAddressFile(bytes, contacts, error, &note)) {
    std::fprintf(stderr, "brevix: %s: %s; %s was not changed\n", file.c_str(), error.c_str(),
                 list.c_str());
    return 1;
  }
  addr::ImportCounts made;
  if (standardize) {
    const postal::Tables* tables = postal::programTables(error);
    if (tables == nullptr) {
      std::fprintf(stderr, "brevix: the postal tables cannot be read: %s; nothing was imported\n", error.c_str());
      return 1;
    }
    standardizeContacts(*tables, contacts, made);
  }
  addr::ImportCounts counts;
  if (!addr::importIntoList(list, contacts, insertsAlphabetically(), counts, error, keepNoAddress)) {
    if (namesItsFile(error, list)) std::fprintf(stderr, "brevix: %s; nothing was imported\n", error.c_str());
    else std::fprintf(stderr, "brevix: %s: %s; nothing was imported\n", list.c_str(), error.c_str());
    return 1;
  }
  counts.cut += made.cut;
  counts.changed += made.changed;
  counts.shortened += made.shortened;
  std::string summary = "imported " + plural(counts.imported, "address", "addresses") + " into " +
                        list + ": skipped " + plural(counts.skipped, "empty entry", "empty entries") +
                        ", cut " + plural(counts.cut, "long line", "long lines") + ", changed " +
                        plural(counts.changed, "character", "characters");
  if (counts.noAddress > 0)
    summary += ", skipped " + plural(counts.noAddress, "contact", "contacts") + " without a postal address";
  if (counts.shortened > 0)
    summary += ", shortened " + plural(counts.shortened, "address", "addresses") + " to six lines";
  if (standardize) summary += "; in USPS standard form";
  if (counts.leftOut > 0)
    summary += "; the list is full at 65534 records: " +
               plural(counts.leftOut, "address was", "addresses were") + " not imported";
  std::fprintf(stderr, "brevix: %s\n", summary.c_str());
  if (!note.empty()) std::fprintf(stderr, "brevix: %s: %s\n", file.c_str(), note.c_str());
  if (!addr::countryTableProblem().empty())
    std::fprintf(stderr, "brevix: %s; every address was laid out as in the US\n",
                 addr::countryTableProblem().c_str());
  return 0;
}

int runExportCommand(const std::string& list, const std::string& file) {
  addr::ExportFormat format;
  if (!addr::exportFormatOf(file, format)) {
    std::fprintf(stderr, "brevix: %s: the file name must end in .csv, .tsv or .vcf\n", file.c_str());
    return 1;
  }
  int exported = 0, empty = 0;
  std::string error;
  if (!addr::exportList(list, file, format, exported, empty, error)) {
    if (namesItsFile(error, list))
      std::fprintf(stderr, "brevix: %s\n", error.c_str());
    else
      std::fprintf(stderr, "brevix: %s: %s\n", (error.rfind("the list", 0) == 0 ? list : file).c_str(),
                   error.c_str());
    return 1;
  }
  std::string summary = "exported " + plural(exported, "address", "addresses") + " from " + list +
                        " to " + file;
  if (empty > 0) summary += " (" + plural(empty, "empty record", "empty records") + " left out)";
  std::fprintf(stderr, "brevix: %s\n", summary.c_str());
  return 0;
}

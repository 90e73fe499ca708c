// address_command.cpp - `brevix --import FILE --into LIST` and `brevix
// --export LIST --to FILE`.
#include "maillist/address_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "maillist/address_export.h"
#include "maillist/address_import.h"
#include "maillist/address_standard.h"
#include "maillist/mail_list.h"
#include "maillist/text_cp437.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"

namespace {

constexpr off_t kLargestFile = 256L * 1024 * 1024;  // far beyond 65,534 addresses

// The current setup's insert order, as the interactive program would start
// on; the setup file is only read. Without a usable one: by date.
bool insertsAlphabetically() {
  resetSetup();
  SetupFileContents contents;
  if (loadSetupFile(programPath("BRX.OVL"), contents) == SetupFileStatus::Loaded)
    return contents.record.insertOrder == 1;
  return setup.insertOrder == 1;
}

bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = fd < 0 ? std::strerror(errno) : "not a file";
    if (fd >= 0) close(fd);
    return false;
  }
  if (st.st_size > kLargestFile) {
    close(fd);
    error = "the file is larger than 256 MB";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return true;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Each contact as the record it makes, in standard form, given back as the
// lines of the address (which the import then takes as they are). What
// making the records changed or cut is added to counts.
void standardizeContacts(const postal::Tables& t, std::vector<addr::Contact>& contacts, addr::ImportCounts& counts) {
  for (addr::Contact& c : contacts) {
    const std::vector<std::string> record = addr::contactToRecord(c, kNewListSeparator, counts);
    if (record.empty()) continue;
    addr::Contact standard;
    for (const std::string& line : postal::standardRecord(t, record, postal::shapeOf(t, record)))
      standard.lines.push_back(addr::cp437ToUtf8(line));
    c = std::move(standard);
  }
}

}  // namespace

int runImportCommand(const std::string& file, const std::string& list, bool standardize) {
  std::string bytes, error;
  if (!readWhole(file, bytes, error)) {
    std::fprintf(stderr, "brevix: cannot read %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  std::vector<addr::Contact> contacts;
  if (!addr::readAddressFile(bytes, contacts, error)) {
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
  if (!addr::importIntoList(list, contacts, insertsAlphabetically(), counts, error)) {
    std::fprintf(stderr, "brevix: %s: %s; nothing was imported\n", list.c_str(), error.c_str());
    return 1;
  }
  counts.cut += made.cut;
  counts.changed += made.changed;
  counts.shortened += made.shortened;
  std::string summary = "imported " + plural(counts.imported, "address", "addresses") + " into " +
                        list + ": skipped " + plural(counts.skipped, "empty entry", "empty entries") +
                        ", cut " + plural(counts.cut, "long line", "long lines") + ", changed " +
                        plural(counts.changed, "character", "characters");
  if (counts.shortened > 0)
    summary += ", shortened " + plural(counts.shortened, "address", "addresses") + " to six lines";
  if (standardize) summary += "; in USPS standard form";
  if (counts.leftOut > 0)
    summary += "; the list is full at 65534 records: " +
               plural(counts.leftOut, "address was", "addresses were") + " not imported";
  std::fprintf(stderr, "brevix: %s\n", summary.c_str());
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

// postal_tables_fuzz.cpp - the USPS tables with one of the six files
// arbitrary (the first byte picks which, the rest is its text) and the
// others as shipped: loading refuses with the file and line, or gives
// tables that standardize and check a record.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/program_dir.h"
#include "platform/platform.h"
#include "postal/address_check.h"
#include "postal/address_standard.h"
#include "postal/postal_tables.h"

namespace {

const char* const kFiles[] = {"USPSSFX.TXT", "USPSUNIT.TXT", "USPSDIR.TXT",
                              "USPSST.TXT",  "USPSSTAB.TXT", "USPSZIP3.TXT"};
constexpr int kFileCount = 6;

std::string readAll(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) std::abort();
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  std::fclose(f);
  return text;
}

void writeAll(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

struct Scratch {
  std::string dir;
  std::string shipped[kFileCount];
  int replaced = -1;  // the file that holds the last input
};

Scratch& scratch() {
  static Scratch s = [] {
    Scratch made;
    char pattern[] = "/tmp/brevix-usps-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    made.dir = std::string(pattern) + "/";
    for (int i = 0; i < kFileCount; ++i) {
      made.shipped[i] = readAll(std::string(BREVIX_SOURCE_DIR) + "/data/" + kFiles[i]);
      writeAll(made.dir + kFiles[i], reinterpret_cast<const uint8_t*>(made.shipped[i].data()), made.shipped[i].size());
    }
    // The country table, for records that end in a country line.
    setProgramDir(plat::executable_directory());
    return made;
  }();
  return s;
}

// A record that reaches every table: a unit, a directional, a suffix, a
// state's name and a ZIP Code.
const std::vector<std::string> kRecord = {"Mrs. Ann Lee", "1200 north west oak avenue apartment 4b",
                                          "Springfield Illinois 62704-1234"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Scratch& s = scratch();
  const int which = data[0] % kFileCount;
  if (s.replaced >= 0 && s.replaced != which) {
    const std::string& text = s.shipped[s.replaced];
    writeAll(s.dir + kFiles[s.replaced], reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  writeAll(s.dir + kFiles[which], data + 1, size - 1);
  s.replaced = which;

  postal::Tables tables;
  std::string error;
  if (!postal::loadTables(s.dir, tables, error)) {
    // The message names the file it could not read.
    if (error.find(".TXT") == std::string::npos) std::abort();
    return 0;
  }
  if (tables.zipStates.size() != 1000) std::abort();
  for (const std::string& code : tables.stateCode)
    if (code.empty()) std::abort();
  const std::vector<std::string>& states = postal::statesOfZip(tables, "62704");
  for (const std::string& code : states)
    if (code.empty()) std::abort();

  const postal::RecordShape shape = postal::shapeOf(tables, kRecord);
  if (shape.used != static_cast<int>(kRecord.size())) std::abort();
  const std::vector<std::string> once = postal::standardRecord(tables, kRecord, shape);
  if (once.empty() || once.size() > kRecord.size()) std::abort();
  postal::standardRecord(tables, once, postal::shapeOf(tables, once));
  postal::CheckState check;
  check.tables = &tables;
  std::vector<postal::Finding> found;
  postal::checkRecord(check, 1, kRecord, found);
  postal::checkRecord(check, 2, once, found);
  return 0;
}

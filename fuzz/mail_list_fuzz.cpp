// mail_list_fuzz.cpp - the mail list reader on arbitrary files: counting,
// reading every record in order and by number, and deleting one record,
// which must leave exactly the other records.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "maillist/mail_list.h"
#include "model/program_dir.h"
#include "model/setup.h"

namespace {

using Record = std::array<std::string, 6>;

const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/brevix-list-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made) + "/";
  }();
  return dir;
}

void quiet(const char*, unsigned) {}

Record current() {
  Record r;
  for (int i = 0; i < 6; ++i) {
    const char* line = setup.destAddress.line[i];
    if (strnlen(line, 40) > 39) std::abort();  // every line keeps its NUL
    r[i] = line;
  }
  return r;
}

std::vector<Record> readAll(uint16_t count) {
  std::vector<Record> all;
  while (readNextRecord()) all.push_back(current());
  if (all.size() < count) std::abort();
  all.resize(count);
  for (uint16_t n = count; n >= 1; --n) {
    if (readRecord(n) != 1 || current() != all[n - 1]) std::abort();
    if (mailList.lastRecordLine < mailList.firstSeparatorLine) std::abort();
  }
  if (readRecord(static_cast<uint16_t>(count + 1)) != 0) std::abort();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    resetSetup();
    setProgramDir(scratchDir());
    mailListHooks = {quiet, nullptr, nullptr, nullptr};
    return true;
  }();
  (void)ready;
  const std::string path = scratchDir() + "BRX.ML";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  for (uint8_t mode = 0; mode < 2; ++mode) {
    setup.searchMode = mode;
    const uint16_t count = openMailListQuietly();
    if (count > kMaxRecords) std::abort();
    const std::vector<Record> before = readAll(count);
    for (int l = 0; l < 26; ++l)
      if (LetterIndex[l] > count) std::abort();
    if (mode == 1 || count == 0 || count == kMaxRecords) continue;

    const uint16_t n = static_cast<uint16_t>(size % count + 1);
    if (deleteListRecord(n) != ListResult::Ok) std::abort();
    const uint16_t left = openMailListQuietly();
    if (left != count - 1) std::abort();
    std::vector<Record> expected = before;
    expected.erase(expected.begin() + (n - 1));
    if (readAll(left) != expected) std::abort();
    closeMailList();
    // Put the input back for the other search mode.
    f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  closeMailList();
  return 0;
}

// list_fixture.h - mail list tests: a scratch program directory, the setup
// at its defaults, and the list's notices and help topics recorded instead
// of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "maillist/mail_list.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "postal/country_table.h"
#include "support/temp_dir.h"

namespace listtest {

inline std::vector<std::string> notices;
inline std::vector<int> helpTopics;

inline void recordNotice(const char* text, unsigned) { notices.push_back(text); }
inline void recordHelp(int topic) { helpTopics.push_back(topic); }

inline void setDest(std::initializer_list<const char*> lines) {
  std::memset(&setup.destAddress, 0, sizeof setup.destAddress);
  int i = 0;
  for (const char* l : lines) std::strncpy(setup.destAddress.line[i++], l, 39);
}
// The lines of setup.destAddress without its trailing empty ones.
inline std::vector<std::string> dest() {
  std::vector<std::string> out;
  for (const auto& l : setup.destAddress.line) out.emplace_back(l);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The temporary files of rewrites left in a directory (none, after any
// rewrite that ended, committed or not).
inline std::vector<std::string> leftoverTemps(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".brx~") != std::string::npos)
      out.push_back(e.path().filename().string());
  return out;
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    setProgramDir(dir.path());
    // The countries as shipped, whatever the scratch directory holds.
    std::string error;
    ASSERT_TRUE(addr::loadCountryTable(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.CTY", error)) << error;
    resetSetup();
    clearTags();
    closeMailList();
    notices.clear();
    helpTopics.clear();
    mailListHooks = {recordNotice, recordHelp, nullptr, nullptr};
  }
  void TearDown() override {
    closeMailList();
    mailListHooks = defaultMailListHooks();
    rewriteProbe = nullptr;
  }

  std::string listFile() const { return dir.file("BRX.ML"); }
  void writeList(const std::string& bytes, const std::string& name = "BRX.ML") const {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  std::string list() const { return readFile(listFile()); }
  std::vector<std::string> leftoverTemps() const { return listtest::leftoverTemps(dir.path()); }
  TempDir dir;
};

using Records = std::vector<std::vector<std::string>>;

// Imports through the file readers and importIntoList, as the program does.
class ImportingTest : public ListTest {
 protected:
  // Imports a file's bytes into BRX.ML; the error (empty when it worked).
  std::string import(const std::string& bytes, bool alphabetical = false, bool keepWithoutAddress = false) {
    counts = {};
    std::vector<addr::Contact> contacts;
    std::string error;
    if (addr::readAddressFile(bytes, contacts, error, &note))
      addr::importIntoList(listFile(), contacts, alphabetical, counts, error, keepWithoutAddress);
    return error;
  }
  // The records of a list as the mail list reader reads them.
  Records records(const char* name = "BRX.ML") {
    std::memset(setup.mailListName, 0, sizeof setup.mailListName);
    std::strcpy(setup.mailListName, name);
    Records out;
    openMailListQuietly();
    while (readNextRecord()) out.push_back(dest());
    closeMailList();
    return out;
  }
  addr::ImportCounts counts;
  std::string note;  // what the reader had to choose
};

}  // namespace listtest

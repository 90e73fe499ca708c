// country_table_fuzz.cpp - BRX.CTY on arbitrary bytes: a table is refused
// with a message and left empty, or every country in it is found by its
// code and its name, lays out a city line by a known format, and takes a
// postal code built from each of its own shapes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "postal/country_table.h"

namespace {

const std::string& tablePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/brevix-cty-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made) + "/BRX.CTY";
  }();
  return path;
}

// A code of the pattern's shape, when the pattern is one a code can take
// as it is written: no blank at either end, no two blanks together.
bool sampleOf(const std::string& pattern, std::string& code) {
  code.clear();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '\t' || p == '\r' || p == '\n') return false;
    if (p == ' ' && (i == 0 || i + 1 == pattern.size() || pattern[i - 1] == ' ')) return false;
    code += p == '9' ? '7' : p == 'A' ? 'k' : p == '?' ? 'Q' : p;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(tablePath().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  std::string error;
  const bool loaded = addr::loadCountryTable(tablePath(), error);
  const auto& table = addr::countryTable();
  if (!loaded) {
    if (error.empty() || !table.empty() || addr::countryTableProblem() != error) std::abort();
    if (addr::findCountry("US") != nullptr) std::abort();
    return 0;
  }
  if (table.empty() || !addr::countryTableProblem().empty()) std::abort();
  for (const addr::Country& c : table) {
    if (c.code.size() != 2) std::abort();
    const addr::Country* byCode = addr::findCountry(c.code);
    if (byCode == nullptr || byCode->code != c.code) std::abort();
    std::string lower = c.code;
    for (char& ch : lower) ch = static_cast<char>(ch | 0x20);
    if (addr::findCountry(" " + lower + " ") != byCode) std::abort();
    if (addr::formatName(c.format).empty()) std::abort();
    if (c.postalPatterns.empty()) {
      if (!addr::postalCodeMatches(c, "") || !addr::postalCodeMatches(c, "  ") || addr::postalCodeMatches(c, "1"))
        std::abort();
    }
    std::string code;
    for (const std::string& p : c.postalPatterns)
      if (sampleOf(p, code) && !addr::postalCodeMatches(c, " " + code + "\t")) std::abort();
  }
  // Names, as files spell them: found, perhaps as another country that
  // shares the name, or not at all when the name is only dots and blanks.
  for (const addr::Country& c : table) {
    bool letters = false;
    for (char ch : c.name) letters = letters || (ch != '.' && ch != ' ' && ch != '\t' && ch != '\r' && ch != '_');
    if (letters && addr::findCountry(c.name) == nullptr) std::abort();
  }
  if (!addr::isSenderCountry(" . ")) std::abort();  // no country named: the sender's
  return 0;
}

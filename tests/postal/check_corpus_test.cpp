// check_corpus_test.cpp - the address check makes no finding on a corpus of
// good addresses (tests/postal/data/good_addresses.tsv: US addresses of
// every kind, ZIP Codes shared across state lines, military and foreign
// ones), catches each fault planted in a good address, and reads the table
// of ZIP Codes across state lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "postal/address_check.h"
#include "postal/postal_fixture.h"
#include "support/run_brevix.h"
#include "support/setup_records.h"

namespace {

using postaltest::tables;

const std::string kData = std::string(BREVIX_SOURCE_DIR) + "/data/";

const postal::ZipRanges& sourceRanges() {
  static const postal::ZipRanges ranges = [] {
    postal::ZipRanges r;
    std::string error;
    EXPECT_TRUE(postal::loadZipRanges(kData + "USPSZIPX.TXT", r, error)) << error;
    return r;
  }();
  return ranges;
}

std::vector<std::vector<std::string>> goodAddresses() {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(BREVIX_SOURCE_DIR) + "/tests/postal/data/good_addresses.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> record;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) record.push_back(field);
    rows.push_back(record);
  }
  return rows;
}

std::string listBytes(const std::vector<std::vector<std::string>>& list) {
  std::string bytes;
  for (const auto& record : list) {
    bytes += "*\r\n*\r\n";
    for (const std::string& line : record) bytes += line + "\r\n";
  }
  return bytes;
}

postal::CheckState freshState() {
  postal::CheckState state;
  state.tables = &tables();
  state.zipRanges = &sourceRanges();
  return state;
}

TEST(CheckCorpus, GoodAddressesGiveNoFinding) {
  const auto good = goodAddresses();
  ASSERT_GE(good.size(), 300u);

  // Record by record, so that a finding names its address.
  postal::CheckState state = freshState();
  std::vector<postal::Finding> out;
  for (std::size_t i = 0; i < good.size(); ++i) {
    out.clear();
    postal::checkRecord(state, static_cast<uint32_t>(i + 1), good[i], out);
    for (const postal::Finding& f : out)
      ADD_FAILURE() << "record " << i + 1 << " (" << good[i][0] << ") line " << f.line << ": " << f.text;
  }

  // The whole list as the user checks it.
  TempDir dir;
  writeBytes(dir.file("good.ml"), listBytes(good));
  const RunResult r = run_brevix(dir, {"USER", "--check", "good.ml"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "brevix: good.ml: " + std::to_string(good.size()) +
                       " records checked, 0 findings in 0 records\n");
}

TEST(CheckCorpus, EachPlantedFaultIsCaught) {
  using postal::Fault;
  struct Case {
    std::vector<std::string> record;
    Fault fault;
    int line;
  };
  const Case kCases[] = {
      {{"Ann Lee", "Salem, OR 97301"}, Fault::NoDelivery, 2},                     // name and city only
      {{"Ann Lee", "Acme Supply Co", "Salem, OR 97301"}, Fault::NoDelivery, 3},   // a company, no street
      {{"Ann Lee", "Attn Billing", "Chicago, IL 60690"}, Fault::NoDelivery, 3},
      {{"Bo Ray", "General Delivery", "Hartford, CT 06390"}, Fault::ZipState, 3},  // 06390 is New York's
      {{"Bo Ray", "1 Main St", "Fort Campbell, AL 42223"}, Fault::ZipState, 3},    // KY or TN only
      {{"Bo Ray", "1 Main St", "Verdi, AZ 89439"}, Fault::ZipState, 3},            // NV or CA only
      {{"Bo Ray", "1 Main St", "Springfield, IL 46201"}, Fault::ZipState, 3},      // by its prefix
      {{"Cy Doe", "1 Main St", "Springfield, Illinois 62704"}, Fault::StateName, 3},
      {{"Cy Doe", "1 Main St", "Nowhere, XX 12345"}, Fault::UnknownState, 3},
      {{"Cy Doe", "1 Main St", "Salem, OR 9730"}, Fault::BadZip, 3},
      {{"Cy Doe", "1 Main St", "Salem, OR"}, Fault::NoZip, 3},
      {{"Di Fox", "Keizersgracht 1", "1015 C Amsterdam", "Netherlands"}, Fault::PostalCode, 3},
      {{"Di Fox", "Storgatan 5", "11 155 Stockholm", "Sweden"}, Fault::PostalCode, 3},
      {{"Di Fox", "Vodickova 5", "1100 Praha", "Czechia"}, Fault::PostalCode, 3},
      {{"Di Fox", "12 Main St", "Dublin 2", "Ireland"}, Fault::PostalCode, 3},
      {{"Di Fox", "12 Main St", "Dublin", "D02 X28", "Ireland"}, Fault::PostalCode, 4},
      {{"Taro Yamada", "??????", "1-2-3 Chiyoda", "Tokyo 100-0001", "Japan"}, Fault::Unprintable, 2},  // kanji come in as '?'
  };
  for (const Case& c : kCases) {
    postal::CheckState state = freshState();
    std::vector<postal::Finding> out;
    postal::checkRecord(state, 1, c.record, out);
    ASSERT_EQ(out.size(), 1u) << c.record[c.record.size() - 1];
    EXPECT_EQ(out[0].fault, c.fault) << c.record[c.record.size() - 1] << ": " << out[0].text;
    EXPECT_EQ(out[0].line, c.line) << c.record[c.record.size() - 1];
  }
}

TEST(CheckCorpus, DuplicatesAlikeButForZipPlusFourOrAUnitsForm) {
  struct Case {
    std::vector<std::string> first, second;
    bool duplicate;
  };
  const Case kCases[] = {
      {{"Ann Lee", "12 Elm St", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St", "Newport, RI 02840-1234"}, true},
      {{"Ann Lee", "12 Elm St", "Newport RI 028401234"}, {"ANN LEE", "12 Elm Street", "Newport, RI 02840"}, true},
      {{"Ann Lee", "12 Elm St Apt 4", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St #4", "Newport, RI 02840"}, true},
      {{"Ann Lee", "12 Elm St # 4", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St Apartment 4", "Newport, RI 02840"},
       true},
      {{"Bo Ray", "5 Oak Ave Suite 200", "Newport, RI 02840"}, {"Bo Ray", "5 Oak Ave Ste 200", "Newport, RI 02840"},
       true},
      {{"Bo Ray", "5 Oak Ave Suite 200", "Newport, RI 02840"}, {"Bo Ray", "5 Oak Ave #200", "Newport, RI 02840-9"},
       false},  // the second's ZIP Code is misshapen, so not the same
      // Not the same address.
      {{"Ann Lee", "12 Elm St", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St", "Newport, RI 02841"}, false},
      {{"Ann Lee", "12 Elm St Apt 4", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St Apt 5", "Newport, RI 02840"}, false},
      {{"Ann Lee", "12 Elm St", "Newport, RI 02840"}, {"Ann Lee", "12 Elm St #4", "Newport, RI 02840"}, false},
      {{"Ann Lee", "12 Elm St Apt 4", "Newport, RI 02840"}, {"Bo Lee", "12 Elm St #4", "Newport, RI 02840"}, false},
  };
  for (const Case& c : kCases) {
    postal::CheckState state = freshState();
    std::vector<postal::Finding> out;
    postal::checkRecord(state, 1, c.first, out);
    ASSERT_TRUE(out.empty()) << c.first[1] << ": " << out[0].text;
    postal::checkRecord(state, 2, c.second, out);
    bool duplicate = false;
    for (const postal::Finding& f : out)
      if (f.fault == postal::Fault::Duplicate) {
        duplicate = true;
        EXPECT_EQ(f.record, 2u);
        EXPECT_EQ(f.text, "the same name and address as record 1");
      }
    EXPECT_EQ(duplicate, c.duplicate) << c.first[1] << " / " << c.second[1] << " " << c.second[2];
  }
}

TEST(CheckCorpus, ZipCodesAcrossStateLines) {
  struct Case {
    const char* zip;
    std::vector<std::string> states;
  };
  const Case kCases[] = {
      {"06390", {"NY"}},        {"06390-1234", {"NY"}}, {"06389", {"CT"}},       {"06391", {"CT"}},
      {"42223", {"KY", "TN"}},  {"42224", {"KY"}},      {"73960", {"OK", "TX"}}, {"71749", {"AR", "LA"}},
      {"86515", {"AZ", "NM"}},  {"89439", {"NV", "CA"}}, {"00501", {"NY"}},      {"96799", {"HI", "AS"}},
      {"00100", {}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(postal::statesOfZipCode(tables(), sourceRanges(), c.zip), c.states) << c.zip;
}

TEST(CheckCorpus, ADamagedZipRangeRowIsReportedByItsLine) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* says;  // nullptr: reads
  };
  const Case kCases[] = {
      {"# comment\n06390 NY\n10000-10099 NY NJ\n", nullptr},
      {"06390 NY\n0639 NY\n", "line 2"},          // four digits
      {"06390 NY\n06399-06390 CT\n", "line 2"},   // a run backwards
      {"# c\n\n06390\n", "line 3"},               // no codes
      {"06390 New_York\n", "line 1"},             // not a code
  };
  for (const Case& c : kCases) {
    writeBytes(dir.file("USPSZIPX.TXT"), c.text);
    postal::ZipRanges ranges;
    std::string error;
    const bool read = postal::loadZipRanges(dir.file("USPSZIPX.TXT"), ranges, error);
    EXPECT_EQ(read, c.says == nullptr) << c.text;
    if (c.says != nullptr) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_TRUE(ranges.rows.empty());
    }
  }
  postal::ZipRanges ranges;
  std::string error;
  EXPECT_FALSE(postal::loadZipRanges(dir.file("missing"), ranges, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace

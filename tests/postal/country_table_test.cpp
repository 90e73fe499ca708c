// country_table_test.cpp - the country table as shipped in data/BRX.CTY:
// every line reads, countries are found by code and name, postal codes are
// told by their shapes, and a damaged table is reported by its line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/app_settings.h"
#include "model/program_dir.h"
#include "postal/country_table.h"
#include "support/temp_dir.h"

namespace {

const std::string kShipped = std::string(BREVIX_SOURCE_DIR) + "/data/BRX.CTY";

class CountryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(addr::loadCountryTable(kShipped, error)) << error;
  }
};

TEST_F(CountryTableTest, EveryShippedRowIsWholeAndItsCodeUnique) {
  const auto& table = addr::countryTable();
  ASSERT_GT(table.size(), 50u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const addr::Country& c = table[i];
    EXPECT_EQ(c.code.size(), 2u);
    for (char ch : c.name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << c.name << " is not in capitals";
    EXPECT_EQ(addr::findCountry(c.code), &c) << c.code << " is listed twice";
    EXPECT_EQ(addr::findCountry(c.name), &c) << c.name;
    for (const std::string& a : c.aliases) EXPECT_EQ(addr::findCountry(a), &c) << a << " names two countries";
  }
}

TEST_F(CountryTableTest, CountriesFoundByCodeAndByName) {
  struct Case {
    const char* given;
    const char* code;  // nullptr: none
  };
  static constexpr Case kCases[] = {
      {"DE", "DE"},                     // the code
      {"de", "DE"},                     // in any case
      {" DEU ", "DE"},                  // the three-letter code, blanks round it
      {"Deutschland", "DE"},            // the country's own name
      {"Germany", "DE"},                // the English name
      {"\xC3\x96sterreich", "AT"},      // Österreich, capital umlaut
      {"\xC3\xB6sterreich", "AT"},      // österreich, small umlaut
      {"Schweiz", "CH"},                // Schweiz
      {"U.K.", "GB"},                   // dots ignored
      {"United  Kingdom", "GB"},        // a run of blanks as one
      {"USA", "US"},                    // the home country's usual name
      {"Korea, Republic of", "KR"},     // a name with a comma
      {"\xE6\x97\xA5\xE6\x9C\xAC", "JP"},  // 日本
      {"Atlantis", nullptr},            // no such country
      {"", nullptr},                    // nothing
  };
  for (const Case& c : kCases) {
    const addr::Country* found = addr::findCountry(c.given);
    if (c.code == nullptr)
      EXPECT_EQ(found, nullptr) << c.given;
    else {
      ASSERT_NE(found, nullptr) << c.given;
      EXPECT_EQ(found->code, c.code) << c.given;
    }
  }
}

TEST_F(CountryTableTest, PostalCodesByTheirShapes) {
  struct Case {
    const char* country;
    const char* code;
    bool matches;
  };
  static constexpr Case kCases[] = {
      {"US", "20500", true},       {"US", "20500-0003", true}, {"US", "2050", false},
      {"DE", "10115", true},       {"DE", "1011", false},      {"CH", "8304", true},
      {"CA", "K1A 0B1", true},     {"CA", "k1a 0b1", true},    {"CA", "K1A0B1", false},
      {"GB", "SW1A 1AA", true},    {"GB", "M1 1AE", true},     {"GB", "12345", false},
      {"NL", "1012 AB", true},     {"NL", "1012AB", true},     {"PL", "80-827", true},
      {"JP", "100-0001", true},    {"JP", " 1000001 ", true},  {"PT", "1000-001", true},
      {"AE", "", true},            {"AE", "12345", false},     {"SE", "111 22", true},
      // Codes written with their usual blank, a run of blanks, a country prefix.
      {"NL", "1012  AB", true},    {"NL", "NL-1012 AB", true}, {"NL", "1012 A", false},
      {"SE", "SE-111 22", true},   {"SE", "11122", true},      {"SE", "111 2", false},
      {"CZ", "110 00", true},      {"CZ", "CZ-110 00", true},  {"CZ", "1100", false},
      {"SK", "811 06", true},      {"SK", "SK-81106", true},   {"SK", "81 106", false},
      // Eircodes: a routing key (letter, two digits, or D6W) and four letters or digits.
      {"IE", "D02 X285", true},    {"IE", "A65 F4E2", true},   {"IE", "D6W 1234", true},
      {"IE", "T12XK53", true},     {"IE", "D02 X28", false},   {"IE", "DUBLIN 2", false},
  };
  for (const Case& c : kCases) {
    const addr::Country* country = addr::findCountry(c.country);
    ASSERT_NE(country, nullptr) << c.country;
    EXPECT_EQ(addr::postalCodeMatches(*country, c.code), c.matches) << c.country << " " << c.code;
  }
}

TEST_F(CountryTableTest, FormatsOfTheUsualDestinations) {
  struct Case {
    const char* code;
    addr::AddressFormat format;
  };
  static constexpr Case kCases[] = {
      {"US", addr::AddressFormat::CityStateZip},       {"DE", addr::AddressFormat::ZipCity},
      {"FR", addr::AddressFormat::ZipCity},            {"CH", addr::AddressFormat::ZipCity},
      {"GB", addr::AddressFormat::CityLines},          {"CA", addr::AddressFormat::CityStateZipSpaced},
      {"AU", addr::AddressFormat::CityStateZipSpaced}, {"JP", addr::AddressFormat::Japan},
      {"IT", addr::AddressFormat::ZipCityState},       {"NO", addr::AddressFormat::ZipCity},
  };
  for (const Case& c : kCases) EXPECT_EQ(addr::findCountry(c.code)->format, c.format) << c.code;
}

TEST_F(CountryTableTest, TheSendersCountryHasNoCountryLine) {
  TempDir dir;
  setProgramDir(dir.path());
  reloadAppSettings();
  struct Case {
    const char* setting;  // nullptr: not set
    const char* country;
    bool sender;
  };
  static constexpr Case kCases[] = {
      {nullptr, "", true},          {nullptr, "USA", true},        {nullptr, "United States", true},
      {nullptr, "DE", false},       {nullptr, "Narnia", false},    {"DE", "Germany", true},
      {"DE", "Deutschland", true},  {"DE", "US", false},           {"Germany", "DEU", true},
      {"Narnia", "USA", true},  // a setting the table does not know: US
  };
  for (const Case& c : kCases) {
    if (c.setting == nullptr)
      clearAppSetting("sender.country");
    else
      setAppSetting("sender.country", c.setting);
    EXPECT_EQ(addr::isSenderCountry(c.country), c.sender) << (c.setting ? c.setting : "-") << " " << c.country;
  }
  clearAppSetting("sender.country");
}

TEST(CountryTableFile, ADamagedLineIsReportedByItsNumber) {
  TempDir dir;
  const std::string path = dir.file("BRX.CTY");
  std::ofstream(path) << "# comment\nDE\tGERMANY\t-\tzip-city\t99999\nFR\tFRANCE\t-\tsideways\t99999\n";
  std::string error;
  EXPECT_FALSE(addr::loadCountryTable(path, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_TRUE(addr::countryTable().empty());
  EXPECT_FALSE(addr::loadCountryTable(dir.file("missing"), error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  // The shipped table again for the tests that follow in this run.
  ASSERT_TRUE(addr::loadCountryTable(kShipped, error)) << error;
}

}  // namespace

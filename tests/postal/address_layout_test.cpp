// address_layout_test.cpp - the last lines of an address laid out by its
// destination country: the city line's order, the UK's separate postcode,
// Japanese order for an address written in Japanese, the country's English
// name in capitals, and no country line for the sender's own country.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "model/app_settings.h"
#include "model/program_dir.h"
#include "support/temp_dir.h"

namespace {

class AddressLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramDir(dir.path());
    reloadAppSettings();
    std::string error;
    ASSERT_TRUE(addr::loadCountryTable(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.CTY", error)) << error;
  }
  void TearDown() override { clearAppSetting("sender.country"); }
  TempDir dir;
};

struct LayoutCase {
  const char* sender;  // sender.country, nullptr: not set
  const char* city;
  const char* state;
  const char* zip;
  const char* country;
  std::vector<std::string> last;  // the lines after the street, in code page 437
};

TEST_F(AddressLayoutTest, TheLastLinesFollowTheDestinationsPostalFormat) {
  const LayoutCase kCases[] = {
      {nullptr, "Springfield", "IL", "62701", "", {"Springfield, IL 62701"}},       // home
      {nullptr, "Springfield", "IL", "62701", "USA", {"Springfield, IL 62701"}},    // home, named
      {nullptr, "Berlin", "", "10115", "DE", {"10115 Berlin", "GERMANY"}},          // code before city
      {nullptr, "Wallisellen-Z\xC3\xBCrich", "", "8304", "Schweiz",
       {"8304 Wallisellen-Z\x81rich", "SWITZERLAND"}},                              // a name of its own
      {nullptr, "Paris", "", "75005", "France", {"75005 Paris", "FRANCE"}},
      {nullptr, "Oslo", "", "0150", "NO", {"0150 Oslo", "NORWAY"}},                 // the Nordic countries
      {nullptr, "Roma", "RM", "00144", "Italia", {"00144 Roma RM", "ITALY"}},       // province after the city
      {nullptr, "London", "", "SW1A 1AA", "UK", {"London", "SW1A 1AA", "UNITED KINGDOM"}},  // own lines
      {nullptr, "Ottawa", "ON", "K1A 0B1", "Canada", {"Ottawa ON  K1A 0B1", "CANADA"}},
      {nullptr, "Sydney", "NSW", "2000", "AUS", {"Sydney NSW  2000", "AUSTRALIA"}},
      {nullptr, "Tokyo", "", "100-0001", "Japan", {"Tokyo 100-0001", "JAPAN"}},     // written in Latin letters
      {nullptr, "Springfield", "", "", "Atlantis", {"Springfield", "ATLANTIS"}},    // not in the table
      {"DE", "Berlin", "", "10115", "Germany", {"10115 Berlin"}},                   // the sender's own
      {"DE", "Berlin", "", "10115", "", {"10115 Berlin"}},                          // ... in its layout
      {"DE", "Springfield", "IL", "62701", "USA", {"Springfield, IL 62701", "UNITED STATES"}},
  };
  for (const LayoutCase& c : kCases) {
    if (c.sender) setAppSetting("sender.country", c.sender);
    else clearAppSetting("sender.country");
    addr::Contact contact;
    contact.name = "Pat Doe";
    contact.street = {"1 Road"};
    contact.city = c.city;
    contact.state = c.state;
    contact.zip = c.zip;
    contact.country = c.country;
    addr::ImportCounts counts;
    std::vector<std::string> want = {"Pat Doe", "1 Road"};
    want.insert(want.end(), c.last.begin(), c.last.end());
    EXPECT_EQ(addr::contactToRecord(contact, '*', counts), want) << c.city << " " << c.country;
  }
}

TEST_F(AddressLayoutTest, AnAddressWrittenInJapaneseKeepsJapaneseOrder) {
  addr::Contact c;
  c.name = "Yamada Taro";
  c.company = "ACME KK";
  c.street = {"\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85 1-1"};  // 丸の内 1-1
  c.city = "\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA";  // 千代田区
  c.state = "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD";              // 東京都
  c.zip = "100-0005";
  c.country = "JP";
  addr::ImportCounts counts;
  // Code page 437 has no kana or ideographs: they become '?', in their order.
  EXPECT_EQ(addr::contactToRecord(c, '*', counts),
            (std::vector<std::string>{"100-0005", "???????", "??? 1-1", "ACME KK", "Yamada Taro", "JAPAN"}));
}

// The sender's country changed while an import runs (here at its first
// progress report) changes none of its addresses: the setting is read once,
// not once an address.
TEST_F(AddressLayoutTest, OneImportLaysOutEveryAddressByTheSenderCountryItBeganWith) {
  std::vector<addr::Contact> contacts(2 * addr::kProgressStep + 1);
  for (addr::Contact& c : contacts) {
    c.name = "Anna Weber";
    c.street = {"Hauptstr. 5"};
    c.city = "Berlin";
    c.zip = "10115";
    c.country = "DE";
  }
  addr::importProgress = [](std::size_t, std::size_t) { setAppSetting("sender.country", "DE"); };
  addr::ImportCounts counts;
  std::string error;
  const bool imported = addr::importIntoList(dir.file("BRX.ML"), contacts, false, counts, error);
  addr::importProgress = nullptr;
  ASSERT_TRUE(imported) << error;
  EXPECT_EQ(counts.imported, static_cast<int>(contacts.size()));
  const std::string list = readFile(dir.file("BRX.ML"));
  std::size_t withCountry = 0;
  for (std::size_t at = 0; (at = list.find("10115 Berlin\r\nGERMANY", at)) != std::string::npos; ++at) ++withCountry;
  EXPECT_EQ(withCountry, contacts.size());
}

}  // namespace

// address_standard_test.cpp - the USPS standard forms of delivery lines,
// city lines and records, from tables of Publication 28 examples: every
// suffix form, unit designator, directional and state of the data files,
// and the cases where a word may be part of the name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/app_settings.h"
#include "postal/address_standard.h"
#include "postal/postal_fixture.h"

namespace {

using postaltest::tables;

// The rows of a table file, its fields split at blanks.
std::vector<std::vector<std::string>> rowsOf(const char* file) {
  std::ifstream in(std::string(BREVIX_SOURCE_DIR) + "/data/" + file);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty()) rows.push_back(fields);
  }
  return rows;
}

struct LineCase {
  const char* given;
  const char* standard;
};

TEST(AddressStandard, DeliveryLinesOfPublication28) {
  static constexpr LineCase kCases[] = {
      {"123 North Main Street Apartment 4", "123 N MAIN ST APT 4"},      // the usual case
      {"1500 Market Street", "1500 MARKET ST"},                          // suffix
      {"456 Main Street North", "456 MAIN ST N"},                        // post-directional
      {"100 Southwest Lake Boulevard", "100 SW LAKE BLVD"},              // two-letter directional
      {"123 South Boulevard", "123 SOUTH BLVD"},                         // directional as the name
      {"10 North Street", "10 NORTH ST"},                                // likewise
      {"12 East West Highway", "12 EAST WEST HWY"},                      // a name of directionals
      {"77 Park Avenue", "77 PARK AVE"},                                 // two suffixes: the second
      {"1251 Avenue of the Americas", "1251 AVENUE OF THE AMERICAS"},    // a suffix as the name
      {"1251 Avenue of the Americas Suite 300", "1251 AVENUE OF THE AMERICAS STE 300"},
      {"10 Park Avenue South", "10 PARK AVE S"},                         // USPS writes PARK AVE S
      {"42 Elm Street #5", "42 ELM ST # 5"},                             // the sign kept, spaced
      {"42 Elm Street Apt. #5", "42 ELM ST APT 5"},                      // no sign beside a designator
      {"9 Oak Lane Rear", "9 OAK LN REAR"},                              // designator without range
      {"12 1/2 Pine Rd.", "12 1/2 PINE RD"},                             // a fraction's slash
      {"123-45 Queens Blvd.", "123-45 QUEENS BLVD"},                     // a hyphenated number
      {"200 Riverside Drive, Building 3, Floor 2", "200 RIVERSIDE DR BLDG 3 FL 2"},
      {"8 Front Street", "8 FRONT ST"},                                  // a designator as the name
      {"5 State Highway 10", "5 STATE HIGHWAY 10"},                      // highway and number
      {"1 O'Neil Avenue", "1 O'NEIL AVE"},                               // the apostrophe of a name
      {"P.O. Box 123", "PO BOX 123"},                                    // box forms
      {"Post Office Box 77", "PO BOX 77"},
      {"Rural Route 2 Box 152", "RR 2 BOX 152"},                         // rural route
      {"Highway Contract 5 Box 9", "HC 5 BOX 9"},                        // highway contract route
      {"Suite 200", "STE 200"},                                          // a unit line of its own
      {"Apartment 4B", "APT 4B"},
      {"Acme Tools, Inc.", "ACME TOOLS INC"},                            // no street: no punctuation
      {"c/o Ann Lee", "C/O ANN LEE"},
  };
  for (const LineCase& c : kCases)
    EXPECT_EQ(postal::standardDeliveryLine(tables(), c.given), c.standard) << c.given;
}

TEST(AddressStandard, EverySuffixFormBecomesItsAbbreviation) {
  const auto rows = rowsOf("USPSSFX.TXT");
  ASSERT_GT(rows.size(), 400u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    // A standard abbreviation that is also a common form of another suffix
    // stays itself (MDW is MEADOW's; PARK and PKWY likewise).
    const std::string expected = tables().suffix.at(row[1]);
    EXPECT_EQ(postal::standardDeliveryLine(tables(), "12 Elm " + row[1]), "12 ELM " + expected) << row[1];
    if (expected != row[2]) {
      EXPECT_TRUE(tables().suffix.at(row[2]) == row[2]) << row[1];
    }
  }
  EXPECT_EQ(tables().suffix.at("MDW"), "MDW");
  EXPECT_EQ(tables().suffix.at("MEADOWS"), "MDWS");
}

TEST(AddressStandard, EveryUnitDesignatorAndDirectional) {
  for (const auto& row : rowsOf("USPSUNIT.TXT")) {
    ASSERT_EQ(row.size(), 3u);
    if (row[2] == "RANGE") {
      EXPECT_EQ(postal::standardDeliveryLine(tables(), "5 Oak St " + row[0] + " 12"), "5 OAK ST " + row[1] + " 12");
      EXPECT_EQ(postal::standardDeliveryLine(tables(), "5 Oak St " + row[1] + ". 12"), "5 OAK ST " + row[1] + " 12");
    } else {
      EXPECT_EQ(postal::standardDeliveryLine(tables(), "5 Oak St " + row[0]), "5 OAK ST " + row[1]);
    }
  }
  for (const auto& row : rowsOf("USPSDIR.TXT")) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(postal::standardDeliveryLine(tables(), "7 " + row[0] + " Oak Street"), "7 " + row[1] + " OAK ST");
    EXPECT_EQ(postal::standardDeliveryLine(tables(), "7 Oak Street " + row[0]), "7 OAK ST " + row[1]);
    // Alone before the suffix it is the street's name.
    EXPECT_EQ(postal::standardDeliveryLine(tables(), "7 " + row[0] + " Street"), "7 " + row[0] + " ST");
  }
}

TEST(AddressStandard, CityLines) {
  static constexpr LineCase kCases[] = {
      {"Springfield, Illinois 62704", "SPRINGFIELD, IL 62704"},
      {"New York NY 10020", "NEW YORK, NY 10020"},                     // the comma added
      {"Kansas City Missouri 64101", "KANSAS CITY, MO 64101"},         // a name without a comma
      {"Charleston West Virginia 25301", "CHARLESTON, WV 25301"},      // the longest name wins
      {"St. Louis, MO 63101-1234", "ST LOUIS, MO 63101-1234"},         // ZIP+4 hyphen kept
      {"Austin, TX 787011234", "AUSTIN, TX 78701-1234"},               // ... and written
      {"APO AE 09012", "APO AE 09012"},                                // military: no comma
      {"Washington, District of Columbia 20001", "WASHINGTON, DC 20001"},
      {"San Juan, Puerto Rico 00901", "SAN JUAN, PR 00901"},           // territory
      {"Springfield, IL", "SPRINGFIELD, IL"},                          // no ZIP: kept so
      {"Winston-Salem,NC 27101", "WINSTON-SALEM, NC 27101"},
      {"Columbus Ohio", "COLUMBUS, OH"},                               // a name, no ZIP
      {"Somewhere XX 12345", "SOMEWHERE, XX 12345"},                   // no such code: kept
  };
  for (const LineCase& c : kCases) {
    postal::CityLine city;
    ASSERT_TRUE(postal::parseCityLine(tables(), c.given, city)) << c.given;
    EXPECT_EQ(postal::standardCityLine(city), c.standard) << c.given;
  }
  for (const auto& row : rowsOf("USPSST.TXT")) {
    std::string name;
    for (std::size_t i = 1; i < row.size(); ++i) name += (i > 1 ? " " : "") + row[i];
    postal::CityLine city;
    ASSERT_TRUE(postal::parseCityLine(tables(), "Town, " + name + " 00000", city)) << name;
    EXPECT_EQ(city.code, row[0]) << name;
    EXPECT_TRUE(city.stateSpelled);
  }
  for (const char* notCity : {"12 Main St", "Springfield", "", "Bahnhofstrasse 5"}) {
    postal::CityLine city;
    EXPECT_FALSE(postal::parseCityLine(tables(), notCity, city)) << notCity;
  }
}

struct RecordCase {
  std::vector<std::string> given, standard;
  postal::RecordKind kind;
};

TEST(AddressStandard, RecordsDomesticForeignAndUnreadable) {
  using K = postal::RecordKind;
  const RecordCase kCases[] = {
      {{"Mrs. Ann Lee", "Acme Tools, Inc.", "123 North Main Street Apt. 4", "Springfield, Illinois 62704"},
       {"MRS ANN LEE", "ACME TOOLS INC", "123 N MAIN ST APT 4", "SPRINGFIELD, IL 62704"},
       K::Domestic},
      // The home country's line is no reason to leave the record foreign,
      // and a domestic address goes without it.
      {{"Bob Roe", "1 Elm Street", "Salem, Oregon 97301", "USA"},
       {"BOB ROE", "1 ELM ST", "SALEM, OR 97301"},
       K::Domestic},
      // Another country: capitals only, every character kept.
      {{"Eva Brun", "Bahnhofstrasse 5, 2. Stock", "8001 Z\x81rich", "Switzerland"},
       {"EVA BRUN", "BAHNHOFSTRASSE 5, 2. STOCK", "8001 Z\x9ARICH", "SWITZERLAND"},
       K::Foreign},
      {{"Jean Roy", "12 North Street", "Montreal QC  H2X 1Y4", "Canada"},
       {"JEAN ROY", "12 NORTH STREET", "MONTREAL QC  H2X 1Y4", "CANADA"},
       K::Foreign},
      // No city line: left exactly as it is.
      {{"Ann Lee", "12 Main Street"}, {"Ann Lee", "12 Main Street"}, K::Unparsed},
      {{"", ""}, {"", ""}, K::Empty},
  };
  for (const RecordCase& c : kCases) {
    const postal::RecordShape shape = postal::shapeOf(tables(), c.given);
    EXPECT_EQ(shape.kind, c.kind) << c.given[0];
    EXPECT_EQ(postal::standardRecord(tables(), c.given, shape), c.standard) << c.given[0];
  }
}

TEST(AddressStandard, ASenderAbroadHasNoUnitedStatesRules) {
  const postal::Tables& t = tables();
  setAppSetting("sender.country", "CA");
  const std::vector<std::string> home = {"Jean Roy", "12 North Street", "Montreal QC  H2X 1Y4"};
  const std::vector<std::string> us = {"Bob Roe", "1 Elm Street", "Salem, Oregon 97301", "USA"};
  const postal::RecordShape homeShape = postal::shapeOf(t, home), usShape = postal::shapeOf(t, us);
  clearAppSetting("sender.country");
  EXPECT_EQ(homeShape.kind, postal::RecordKind::Foreign);
  ASSERT_NE(homeShape.country, nullptr);
  EXPECT_EQ(homeShape.country->code, "CA");
  EXPECT_EQ(usShape.kind, postal::RecordKind::Foreign);
  EXPECT_EQ(postal::standardRecord(t, us, usShape),
            (std::vector<std::string>{"BOB ROE", "1 ELM STREET", "SALEM, OREGON 97301", "USA"}));
}

TEST(AddressStandard, TheTablesSayWhereAFileIsDamaged) {
  postal::Tables t;
  std::string error;
  EXPECT_FALSE(postal::loadTables("/nonexistent/", t, error));
  EXPECT_NE(error.find("USPSSFX.TXT cannot be read"), std::string::npos) << error;
  EXPECT_EQ(postal::statesOfZip(tables(), "62704"), std::vector<std::string>{"IL"});
  EXPECT_EQ(postal::statesOfZip(tables(), "96950"), (std::vector<std::string>{"GU", "MP", "PW", "FM", "MH"}));
  EXPECT_TRUE(postal::statesOfZip(tables(), "00100").empty());
}

}  // namespace

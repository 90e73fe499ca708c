// export_columns_test.cpp - the columns of the exports people have: shop
// customers and orders, CRMs, newsletter audiences, desktop and web address
// books, German and French headers; and the note for ambiguous columns.
#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "support/list_fixture.h"

namespace {

using listtest::Records;

class ExportColumnsTest : public listtest::ImportingTest {
 protected:
  // The records a file gives a new list.
  Records columns(const std::string& csv) {
    std::remove(listFile().c_str());
    EXPECT_EQ(import(csv), "");
    return records();
  }
};

struct ColumnsCase {
  const char* what;
  std::string csv;
  Records records;
};

TEST_F(ExportColumnsTest, EachExportGivesItsAddresses) {
  const ColumnsCase kCases[] = {
      {"shop customers",
       "First Name,Last Name,Email,Default Address Company,Default Address Address1,Default Address Address2,"
       "Default Address City,Default Address Province Code,Default Address Country Code,Default Address Zip\n"
       "Ann,Lee,ann@example.com,Lee Co,1 Elm St,Unit 4,Salem,OR,US,97301\n"
       "Jo,Fry,jo@example.com,,9 Rue Haute,,Lyon,,FR,69001\n",
       {{"Ann Lee", "Lee Co", "1 Elm St", "Unit 4", "Salem, OR 97301"},
        {"Jo Fry", "9 Rue Haute", "69001 Lyon", "FRANCE"}}},
      {"shop orders: the shipping address, one record an order, never the order number",
       "Name,Email,Lineitem name,Billing Name,Billing Street,Billing Address1,Billing Address2,Billing City,"
       "Billing Zip,Billing Province,Billing Country,Shipping Name,Shipping Street,Shipping Address1,"
       "Shipping Address2,Shipping City,Shipping Zip,Shipping Province,Shipping Country\n"
       "#1001,a@example.com,Mug,Ann Lee,\"1 Elm St, Unit 4\",1 Elm St,Unit 4,Salem,97301,OR,US,"
       "Bo Lee,2 Oak Ave,2 Oak Ave,,Eugene,97401,OR,US\n"
       "#1001,a@example.com,Plate,,,,,,,,,,,,,,,,\n"
       "#1002,c@example.com,Gift card,Cy Ng,5 Pine Rd,5 Pine Rd,,Bend,97701,OR,US,,,,,,,,\n",
       {{"Bo Lee", "2 Oak Ave", "Eugene, OR 97401"}, {"Cy Ng", "5 Pine Rd", "Bend, OR 97701"}}},
      {"shop orders whose names come in parts: an order-number column, one record an order",
       "Order Number,Billing First Name,Billing Last Name,Billing Address 1,Billing City,Billing State,"
       "Billing Postcode,Billing Country,Shipping First Name,Shipping Last Name,Shipping Address 1,"
       "Shipping City,Shipping State,Shipping Postcode,Shipping Country,Item Name\n"
       "2001,Ann,Lee,1 Elm St,Salem,OR,97301,US,Bo,Lee,2 Oak Ave,Eugene,OR,97401,US,Mug\n"
       "2001,Ann,Lee,1 Elm St,Salem,OR,97301,US,Bo,Lee,2 Oak Ave,Eugene,OR,97401,US,Plate\n"
       "2002,Cy,Ng,5 Pine Rd,Bend,OR,97701,US,,,,,,,,Gift card\n",
       {{"Bo Lee", "2 Oak Ave", "Eugene, OR 97401"}, {"Cy Ng", "5 Pine Rd", "Bend, OR 97701"}}},
      {"CRM contacts",
       "First Name,Last Name,Company Name,Street Address,City,State/Region,Postal Code,Country/Region\n"
       "Ann,Lee,Lee Co,1 Elm St,Salem,OR,97301,United States\n",
       {{"Ann Lee", "Lee Co", "1 Elm St", "Salem, OR 97301"}}},
      {"newsletter audience: one address field, a geolocation REGION",
       "Email Address,First Name,Last Name,Address,LATITUDE,LONGITUDE,TIMEZONE,CC,REGION\n"
       "a@example.com,Ann,Lee,1 Elm St  Unit 4  Salem  OR  97301  US,44.9,-123.0,America/Los_Angeles,US,CA\n"
       "b@example.com,Bo,Ek,Storgatan 1    Lund    22350  SE,55.7,13.2,Europe/Stockholm,SE,M\n",
       {{"Ann Lee", "1 Elm St", "Unit 4", "Salem, OR 97301"}, {"Bo Ek", "Storgatan 1", "22350 Lund", "SWEDEN"}}},
      {"desktop address book: home lines",
       "First Name,Last Name,Home Street,Home Street 2,Home City,Home State,Home Postal Code,"
       "Home Country/Region,Work Postal Code\n"
       "Ann,Lee,1 Elm St,Apt 2,Salem,OR,97301,,\n",
       {{"Ann Lee", "1 Elm St", "Apt 2", "Salem, OR 97301"}}},
      {"web address book: business country",
       "Name,Business Street,Business City,Business Postal Code,Business Country/Region\n"
       "Ann Lee,Hauptstr. 5,Wien,1010,\xC3\x96sterreich\n",
       {{"Ann Lee", "Hauptstr. 5", "1010 Wien", "AUSTRIA"}}},
      {"German headers",
       "Vorname;Nachname;Firma;Stra\xC3\x9F" "e;Hausnummer;PLZ;Ort;Land\n"
       "J\xC3\xBCrgen;M\xC3\xBCller;;Hauptstra\xC3\x9F" "e;12;10115;Berlin;Deutschland\n",
       {{"J\x81rgen M\x81ller", "Hauptstra\xE1" "e 12", "10115 Berlin", "GERMANY"}}},
      {"French headers",
       "Pr\xC3\xA9nom;Nom;Soci\xC3\xA9t\xC3\xA9;Adresse;Code postal;Ville;Pays\n"
       "Marie;Curie;;11 rue Pierre et Marie Curie;75005;Paris;France\n",
       {{"Marie Curie", "11 rue Pierre et Marie Curie", "75005 Paris", "FRANCE"}}},
  };
  for (const ColumnsCase& c : kCases) EXPECT_EQ(columns(c.csv), c.records) << c.what;
}

TEST_F(ExportColumnsTest, AmbiguousColumnsSayWhichWasTaken) {
  EXPECT_EQ(columns("Name,City,Town,Street\nAnn,Salem,Bend,1 Elm St\n"),
            (Records{{"Ann", "1 Elm St", "Salem"}}));
  EXPECT_EQ(note, "\"City\" and \"Town\" both hold the city: \"City\" was taken");
  columns("Name,Street,City\nAnn,1 Elm St,Salem\n");
  EXPECT_EQ(note, "");
  // A state as a name and as a code: the code, which the city line wants, wherever it stands.
  struct StateCase {
    const char* csv;
    Records records;
    const char* note;
  };
  const StateCase kStates[] = {
      {"Name,Address1,City,Province,Province Code,Zip\nAnn,1 Elm St,Salem,Oregon,OR,97301\n",
       {{"Ann", "1 Elm St", "Salem, OR 97301"}},
       "\"Province\" and \"Province Code\" both hold the state: \"Province Code\" was taken"},
      {"Name,Address1,City,State Code,State,Zip\nAnn,1 Elm St,Salem,OR,Oregon,97301\n",
       {{"Ann", "1 Elm St", "Salem, OR 97301"}},
       "\"State Code\" and \"State\" both hold the state: \"State Code\" was taken"},
      {"Name,Address1,City,Default Address Province,Default Address Province Code,Zip\n"
       "Ann,1 Elm St,Toronto,Ontario,ON,M5H 2N2\n",
       {{"Ann", "1 Elm St", "Toronto, ON M5H 2N2"}},
       "\"Default Address Province\" and \"Default Address Province Code\" both hold the state: "
       "\"Default Address Province Code\" was taken"},
  };
  for (const StateCase& c : kStates) {
    EXPECT_EQ(columns(c.csv), c.records) << c.csv;
    EXPECT_EQ(note, c.note) << c.csv;
  }
  // A shop's joined street beside its separate lines is no ambiguity.
  columns("Billing Name,Billing Street,Billing Address1,Billing City\nAnn,\"1 Elm, 2\",1 Elm,Salem\n");
  EXPECT_EQ(note, "");
}

}  // namespace

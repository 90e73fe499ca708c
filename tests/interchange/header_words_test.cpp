// header_words_test.cpp - CSV columns read by the words of their headers:
// the exports that used to lose their addresses (German and French address
// books, shop and marketplace orders, newsletter audiences, lists in five
// more languages), each giving its whole address; the words and roles of
// single headers; values deciding where the words leave it open; column maps;
// and the rows entry point with a spreadsheet's numeric ZIP Codes.
#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "interchange/header_words.h"
#include "support/list_fixture.h"

namespace {

using listtest::Records;

class HeaderWordsTest : public listtest::ImportingTest {
 protected:
  // The records a file gives a new list.
  Records imported(const std::string& csv) {
    std::remove(listFile().c_str());
    EXPECT_EQ(import(csv), "");
    return records();
  }
};

struct ExportCase {
  const char* what;
  std::string file;
  Records records;
};

// [SECTION] the exports ------------------------------------------------------------

TEST_F(HeaderWordsTest, EachExportGivesItsWholeAddress) {
  const ExportCase kCases[] = {
      {"German address book: private address beside an empty business one",
       "Anrede;Vorname;Weitere Vornamen;Nachname;Firma;Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich;Ort gesch\xC3\xA4" "ftlich;"
       "Postleitzahl gesch\xC3\xA4" "ftlich;Land/Region gesch\xC3\xA4" "ftlich;Stra\xC3\x9F" "e privat;Stra\xC3\x9F" "e privat 2;"
       "Ort privat;Region privat;Postleitzahl privat;Land/Region privat;E-Mail-Adresse;Telefon privat\n"
       "Frau;Anna;Maria;Schmidt;;;;;;Lindenweg 3;Hinterhaus;Potsdam;Brandenburg;14467;Deutschland;anna@example.de;0331 123\n",
       {{"Anna Maria Schmidt", "Lindenweg 3", "Hinterhaus", "14467 Potsdam", "GERMANY"}}},
      {"French address book: the home address in parentheses",
       "Pr\xC3\xA9nom;Nom;Soci\xC3\xA9t\xC3\xA9;Rue (bureau);Ville (bureau);Code postal (bureau);Pays/R\xC3\xA9gion (bureau);"
       "Rue (domicile);Ville (domicile);Code postal (domicile);Pays/R\xC3\xA9gion (domicile);Adresse de messagerie\n"
       "Marie;Curie;;;;;;11 rue Pierre et Marie Curie;Paris;75005;France;marie@example.fr\n",
       {{"Marie Curie", "11 rue Pierre et Marie Curie", "75005 Paris", "FRANCE"}}},
      {"marketplace order report: tab separated, one record an order",
       "order-id\torder-item-id\tpurchase-date\tbuyer-email\tbuyer-name\tbuyer-phone-number\tsku\tproduct-name\t"
       "quantity-purchased\tship-service-level\trecipient-name\tship-address-1\tship-address-2\tship-address-3\t"
       "ship-city\tship-state\tship-postal-code\tship-country\tship-phone-number\tdelivery-time-zone\n"
       "111-22\t9001\t2024-03-01\tjb@example.com\tJohn Buyer\t555-0100\tMUG1\tMug\t1\tStandard\tJane Doe\t12 Elm St\t"
       "Apt 4\t\tSpringfield\tIL\t62704\tUS\t555-0101\tCST\n"
       "111-22\t9002\t2024-03-01\tjb@example.com\tJohn Buyer\t555-0100\tPLT1\tPlate\t2\tStandard\tJane Doe\t12 Elm St\t"
       "Apt 4\t\tSpringfield\tIL\t62704\tUS\t555-0101\tCST\n",
       {{"Jane Doe", "12 Elm St", "Apt 4", "Springfield, IL 62704"}}},
      {"newsletter contacts: words before \"- Home\"",
       "Email address,First name,Last name,Company,Job title,Street address line 1 - Home,Street address line 2 - Home,"
       "City - Home,State/Province - Home,Zip/Postal Code - Home,Country - Home\n"
       "zed@example.com,Zed,Ng,Ng Design,Owner,44 Pine St,Suite 5,Portland,OR,97201,United States\n",
       {{"Zed Ng", "Ng Design", "44 Pine St", "Suite 5", "Portland, OR 97201"}}},
      {"craft shop sold orders: the street plain, the rest under Ship",
       "Sale Date,Order ID,Buyer User ID,Full Name,First Name,Last Name,Number of Items,Payment Method,Date Shipped,"
       "Street 1,Street 2,Ship City,Ship State,Ship Zipcode,Ship Country,Currency,Order Value,Coupon Code,Order Net\n"
       "03/01/24,2840001,amelia77,Amelia Jones,Amelia,Jones,1,Card,,7 Ocean Ave,Unit 2,Newport,RI,02840,"
       "United States,USD,20.00,,18.00\n",
       {{"Amelia Jones", "7 Ocean Ave", "Unit 2", "Newport, RI 02840"}}},
      {"Australian list: the suburb is the locality",
       "Name,Address,Suburb,State,Postcode,Country\nKylie Smith,3 Bondi Rd,Bondi Beach,NSW,2026,Australia\n",
       {{"Kylie Smith", "3 Bondi Rd", "Bondi Beach NSW  2026", "AUSTRALIA"}}},
      {"auction order report: a blank first line, buyer and ship-to addresses, a footer",
       "\n"
       "Sales Record Number,Order Number,Buyer Username,Buyer Name,Buyer Email,Buyer Address 1,Buyer Address 2,"
       "Buyer City,Buyer State,Buyer Zip,Buyer Country,Ship To Name,Ship To Phone,Ship To Address 1,Ship To Address 2,"
       "Ship To City,Ship To State,Ship To Zip,Ship To Country,Item Number,Item Title,Custom Label,"
       "Sold Via Promoted Listings,Quantity,Sold For\n"
       "101,12-34567-89012,bob1,Bob Buyer,bob@example.com,1 Buyer Rd,,Austin,TX,78701,United States,Carol Gift,"
       "555-0100,9 Gift Ln,Apt 3,Dallas,TX,75201,United States,1234,Mug,M-1,No,1,$9.99\n"
       ",,,,,,,,,,,,,,,,,,,,,,,,\n"
       "1,record(s) downloaded,,,,,,,,,,,,,,,,,,,,,,,\n",
       {{"Carol Gift", "9 Gift Ln", "Apt 3", "Dallas, TX 75201"}}},
      {"auction order report: a line of commas first, \"Post to\" columns",
       ",,,,,,,,,,,\n"
       "Sales record number,Order number,Buyer username,Buyer name,Post to name,Post to phone,Post to address 1,"
       "Post to address 2,Post to city,Post to county,Post to postcode,Post to country\n"
       "7,01-23456-78901,pat9,Pat Jones,Pat Jones,01632 960000,The Old Mill,High Street,Ambridge,Borsetshire,"
       "AB1 2CD,United Kingdom\n",
       {{"Pat Jones", "The Old Mill", "High Street", "Ambridge Borsetshire", "AB1 2CD", "UNITED KINGDOM"}}},
      {"shop orders: ZIP Codes kept as text with an apostrophe or =\"...\"",
       "Name,Email,Shipping Name,Shipping Street,Shipping Address1,Shipping City,Shipping Zip,Shipping Province,"
       "Shipping Country\n"
       "#1001,a@example.com,Ann Lee,7 Ocean Ave,7 Ocean Ave,Newport,'02840,RI,US\n"
       "#1002,b@example.com,Bo Ek,1 Elm St,1 Elm St,Salem,=\"01970\",MA,US\n"
       "#1003,c@example.com,Cy Ng,5 Pine Rd,5 Pine Rd,Bend,=97701,OR,US\n",
       {{"Ann Lee", "7 Ocean Ave", "Newport, RI 02840"},
        {"Bo Ek", "1 Elm St", "Salem, MA 01970"},
        {"Cy Ng", "5 Pine Rd", "Bend, OR 97701"}}},
      {"Spanish headers: Nombre beside Apellidos is the given name",
       "Nombre,Apellidos,Empresa,Direcci\xC3\xB3n,C\xC3\xB3" "digo postal,Ciudad,Provincia,Pa\xC3\xADs\n"
       "Luc\xC3\xAD" "a,Garc\xC3\xAD" "a L\xC3\xB3pez,,Calle Mayor 5,28013,Madrid,Madrid,Espa\xC3\xB1" "a\n",
       {{"Luc\xA1" "a Garc\xA1" "a L\xA2pez", "Calle Mayor 5", "28013 Madrid", "SPAIN"}}},
      {"Italian headers",
       "Nome;Cognome;Indirizzo;CAP;Citt\xC3\xA0;Provincia;Paese\nGiulia;Rossi;Via Roma 12;00184;Roma;RM;Italia\n",
       {{"Giulia Rossi", "Via Roma 12", "00184 Roma RM", "ITALY"}}},
      {"Dutch headers: the house number and its addition after the street",
       "Voornaam;Tussenvoegsel;Achternaam;Straat;Huisnummer;Toevoeging;Postcode;Woonplaats;Land\n"
       "Jan;van der;Berg;Dorpsstraat;12;A;1234 AB;Utrecht;Nederland\n",
       {{"Jan van der Berg", "Dorpsstraat 12 A", "1234 AB Utrecht", "NETHERLANDS"}}},
      {"Portuguese headers",
       "Nome,Sobrenome,Endere\xC3\xA7o,N\xC3\xBAmero,Complemento,Bairro,Cidade,Estado,CEP,Pa\xC3\xADs\n"
       "Rita,Souza,Rua das Flores,123,Apto 45,Centro,Curitiba,PR,80010-000,Brasil\n",
       {{"Rita Souza", "Rua das Flores 123", "Apto 45", "Centro", "80010-000 Curitiba PR", "BRAZIL"}}},
      {"phone contacts: numbered addresses, the first taken",
       "Name,Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
       "Address 2 - Street,Address 2 - City\n"
       "Ann Lee,Home,1 Elm St,Salem,OR,97301,9 Work Rd,Bend\n",
       {{"Ann Lee", "1 Elm St", "Salem, OR 97301"}}},
      {"newsletter audience: one address field with the country's code",
       "Email Address,First Name,Last Name,Address\n"
       "a@example.com,Ann,Lee,12 King St W  Toronto ON M5H 1A1 CA\n"
       "b@example.com,Bo,Ek,100 Queen St  Ottawa ON K1A 0A6  CC=CA\n"
       "c@example.com,Cy,Ng,Storgatan 1  22350 Lund SE\n",
       {{"Ann Lee", "12 King St W", "Toronto ON  M5H 1A1", "CANADA"},
        {"Bo Ek", "100 Queen St", "Ottawa ON  K1A 0A6", "CANADA"},
        {"Cy Ng", "Storgatan 1", "22350 Lund", "SWEDEN"}}},
      {"words the values settle: a code of ZIP shapes, an St of state codes",
       "Name,Street,City,St,Code\nAnn Lee,1 Elm St,Salem,OR,97301\nBo Ek,2 Oak Ave,Bend,OR,97701-1234\n",
       {{"Ann Lee", "1 Elm St", "Salem, OR 97301"}, {"Bo Ek", "2 Oak Ave", "Bend, OR 97701-1234"}}},
  };
  for (const ExportCase& c : kCases) {
    EXPECT_EQ(imported(c.file), c.records) << c.what;
    EXPECT_EQ(counts.noAddress, 0) << c.what;
  }
}

// [SECTION] single headers ---------------------------------------------------------

TEST(HeaderWords, WordsAreFoldedSplitAndTakenApart) {
  struct Case {
    const char* header;
    std::vector<std::string> words;
  };
  const Case kCases[] = {
      {"Stra\xC3\x9F" "e privat", {"strasse", "privat"}},
      {"Rue (domicile) 2", {"rue", "domicile", "2"}},
      {"ship-postal-code", {"ship", "postal", "code"}},
      {"Zip/Postal Code - Home", {"zip", "postal", "code", "home"}},
      {"ShipCity", {"ship", "city"}},
      {"ZIPCode", {"zip", "code"}},
      {"Address1", {"address", "1"}},
      {"E-Mail-Adresse", {"e", "mail", "adresse"}},
      {"Lieferadresse", {"liefer", "adresse"}},
      {"firstname", {"first", "name"}},
      {"C\xC3\xB3" "digo Postal", {"codigo", "postal"}},
      {"\xE4\xBD\x8F\xE6\x89\x80", {"\xE4\xBD\x8F\xE6\x89\x80"}},  // a word of another script stays whole
  };
  for (const Case& c : kCases) EXPECT_EQ(addr::headerWords(c.header), c.words) << c.header;
}

TEST(HeaderWords, EachHeaderGetsItsRoleAndGroup) {
  struct Case {
    const char* header;
    const char* role;
    const char* group;
  };
  const Case kCases[] = {
      {"Stra\xC3\x9F" "e privat", "street", "home"},
      {"Ort privat", "city", "home"},
      {"Postleitzahl privat", "zip", "home"},
      {"Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich", "street", "business"},
      {"Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich 2", "street2", "business"},
      {"Rue (domicile)", "street", "home"},
      {"Ville (domicile)", "city", "home"},
      {"Code postal (domicile)", "zip", "home"},
      {"D\xC3\xA9p/R\xC3\xA9gion (bureau)", "state", "business"},
      {"Pays/R\xC3\xA9gion (bureau)", "country", "business"},
      {"recipient-name", "name", "shipping"},
      {"ship-address-1", "street", "shipping"},
      {"ship-postal-code", "zip", "shipping"},
      {"Street address line 1 - Home", "street", "home"},
      {"Zip/Postal Code - Home", "zip", "home"},
      {"Street 2", "street2", "plain"},
      {"Ship Zipcode", "zip", "shipping"},
      {"Suburb", "city", "plain"},
      {"Buyer Address 1", "street", "billing"},
      {"Ship To Address 1", "street", "shipping"},
      {"Post to postcode", "zip", "shipping"},
      {"Address 2 - City", "city", "other"},
      {"Address Line 3", "street3", "plain"},
      {"Line 3", "line3", "plain"},
      {"c/o", "attention", "plain"},
      {"Zu H\xC3\xA4nden", "attention", "plain"},
      {"T.a.v.", "attention", "plain"},
      {"Weitere Vornamen", "middle", "plain"},
      {"Nom de famille", "last", "plain"},
      {"Segundo nombre", "middle", "plain"},
      {"Numero civico", "house", "plain"},
      {"Huisnummer", "house", "plain"},
      {"Stra\xC3\x9F" "e und Hausnummer", "street", "plain"},
      {"CAP", "zip", "plain"},
      {"Country Code", "country", "plain"},
      {"Business Name", "company", "plain"},
      {"Order ID", "order", "plain"},
      // not parts of an address
      {"order-item-id", "ignore", "plain"},
      {"E-mail Address", "ignore", "plain"},
      {"Phone Number", "ignore", "plain"},
      {"Lineitem name", "ignore", "plain"},
      {"Sold Via Promoted Listings", "ignore", "plain"},
      {"Order Net", "ignore", "plain"},
      {"Landline", "ignore", "plain"},
      {"When exporting your contacts, some of the addresses may be missing", "ignore", "plain"},
  };
  for (const Case& c : kCases) {
    const addr::HeaderReading r = addr::readHeader(c.header);
    EXPECT_EQ(std::string(addr::roleName(r.role)), c.role) << c.header;
    EXPECT_EQ(std::string(addr::groupName(r.group)), c.group) << c.header;
  }
}

TEST(HeaderWords, RoleNamesAreStableKeywords) {
  for (int i = 0; i < addr::kRoles; ++i) {
    const addr::Role role = static_cast<addr::Role>(i);
    addr::Role back = addr::Role::Ignore;
    ASSERT_TRUE(addr::roleFromName(addr::roleName(role), back)) << addr::roleName(role);
    EXPECT_EQ(back, role);
  }
  addr::Role r = addr::Role::Ignore;
  EXPECT_TRUE(addr::roleFromName(" Postcode ", r));
  EXPECT_EQ(r, addr::Role::Zip);
  EXPECT_FALSE(addr::roleFromName("stret", r));
  EXPECT_STREQ(addr::roleName(addr::Role::Street2), "street2");
  EXPECT_STREQ(addr::groupName(addr::Group::Shipping), "shipping");
}

// [SECTION] the mapping --------------------------------------------------------------

// The roles of a mapping, one keyword a column.
std::vector<std::string> rolesOf(const addr::FileMapping& m) {
  std::vector<std::string> out;
  for (const addr::ColumnMap& c : m.columns) out.push_back(addr::roleName(c.role));
  return out;
}

TEST_F(HeaderWordsTest, ValuesDecideOnlyWhereTheWordsLeaveItOpen) {
  const std::vector<std::string> header = {"Name", "Street", "City", "Code", "Field 5"};
  // ZIP Codes under "Code", countries under an unknown header.
  addr::FileMapping m = addr::mapHeader(header, {{"Ann", "1 Elm St", "Salem", "97301", "Canada"},
                                                 {"Bo", "2 Oak Ave", "Bend", "97701", "Mexico"}});
  EXPECT_EQ(rolesOf(m), (std::vector<std::string>{"name", "street", "city", "zip", "country"}));
  EXPECT_TRUE(m.columns[3].fromValues);
  EXPECT_FALSE(m.columns[1].fromValues);
  EXPECT_FALSE(m.unsure) << m.reason;
  // Discount codes are no postal codes.
  m = addr::mapHeader(header, {{"Ann", "1 Elm St", "Salem", "SPRING10", ""}});
  EXPECT_EQ(rolesOf(m), (std::vector<std::string>{"name", "street", "city", "ignore", "ignore"}));
  // A ZIP Code column the words name already: the values take nothing more.
  m = addr::mapHeader({"Name", "Street", "ZIP", "Code"}, {{"Ann", "1 Elm St", "97301", "97302"}});
  EXPECT_EQ(rolesOf(m), (std::vector<std::string>{"name", "street", "zip", "ignore"}));
}

TEST_F(HeaderWordsTest, AMappingSaysWhenAPersonShouldLook) {
  struct Case {
    std::vector<std::string> header;
    bool unsure;
    const char* reason;
  };
  const Case kCases[] = {
      {{"Name", "Street", "City", "ZIP"}, false, ""},
      {{"Name", "Where", "Place"}, true, "no column holds a street or address line"},
      {{"Name", "Street", "Notes"}, true, "no column holds the city or the postal code"},
      {{"Name", "City", "Town", "Street"}, true, "\"City\" and \"Town\" both hold the city: \"City\" was taken"},
      {{"Line 1", "Line 2"}, false, ""},
  };
  for (const Case& c : kCases) {
    const addr::FileMapping m = addr::mapHeader(c.header);
    EXPECT_EQ(m.unsure, c.unsure) << c.header[1];
    EXPECT_EQ(m.reason, c.reason) << c.header[1];
  }
}

TEST_F(HeaderWordsTest, AColumnMapSetsRolesByHeaderTextOrNumber) {
  const std::vector<std::string> header = {"Order", "Ship Name", "Ship Address1", "Ship Town", "Ship Zipcode",
                                           "Billing Street", "Note"};
  addr::FileMapping m = addr::mapHeader(header);
  EXPECT_EQ(rolesOf(m), (std::vector<std::string>{"order", "name", "street", "city", "zip", "street", "ignore"}));
  std::string error;
  // By text in any case, by words, by number; a street named is no other column's.
  ASSERT_TRUE(addr::applyColumnMap("street=ship address1, city = 4,zip=\"Ship-Zipcode\",attention=Note", m, error))
      << error;
  EXPECT_EQ(rolesOf(m), (std::vector<std::string>{"order", "name", "street", "city", "zip", "ignore", "attention"}));
  EXPECT_EQ(m.columns[6].group, addr::Group::Shipping);  // joins the address it stands beside
  EXPECT_TRUE(m.columns[6].fromMap);
  EXPECT_EQ(addr::describeMapping(m)[6], "7 \"Note\": attention (shipping), as the map says");
  ASSERT_TRUE(addr::applyColumnMap("ignore=Order", m, error)) << error;
  EXPECT_EQ(m.orderColumn, -1);

  struct Bad {
    const char* roles;
    const char* error;
  };
  const Bad kBad[] = {
      {"stret=Ship Town", "unknown role \"stret\" in the map (roles: ignore, name, first, middle, last, suffix, "
                          "company, attention, street, street2, street3, house, pobox, city, state, zip, country, "
                          "label, order, line1 ... line6)"},
      {"city=Ship City", "the map names the column \"Ship City\", which the file does not have (its columns: "
                         "\"Order\", \"Ship Name\", \"Ship Address1\", \"Ship Town\", \"Ship Zipcode\", "
                         "\"Billing Street\", \"Note\")"},
      {"city=9", "the map names column 9, but the file has 7 columns"},
      {"city=0", "the map names column 0, but the file has 7 columns"},
      {"city", "\"city\" in the map is not ROLE=COLUMN (e.g. street=\"Ship Address1\" or street=3)"},
      {"city=", "the map gives city no column"},
      {"city=4,state=4", "the map gives the column \"Ship Town\" two roles, city and state"},
  };
  const addr::FileMapping before = addr::mapHeader(header);
  for (const Bad& b : kBad) {
    addr::FileMapping again = before;
    EXPECT_FALSE(addr::applyColumnMap(b.roles, again, error)) << b.roles;
    EXPECT_EQ(error, b.error);
    EXPECT_EQ(rolesOf(again), rolesOf(before)) << "unchanged by " << b.roles;
  }
}

TEST_F(HeaderWordsTest, AMapReadsAFileWhoseHeaderNoWordsName) {
  const std::string csv = "Who,Where,Place,PC\nAnn Lee,1 Elm St,Salem,OR 97301\n";
  std::vector<addr::Contact> contacts;
  addr::ImportReport report;
  std::string error;
  EXPECT_FALSE(addr::readAddressFile(csv, addr::ImportOptions{}, contacts, report, error));
  EXPECT_TRUE(report.csv);  // the columns are there for a mapping screen
  EXPECT_EQ(rolesOf(report.mapping), (std::vector<std::string>{"ignore", "ignore", "ignore", "ignore"}));
  addr::ImportOptions options;
  options.map = "name=Who,street=Where,city=Place,state=4";
  std::vector<std::vector<std::string>> preview;
  ASSERT_TRUE(addr::previewRecords(csv, options, 3, preview, report, error)) << error;
  EXPECT_EQ(preview, (Records{{"Ann Lee", "1 Elm St", "Salem, OR 97301"}}));
  // A mapping screen's roles, as they are.
  options.map.clear();
  options.columns = report.mapping.columns;
  options.columns[3].role = addr::Role::Ignore;
  options.columns[2].role = addr::Role::Ignore;
  ASSERT_TRUE(addr::previewRecords(csv, options, 3, preview, report, error)) << error;
  EXPECT_EQ(preview, (Records{{"Ann Lee", "1 Elm St"}}));
}

// [SECTION] rows ----------------------------------------------------------------------

TEST_F(HeaderWordsTest, RowsOfASpreadsheetGetTheirZipCodesLeadingZerosBack) {
  const std::vector<std::vector<std::string>> rows = {
      {"Report of customers", "", "", "", ""},  // a title row above the header
      {"Name", "Street", "City", "ZIP", "Country"},
      {"Ann Lee", "7 Ocean Ave", "Newport", "2840", ""},        // a number: 02840
      {"Bo Ek", "1 Elm St", "Salem", "19701234", "USA"},      // ZIP+4 as a number
      {"Cy Ng", "5 Pine Rd", "Bend", "2840", ""},             // text: as it is
      {"Di Wu", "Hauptstr. 5", "Wien", "1010", "Austria"},    // not a US address
  };
  const std::vector<std::vector<bool>> numeric = {
      {false, false, false, false, false}, {false, false, false, false, false}, {false, false, false, true, false},
      {false, false, false, true, false},  {false, false, false, false, false}, {false, false, false, true, false},
  };
  std::vector<addr::Contact> contacts;
  addr::ImportReport report;
  std::string error;
  ASSERT_TRUE(addr::contactsFromRows(rows, &numeric, addr::ImportOptions{}, contacts, report, error)) << error;
  EXPECT_TRUE(report.csv);
  EXPECT_EQ(report.mapping.headerRow, 2u);
  EXPECT_EQ(report.rows, 4u);
  ASSERT_EQ(contacts.size(), 4u);
  EXPECT_EQ(contacts[0].zip, "02840");
  EXPECT_EQ(contacts[1].zip, "01970-1234");
  EXPECT_EQ(contacts[2].zip, "2840");
  EXPECT_EQ(contacts[3].zip, "1010");
  // Without the cells' kinds, nothing is changed.
  ASSERT_TRUE(addr::contactsFromRows(rows, nullptr, addr::ImportOptions{}, contacts, report, error)) << error;
  EXPECT_EQ(contacts[0].zip, "2840");
  // No header in the rows: said as for a file.
  EXPECT_FALSE(addr::contactsFromRows({{"E-mail", "Phone"}, {"a@b.c", "555"}}, nullptr, addr::ImportOptions{},
                                      contacts, report, error));
  EXPECT_EQ(error, "the file is neither vCard nor CSV with a header of address columns (name, company, street, "
                   "city, ...); its first row holds \"E-mail\", \"Phone\"");
}

}  // namespace

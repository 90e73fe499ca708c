// import_export_test.cpp - addresses in and out of mail lists: the shapes the
// usual spreadsheet, address book and phone exports take, each giving exact
// records; round trips through CSV and vCard; the character table; files
// that are neither; the limits; and imports that stop part way.
#include <cstring>
#include <string>
#include <vector>

#include "charsets/text_cp437.h"
#include "interchange/address_export.h"
#include "interchange/address_import.h"
#include "platform/platform.h"
#include "support/list_fixture.h"

namespace {

using listtest::dest;
using listtest::ListTest;
using listtest::setDest;
using listtest::Records;
using ImportTest = listtest::ImportingTest;

// [SECTION] the shapes of common exports -------------------------------------------

TEST_F(ImportTest, SpreadsheetCsvWithSemicolonsAndAByteOrderMark) {
  const std::string csv =
      "\xEF\xBB\xBFName;Company;Address Line 1;Address Line 2;City;State;Zip Code;Country\r\n"
      "Zo\xC3\xAB Bront\xC3\xAB;\"Harbor & Sons; Ltd.\";14 Quay St;;Portland;ME;04101;USA\r\n"
      "Ren\xC3\xA9" "e C\xC3\xB4t\xC3\xA9;;\"220 Rue \"\"Principale\"\"\";\"Apt 3\nRear\";"
      "Montr\xC3\xA9" "al;QC;H2X 1Y4;Canada\r\n"
      ";;;;;;;\r\n"
      "Ivan Petrov;;1 Main St;;Springfield;IL;62701;\r\n";
  ASSERT_EQ(import(csv), "");
  EXPECT_EQ(records(), (Records{
                           {"Zo\x89 Bront\x89", "Harbor & Sons; Ltd.", "14 Quay St", "Portland, ME 04101"},
                           {"Ren\x82" "e C\x93t\x82", "220 Rue \"Principale\"", "Apt 3", "Rear",
                            "Montr\x82" "al QC  H2X 1Y4", "CANADA"},
                           {"Ivan Petrov", "1 Main St", "Springfield, IL 62701"},
                       }));
  EXPECT_EQ(counts.imported, 3);
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.changed, 0);
  // Appended as the list's own append writes records.
  EXPECT_EQ(list().substr(0, 26), "*\r\n*\r\nZo\x89 Bront\x89\r\nHarbor &");
}

TEST_F(ImportTest, AddressBookCsvTakesTheBusinessAddressWhenItHasAStreet) {
  const std::string csv =
      "\"First Name\",\"Middle Name\",\"Last Name\",\"Company\",\"Business Street\","
      "\"Business Street 2\",\"Business City\",\"Business State\",\"Business Postal Code\","
      "\"Business Country/Region\",\"Home Street\",\"Home City\",\"Home State\","
      "\"Home Postal Code\",\"Home Country/Region\",\"E-mail Address\"\r\n"
      "Ann,B.,Lee,Lee Widgets,500 Market St,Floor 2,Philadelphia,PA,19106,United States,"
      "9 Home Rd,Camden,NJ,08102,,ann@example.com\r\n"
      "Tom,,Ng,,,,Dallas,TX,,,77 Elm Ave,Austin,TX,78701,,tom@example.com\r\n"
      "\xC5\x81ukasz,,Wi\xC5\x9Bniewski,,,,,,,,ul. D\xC5\x82uga 5,Gda\xC5\x84sk,,80-827,Poland,\r\n"
      ",,,,,,,,,,,,,,,only@example.com\r\n";
  ASSERT_EQ(import(csv), "");
  EXPECT_EQ(records(), (Records{
                           {"Ann B. Lee", "Lee Widgets", "500 Market St", "Floor 2", "Philadelphia, PA 19106"},
                           {"Tom Ng", "77 Elm Ave", "Austin, TX 78701"},
                           {"Lukasz Wisniewski", "ul. Dluga 5", "80-827 Gdansk", "POLAND"},
                       }));
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.changed, 4);  // L-stroke, s-acute, l-stroke, n-acute
}

TEST_F(ImportTest, PhoneVCard30WithFoldedAndQuotedPrintableLines) {
  const std::string vcf =
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;Dr.;\r\n"
      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Dr. J=C3=BCrgen M=C3=BC=\r\n"
      "ller\r\n"
      "ORG:B\xC3\xA4" "ckerei M\r\n"
      " \xC3\xBCller GmbH\r\n"
      "TEL;TYPE=CELL:+49 30 1234567\r\n"
      "ADR;TYPE=HOME:;;Lindenweg 3;Potsdam;;14467;Germany\r\n"
      "ADR;TYPE=WORK;TYPE=pref;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;Hinterhaus;Friedrichstra=\r\n"
      "=C3=9Fe 12;Berlin;;10117;Deutschland\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "FN:Li Wei\r\n"
      "item1.ADR;TYPE=HOME:;;88 Pine St\\, Unit 5;Seattle;WA;98101;USA\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\n"
      "VERSION:2.1\r\n"
      "N;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:N=FA=F1ez;Jos=E9\r\n"
      "ADR;HOME;PREF:;;Calle 5;Madrid;;28001;Spain\r\n"
      "END:VCARD\r\n";
  ASSERT_EQ(import(vcf), "");
  EXPECT_EQ(records(), (Records{
                           {"Dr. J\x81rgen M\x81ller", "B\x84" "ckerei M\x81ller GmbH", "Hinterhaus",
                            "Friedrichstra\xE1" "e 12", "10117 Berlin", "GERMANY"},
                           {"Li Wei", "88 Pine St, Unit 5", "Seattle, WA 98101"},
                           {"Jos\x82 N\xA3\xA4" "ez", "Calle 5", "28001 Madrid", "SPAIN"},
                       }));
  EXPECT_EQ(counts.changed, 0);
}

TEST_F(ImportTest, VCard40TakesThePreferredOfTwoAddresses) {
  const std::string vcf =
      "BEGIN:VCARD\n"
      "VERSION:4.0\n"
      "FN:Grace Hopper\n"
      "N:Hopper;Grace;;;\n"
      "ORG:Navy Labs;Computing\n"
      "ADR;TYPE=home:;;1 First St;Arlington;VA;22201;United States of America\n"
      "ADR;TYPE=work;PREF=1;LABEL=\"2 Second St\\nWashington, DC 20001\":;Suite 200;2 Second St;"
      "Washington;DC;20001;USA\n"
      "END:VCARD\n"
      "BEGIN:VCARD\n"
      "VERSION:4.0\n"
      "N:Curie;Marie;;Mme.;\n"
      "ADR;LABEL=\"11 Rue Pierre et Marie Curie\\n75005 Paris\\nFRANCE\":;;;;;;\n"
      "END:VCARD\n"
      "BEGIN:VCARD\n"
      "VERSION:4.0\n"
      "FN:Nobody\n"
      "END:VCARD\n";
  ASSERT_EQ(import(vcf), "");
  EXPECT_EQ(records(), (Records{
                           {"Grace Hopper", "Navy Labs", "Suite 200", "2 Second St", "Washington, DC 20001"},
                           {"Mme. Marie Curie", "11 Rue Pierre et Marie Curie", "75005 Paris", "FRANCE"},
                       }));
  EXPECT_EQ(counts.noAddress, 1);  // Nobody: a name and no address
}

TEST_F(ImportTest, EscapedLineBreaksInAnAddressAreLineBreaks) {
  ASSERT_EQ(import("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Roe\r\nADR:;;12 Main St\\nApt 4;Springfield;IL;62704;\r\n"
                   "END:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cy Ng\r\nADR:;Rear;9 Rue Haute\\NB\xC3\xA2t 2;Lyon;;69001;France\r\n"
                   "END:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Di Wu\r\nADR:;;3 Pine Rd\\r\\nUnit 5;Eugene;OR;97401;\r\nEND:VCARD\r\n"),
            "");
  EXPECT_EQ(records(), (Records{{"Bob Roe", "12 Main St", "Apt 4", "Springfield, IL 62704"},
                                {"Cy Ng", "Rear", "9 Rue Haute", "B\x83t 2", "69001 Lyon", "FRANCE"},
                                {"Di Wu", "3 Pine Rd", "Unit 5", "Eugene, OR 97401"}}));
}

TEST_F(ImportTest, ANameThatReadsBeginVCardIsAName) {
  // Only a whole line BEGIN:VCARD begins a card; the cards after it stay.
  ASSERT_EQ(import("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:BEGIN:VCARD\r\nADR:;;1 Elm St;Salem;OR;97301;\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nNOTE:BEGIN:VCARD\r\nADR:;;2 Oak St;Bend;OR;97701;\r\n"
                   "END:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No End\r\nADR:;;3 Pine Rd;Eugene;OR;97401;\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cy\r\nADR:;;4 Fir Ln;Reno;NV;89501;\r\nEND:VCARD\r\n"),
            "");
  EXPECT_EQ(records(), (Records{{"BEGIN:VCARD", "1 Elm St", "Salem, OR 97301"},
                                {"Bob", "2 Oak St", "Bend, OR 97701"},
                                {"No End", "3 Pine Rd", "Eugene, OR 97401"},
                                {"Cy", "4 Fir Ln", "Reno, NV 89501"}}));
  // And such a list goes out as vCard and comes back the same.
  writeList("*\r\n*\r\nBEGIN:VCARD\r\n1 Elm St\r\nSalem, OR 97301\r\n*\r\n*\r\nEND:VCARD\r\nBEGIN:VCARD\r\n"
            "*\r\n*\r\nAnn\r\n2 Oak St",
            "OLD.ML");
  const Records original = records("OLD.ML");
  ASSERT_EQ(original.size(), 3u);
  addr::ExportFormat format;
  ASSERT_TRUE(addr::exportFormatOf("out.vcf", format));
  int exported = 0, empty = 0;
  std::string error;
  ASSERT_TRUE(addr::exportList(dir.file("OLD.ML"), dir.file("out.vcf"), format, exported, empty, error)) << error;
  std::remove(listFile().c_str());
  ASSERT_EQ(import(readFile(dir.file("out.vcf"))), "");
  EXPECT_EQ(records(), original);
}

TEST_F(ImportTest, OnlyAQuotedPrintableValueHasSoftLineBreaks) {
  // A folded plain value ends in '=', and a parameter's text names the encoding.
  ASSERT_EQ(import("BEGIN:VCARD\r\nFN:A\r\nADR;LABEL=\"ENCODING=QUOTED-PRINTABLE\":;;1 B=\r\n"
                   " C St;X;;;\r\nEND:VCARD\r\n"),
            "");
  EXPECT_EQ(records(), (Records{{"A", "1 B=C St", "X"}}));
}

// [SECTION] round trips ---------------------------------------------------------------

const char kVariedList[] =
    "*\r\n*\r\nZo\x89 Bront\x89\r\nHarbor & Sons, Ltd.\r\n14 \"Quay\" St\r\nPortland, ME 04101"
    "\r\n*\r\n*\r\nRen\x82" "e C\x93t\x82\r\n220 Rue Principale\r\nMontr\x82" "al, QC H2X 1Y4\r\nCanada"
    "\r\n*\r\n*\r\nMr. A; B\r\nPO Box 12\r\nJuneau, AK 99801-1234"
    "\r\n*\r\n*\r\nAnna M\x81ller\r\nHauptstr. 5\r\n10115 Berlin\r\nGermany"
    "\r\n*\r\n*\r\nSolo Line"
    "\r\n*\r\n*\r\nBack\\slash Ltd\r\nAttn: Mail Room\r\nBuilding 4\r\n100 Long Rd\r\nDover, DE 19901\r\nMexico"
    "\r\n*\r\n*\r\nJoe Bloggs\r\n1 Main St\r\nSpringfield, IL 62701\r\nUSA"
    "\r\n*\r\n*\r\n  Indented Name\r\n   12 Side St\r\nBoston, MA 02101"  // blanks in front
    "\r\n*\r\n*\r\nGap Co  \r\n\r\n9 Far Rd\r\nAustin, TX 78701"     // an empty inner line
    "\r\n*\r\n*\r\n\r\nNo Name Rd\r\nReno, NV 89501";                // an empty first line

TEST_F(ImportTest, ExportThenImportGivesTheSameRecords) {
  writeList(kVariedList, "OLD.ML");
  const Records original = records("OLD.ML");
  ASSERT_EQ(original.size(), 10u);
  EXPECT_EQ(original[7][0], "  Indented Name");
  EXPECT_EQ(original[8][1], "");
  EXPECT_EQ(original[9][0], "");
  for (const char* name : {"out.csv", "out.tsv", "out.vcf"}) {
    SCOPED_TRACE(name);
    addr::ExportFormat format;
    ASSERT_TRUE(addr::exportFormatOf(name, format));
    int exported = 0, empty = 0;
    std::string error;
    ASSERT_TRUE(addr::exportList(dir.file("OLD.ML"), dir.file(name), format, exported, empty, error))
        << error;
    EXPECT_EQ(exported, 10);
    std::remove(listFile().c_str());
    ASSERT_EQ(import(readFile(dir.file(name))), "");
    EXPECT_EQ(records(), original);
    EXPECT_EQ(counts.changed + counts.cut + counts.shortened + counts.skipped, 0);
  }
}

TEST_F(ImportTest, ExportWritesLineColumnsAndVCard40) {
  writeList("*\r\n*\r\nRen\x82" "e \"R\" Roe\r\n5 Elm St, Apt 2\r\nSalem, OR 97301\r\n*\r\n*\r\nKai\r\n"
            "1 Rue X\r\n75001 Paris\r\nFrance\r\n*\r\n*\r\nAl Poe\r\n9 Oak Rd\r\nAnytown, ST 12345-6789");
  std::vector<addr::ListRecord> rs;
  int empty = 0;
  std::string error;
  ASSERT_TRUE(addr::readListFile(listFile(), rs, empty, error)) << error;
  EXPECT_EQ(addr::recordsToCsv(rs, ','),
            "Line 1,Line 2,Line 3,Line 4,Line 5,Line 6\r\n"
            "\"Ren\xC3\xA9" "e \"\"R\"\" Roe\",\"5 Elm St, Apt 2\",\"Salem, OR 97301\",,,\r\n"
            "Kai,1 Rue X,75001 Paris,France,,\r\n"
            "Al Poe,9 Oak Rd,\"Anytown, ST 12345-6789\",,,\r\n");
  EXPECT_EQ(addr::recordsToVCard(rs),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ren\xC3\xA9" "e \"R\" Roe\r\n"
            "ADR:;;5 Elm St\\, Apt 2;Salem;OR;97301;\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kai\r\n"
            "ADR;LABEL=\"1 Rue X\\n75001 Paris\\nFrance\":;;1 Rue X\\n75001 Paris\\nFrance;;;;\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Al Poe\r\n"
            "ADR:;;9 Oak Rd;Anytown;ST;12345-6789;\r\nEND:VCARD\r\n");
}

// [SECTION] text ------------------------------------------------------------------------

struct TextCase {
  const char* utf8;
  const char* cp437;
  int changed;
};
const TextCase kTextCases[] = {
    {"\xC3\xA9 \xC3\xBC \xC3\xB1 \xC2\xA3 \xC3\x89 \xC3\x9F", "\x82 \x81 \xA4 \x9C \x90 \xE1", 0},  // kept
    {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "l\xA2" "dz", 2},                    // l-stroke, o-acute kept, z-acute
    {"\xC5\x90rs\xC3\xA9g", "Ors\x82g", 1},                               // O double acute
    {"Ia\xC8\x99i", "Iasi", 1},                                           // s comma below
    {"\xE2\x80\x9CQ\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x98it\xE2\x80\x99 \xE2\x80\x94 \xE2\x80\xA6",
     "\"Q\" - 'it' - ...", 7},                                           // quotes, dashes, ellipsis
    {"\xC5\x92uvre \xC3\x86on", "OEuvre \x92on", 1},                      // OE ligature; AE kept
    {"\xD0\x9F\xD1\x80\xD0\xB8", "???", 3},                               // Cyrillic: nothing near
    {"a\xFF" "b", "a?b", 1},                                              // an invalid byte
    {"end\xE2\x82", "end??", 2},                                          // a cut-off sequence
    {"\xED\xA0\x80", "???", 3},                                           // an encoded surrogate
    {"tab\there\x01", "tab here", 1},                                     // tab a blank, control dropped
    {"e\xCC\x81", "e", 1},                                                // a combining accent
    {"\xE2\x98\xBA", "?", 1},                                             // a symbol at a control code
};

TEST(ImportText, Utf8ToCodePage437) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.utf8);
    int changed = 0;
    EXPECT_EQ(addr::utf8ToCp437(c.utf8, changed), c.cp437);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(ImportText, FilesAreUtf8OrWindows1252OrUtf16) {
  EXPECT_EQ(addr::fileTextToUtf8("\xEF\xBB\xBFJos\xC3\xA9"), "Jos\xC3\xA9");
  EXPECT_EQ(addr::fileTextToUtf8("Jos\xE9 \x93X\x94 \x80 \x81"),
            "Jos\xC3\xA9 \xE2\x80\x9CX\xE2\x80\x9D \xE2\x82\xAC \xEF\xBF\xBD");
  EXPECT_EQ(addr::fileTextToUtf8(std::string("\xFF\xFEJ\0\xE9\0=\xD8\0\xDE", 10)),
            "J\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(addr::fileTextToUtf8(std::string("\xFE\xFF\0J\0\xE9", 6)), "J\xC3\xA9");
}

TEST(ImportText, AFewStrayBytesLeaveAUtf8FileUtf8) {
  struct Case {
    const char* bytes;
    const char* utf8;
    int bad;
  };
  static constexpr Case kCases[] = {
      // UTF-8 with one stray byte: the stray byte alone is replaced
      {"Jos\xC3\xA9 M\xC3\xBCller\n\xFF\n", "Jos\xC3\xA9 M\xC3\xBCller\n\xEF\xBF\xBD\n", 1},
      // a cut-off sequence among good ones
      {"\xC3\xA9\xC3\xA9 \xC3", "\xC3\xA9\xC3\xA9 \xEF\xBF\xBD", 1},
      // Windows-1252 with one pair that happens to be UTF-8: still 1252
      {"M\xFCller \xE9t\xE9 \xC3\xA9", "M\xC3\xBCller \xC3\xA9t\xC3\xA9 \xC3\x83\xC2\xA9", 3},
      // no multi-byte sequence at all: 1252
      {"Jos\xE9", "Jos\xC3\xA9", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    int bad = -1;
    EXPECT_EQ(addr::fileTextToUtf8(c.bytes, &bad), c.utf8);
    EXPECT_EQ(bad, c.bad);
  }
}

TEST_F(ImportTest, OneBadByteInAUtf8CsvGarblesNothingElse) {
  ASSERT_EQ(import("Name,City\r\nJos\xC3\xA9 M\xC3\xBCller,Ume\xC3\xA5\r\nBad\xFF Row,Oslo\r\n"), "");
  EXPECT_EQ(records(), (Records{{"Jos\x82 M\x81ller", "Ume\x86"}, {"Bad? Row", "Oslo"}}));
  EXPECT_EQ(counts.changed, 1) << "the bad byte, written as '?'";
}

TEST_F(ImportTest, AWindows1252CsvImportsItsAccents) {
  ASSERT_EQ(import("Name,City,ZIP\r\nJos\xE9 \x93Pepe\x94 Nu\xF1" "ez,San Jos\xE9,95113\r\n"), "");
  EXPECT_EQ(records(), (Records{{"Jos\x82 \"Pepe\" Nu\xA4" "ez", "San Jos\x82 95113"}}));
  EXPECT_EQ(counts.changed, 2);
}

// [SECTION] files that are not address files ----------------------------------------

TEST_F(ImportTest, AFileThatIsNeitherCsvNorVCardLeavesTheListAlone) {
  const std::string old = "*\r\n*\r\nAnn\r\n1 St";
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "neither CSV nor vCard (it is not text)"},
      {"Dear friends,\nthank you for the lovely day.\n", "first row holds \"Dear friends\", \"\""},
      {"E-mail,Phone\r\na@b.c,555\r\n", "first row holds \"E-mail\", \"Phone\""},
      {"", "the file is empty"},
      {"BEGIN:VCARDS\r\nnonsense\r\n", "first row holds \"BEGIN:VCARDS\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    writeList(old);
    const std::string error = import(c.bytes);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(list(), old);
    EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
  }
}

TEST_F(ImportTest, AListThatIsNotAMailListIsNotTouched) {
  writeList("Hello, world\r\n");
  EXPECT_NE(import("Name\r\nAnn\r\n").find("not a mail list"), std::string::npos);
  EXPECT_EQ(list(), "Hello, world\r\n");
}

// [SECTION] limits ------------------------------------------------------------------------

TEST_F(ImportTest, LongLinesAreCutAndLongAddressesKeepWhatMattersMost) {
  const std::string csv =
      "Name,Company,Street,Street 2,Street 3,City,State,ZIP,Country\r\n"
      "Maximilian Alexander Fitzgerald-Worthington III,Co,S1,S2,S3,Oaxaca,OAX,68000,Mexico\r\n"
      "*Star Name,,,,,Oslo,,,\r\n"
      "Zed,\xE2\x80\x8B,\x01,,,Rome,,,\r\n";  // a company and street of nothing printable
  ASSERT_EQ(import(csv), "");
  EXPECT_EQ(records(), (Records{
                           {"Maximilian Alexander Fitzgerald-Worthin", "Co", "S2", "S3",
                            "68000 Oaxaca OAX", "MEXICO"},
                           {"Star Name", "Oslo"},
                           {"Zed", "Rome"},
                       }));
  EXPECT_EQ(counts.cut, 1);
  EXPECT_EQ(counts.shortened, 1);
  EXPECT_EQ(counts.changed, 3);  // the separator character, the zero-width space, the control
}

TEST_F(ImportTest, ALongLineWrapsAtAWordOntoAFreeLineBeforeItIsCut) {
  const std::string longStreet = "Flat 12 The Courtyard Buildings 145-147 Long Road";  // 49 characters
  struct Case {
    const char* what;
    addr::Contact contact;
    std::vector<std::string> record;
    int wrapped, cut;
  };
  const Case kCases[] = {
      {"a free line: wrapped",
       {"Bob Smith", "", {longStreet}, "Cambridge", "", "CB1 2AB", "UK", {}, ""},
       {"Bob Smith", "Flat 12 The Courtyard Buildings 145-147", "Long Road", "Cambridge", "CB1 2AB", "UNITED KINGDOM"},
       1, 0},
      {"a wrapped half that would begin with the separator loses it",
       {"Bob Smith", "", {"Flat 12 The Courtyard Buildings 145 **Rear"}, "Cambridge", "", "CB1 2AB", "UK", {}, ""},
       {"Bob Smith", "Flat 12 The Courtyard Buildings 145", "Rear", "Cambridge", "CB1 2AB", "UNITED KINGDOM"},
       1, 0},
      {"six lines already: cut",
       {"Ann", "Co", {"Unit 1", longStreet}, "Oaxaca", "OAX", "68000", "Mexico", {}, ""},
       {"Ann", "Co", "Unit 1", "Flat 12 The Courtyard Buildings 145-147", "68000 Oaxaca OAX", "MEXICO"},
       0, 1},
      {"one word longer than a line: cut",
       {"Cy", "", {"Donaudampfschiffahrtsgesellschaftskapitaensweg 1"}, "Wien", "", "1010", "Austria", {}, ""},
       {"Cy", "Donaudampfschiffahrtsgesellschaftskapit", "1010 Wien", "AUSTRIA"},
       0, 1},
      {"a line of our own export wraps too",
       {"", "", {}, "", "", "", "", {"Di", longStreet, "Reno, NV 89501"}, ""},
       {"Di", "Flat 12 The Courtyard Buildings 145-147", "Long Road", "Reno, NV 89501"},
       1, 0},
  };
  for (const Case& c : kCases) {
    addr::ImportCounts counts;
    addr::RecordLoss loss;
    const addr::SenderCountryHeld sender;
    EXPECT_EQ(addr::contactToRecord(c.contact, '*', counts, &loss), c.record) << c.what;
    EXPECT_EQ(counts.wrapped, c.wrapped) << c.what;
    EXPECT_EQ(counts.cut, c.cut) << c.what;
    EXPECT_EQ(loss.cut.size(), static_cast<std::size_t>(c.cut)) << c.what;
    EXPECT_EQ(addr::describeLoss(loss, false).empty(), c.cut == 0) << c.what;
  }
}

TEST_F(ImportTest, BeyondSixLinesTheAttentionLineGoesFirstAndIsNamed) {
  addr::Contact c{"Amelia Jones", "Jones & Partners Ltd", {"12 Church Lane"}, "Fakenham", "", "NR21 0AA",
                  "United Kingdom", {}, "c/o The Old Rectory"};
  addr::ImportCounts counts;
  addr::RecordLoss loss;
  const addr::SenderCountryHeld sender;
  EXPECT_EQ(addr::contactToRecord(c, '*', counts, &loss),
            (std::vector<std::string>{"Amelia Jones", "Jones & Partners Ltd", "12 Church Lane", "Fakenham", "NR21 0AA",
                                      "UNITED KINGDOM"}));
  EXPECT_EQ(loss.dropped, std::vector<std::string>{"c/o The Old Rectory"});
  EXPECT_EQ(counts.dropped, 1);
  EXPECT_EQ(addr::recordName(12, addr::contactLabel(c)) + ": " + addr::describeLoss(loss, false),
            "record 12 (Amelia Jones): dropped 'c/o The Old Rectory'");
  // With room, it stands after the company.
  c.country = "";
  c.city = "Salem";
  c.zip = "97301";
  EXPECT_EQ(addr::contactToRecord(c, '*', counts, &loss),
            (std::vector<std::string>{"Amelia Jones", "Jones & Partners Ltd", "c/o The Old Rectory", "12 Church Lane",
                                      "Salem 97301"}));
  EXPECT_TRUE(loss.dropped.empty());
}

TEST_F(ImportTest, TheListStopsAt65534Records) {
  std::string full;
  for (int i = 0; i < kMaxRecords - 1; ++i) full += "*\r\n*\r\nR\r\n";
  writeList(full);
  ASSERT_EQ(import("Line 1\r\nA\r\n\r\nB\r\nC\r\n"), "");
  EXPECT_EQ(counts.imported, 1);
  EXPECT_EQ(counts.leftOut, 2);
  EXPECT_EQ(counts.skipped, 1);
  std::memcpy(setup.mailListName, "BRX.ML", 7);
  EXPECT_EQ(openMailListQuietly(), kMaxRecords);
  ASSERT_EQ(readRecord(kMaxRecords), 1);
  EXPECT_EQ(dest(), std::vector<std::string>{"A"});
  closeMailList();
  ASSERT_EQ(import("Line 1\r\nD\r\n"), "");  // full: nothing written
  EXPECT_EQ(counts.leftOut, 1);
  EXPECT_EQ(list().size(), full.size() + 7);  // "*\r\n*\r\nA"
}

// [SECTION] writing the list -------------------------------------------------------------

TEST_F(ImportTest, AlphabeticalImportPlacesRecordsAsOneByOneInsertionDoes) {
  const std::string old =
      "*\r\n*\r\nBaker\r\n1 St\r\n*\r\n*\r\nMiller\r\n2 St\r\n*\r\n*\r\nYoung\r\n3 St";
  const char* names[] = {"Adams", "Zimmer", "Carter", "nash", "adamson", "Mills"};
  // One by one through the list's own insertion.
  writeList(old, "ONE.ML");
  std::memcpy(setup.mailListName, "ONE.ML", 7);
  for (const char* n : names) {
    setDest({n, "Road"});
    ASSERT_EQ(insertRecordAlphabetically(), ListResult::Ok);
  }
  std::string csv = "Line 1,Line 2\r\n";
  for (const char* n : names) csv += std::string(n) + ",Road\r\n";
  writeList(old);
  ASSERT_EQ(import(csv, true), "");
  EXPECT_EQ(list(), readFile(dir.file("ONE.ML")));
  EXPECT_EQ(counts.imported, 6);
}

TEST_F(ImportTest, AlphabeticalImportIntoAMissingOrEmptyListSortsAsOneByOne) {
  // Equal first lines (any case) included: one by one, the later one
  // lands first.
  const char* rows[][2] = {{"Mills", "1"}, {"Adams", "2"}, {"ADAMS", "3"}, {"Carter", "4"}, {"Adams", "5"}};
  std::memcpy(setup.mailListName, "ONE.ML", 7);
  for (const auto& r : rows) {
    setDest({r[0], r[1]});
    ASSERT_EQ(insertRecordAlphabetically(), ListResult::Ok);
  }
  const Records oneByOne = records("ONE.ML");
  ASSERT_EQ(oneByOne.front(), (std::vector<std::string>{"Adams", "5"}));
  std::string csv = "Line 1,Line 2\r\n";
  for (const auto& r : rows) csv += std::string(r[0]) + "," + r[1] + "\r\n";
  for (bool zeroBytes : {false, true}) {
    SCOPED_TRACE(zeroBytes ? "zero-byte list" : "missing list");
    std::remove(listFile().c_str());
    if (zeroBytes) writeList("");
    ASSERT_EQ(import(csv, true), "");
    EXPECT_EQ(records(), oneByOne);
  }
}

TEST_F(ImportTest, AnImportIntoAFreshListIsTheAppendLayout) {
  ASSERT_EQ(import("Name,Street\nAnn,1 St\nBob,2 St\n"), "");
  EXPECT_EQ(list(), "*\r\n*\r\nAnn\r\n1 St\r\n*\r\n*\r\nBob\r\n2 St");
  ASSERT_EQ(import("Name,Street\nCy,3 St\n", true), "");  // sorts after all: appended
  EXPECT_EQ(list(), "*\r\n*\r\nAnn\r\n1 St\r\n*\r\n*\r\nBob\r\n2 St\r\n*\r\n*\r\nCy\r\n3 St");
}

// A Ctrl-Break part way through writing the new list, or just before the rename.
void breakPartWay(RewriteStep step, uint64_t written) {
  if (step == RewriteStep::Rename || (step == RewriteStep::Write && written > 20))
    throw plat::BreakSignal{};
}

TEST_F(ImportTest, AnInterruptedImportLeavesTheOldListWhole) {
  const std::string old = "*\r\n*\r\nAnn\r\n1 St";
  std::string csv = "Name,Street\r\n";
  for (int i = 0; i < 50; ++i) csv += "Person " + std::to_string(i) + ",Street\r\n";
  for (bool alphabetical : {false, true}) {
    writeList(old);
    rewriteChunkBytes = 7;
    rewriteProbe = breakPartWay;
    EXPECT_THROW(import(csv, alphabetical), plat::BreakSignal);
    rewriteProbe = nullptr;
    rewriteChunkBytes = 256 * 1024;
    EXPECT_EQ(list(), old);
    EXPECT_EQ(leftoverTemps(), std::vector<std::string>{});
  }
}

}  // namespace

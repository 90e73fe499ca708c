// import_faults_test.cpp - address files that used to lose addresses: a quote
// left open, contacts without a postal address, a block of notes before the
// header, rows longer than the header, lines beyond six, text the code page
// cannot hold, a full list; and the command line's answers for a FIFO,
// dangling and looping links, read-only files and names in UTF-8, and its
// --map and --dry-run.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "support/list_fixture.h"
#include "support/run_brevix.h"
#include "support/small_disk.h"

namespace {


using ImportFaultTest = listtest::ImportingTest;

// 1,000 rows, row n holding "Name n" at "n Main St".
std::string thousandRows(int brokenRow, const std::string& broken) {
  std::string csv = "Name,Street,City,State,ZIP\r\n";
  for (int n = 2; n <= 1001; ++n)
    csv += n == brokenRow ? broken : "Name " + std::to_string(n) + "," + std::to_string(n) + " Main St,Salem,OR,97301\r\n";
  return csv;
}

TEST_F(ImportFaultTest, AQuoteLeftOpenIsAnErrorNamingItsRowAndImportsNothing) {
  struct Case {
    const char* what;
    std::string csv;
    std::string error;
  };
  std::string longField = "Ann,\"";
  longField += std::string(40 * 1024, 'x');
  longField += "\",Salem,OR,97301\r\n";
  std::string manyLines = "Ann,\"";
  for (int i = 0; i < 80; ++i) manyLines += "line\n";
  manyLines += "\",Salem,OR,97301\r\n";
  const Case kCases[] = {
      {"open to the end of the file", thousandRows(998, "Bad,\"5th Ave,Salem,OR,97301\r\n"),
       "the quoted field that begins in row 998 (line 998) is never closed (a closing quote is missing?); "
       "nothing was imported"},
      {"closed by a later row's quote",
       thousandRows(10, "Bad,\"5th Ave,Salem,OR,97301\r\n") + "Last,\"9 End St\",Salem,OR,97301\r\n",
       "the quoted field that begins in row 10 (line 10) runs on for more than 60 lines (a closing "
       "quote is missing?); nothing was imported"},
      {"a field of 40 KB", thousandRows(500, longField),
       "the quoted field that begins in row 500 (line 500) runs on for more than 32 KB (a closing quote "
       "is missing?); nothing was imported"},
      {"a field of 80 lines", thousandRows(7, manyLines),
       "the quoted field that begins in row 7 (line 7) runs on for more than 60 lines (a closing quote "
       "is missing?); nothing was imported"},
  };
  for (const Case& c : kCases) {
    writeList("*\r\n*\r\nOld");
    EXPECT_EQ(import(c.csv), c.error) << c.what;
    EXPECT_EQ(list(), "*\r\n*\r\nOld") << c.what;
  }
  // Line breaks inside quotes are counted: the row of a later fault is
  // still the spreadsheet's row, its line the file's.
  const std::string csv = "Name,Street,City\r\nAnn,\"1 St\nRear\",Oslo\r\nBob,\"2 St,Oslo\r\n";
  EXPECT_EQ(import(csv),
            "the quoted field that begins in row 3 (line 4) is never closed (a closing quote is "
            "missing?); nothing was imported");
  // Quoted line breaks within the limits stay one address.
  EXPECT_EQ(import("Name,Street,City\r\nAnn,\"1 St\nRear\",Oslo\r\n"), "");
}

TEST_F(ImportFaultTest, ContactsWithoutAPostalAddressAreSkippedAndCounted) {
  const std::string csv =
      "First Name,Last Name,E-mail Address,Mobile Phone,Street,City,ZIP\r\n"
      "Ann,Lee,ann@example.com,,1 Elm St,Salem,97301\r\n"
      "Bob,Roe,bob@example.com,,,,\r\n"      // e-mail only
      "Cy,Fox,,555-0100,,,\r\n"              // telephone only
      "Di,Ng,,,,Oslo,\r\n"                   // a city is somewhere to send to
      ",,,,,,\r\n"                           // empty: skipped as before
      "Ed,Wu,,,,,90210\r\n";                 // a postal code alone too
  ASSERT_EQ(import(csv), "");
  EXPECT_EQ(records(), (std::vector<std::vector<std::string>>{
                           {"Ann Lee", "1 Elm St", "Salem 97301"}, {"Di Ng", "Oslo"}, {"Ed Wu", "90210"}}));
  EXPECT_EQ(counts.imported, 3);
  EXPECT_EQ(counts.noAddress, 2);
  EXPECT_EQ(counts.skipped, 1);
  const std::string vcf =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Only Name\r\nEMAIL:x@example.com\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Has Label\r\nLABEL:9 Quay\\nDover\r\nEND:VCARD\r\n";
  std::remove(listFile().c_str());
  ASSERT_EQ(import(vcf), "");
  EXPECT_EQ(records(), (std::vector<std::vector<std::string>>{{"Has Label", "9 Quay", "Dover"}}));
  EXPECT_EQ(counts.noAddress, 1);
  // Asked for, they come in.
  std::remove(listFile().c_str());
  ASSERT_EQ(import(vcf, false, true), "");
  EXPECT_EQ(records().size(), 2u);
  EXPECT_EQ(counts.noAddress, 0);
}

TEST_F(ImportFaultTest, ANotesBlockBeforeTheHeaderIsPassedOver) {
  const std::string csv =
      "Notes:\r\n"
      "\"When exporting your connection data, you may notice that some of the addresses are "
      "missing; see the help pages.\"\r\n"
      "\r\n"
      "First Name;Last Name;Company;Street;City;Postal Code\r\n"
      "Ann;Lee;Lee & Co, Ltd;1 Elm St;Salem;97301\r\n";
  ASSERT_EQ(import(csv), "");
  EXPECT_EQ(records(), (std::vector<std::vector<std::string>>{
                           {"Ann Lee", "Lee & Co, Ltd", "1 Elm St", "Salem 97301"}}));
  // Without any header row it is still refused with what the first row holds.
  EXPECT_NE(import("Notes:\r\nnothing here\r\n").find("its first row holds \"Notes:\""), std::string::npos);
}

TEST_F(ImportFaultTest, ACardInsideAgentKeepsTheCardsAroundIt) {
  const std::string vcf =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\n"
      "AGENT:BEGIN:VCARD\r\nVERSION:2.1\r\nN:Assistant;Sam\r\nADR:;;99 Desk Rd;Nome;AK;99762\r\nEND:VCARD\r\n"
      "ADR;HOME:;;1 Elm St;Salem;OR;97301\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Roe;Bob\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Aide;Al\r\nEND:VCARD\r\n"
      "ADR:;;2 Oak St;Bend;OR;97701\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ng;Cy\r\nADR:;;3 Pine Rd;Eugene;OR;97401\r\nEND:VCARD\r\n";
  ASSERT_EQ(import(vcf), "");
  EXPECT_EQ(records(), (std::vector<std::vector<std::string>>{{"Ann Lee", "1 Elm St", "Salem, OR 97301"},
                                                            {"Bob Roe", "2 Oak St", "Bend, OR 97701"},
                                                            {"Cy Ng", "3 Pine Rd", "Eugene, OR 97401"}}));
}

TEST_F(ImportFaultTest, ALineFoldedInsideAUtf8CharacterIsJoinedFirst) {
  // "Straße" and "Zoë" folded between their bytes; a quoted-printable soft
  // break inside a character; and a plain fold between characters.
  const std::string vcf =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xC3\r\n \xAB Lee\r\n"
      "ADR:;;Hauptstra\xC3\r\n \x9F" "e 5;Ber\r\n lin;;10115;DE\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=\r\n=BCrgen\r\n"
      "ADR:;;1 Elm St;Salem;OR;97301\r\nEND:VCARD\r\n";
  ASSERT_EQ(import(vcf), "");
  EXPECT_EQ(records(), (std::vector<std::vector<std::string>>{{"Zo\x89 Lee", "Hauptstra\xE1" "e 5", "10115 Berlin", "GERMANY"},
                                                            {"J\x81rgen", "1 Elm St", "Salem, OR 97301"}}));
  EXPECT_EQ(counts.changed, 0);
}

// [SECTION] the command line ------------------------------------------------------------

TEST(ImportCommandFaults, SpecialFilesAndLinksAreRefusedWithAMessage) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.csv").c_str(), 0644), 0);
  RunResult r = run_brevix(dir, {"--import", "pipe.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "brevix: cannot read pipe.csv: not a regular file\n");

  std::ofstream(dir.file("people.csv")) << "Name,Street\nAnn,1 St\n";
  ASSERT_EQ(symlink("nowhere.ml", dir.file("dangling.ml").c_str()), 0);
  ASSERT_EQ(symlink("loop2.ml", dir.file("loop1.ml").c_str()), 0);
  ASSERT_EQ(symlink("loop1.ml", dir.file("loop2.ml").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.ml").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(dir.file("folder.ml").c_str(), 0755), 0);
  // Each list named once, in front of why or inside it.
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case kCases[] = {
      {{"--import", "people.csv", "--into", "dangling.ml"},
       "brevix: cannot open dangling.ml: the link points at nothing; nothing was imported\n"},
      {{"--import", "people.csv", "--into", "loop1.ml"},
       "brevix: cannot open loop1.ml: the link loops; nothing was imported\n"},
      {{"--import", "people.csv", "--into", "folder.ml"},
       "brevix: folder.ml is not a regular file; nothing was imported\n"},
      {{"--export", "dangling.ml", "--to", "out.csv"}, "brevix: cannot open dangling.ml: the link points at nothing\n"},
      {{"--export", "loop1.ml", "--to", "out.csv"}, "brevix: cannot open loop1.ml: the link loops\n"},
      {{"--export", "pipe.ml", "--to", "out.csv"}, "brevix: pipe.ml is not a regular file\n"},
      {{"--export", "folder.ml", "--to", "out.csv"}, "brevix: folder.ml is not a regular file\n"},
  };
  for (const Case& c : kCases) {
    r = run_brevix(dir, c.args);
    EXPECT_EQ(r.exit_code, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(fileExists(dir.file("nowhere.ml")));
  EXPECT_FALSE(fileExists(dir.file("out.csv")));
}

TEST(ImportCommandFaults, AFullDiskIsSaidOnceWithTheFileItStopped) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << SmallDisk::skipReason();
  const std::string list = "*\r\n*\r\nAnn\r\n1 St";
  std::ofstream(disk.file("a.ml"), std::ios::binary) << list;
  std::ofstream(disk.file("out.csv")) << "old\n";
  std::string csv = "Name,Street,City,State,ZIP\r\n";
  for (int n = 0; n < 2000; ++n) csv += "Name " + std::to_string(n) + ",1 Main St,Salem,OR,97301\r\n";
  std::ofstream(disk.file("people.csv")) << csv;
  disk.fill();
  TempDir here;
  RunResult r = run_brevix(here, {"--import", disk.file("people.csv"), "--into", disk.file("a.ml")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "brevix: cannot write " + disk.file("a.ml") + ": the disk is full; nothing was imported\n");
  EXPECT_EQ(readFile(disk.file("a.ml")), list);
  r = run_brevix(here, {"--export", disk.file("a.ml"), "--to", disk.file("out.csv")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "brevix: cannot write " + disk.file("out.csv") + ": the disk is full\n");
  EXPECT_EQ(readFile(disk.file("out.csv")), "old\n");
}

TEST(ImportCommandFaults, AReadOnlyExportFileIsLeftAlone) {
  TempDir dir;
  std::ofstream(dir.file("a.ml"), std::ios::binary) << "*\r\n*\r\nAnn\r\n1 St";
  std::ofstream(dir.file("out.csv")) << "mine\n";
  ASSERT_EQ(chmod(dir.file("out.csv").c_str(), 0444), 0);
  const RunResult r = run_brevix(dir, {"--export", "a.ml", "--to", "out.csv"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "brevix: out.csv: the file is read-only; it was not changed\n");
  EXPECT_EQ(readFile(dir.file("out.csv")), "mine\n");
}

TEST(ImportCommandFaults, MessagesAndSummaryAreUtf8) {
  TempDir dir;
  std::ofstream(dir.file("street.csv")) << "Gr\xC3\xB6\xC3\x9F" "e,Farbe\n42,blau\n";
  RunResult r = run_brevix(dir, {"--import", "street.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("\"Gr\xC3\xB6\xC3\x9F" "e\", \"Farbe\""), std::string::npos) << r.err;
  std::ofstream(dir.file("few.csv")) << "Name,Street,E-mail\nAnn,1 St,\nBob,,b@example.com\nCy,,c@example.com\n";
  r = run_brevix(dir, {"--import", "few.csv", "--into", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find(", skipped 2 contacts without a postal address"), std::string::npos) << r.err;
  r = run_brevix(dir, {"--import", "few.csv", "--into", "b.ml", "--keep-no-address"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("imported 3 addresses"), std::string::npos) << r.err;
}

// [SECTION] nothing lost without a word ---------------------------------------------

void write(const TempDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir.file(name), std::ios::binary) << bytes;
}

TEST(ImportCommandFaults, LinesBeyondSixAreNamedWithTheRecordThatLostThem) {
  TempDir dir;
  // Seven lines each: the c/o line goes, from its own column or a street's.
  write(dir, "people.csv",
        "Name,Company,Care Of,Address 1,Address 2,City,Postcode,Country\r\n"
        "Amelia Jones,Jones & Partners Ltd,c/o The Old Rectory,12 Church Lane,,Fakenham,NR21 0AA,United Kingdom\r\n"
        "Bo Ek,Ek Ltd,,c/o Mrs Ek,3 High St,York,YO1 7HH,UK\r\n");
  const RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err,
            "brevix: imported 2 addresses into a.ml: skipped 0 empty entries, cut 0 long lines, changed 0 characters, "
            "shortened 2 addresses to six lines\n"
            "brevix: people.csv: record 1 (Amelia Jones): dropped 'c/o The Old Rectory'\n"
            "brevix: people.csv: record 2 (Bo Ek): dropped 'c/o Mrs Ek'\n");
  EXPECT_EQ(readFile(dir.file("a.ml")),
            "*\r\n*\r\nAmelia Jones\r\nJones & Partners Ltd\r\n12 Church Lane\r\nFakenham\r\nNR21 0AA\r\nUNITED KINGDOM"
            "\r\n*\r\n*\r\nBo Ek\r\nEk Ltd\r\n3 High St\r\nYork\r\nYO1 7HH\r\nUNITED KINGDOM");
}

TEST(ImportCommandFaults, ARowLongerThanTheHeaderIsNamed) {
  TempDir dir;
  // An unquoted comma in Bob's street; Cy's empty fields at the end are no fault.
  write(dir, "people.csv", "Name,Street,City\nAnn,1 Elm St,Salem\nBob,2 Oak St, Apt 4,Bend,OR\nCy,3 Pine Rd,Eugene,,\n");
  const RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err,
            "brevix: imported 3 addresses into a.ml: skipped 0 empty entries, cut 0 long lines, changed 0 characters\n"
            "brevix: people.csv: row 3 (line 3) has 2 fields more than the header; not imported from it: 'Bend', "
            "'OR'\n");
}

TEST(ImportCommandFaults, AddressesThatWouldPrintAsQuestionMarksAreLeftOutAndNamed) {
  TempDir dir;
  write(dir, "people.csv",
        "Name,Street,City,State,ZIP,Country\n"
        "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E,\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85 1-1,"
        "\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA,\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD,100-0005,Japan\n"
        "Ann Lee,1 Elm St,Salem,OR,97301,\n"
        "Zo\xC3\xAB \xD0\x9A\xD0\xB8\xD0\xBC,2 Oak St,Bend,OR,97701,\n");  // one Cyrillic word of two
  RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(r.err,
            "brevix: imported 2 addresses into a.ml: skipped 0 empty entries, cut 0 long lines, changed 17 characters, "
            "wrote 3 characters the list cannot hold as '?'; left out 1 address that would print mostly as '?' "
            "(--keep-unprintable adds them)\n"
            "brevix: people.csv: record 1 (\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E): left out: 14 characters in "
            "kanji that the list cannot hold would print as '?' (--keep-unprintable adds it so)\n"
            "brevix: people.csv: record 3 (Zo\xC3\xAB \xD0\x9A\xD0\xB8\xD0\xBC): 3 characters in Cyrillic that the list "
            "cannot hold written as '?'\n"
            "brevix: people.csv: 1 of its 3 addresses were not imported: 1 that would print mostly as '?'\n");
  EXPECT_EQ(readFile(dir.file("a.ml")),
            "*\r\n*\r\nAnn Lee\r\n1 Elm St\r\nSalem, OR 97301\r\n*\r\n*\r\nZo\x89 ???\r\n2 Oak St\r\nBend, OR 97701");
  r = run_brevix(dir, {"--import", "people.csv", "--into", "b.ml", "--keep-unprintable"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string japanese = "*\r\n*\r\n100-0005\r\n???????\r\n??? 1-1\r\n????\r\nJAPAN\r\n";
  EXPECT_EQ(readFile(dir.file("b.ml")).substr(0, japanese.size()), japanese);
}

TEST(ImportCommandFaults, AFullListTakesNothingWithExitOneAndSomeWithExitThree) {
  TempDir dir;
  std::string almost;
  for (int i = 0; i < kMaxRecords - 1; ++i) almost += "*\r\n*\r\nR\r\n";
  write(dir, "three.csv", "Name,Street\nAnn,1 St\nBo,2 St\nCy,3 St\n");
  write(dir, "almost.ml", almost);
  RunResult r = run_brevix(dir, {"--import", "three.csv", "--into", "almost.ml"});
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.err.find("imported 1 address into almost.ml"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; the list is full at 65534 records: 2 addresses were not imported\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("brevix: three.csv: 2 of its 3 addresses were not imported: 2 as the list is full\n"),
            std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir.file("almost.ml")), almost + "*\r\n*\r\nAnn\r\n1 St");
  const std::string full = readFile(dir.file("almost.ml"));
  r = run_brevix(dir, {"--import", "three.csv", "--into", "almost.ml"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("brevix: three.csv: 3 of its 3 addresses were not imported: 3 as the list is full; nothing "
                       "was imported\n"),
            std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir.file("almost.ml")), full);
}

// [SECTION] mapping on the command line -------------------------------------------------

TEST(ImportCommandMapping, AFileWithNoAddressInAnyRowSaysWhichMapToTry) {
  TempDir dir;
  const std::string old = "*\r\n*\r\nOld\r\n1 St";
  write(dir, "a.ml", old);
  write(dir, "people.csv", "Full Name,Where,Place\nAnn Lee,1 Elm St,Salem\nBo Ek,2 Oak Ave,Bend\n");
  RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "brevix: people.csv: none of its 2 contacts have a postal address (a street, city or postal code) in the "
            "columns read: \"Full Name\" (name); its columns are \"Full Name\", \"Where\", \"Place\"; say which column "
            "holds what with --map, e.g. --map \"street=Where,city=Place\" (--keep-no-address adds them as they "
            "are); a.ml was not changed\n");
  EXPECT_EQ(readFile(dir.file("a.ml")), old);
  // The map suggested reads them.
  r = run_brevix(dir, {"--import", "people.csv", "--into", "a.ml", "--map", "street=Where,city=Place"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")), old + "\r\n*\r\n*\r\nAnn Lee\r\n1 Elm St\r\nSalem\r\n*\r\n*\r\nBo Ek\r\n2 Oak Ave\r\nBend");
}

TEST(ImportCommandMapping, DryRunShowsTheColumnsAndTheFirstRecordsAndWritesNothing) {
  TempDir dir;
  write(dir, "orders.csv",
        "Order ID,Ship Name,Ship Address1,Ship City,Ship State,Ship Zipcode,Notes\n"
        "1001,Ann Lee,7 Ocean Ave,Newport,RI,'02840,gift\n"
        "1001,Ann Lee,7 Ocean Ave,Newport,RI,'02840,second item\n"
        "1002,Bo Ek,1 Elm St,Salem,OR,97301,\n"
        "1003,Cy Ng,5 Pine Rd,Bend,OR,97701,\n"
        "1004,Di Wu,9 Fir Ln,Eugene,OR,97401,\n");
  RunResult r = run_brevix(dir, {"--import", "orders.csv", "--dry-run"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "orders.csv: CSV, the header in row 1, 7 columns:\n"
            "  1 \"Order ID\": order\n"
            "  2 \"Ship Name\": name (shipping)\n"
            "  3 \"Ship Address1\": street (shipping)\n"
            "  4 \"Ship City\": city (shipping)\n"
            "  5 \"Ship State\": state (shipping)\n"
            "  6 \"Ship Zipcode\": zip (shipping)\n"
            "  7 \"Notes\": ignore\n"
            "5 rows read, 4 contacts\n"
            "the first 3 records as they will print:\n"
            "  record 1:\n    Ann Lee\n    7 Ocean Ave\n    Newport, RI 02840\n"
            "  record 2:\n    Bo Ek\n    1 Elm St\n    Salem, OR 97301\n"
            "  record 3:\n    Cy Ng\n    5 Pine Rd\n    Bend, OR 97701\n"
            "nothing was written (--dry-run)\n");
  EXPECT_EQ(r.err, "");
  // With a map and a list named: the map shown, the list left alone.
  r = run_brevix(dir, {"--import", "orders.csv", "--into", "a.ml", "--map", "ignore=5,attention=Notes", "--dry-run"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("  5 \"Ship State\": ignore, as the map says\n  6"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  7 \"Notes\": attention (shipping), as the map says\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  record 1:\n    Ann Lee\n    gift\n    7 Ocean Ave\n    Newport 02840\n"), std::string::npos)
      << r.out;
  EXPECT_FALSE(fileExists(dir.file("a.ml")));
}

TEST(ImportCommandMapping, AMapThatDoesNotFitIsAWrongCommandLine) {
  TempDir dir;
  write(dir, "people.csv", "Name,Street,City\nAnn,1 Elm St,Salem\n");
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  const Case kCases[] = {
      {{"--import", "people.csv", "--into", "a.ml", "--map", "stret=Street"}, 2,
       "brevix: --map: unknown role \"stret\" in the map (roles: "},
      {{"--import", "people.csv", "--into", "a.ml", "--map", "city=Town"}, 2,
       "brevix: --map: the map names the column \"Town\", which the file does not have (its columns: \"Name\", "
       "\"Street\", \"City\"); a.ml was not changed\n"},
      {{"--import", "people.csv", "--into", "a.ml", "--map", "city=4"}, 2,
       "brevix: --map: the map names column 4, but the file has 3 columns; a.ml was not changed\n"},
      {{"--import", "people.csv", "--into", "a.ml", "--map"}, 2, "--map needs the ROLES"},
      {{"--export", "a.ml", "--to", "x.csv", "--map", "city=3"}, 2, "--map, --sheet and --keep-unprintable are for --import"},
      {{"--import", "people.csv"}, 2, "--import needs --into LIST"},
      {{"--dry-run"}, 2, "--dry-run is for --standardize LIST and --import FILE"},
  };
  for (const Case& c : kCases) {
    const RunResult r = run_brevix(dir, c.args);
    EXPECT_EQ(r.exit_code, c.exit) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fileExists(dir.file("a.ml")));
  const RunResult help = run_brevix(dir, {"--help"});
  for (const char* flag : {"--map ROLES", "--keep-unprintable", "--dry-run      with --standardize LIST"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

}  // namespace

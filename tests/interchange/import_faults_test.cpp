// import_faults_test.cpp - address files that used to lose addresses: a quote
// left open, contacts without a postal address, a block of notes before the
// header; and the command line's answers for a FIFO, dangling and looping
// links, read-only files and names in UTF-8.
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

}  // namespace

// address_command_test.cpp - `brevix --import` and `brevix --export` run as a
// user runs them: exit codes, the one-line summary or reason on stderr, the
// setup's insert order, and lists left alone when a job fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/setup.h"
#include "model/setup_file.h"
#include "support/run_brevix.h"

namespace {

// Runs the program as a child process in a temporary directory and checks its exit code, its
// messages and the files it leaves. A test writes its input there first and then names it by
// relative path on the command line. Exit code 0 stands for a finished job, 1 for one that failed
// and 2 for a command line that was refused. In a list, an entry is two lines holding just an
// asterisk and then its address lines, with CR LF between lines and none after the last.
void write(const TempDir& dir, const std::string& name, const std::string& bytes) {
  // Binary mode keeps CR LF and the encoded letters as they stand. The temporary stream closes at
  // the end of the statement, before the program reads the file.
  std::ofstream(dir.file(name), std::ios::binary) << bytes;
}

TEST(AddressCommand, ImportThenExportFromTheCommandLine) {
  TempDir dir;
  write(dir, "people.csv",
        "Name,Street,City,State,ZIP\r\n"
        "Zo\xC3\xAB \xC5\x81" "ee,1 Elm St,Salem,OR,97301\r\n"
        ",,,,\r\n"
        "Bob Roe,2 Oak St,Salem,OR,97302\r\n");
  RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "lists/people.ml"});
  EXPECT_EQ(r.exit_code, 1);  // the directory is not there
  EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;

  r = run_brevix(dir, {"--import", "people.csv", "--into", "people.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The row of bare commas is the skipped entry. The changed character is the L with a stroke,
  // which becomes a plain L; the e with diaeresis has its own code page 437 byte, 89 hex, and is
  // not counted.
  EXPECT_EQ(r.err,
            "brevix: imported 2 addresses into people.ml: skipped 1 empty entry, cut 0 long lines, "
            "changed 1 character\n");
  EXPECT_EQ(readFile(dir.file("people.ml")),
            "*\r\n*\r\nZo\x89 Lee\r\n1 Elm St\r\nSalem, OR 97301\r\n*\r\n*\r\nBob Roe\r\n2 Oak St\r\n"
            "Salem, OR 97302");

  r = run_brevix(dir, {"--export", "people.ml", "--to", "back.vcf"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "brevix: exported 2 addresses from people.ml to back.vcf\n");
  // "Salem, OR 97301" is split into city, state and ZIP code again and byte 89 becomes UTF-8, but
  // the plain L stays: what the import changed does not come back.
  const std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zo\xC3\xAB Lee\r\nADR:;;1 Elm St;Salem;OR;97301;\r\n";
  EXPECT_EQ(readFile(dir.file("back.vcf")).substr(0, card.size()), card);

  r = run_brevix(dir, {"--export", "people.ml", "--to", "back.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "brevix: back.txt: the file name must end in .csv, .tsv or .vcf\n");
  EXPECT_FALSE(fileExists(dir.file("back.txt")));
  r = run_brevix(dir, {"--export", "missing.ml", "--to", "x.csv"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("missing.ml: the list cannot be opened"), std::string::npos) << r.err;
}

TEST(AddressCommand, AFailedImportSaysWhyAndLeavesTheList) {
  TempDir dir;
  const std::string old = "*\r\n*\r\nAnn\r\n1 St";
  write(dir, "a.ml", old);
  write(dir, "notes.csv", "Phone,E-mail\r\n555,a@b.c\r\n");
  const RunResult r = run_brevix(dir, {"--import", "notes.csv", "--into", "a.ml"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "brevix: notes.csv: the file is neither vCard nor CSV with a header of address columns "
            "(name, company, street, city, ...); its first row holds \"Phone\", \"E-mail\"; a.ml was "
            "not changed\n");
  EXPECT_EQ(readFile(dir.file("a.ml")), old);
  const RunResult missing = run_brevix(dir, {"--import", "none.csv", "--into", "a.ml"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read none.csv"), std::string::npos);
}

TEST(AddressCommand, TheSetupsInsertOrderIsFollowed) {
  TempDir dir;
  // USER keeps the setup file in the current directory: alphabetical there.
  ::Setup record = defaultSetupRecord();
  record.insertOrder = 1;
  SetupDescriptions descriptions;
  ASSERT_TRUE(createSetupFile(dir.file("BRX.OVL"), record, descriptions));
  write(dir, "a.ml", "*\r\n*\r\nBaker\r\n*\r\n*\r\nYoung");
  write(dir, "new.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Adams\r\nADR:;;1 St;;;;\r\nEND:VCARD\r\n");
  RunResult r = run_brevix(dir, {"user", "--import", "new.vcf", "--into", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")), "*\r\n*\r\nAdams\r\n1 St\r\n*\r\n*\r\nBaker\r\n*\r\n*\r\nYoung");
  // Without USER the program's own setup (by date here) counts.
  r = run_brevix(dir, {"--import", "new.vcf", "--into", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The new entry goes to the end although an equal Adams entry from the first run is already
  // there, so an import does not drop duplicates.
  EXPECT_EQ(readFile(dir.file("a.ml")),
            "*\r\n*\r\nAdams\r\n1 St\r\n*\r\n*\r\nBaker\r\n*\r\n*\r\nYoung\r\n*\r\n*\r\nAdams\r\n1 St");
}

TEST(AddressCommand, MalformedOptionsAreRefused) {
  TempDir dir;
  // None of these files exist, so code 2 instead of 1 shows that the options are judged before a
  // file is opened.
  const std::vector<std::vector<std::string>> bad = {
      {"--import", "a.csv"},
      {"--into", "a.ml"},
      {"--export", "a.ml"},
      {"--import"},
      {"--import", "a.csv", "--into", "a.ml", "--print"},
      {"--import", "a.csv", "--into", "a.ml", "--export", "a.ml", "--to", "b.csv"},
  };
  for (const auto& args : bad) {
    const RunResult r = run_brevix(dir, args);
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
  const RunResult help = run_brevix(dir, {"--help"});
  EXPECT_NE(help.out.find("--import FILE --into LIST"), std::string::npos);
}

}  // namespace

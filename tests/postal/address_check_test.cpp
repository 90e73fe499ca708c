// address_check_test.cpp - `brevix --check`, `--standardize [--dry-run]` and
// `--import --standardize` run as a user runs them on lists written here:
// a list with one fault of each kind gives exactly those findings; after
// standardizing, the standardized kinds are gone and foreign and unreadable
// records are as they were; and the checks of one record against a
// destination block of known room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "envelope/destination_room.h"
#include "menus/address_check_screen.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "model/setup_file.h"
#include "postal/address_check.h"
#include "postal/postal_fixture.h"
#include "support/run_brevix.h"
#include "support/setup_records.h"

namespace {

using postaltest::tables;

std::string records(const std::vector<std::vector<std::string>>& list) {
  std::string bytes;
  for (const auto& record : list) {
    bytes += "*\r\n*\r\n";
    for (const std::string& line : record) bytes += line + "\r\n";
  }
  return bytes;
}

// "RECORD:LINE: text" lines as RECORD:LINE and the text.
std::vector<std::pair<std::string, std::string>> findings(const std::string& out) {
  std::vector<std::pair<std::string, std::string>> f;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t second = line.find(": ");
    f.emplace_back(line.substr(0, second), second == std::string::npos ? "" : line.substr(second + 2));
  }
  return f;
}

// The default setup, its destination block moved down so that four lines
// of its fonts fit above the barcode in the lower right corner.
void writeLowBlockSetup(const TempDir& dir) {
  Setup record = defaultSetupRecord();
  record.destOffset.y = 850;
  SetupDescriptions descriptions;
  ASSERT_TRUE(createSetupFile(dir.file("BRX.OVL"), record, descriptions));
}

// One record with each fault, in this order, and a clean one first.
const std::vector<std::vector<std::string>> kFaultyList = {
    {"Ann Lee", "12 Elm St", "Salem, OR 97301"},                   //  1 clean
    {""},                                                           //  2 empty
    {"Bob Roe", "", "Salem, OR 97301"},                             //  3 empty line inside
    {"Cy Doe", "12 Elm St"},                                        //  4 no city line
    {"Di Fox", "12 Elm St", "Springfield, Illinois 62704"},         //  5 state written out
    {"Ed Gee", "12 Elm St", "Nowhere, XX 12345"},                   //  6 no such state
    {"Flo Hay", "12 Elm St", "Salem, OR 9730"},                     //  7 ZIP of 4 digits
    {"Gus Ivy", "12 Elm St", "Salem, OR"},                          //  8 no ZIP
    {"Hal Jay", "12 Elm St", "Springfield, IL 46201"},              //  9 ZIP of another state
    {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "12 Elm St", "Salem, OR 97301"},  // 10 too wide
    {"Ivo Kim", "Acme", "Dept 5", "12 Elm St", "Salem, OR 97301"},  // 11 more lines than fit
    {"ann lee", "12 Elm Street", "Salem OR 97301"},                 // 12 the same as record 1
    {"Jo Lin", "Rue 5", "Paris 75001"},                             // 13 French code misshapen
    {"Jean Roy", "12 North Street", "Montreal QC  H2X 1Y4", "Canada"},  // 14 foreign, clean
    {"Kay Moe", "12345 Southwest Extraordinarily Long Road", "Miami, FL 33101"},  // 15 cut at 39
};

TEST(AddressCheckCommand, OneFaultOfEachKindGivesExactlyThoseFindings) {
  TempDir dir;
  writeLowBlockSetup(dir);
  std::vector<std::vector<std::string>> list = kFaultyList;
  list[12] = {"Jo Lin", "7501 Paris", "France"};
  writeBytes(dir.file("a.ml"), records(list));
  const RunResult r = run_brevix(dir, {"USER", "--check", "a.ml"});
  EXPECT_EQ(r.exit_code, 3) << r.err;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"2:1", "the record holds no address"},
      {"3:2", "the line is empty: the envelope leaves out the lines after it"},
      {"4:2", "the last line does not read as CITY, ST ZIP"},
      {"5:3", "the state is written out: ILLINOIS is IL"},
      {"6:3", "XX is not a state or territory code"},
      {"7:3", "the ZIP Code 9730 does not have 5 or 9 digits"},
      {"8:3", "no ZIP Code, so the envelope gets no barcode"},
      {"9:3", "the ZIP Code 46201 is not IL's: 462 belongs to IN"},
      {"10:1", ""},  // the width, checked below
      {"11:5", "the record has 5 lines; the envelope holds 4 below the destination block's top"},
      {"12:1", "the same name and address as record 1"},
      {"13:2", "no postal code of the form 99999 (9 a digit, A a letter) for FRANCE"},
      {"15:2", "the line has 41 characters; a list line keeps 39, so only \"12345 Southwest Extraordinarily Long Ro\" prints"},
  };
  const auto got = findings(r.out);
  ASSERT_EQ(got.size(), expected.size()) << r.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << r.out;
    if (*expected[i].second.c_str()) {
      EXPECT_EQ(got[i].second, expected[i].second);
    }
  }
  EXPECT_EQ(got[8].second.find("the line prints "), 0u) << got[8].second;
  EXPECT_NE(got[8].second.find(" in wide; the destination block has "), std::string::npos);
  EXPECT_EQ(r.err, "brevix: a.ml: 15 records checked, 13 findings in 13 records\n");

  // Without the faults the list is clean.
  writeBytes(dir.file("b.ml"), records({kFaultyList[0], kFaultyList[13]}));
  const RunResult clean = run_brevix(dir, {"USER", "--check", "b.ml"});
  EXPECT_EQ(clean.exit_code, 0) << clean.out;
  EXPECT_EQ(clean.out, "");
}

TEST(AddressCheckCommand, LinesLongerThanAListLineKeepsAreNamed) {
  TempDir dir;
  const std::string exact(39, 'E'), piece(81, 'P');
  // A line of exactly 39 characters is whole; one of 90 is read as two
  // record lines (81 and 9 characters), so the city line is the fourth.
  writeBytes(dir.file("a.ml"), records({{"Ann Lee", exact, "Salem, OR 97301"},
                                        {"Bob Roe", piece + "123456789", "Salem, OR 97301"},
                                        {"Cy Doe", "12 Elm St", "Salem, OR 97301"}}));
  const RunResult r = run_brevix(dir, {"USER", "--check", "a.ml"});
  std::vector<std::string> cut;
  for (const auto& [where, text] : findings(r.out))
    if (text.find("a list line keeps 39") != std::string::npos) cut.push_back(where + " " + text);
  ASSERT_EQ(cut.size(), 1u) << r.out;
  EXPECT_EQ(cut[0], "2:2 the line has 90 characters; a list line keeps 39, so only \"" + std::string(39, 'P') +
                        "\" prints");
}

TEST(AddressCheckCommand, StandardizeThenCheckLeavesNoStandardizedKind) {
  TempDir dir;
  writeLowBlockSetup(dir);
  writeBytes(dir.file("a.ml"), records(kFaultyList));
  const std::string before = readFile(dir.file("a.ml"));

  // A dry run shows the changes and writes nothing.
  RunResult r = run_brevix(dir, {"USER", "--standardize", "a.ml", "--dry-run"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")), before);
  EXPECT_NE(r.out.find("5:3: - Springfield, Illinois 62704\n5:3: + SPRINGFIELD, IL 62704\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("4:2: the last line does not read as CITY, ST ZIP: left as it is\n"), std::string::npos);
  EXPECT_NE(r.err.find("; nothing was written"), std::string::npos) << r.err;

  r = run_brevix(dir, {"USER", "--standardize", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("standardized: changed "), std::string::npos) << r.err;
  const std::string after = readFile(dir.file("a.ml"));
  // Unreadable and foreign records: as they were, but for capitals.
  EXPECT_NE(after.find("*\r\n*\r\nCy Doe\r\n12 Elm St\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("*\r\n*\r\nJEAN ROY\r\n12 NORTH STREET\r\nMONTREAL QC  H2X 1Y4\r\nCANADA\r\n"),
            std::string::npos);
  EXPECT_NE(after.find("*\r\n*\r\nDI FOX\r\n12 ELM ST\r\nSPRINGFIELD, IL 62704\r\n"), std::string::npos);

  r = run_brevix(dir, {"USER", "--check", "a.ml"});
  EXPECT_EQ(r.exit_code, 3);
  for (const auto& [where, text] : findings(r.out)) {
    EXPECT_EQ(text.find("written out"), std::string::npos) << where << " " << text;
    EXPECT_NE(where, "5:3") << text;
  }
  // The other kinds are still there: standardizing does not invent data.
  EXPECT_NE(r.out.find("9:3: the ZIP Code 46201 is not IL's"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("12:1: the same name and address as record 1"), std::string::npos);
  EXPECT_EQ(r.out.find("15:2: "), std::string::npos) << "the standard form fits in 39 characters";

  // Standardizing again changes nothing and leaves the file alone.
  const std::string once = readFile(dir.file("a.ml"));
  r = run_brevix(dir, {"USER", "--standardize", "a.ml"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("changed 0 lines in 0 records of 15"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")), once);
}

TEST(AddressCheckCommand, StandardizingKeepsEveryOtherByte) {
  TempDir dir;
  // A blank as the separator with text on its lines, LF line ends, a line
  // the program reads in two pieces, seven lines in a row (two records)
  // and a last line without a line end.
  const std::string longLine(100, 'x');
  const std::string list = "  first separator text\nAnn Lee\n1 Elm Street\nSalem, Oregon 97301\n \n"
                           "Long\n" + longLine + "\nSalem, Oregon 97301\n \n"
                           "A\nB\nC\nD\nE\nF\n7 Oak Avenue\n \nBob Roe\n2 Elm Street\nSalem, Oregon 97302";
  writeBytes(dir.file("a.ml"), list);
  const RunResult r = run_brevix(dir, {"--standardize", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")),
            "  first separator text\nANN LEE\n1 ELM ST\nSALEM, OR 97301\n \n"
            "Long\n" + longLine + "\nSalem, Oregon 97301\n \n"
            "A\nB\nC\nD\nE\nF\n7 Oak Avenue\n \nBOB ROE\n2 ELM ST\nSALEM, OR 97302");
  EXPECT_NE(r.out.find("2:1: a line longer than 81 characters or holding a CR: left as it is"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("3:6: the last line does not read as CITY, ST ZIP: left as it is"), std::string::npos);
  EXPECT_NE(r.out.find("4:1: the last line does not read as CITY, ST ZIP: left as it is"), std::string::npos);
}

TEST(AddressCheckCommand, ListsThatCannotBeReadExitWithOne) {
  TempDir dir;
  writeBytes(dir.file("text.ml"), "Ann\r\n");
  writeBytes(dir.file("empty.ml"), "");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case kCases[] = {
      {{"--check", "missing.ml"}, "missing.ml: the mail list is missing or cannot be opened"},
      {{"--check", "text.ml"}, "text.ml: not a mail list (it does not begin with a separator character)"},
      {{"--check", "empty.ml"}, "empty.ml: not a mail list (the file is empty)"},
      {{"--standardize", "missing.ml"}, "the list was not changed"},
      {{"--standardize", "text.ml", "--dry-run"}, "not a mail list"},
  };
  for (const Case& c : kCases) {
    const RunResult r = run_brevix(dir, c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[1];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const struct {
    std::vector<std::string> args;
    const char* says;
  } kWrong[] = {
      {{"--check"}, "--check needs a mail LIST"},
      {{"--standardize"}, "--standardize needs a mail LIST"},
      {{"--dry-run", "--check", "a.ml"}, "--dry-run is for --standardize LIST"},
      {{"--check", "a.ml", "--print"}, "cannot be used together"},
  };
  for (const auto& c : kWrong) {
    const RunResult r = run_brevix(dir, c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(AddressCheckCommand, ImportCanStandardize) {
  TempDir dir;
  writeBytes(dir.file("people.csv"),
             "Name,Street,City,State,ZIP,Country\r\n"
             "Ann Lee,123 North Main Street Apartment 4,Springfield,Illinois,62704,\r\n"
             "Eva Brun,Bahnhofstrasse 5,Z\xC3\xBCrich,,8001,Switzerland\r\n");
  const RunResult r = run_brevix(dir, {"--import", "people.csv", "--into", "p.ml", "--standardize"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("imported 2 addresses into p.ml"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in USPS standard form"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir.file("p.ml")),
            "*\r\n*\r\nANN LEE\r\n123 N MAIN ST APT 4\r\nSPRINGFIELD, IL 62704\r\n"
            "*\r\n*\r\nEVA BRUN\r\nBAHNHOFSTRASSE 5\r\n8001 Z\x9ARICH\r\nSWITZERLAND");
}

// [SECTION] one record against a block of known room -------------------------------

TEST(AddressCheck, WidthsAndLineCountsUseTheBlocksRoom) {
  DestinationRoom room;
  room.width = 300;  // one inch
  room.lines = 3;
  for (int c = 0; c < 256; ++c) room.advance[0][c] = 20, room.advance[1][c] = 10;
  postal::CheckState state;
  state.tables = &tables();
  state.room = &room;
  std::vector<postal::Finding> out;
  // 15 characters of the first line's font fill the inch; 30 of the others.
  postal::checkRecord(state, 1, {"AAAAAAAAAAAAAAA", "123456789012345678901234567890", "Salem, OR 97301"}, out);
  EXPECT_TRUE(out.empty()) << out[0].text;
  postal::checkRecord(state, 2, {"AAAAAAAAAAAAAAAA", "1234567890123456789012345678901", "Salem, OR 97302"}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].line, 1);
  EXPECT_EQ(out[0].text, "the line prints 1.07 in wide; the destination block has 1.00 in to the envelope's edge");
  EXPECT_EQ(out[1].line, 2);
  out.clear();
  postal::checkRecord(state, 3, {"A", "B", "3 C St", "Salem, OR 97303"}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].fault, postal::Fault::TooManyLines);
  EXPECT_EQ(out[0].line, 4);
}

TEST(AddressCheck, TheDefaultEnvelopeMeasuresItsFonts) {
  setProgramDir(std::string(BREVIX_BINARY_DIR) + "/");  // where the build put the default fonts
  resetSetup();
  DestinationRoom room;
  std::string why;
  ASSERT_TRUE(measureDestinationRoom(room, why)) << why;
  // A #10 envelope, the block at its middle: about five inches to the edge.
  EXPECT_GT(room.width, 1200);
  EXPECT_LT(room.width, 1800);
  // On a letter sheet the printer marks nothing right of the landscape
  // logical page (3,180 dots): the room ends there, not at the envelope's
  // edge less its margin.
  computeGeometry();
  EXPECT_EQ(room.width, std::min(3180, geometry.originX + geometry.width - 50) - geometry.destPos.x);
  EXPECT_LE(geometry.destPos.x + room.width, 3180);
  EXPECT_GE(room.lines, 6);
  // A proportional font: W is wider than i, and a blank is not nothing.
  constexpr int kW = 'W', kI = 'i', kBlank = ' ';
  EXPECT_GT(room.advance[0][kW], room.advance[0][kI]);
  EXPECT_GT(room.advance[1][kBlank], 0);
  EXPECT_EQ(printedWidth(room, 1, "ii"), 2 * room.advance[1][kI]);

  // The printer's own fonts, as their commands select them.
  useInternalFonts(false);
  DestinationRoom internal;
  ASSERT_TRUE(measureDestinationRoom(internal, why)) << why;
  EXPECT_GT(internal.advance[0][kW], 0);
  EXPECT_NE(internal.advance[0][kW], room.advance[0][kW]);
  resetSetup();
}

}  // namespace

// [SECTION] the browser's hint under a record's reasons -----------------------------

AddressBlock block(const std::vector<std::string>& lines) {
  AddressBlock b{};
  for (std::size_t i = 0; i < lines.size() && i < 6; ++i)
    std::snprintf(b.line[i], sizeof b.line[i], "%s", lines[i].c_str());
  return b;
}

TEST(AddressCheckHint, OffersF2OnlyWhereStandardizingMendsOrChanges) {
  const std::string offer = "F2 PUTS THIS ADDRESS IN USPS STANDARD FORM";
  const std::string cannot = "STANDARDIZING (F2) DOES NOT MEND THIS";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string hint;
  };
  const Case cases[] = {
      {"a state written out: standardizing writes its code",
       {"Ann Lee", "123 North Main Street", "Springfield, Illinois 62704"}, offer},
      {"nothing found, but not in standard form", {"Bob Roe", "1 Elm Street", "Salem, OR 97301"}, offer},
      {"nothing found and in standard form", {"BOB ROE", "1 ELM ST", "SALEM, OR 97301"}, ""},
      {"a four-digit ZIP Code in a record standardizing changes",
       {"Bob Roe", "1 Elm Street", "Salem, OR 9730"}, cannot},
      {"a state code that does not exist", {"Bob Roe", "1 Elm Street", "Salem, XQ 97301"}, cannot},
  };
  RecordChecks checks;
  checks.tables = &tables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AddressBlock b = block(c.lines);
    EXPECT_EQ(standardizeHint(checks, b), c.hint);
  }
  // Without the tables nothing is offered.
  EXPECT_EQ(standardizeHint(RecordChecks{}, block(cases[0].lines)), "");
}

// [SECTION] the browser and the menu item -------------------------------------------

// The program and its data files copied into dir, so that its lists are
// the files there (a portable copy keeps its lists beside itself).
std::string portableCopy(const TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(BREVIX_BINARY_DIR)) {
    const std::string name = entry.path().filename().string();
    const bool data = name.rfind("BRX.", 0) == 0 || name.rfind("USPS", 0) == 0 ||
                      entry.path().extension() == ".SFL";
    if ((data && entry.is_regular_file() && name != "BRX.OVL" && name != "BRX.CFG") || name == "brevix")
      fs::copy_file(entry.path(), dir.file(name), fs::copy_options::overwrite_existing);
  }
  return dir.file("brevix");
}

// Inside the check sign right of the record status (cell column 39, clear of
// the widest record box, row 18).
constexpr int kSignX = 39 * 7 + 4, kSignY = 18 * 18 + 4;
constexpr uint32_t kRed = 0xAA0000, kGreen = 0x00AA00;

TEST(AddressCheckBrowser, MarksShowsWhyAndStandardizesTheRecordShown) {
  TempDir dir;
  const std::string exe = portableCopy(dir);
  const std::string clean = "Bob Roe\r\n1 ELM ST\r\nSALEM, OR 97301";
  writeBytes(dir.file("BRX.ML"), "*\r\n*\r\nAnn Lee\r\n123 North Main Street Apartment 4\r\n"
                                 "Springfield, Illinois 62704\r\n*\r\n*\r\n" + clean);
  std::ofstream(dir.file("input.txt")) << kPastWelcome
                                       // A shot is taken when the program next asks for a key:
                                       // Home twice lets the browser's opening and notices pass.
                                       << "key M\nkey 2\nkey Home x2\nshot first.png\nkey ?\nshot why.png\n"
                                          "key Enter\nkey F2\nkey Home x2\nshot standard.png\nkey Down\nkey Down\n"
                                          "shot second.png\nkey Esc\nkey Q\n";
  const RunResult r = run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, {}, exe);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // Record 1 is marked (its state is written out) until F2 standardizes it;
  // record 2 passes.
  Shot first, why, standard, second;
  ASSERT_TRUE(read_png(dir.file("first.png"), first));
  ASSERT_TRUE(read_png(dir.file("why.png"), why));
  ASSERT_TRUE(read_png(dir.file("standard.png"), standard));
  ASSERT_TRUE(read_png(dir.file("second.png"), second));
  EXPECT_EQ(first.at(kSignX, kSignY), kRed);
  EXPECT_EQ(standard.at(kSignX, kSignY), kGreen);
  EXPECT_EQ(second.at(kSignX, kSignY), kGreen);
  // The reasons cover the middle of the screen while they are shown.
  EXPECT_NE(why.rgb, first.rgb);

  EXPECT_EQ(readFile(dir.file("BRX.ML")),
            "*\r\n*\r\nANN LEE\r\n123 N MAIN ST APT 4\r\nSPRINGFIELD, IL 62704\r\n*\r\n*\r\n" + clean);
}

TEST(AddressCheckBrowser, TheMenuItemChecksAndStandardizesOnYes) {
  TempDir dir;
  const std::string exe = portableCopy(dir);
  writeBytes(dir.file("BRX.ML"), records(kFaultyList));
  // First no, then yes.
  std::ofstream(dir.file("input.txt")) << kPastWelcome << "key M\nkey C\nkey Enter\nkey N\n"
                                       << "key M\nkey C\nkey Enter\nkey Y\nkey Enter\nkey Q\n";
  const std::string before = readFile(dir.file("BRX.ML"));
  const RunResult r = run_brevix(dir, {"USER", "--headless", "--script", dir.file("input.txt")}, {}, exe);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string after = readFile(dir.file("BRX.ML"));
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("DI FOX\r\n12 ELM ST\r\nSPRINGFIELD, IL 62704\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("*\r\n*\r\nCy Doe\r\n12 Elm St\r\n"), std::string::npos);
}

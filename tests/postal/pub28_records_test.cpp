// pub28_records_test.cpp - whole records in Publication 28 form: a unit on
// a line of its own goes onto the delivery line where it has room and above
// it where it has not, the home country's line goes, name, company and
// attention lines lose their punctuation; and `brevix --standardize`
// writes such records back into a list with the lines they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postal/address_standard.h"
#include "postal/postal_fixture.h"
#include "support/run_brevix.h"
#include "support/setup_records.h"

namespace {

using postaltest::tables;
using Lines = std::vector<std::string>;

struct RecordCase {
  Lines given, standard;
};

TEST(Pub28Records, UnitLinesCountryLinesAndNameLines) {
  const RecordCase kCases[] = {
      // A unit below the street goes onto it.
      {{"John Smith", "1200 Main Street", "Suite 200", "Dallas, TX 75201"},
       {"JOHN SMITH", "1200 MAIN ST STE 200", "DALLAS, TX 75201"}},
      // ... and one above it, an ordinal floor formed first.
      {{"Acme Corp.", "4th Floor", "55 Water Street", "New York, NY 10041"},
       {"ACME CORP", "55 WATER ST FL 4", "NEW YORK, NY 10041"}},
      // No room on the delivery line (39 characters): the unit goes above it.
      {{"Jane Doe", "12345 North Martin Luther King Jr Blvd", "Apartment 1204", "Portland, OR 97211"},
       {"JANE DOE", "APT 1204", "12345 N MARTIN LUTHER KING JR BLVD", "PORTLAND, OR 97211"}},
      // Above it already and no room: it stays there.
      {{"Jane Doe", "Apt 1204", "12345 North Martin Luther King Jr Blvd", "Portland, OR 97211"},
       {"JANE DOE", "APT 1204", "12345 N MARTIN LUTHER KING JR BLVD", "PORTLAND, OR 97211"}},
      // A box takes no unit line.
      {{"Ann Lee", "Suite 5", "PO Box 12", "Ames, IA 50010"}, {"ANN LEE", "STE 5", "PO BOX 12", "AMES, IA 50010"}},
      // The home country's line goes, in any of its names.
      {{"Tom Ito", "88 Pine St", "Seattle WA 98101", "U.S.A."}, {"TOM ITO", "88 PINE ST", "SEATTLE, WA 98101"}},
      {{"Nina Cole", "P.O. Box 310", "Juneau, Alaska 99801", "United States of America"},
       {"NINA COLE", "PO BOX 310", "JUNEAU, AK 99801"}},
      // Punctuation goes from the name and company lines, but not the
      // hyphen, apostrophe, ampersand or the slash of C/O.
      {{"Dr. Helen O'Hara-Wells, M.D.", "Baker & Hale, LLP", "ATTN: Accounts Payable", "c/o Ann Lee", "9 Elm St.",
        "Salem, Ore. 97301"},
       {"DR HELEN O'HARA-WELLS MD", "BAKER & HALE LLP", "ATTN ACCOUNTS PAYABLE", "C/O ANN LEE", "9 ELM ST",
        "SALEM, OR 97301"}},
      // Two lines: the first is the delivery line.
      {{"425 Maple Ave.", "Ames, Iowa 50010"}, {"425 MAPLE AVE", "AMES, IA 50010"}},
      // A trailing empty line stays.
      {{"Bob Roe", "1 Elm Street", "Suite 3", "Salem, OR 97301", ""}, {"BOB ROE", "1 ELM ST STE 3", "SALEM, OR 97301", ""}},
      // What punctuation hid, and a second lone unit: formed in one go.
      {{"Ann Lee", "P.OB 12", "Ames, IA 50010"}, {"ANN LEE", "PO BOX 12", "AMES, IA 50010"}},
      {{"Ann Lee", "?23 North Main Street", "Ames, IA 50010"}, {"ANN LEE", "23 N MAIN ST", "AMES, IA 50010"}},
      {{"Ann Lee", "1 Elm Street", "Building 2", "Suite 3", "Salem, OR 97301"},
       {"ANN LEE", "1 ELM ST BLDG 2 STE 3", "SALEM, OR 97301"}},
  };
  for (const RecordCase& c : kCases) {
    const postal::RecordShape shape = postal::shapeOf(tables(), c.given);
    ASSERT_EQ(shape.kind, postal::RecordKind::Domestic) << c.given[0];
    const Lines once = postal::standardRecord(tables(), c.given, shape);
    EXPECT_EQ(once, c.standard) << c.given[1];
    // Standardizing the standard form changes nothing.
    EXPECT_EQ(postal::standardRecord(tables(), once, postal::shapeOf(tables(), once)), once) << c.given[1];
  }
}

TEST(Pub28Records, StandardizeWritesTheLinesARecordKeeps) {
  TempDir dir;
  writeBytes(dir.file("a.ml"),
             "*\r\n*\r\nJohn Smith\r\n1200 Main Street\r\nSuite 200\r\nDallas, TX 75201\r\nUSA\r\n"
             "*\r\n*\r\nAnn Lee\r\nPSC 1234, BOX 5\r\nAPO, AE 09012\r\n"
             "*\r\n*\r\nBob Roe\r\n842 East 1700 South\r\nSalt Lake City UT 84111 1234");
  const RunResult dry = run_brevix(dir, {"--standardize", "a.ml", "--dry-run"});
  ASSERT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_NE(dry.out.find("1200 MAIN ST STE 200"), std::string::npos) << dry.out;
  const RunResult r = run_brevix(dir, {"--standardize", "a.ml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readFile(dir.file("a.ml")),
            "*\r\n*\r\nJOHN SMITH\r\n1200 MAIN ST STE 200\r\nDALLAS, TX 75201\r\n"
            "*\r\n*\r\nANN LEE\r\nPSC 1234 BOX 5\r\nAPO AE 09012\r\n"
            "*\r\n*\r\nBOB ROE\r\n842 E 1700 S\r\nSALT LAKE CITY, UT 84111-1234");
  // Standard already: a second run changes nothing.
  const std::string once = readFile(dir.file("a.ml"));
  ASSERT_EQ(run_brevix(dir, {"--standardize", "a.ml"}).exit_code, 0);
  EXPECT_EQ(readFile(dir.file("a.ml")), once);
}

}  // namespace

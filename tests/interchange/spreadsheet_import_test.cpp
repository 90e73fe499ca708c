// spreadsheet_import_test.cpp - `brevix --import` of a workbook: the first
// sheet or the one --sheet names, its ZIP Codes stored as numbers printed
// with their leading zeros, a sheet that is not there named with those that
// are.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_brevix.h"
#include "support/temp_dir.h"

namespace {

// One row of texts, then the ZIP Code as a number.
void writeRow(lxw_worksheet* sheet, lxw_row_t row, const std::vector<const char*>& texts, double zip = -1) {
  for (size_t c = 0; c < texts.size(); ++c) worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), texts[c], nullptr);
  if (zip >= 0) worksheet_write_number(sheet, row, static_cast<lxw_col_t>(texts.size()), zip, nullptr);
}

// A workbook as a spreadsheet program writes it: a shop's orders first, a
// sheet of friends after, the ZIP Codes as numbers.
void writeWorkbook(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* orders = workbook_add_worksheet(book, "Orders");
  writeRow(orders, 0, {"Ship Name", "Ship Address1", "Ship City", "Ship Province Code", "Ship Zip"});
  writeRow(orders, 1, {"Ann Lee", "12 Thames St", "Newport", "RI"}, 2840);
  lxw_worksheet* friends = workbook_add_worksheet(book, "Friends");
  writeRow(friends, 0, {"Name", "Street", "City", "State", "ZIP"});
  writeRow(friends, 1, {"Bo Ray", "3 Elm St", "Dover", "DE"}, 19901);
  workbook_close(book);
}

TEST(SpreadsheetImport, TheSheetsAddressesWithTheirZipCodesWhole) {
  TempDir dir;
  writeWorkbook(dir.file("book.xlsx"));
  struct Case {
    std::vector<std::string> more;
    int exit;
    std::string list;  // what a.ml holds after
    const char* says;  // on standard error
  };
  const std::vector<Case> cases = {
      {{}, 0, "*\r\n*\r\nAnn Lee\r\n12 Thames St\r\nNewport, RI 02840", "imported 1 address"},
      {{"--sheet", "Friends"}, 0, "*\r\n*\r\nBo Ray\r\n3 Elm St\r\nDover, DE 19901", "imported 1 address"},
      {{"--sheet", "Customers"}, 1, "", "no sheet named Customers; it has Orders, Friends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more.empty() ? "the first sheet" : c.more[1]);
    std::remove(dir.file("a.ml").c_str());
    std::vector<std::string> args{"--import", dir.file("book.xlsx"), "--into", dir.file("a.ml")};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const RunResult r = run_brevix(dir, args);
    EXPECT_EQ(r.exit_code, c.exit) << r.err;
    EXPECT_EQ(readFile(dir.file("a.ml")), c.list);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // A file that is no spreadsheet has no sheet to give.
  std::ofstream(dir.file("people.csv")) << "Name,Street,City\nAnn Lee,1 St,Dover DE 19901\n";
  const RunResult text = run_brevix(dir, {"--import", dir.file("people.csv"), "--into", dir.file("b.ml"), "--sheet", "X"});
  EXPECT_EQ(text.exit_code, 1);
  EXPECT_NE(text.err.find("not a spreadsheet"), std::string::npos) << text.err;
}

}  // namespace

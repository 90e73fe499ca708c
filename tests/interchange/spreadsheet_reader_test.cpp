// spreadsheet_reader_test.cpp - workbooks read into rows: the same address
// sheet written as .xlsx (libxlsxwriter), .ods (python3-odf) and .xls
// (python3-xlwt) reads to the same cells; sheets by name and the message for
// a missing one; numbers as their shortest decimals; inline strings,
// repeated and covered cells, paragraphs and notes; the kind told by
// content; damaged, foreign and oversized files refused with a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "interchange/spreadsheet_reader.h"
#include "support/temp_dir.h"

namespace {

using addr::SheetCell;
using addr::SheetRows;
using addr::SpreadsheetKind;

SheetCell T(const char* s) { return {s, false}; }
SheetCell N(const char* s) { return {s, true}; }

// Rows as text for readable failures: numbers as #N, text quoted.
std::string show(const SheetRows& rows) {
  std::string s;
  for (const auto& row : rows) {
    for (const SheetCell& c : row) s += (c.number ? "#" + c.text : "\"" + c.text + "\"") + " ";
    s += "\n";
  }
  return s;
}

// The Addresses sheet that every kind's workbook holds (make_sheets.py
// writes the same): a header, ZIP codes and a phone number stored as numbers,
// a literal leading apostrophe, a ZIP code kept as text, accents, a company
// of two rich text runs, an empty cell, an empty row, a repeated shared
// string, a formula's cached value, a date, a styled but empty last cell.
const SheetRows kAddresses = {
    {T("Name"), T("Company"), T("Street"), T("City"), T("State"), T("ZIP"), T("Phone"), T("Note")},
    {T("Ann Example"), T("Acme"), T("12 Main St"), T("Boston"), T("MA"), N("2840"),
     N("4015550123"), T("'Tis the season")},
    {T("Zo\xC3\xAB M\xC3\xBCller"), T("Bold Co"), T("5 Elm Rd"), T("\xC5\x81\xC3\xB3" "d\xC5\xBA"),
     T(""), T("02840"), N("12.5")},
    {},
    {T("Cy Dee"), T("Acme"), T("1 Pine"), T("Newport"), T("RI"), N("5680"), N("45306")},
};
const SheetRows kOther = {{T("Second"), T("sheet")}, {N("1"), N("2.25")}};

bool writeAddressesXlsx(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return false;
  lxw_worksheet* ws = workbook_add_worksheet(book, "Addresses");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* fill = workbook_add_format(book);
  format_set_bg_color(fill, LXW_COLOR_YELLOW);
  const char* header[] = {"Name", "Company", "Street", "City", "State", "ZIP", "Phone", "Note"};
  for (int c = 0; c < 8; ++c) worksheet_write_string(ws, 0, c, header[c], bold);
  const char* ann[] = {"Ann Example", "Acme", "12 Main St", "Boston", "MA"};
  for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 1, c, ann[c], nullptr);
  worksheet_write_number(ws, 1, 5, 2840, nullptr);
  worksheet_write_number(ws, 1, 6, 4015550123, nullptr);
  worksheet_write_string(ws, 1, 7, "'Tis the season", nullptr);
  worksheet_write_string(ws, 2, 0, "Zo\xC3\xAB M\xC3\xBCller", nullptr);
  lxw_rich_string_tuple first = {bold, const_cast<char*>("Bold")};
  lxw_rich_string_tuple second = {nullptr, const_cast<char*>(" Co")};
  lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
  worksheet_write_rich_string(ws, 2, 1, runs, nullptr);
  worksheet_write_string(ws, 2, 2, "5 Elm Rd", nullptr);
  worksheet_write_string(ws, 2, 3, "\xC5\x81\xC3\xB3" "d\xC5\xBA", nullptr);
  worksheet_write_string(ws, 2, 5, "02840", nullptr);  // a ZIP code typed as '02840
  worksheet_write_number(ws, 2, 6, 12.5, nullptr);
  const char* cy[] = {"Cy Dee", "Acme", "1 Pine", "Newport", "RI"};
  for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 4, c, cy[c], nullptr);
  worksheet_write_formula_num(ws, 4, 5, "=F2*2", nullptr, 5680);
  lxw_datetime day = {2024, 1, 15, 0, 0, 0};
  worksheet_write_datetime(ws, 4, 6, &day, date);
  worksheet_write_blank(ws, 4, 7, fill);
  worksheet_freeze_panes(ws, 1, 0);
  worksheet_autofilter(ws, 0, 0, 4, 7);

  lxw_worksheet* other = workbook_add_worksheet(book, "Other");
  worksheet_write_string(other, 0, 0, "Second", nullptr);
  worksheet_write_string(other, 0, 1, "sheet", nullptr);
  worksheet_write_number(other, 1, 0, 1, nullptr);
  worksheet_write_number(other, 1, 1, 2.25, nullptr);
  worksheet_merge_range(other, 3, 0, 3, 1, "", nullptr);
  return workbook_close(book) == LXW_NO_ERROR;
}

struct NumberCase {
  double value;
  const char* text;
};
const NumberCase kNumbers[] = {
    {2840, "2840"},          {12.5, "12.5"},         {0.1, "0.1"},
    {-3, "-3"},              {1e15, "1000000000000000"},
    {1.5e-7, "0.00000015"},  {1.0 / 3, "0.3333333333333333"},
    {123456789012, "123456789012"},                  {-0.0, "0"},
};

// One row of numbers, then a formula's string result, a boolean and an
// array formula's cached value.
bool writeNumbersXlsx(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return false;
  lxw_worksheet* ws = workbook_add_worksheet(book, "Numbers");
  int c = 0;
  for (const NumberCase& n : kNumbers) worksheet_write_number(ws, 0, c++, n.value, nullptr);
  worksheet_write_formula_str(ws, 1, 0, "=\"N\"&\"o\"", nullptr, "No");
  worksheet_write_boolean(ws, 1, 1, 1, nullptr);
  worksheet_write_array_formula_num(ws, 1, 2, 1, 2, "{=SUM(A1:B1*2)}", nullptr, 5705);
  return workbook_close(book) == LXW_NO_ERROR;
}

// The workbooks of every test, made once per test program.
class SpreadsheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    made_.clear();
    if (!writeAddressesXlsx(file("addresses.xlsx")) || !writeNumbersXlsx(file("numbers.xlsx")))
      made_ = "libxlsxwriter could not write the .xlsx workbooks";
    const std::string cmd = "/usr/bin/python3 " BREVIX_SOURCE_DIR
                            "/tests/interchange/data/make_sheets.py '" +
                            dir_->path() + "'";
    const int rc = std::system(cmd.c_str());
    if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0)
      made_ = "make_sheets.py failed: it needs python3, python3-odf and python3-xlwt "
              "(bash scripts/deps.sh --test)";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_.empty()) << made_; }

  static std::string file(const std::string& name) { return dir_->file(name); }

  static std::string head(const std::string& path) { return readFile(path).substr(0, 512); }

  static TempDir* dir_;
  static std::string made_;
};
TempDir* SpreadsheetTest::dir_ = nullptr;
std::string SpreadsheetTest::made_;

struct KindCase {
  const char* file;
  SpreadsheetKind kind;
};

class SpreadsheetKindTest : public SpreadsheetTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SpreadsheetKindTest, ReadsTheFirstSheetAndNamesEverySheet) {
  const std::string path = file(GetParam().file);
  EXPECT_EQ(addr::spreadsheetKindOf(head(path), path), GetParam().kind);
  SheetRows rows;
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(addr::readSpreadsheet(path, "", rows, &names, error)) << error;
  EXPECT_EQ(show(rows), show(kAddresses));
  EXPECT_EQ(names, (std::vector<std::string>{"Addresses", "Other"}));
  EXPECT_EQ(error, "");
}

TEST_P(SpreadsheetKindTest, ReadsASheetByItsName) {
  const std::string path = file(GetParam().file);
  for (const char* name : {"Other", "OTHER"}) {
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(addr::readSpreadsheet(path, name, rows, nullptr, error)) << name << ": " << error;
    EXPECT_EQ(show(rows), show(kOther)) << name;
  }
  SheetRows rows;
  std::string error;
  ASSERT_TRUE(addr::readSpreadsheet(path, "Addresses", rows, nullptr, error)) << error;
  EXPECT_EQ(show(rows), show(kAddresses));
}

TEST_P(SpreadsheetKindTest, AMissingSheetIsAnErrorListingTheSheets) {
  const std::string path = file(GetParam().file);
  SheetRows rows = {{T("stale")}};
  std::vector<std::string> names;
  std::string error;
  EXPECT_FALSE(addr::readSpreadsheet(path, "Clients", rows, &names, error));
  EXPECT_EQ(error, path + ": no sheet named Clients; it has Addresses, Other");
  EXPECT_EQ(names, (std::vector<std::string>{"Addresses", "Other"}));
  EXPECT_TRUE(rows.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SpreadsheetKindTest,
                         ::testing::Values(KindCase{"addresses.xlsx", SpreadsheetKind::xlsx},
                                           KindCase{"addresses.ods", SpreadsheetKind::ods},
                                           KindCase{"addresses.xls", SpreadsheetKind::xls}),
                         [](const auto& info) {
                           return std::filesystem::path(info.param.file).extension().string().substr(1);
                         });

TEST_F(SpreadsheetTest, NumbersAreTheirShortestExactDecimals) {
  SheetRows rows;
  std::string error;
  ASSERT_TRUE(addr::readSpreadsheet(file("numbers.xlsx"), "", rows, nullptr, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), std::size(kNumbers));
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    EXPECT_EQ(rows[0][i].text, kNumbers[i].text) << kNumbers[i].value;
    EXPECT_TRUE(rows[0][i].number) << kNumbers[i].value;
  }
  EXPECT_EQ(show({rows[1]}), show({{T("No"), T("TRUE"), N("5705")}}));
}

// Workbooks written by hand for what the writers above never write.
TEST_F(SpreadsheetTest, ReadsWhatOtherWritersWrite) {
  struct Case {
    const char* file;
    SheetRows rows;
  };
  const Case kCases[] = {
      {"inline.xlsx",
       {{T("Inline"), T("Line\rtwo"), T("Inline"), T("TRUE"), T("Rich")},
        {},
        {T(""), N("2840"), T("A & B_x0041_")},
        {N("1"), T("no reference")}}},
      {"layout.ods",
       {{T("12   Main"), T("Line 1\nLine 2"), T("a\nb\tc"), T("x"), T("x"), T("x")},
        {N("7"), T("s")},
        {N("7"), T("s")},
        {},
        {},
        {N("0.25"), N("12.5"), T("TRUE"), N("0.5208333333333334"), T("from the attribute"),
         T("link here"), T(""), N("45306.5"), T("end")}}},
  };
  for (const Case& c : kCases) {
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(addr::readSpreadsheet(file(c.file), "", rows, nullptr, error)) << error;
    EXPECT_EQ(show(rows), show(c.rows)) << c.file;
  }
}

TEST_F(SpreadsheetTest, TheKindIsToldByContentNotName) {
  struct Case {
    const char* source;
    const char* name;
    SpreadsheetKind kind;
  };
  const Case kCases[] = {
      {"addresses.xlsx", "book.ods", SpreadsheetKind::xlsx},
      {"addresses.xlsx", "book.csv", SpreadsheetKind::xlsx},
      {"addresses.ods", "book.xlsx", SpreadsheetKind::ods},
      {"addresses.ods", "book", SpreadsheetKind::ods},
      {"addresses.xls", "book.txt", SpreadsheetKind::xls},
      {"addresses.xls", "book.xlsx", SpreadsheetKind::xls},
  };
  for (const Case& c : kCases) {
    const std::string path = file(c.name);
    std::filesystem::copy_file(file(c.source), path,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(addr::spreadsheetKindOf(head(path), path), c.kind) << c.source << " as " << c.name;
    SheetRows rows;
    std::string error;
    EXPECT_TRUE(addr::readSpreadsheet(path, "", rows, nullptr, error)) << error;
    EXPECT_EQ(show(rows), show(kAddresses)) << c.source << " as " << c.name;
  }
  // Without the file only the OpenDocument mimetype at the start tells.
  EXPECT_EQ(addr::spreadsheetKindOf(head(file("addresses.ods")), ""), SpreadsheetKind::ods);
  EXPECT_EQ(addr::spreadsheetKindOf(head(file("addresses.xlsx")), ""), SpreadsheetKind::none);
  EXPECT_EQ(addr::spreadsheetKindOf(head(file("addresses.xls")), ""), SpreadsheetKind::none);
}

// Writes bytes to a file of the scratch directory and returns its path.
std::string put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// The workbook with its first part's deflated data overwritten after the
// local header, or the central directory's unpacked size of a part raised.
std::string corruptPart(std::string zip, const std::string& part) {
  const std::size_t at = zip.find(part);
  for (std::size_t i = at + part.size() + 8; i < at + part.size() + 72 && i < zip.size(); ++i)
    zip[i] = static_cast<char>(0xA5 ^ i);
  return zip;
}
std::string claimHugePart(std::string zip, const std::string& part) {
  const std::size_t central = zip.rfind("PK\1\2", zip.rfind(part));
  for (int i = 0; i < 4; ++i) zip[central + 24 + i] = static_cast<char>(0xF0);  // 4 GB
  return zip;
}

TEST_F(SpreadsheetTest, DamagedForeignAndOversizedFilesAreRefusedWithAMessage) {
  const std::string xlsx = readFile(file("addresses.xlsx"));
  const std::string xls = readFile(file("addresses.xls"));
  std::mt19937 random(2840);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::filesystem::create_directory(file("folder.xlsx"));
  {
    // Sparse: past the limit without the disk space.
    const int fd = ::open(file("huge.xlsx").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, xlsx.data(), 64), 64);
    ASSERT_EQ(::ftruncate(fd, (257ll << 20)), 0);
    ::close(fd);
  }
  struct Case {
    std::string path;
    const char* says;
  };
  const Case kCases[] = {
      {put(file("cut.xlsx"), xlsx.substr(0, xlsx.size() / 2)),
       "the file is damaged: a zip archive whose directory is missing or cut short"},
      {put(file("noise.xlsx"), noise),
       "not a spreadsheet Brevix can read: its content is neither an .xlsx or .ods zip archive "
       "nor an .xls compound file"},
      {put(file("empty.xlsx"), ""), "not a spreadsheet Brevix can read"},
      {put(file("text.xlsx"), "Name,Street\r\nAnn,12 Main St\r\n"),
       "not a spreadsheet Brevix can read"},
      {file("letter.odt"),
       "not a spreadsheet Brevix can read: an OpenDocument file of type "
       "application/vnd.oasis.opendocument.text, not a spreadsheet"},
      {put(file("garbled.xlsx"), corruptPart(xlsx, "xl/worksheets/sheet1.xml")),
       "the workbook is damaged: "},
      {put(file("bomb.xlsx"), claimHugePart(xlsx, "xl/worksheets/sheet1.xml")),
       "the file is damaged: its part xl/worksheets/sheet1.xml claims more data than the file "
       "holds or can unpack to"},
      {put(file("cut.xls"), xls.substr(0, 1536)), "damaged"},
      {put(file("noise.xls"), xls.substr(0, 512) + noise), "damaged"},
      {file("far_row.xlsx"), "sheet \"Data\" has more than 1,048,576 rows"},
      {file("far_column.xlsx"), "sheet \"Data\" has more than 16,384 columns"},
      {file("far_row.ods"), "sheet \"Data\" has more than 1,048,576 rows"},
      {file("far_column.ods"), "sheet \"Data\" has more than 16,384 columns"},
      {file("huge.xlsx"), "the file is larger than 256 MB"},
      {file("folder.xlsx"), "not a regular file"},
      {file("missing.xlsx"), "No such file or directory"},
  };
  for (const Case& c : kCases) {
    SheetRows rows = {{T("stale")}};
    std::string error;
    EXPECT_FALSE(addr::readSpreadsheet(c.path, "", rows, nullptr, error)) << c.path;
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    EXPECT_TRUE(rows.empty()) << c.path;
  }
}

// libfreexl dies on this one (data/README): the reader's child process
// does, and the caller gets an error.
TEST_F(SpreadsheetTest, AWorkbookThatBringsDownItsLibraryIsAnError) {
  const std::string path = BREVIX_SOURCE_DIR "/tests/interchange/data/crashes-freexl.xls";
  ASSERT_EQ(addr::spreadsheetKindOf(head(path), path), SpreadsheetKind::xls);
  SheetRows rows;
  std::string error;
  EXPECT_FALSE(addr::readSpreadsheet(path, "", rows, nullptr, error));
  EXPECT_EQ(error.rfind(path + ": the workbook is damaged", 0), 0u) << error;
  EXPECT_TRUE(rows.empty());
}

// Cut short or with bytes overwritten anywhere, every workbook gives rows or
// an error naming the file, and soon.
TEST_F(SpreadsheetTest, MangledWorkbooksNeverCrashOrHang) {
  std::mt19937 random(45306);
  int refused = 0;
  for (const char* name : {"addresses.xlsx", "addresses.ods", "addresses.xls"}) {
    const std::string good = readFile(file(name));
    const std::string path = file(std::string("mangled-") + name);
    for (int n = 0; n < 150; ++n) {
      std::string bytes = good;
      if (n < 50) {
        bytes.resize(good.size() * n / 50);
      } else {
        const int changes = 1 + n % 8;
        for (int k = 0; k < changes; ++k)
          bytes[random() % bytes.size()] = static_cast<char>(random());
      }
      put(path, bytes);
      SheetRows rows;
      std::string error;
      const auto start = std::chrono::steady_clock::now();
      const bool ok = addr::readSpreadsheet(path, "", rows, nullptr, error);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name << " " << n;
      if (!ok) {
        ++refused;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_TRUE(rows.empty());
      } else {
        EXPECT_LE(rows.size(), addr::kSpreadsheetMaxRows);
      }
    }
  }
  EXPECT_GE(refused, 150);  // at least every truncation
}

}  // namespace

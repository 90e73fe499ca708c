// unusable_tables_test.cpp - a table that is empty, holds only comments,
// is a directory or a FIFO is refused at once, named, by each of its
// readers (the USPS tables, the ZIP Code ranges, the country table, the
// label templates and paper sizes), never read as a table of nothing and
// never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "labels/label_products.h"
#include "postal/address_check.h"
#include "postal/country_table.h"
#include "postal/postal_tables.h"
#include "support/temp_dir.h"

namespace {

enum class Form { Empty, CommentsOnly, Directory, Fifo };

struct FormCase {
  Form form;
  const char* says;  // in the refusal, after the file's name
};
constexpr FormCase kForms[] = {
    {Form::Empty, " is empty"},
    {Form::CommentsOnly, " holds no "},
    {Form::Directory, " is not a regular file"},
    {Form::Fifo, " is not a regular file"},
};

void make(const std::string& path, Form form) {
  std::filesystem::remove_all(path);
  switch (form) {
    case Form::Empty: std::ofstream(path).flush(); break;
    case Form::CommentsOnly: std::ofstream(path) << "# nothing but a comment\n\n"; break;
    case Form::Directory: std::filesystem::create_directory(path); break;
    case Form::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
  }
}

// Each reader of a table in dir, with what it said.
struct Reader {
  const char* file;
  std::function<bool(const std::string& dir, std::string& error)> read;
};

const std::string kData = std::string(BREVIX_SOURCE_DIR) + "/data/";

TEST(UnusableTables, AreRefusedAtOnceAndNamed) {
  const Reader readers[] = {
      {"USPSSFX.TXT", [](const std::string& d, std::string& e) { postal::Tables t; return postal::loadTables(d, t, e); }},
      {"USPSST.TXT", [](const std::string& d, std::string& e) { postal::Tables t; return postal::loadTables(d, t, e); }},
      {"USPSZIP3.TXT", [](const std::string& d, std::string& e) { postal::Tables t; return postal::loadTables(d, t, e); }},
      {"USPSZIPX.TXT",
       [](const std::string& d, std::string& e) {
         postal::ZipRanges r;
         return postal::loadZipRanges(d + "USPSZIPX.TXT", r, e);
       }},
      {"BRX.CTY", [](const std::string& d, std::string& e) { return addr::loadCountryTable(d + "BRX.CTY", e); }},
  };
  for (const Reader& reader : readers) {
    for (const FormCase& c : kForms) {
      SCOPED_TRACE(std::string(reader.file) + " form " + std::to_string(static_cast<int>(c.form)));
      TempDir dir;
      const std::string base = dir.path() + "/";
      for (const char* name : {"USPSSFX.TXT", "USPSUNIT.TXT", "USPSDIR.TXT", "USPSST.TXT", "USPSSTAB.TXT",
                               "USPSZIP3.TXT", "USPSZIPX.TXT", "BRX.CTY"})
        std::filesystem::copy_file(kData + name, base + name);
      make(base + reader.file, c.form);
      std::string error;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(reader.read(base, error));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "waited on the file";
      EXPECT_NE(error.find(base + reader.file), std::string::npos) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
  std::string error;
  ASSERT_TRUE(addr::loadCountryTable(kData + "BRX.CTY", error)) << error;  // for the tests that follow
}

TEST(UnusableTables, LabelTemplatesAndPaperSizesAreNamedAndLeftOut) {
  for (const FormCase& c : kForms) {
    if (c.form == Form::CommentsOnly) continue;  // XML: a comment alone is a damaged document
    SCOPED_TRACE(static_cast<int>(c.form));
    TempDir dir;
    std::ofstream(dir.file("paper-sizes.xml"))
        << "<Glabels-paper-sizes><Paper-size id=\"US-Letter\" _name=\"US Letter\" width=\"8.5in\" "
           "height=\"11in\" pwg_size=\"na_letter_8.5x11in\"/></Glabels-paper-sizes>\n";
    std::ofstream(dir.file("good-templates.xml"))
        << "<Glabels-templates><Template brand=\"Test\" part=\"1\" size=\"US-Letter\" _description=\"Labels\">"
           "<Label-rectangle id=\"0\" width=\"2in\" height=\"1in\" round=\"0\"><Layout nx=\"2\" ny=\"2\" "
           "x0=\"0.5in\" y0=\"0.5in\" dx=\"3in\" dy=\"2in\"/></Label-rectangle></Template></Glabels-templates>\n";
    make(dir.file("bad-templates.xml"), c.form);
    const auto start = std::chrono::steady_clock::now();
    const LabelCatalogue catalogue = loadLabelCatalogue(dir.path(), {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "waited on the file";
    bool named = false;
    for (const std::string& p : catalogue.problems)
      named = named || (p.find(dir.file("bad-templates.xml")) != std::string::npos && p.find(c.says + 1) != std::string::npos);
    EXPECT_TRUE(named) << "the file and what is wrong with it among the problems";
    EXPECT_NE(findLabelProduct(catalogue, "Test 1"), nullptr) << "the good file's products stay";

    make(dir.file("paper-sizes.xml"), c.form);
    const LabelCatalogue withoutSizes = loadLabelCatalogue(dir.path(), {});
    named = false;
    for (const std::string& p : withoutSizes.problems)
      named = named || (p.find(dir.file("paper-sizes.xml")) != std::string::npos && p.find(c.says + 1) != std::string::npos);
    EXPECT_TRUE(named);
  }
}

}  // namespace
